// What the graph control knows: its settings, its curves ("elements") with
// their points, the plotted range and which element the element properties
// address. Kept apart from the COM object and the painting so that the rules
// (selection, index shifts, the text dump) can be checked on any platform.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ntgraph {

// Dispatch identifiers of the control's interface.
enum DispId : long {
    kAxisColor = 1,
    kGridColor = 2,
    kLabelColor = 3,
    kShowGrid = 7,
    kXLabel = 8,
    kYLabel = 9,
    kElementLineColor = 10,
    kElementPointColor = 11,
    kElementLineType = 12,
    kElementPointSymbol = 13,
    kElementWidth = 14,
    kElementSolidPoint = 15,
    kElementShow = 16,
    kShowAxisLabels = 18,
    kXLog = 19,
    kYLog = 20,
    kFrameColor = 21,
    kPlotAreaColor = 22,
    kFrameStyle = 23,
    kElementIndex = 31,
    kFormatAxisLeft = 39,
    kFormatAxisBottom = 40,
    kAppearance = 47,
    kSetRange = 53,
    kCopyToClipboard = 55,
    kPrintGraph = 56,
    kAddElement = 57,
    kDeleteElement = 58,
    kPlotXY = 60,
    kPlotY = 61,
    kSaveBitmap = 63,
    kGetRange = 70,
    kShowLegend = 75,
    kCaption = -518,  // the stock caption property
};

// Line types (pen styles); anything else draws solid.
enum LineType { kSolid = 0, kDash = 1, kDot = 2, kDashDot = 3, kDashDotDot = 4, kNoLine = 5 };
// Point symbols.
enum PointSymbol { kNoSymbol = 0, kDots = 1, kSquares = 2, kCircles = 3, kCrosses = 4, kDiamonds = 5 };

struct Element {
    uint32_t lineColor = 0x000000;   // COLORREF layout, 0x00BBGGRR
    uint32_t pointColor = 0xFF0000;
    int32_t lineType = kSolid;
    int32_t pointSymbol = kNoSymbol;
    int32_t width = 1;
    bool solidPoints = true;
    bool show = true;
    std::vector<std::pair<double, double>> points;
};

// The kind of a property's value, as the dispatch interface passes it.
enum class Kind { Color, Int, Short, Bool, Text };

struct PropertyInfo {
    long id;
    const char* name;
    Kind kind;
};
// Every property with its name and kind; nullptr for an unknown id.
const PropertyInfo* FindProperty(long id);
const std::vector<PropertyInfo>& Properties();

class GraphState {
public:
    GraphState();

    // Graph-wide settings: colours, integers and flags by dispatch id.
    // Get answers false for an id that is not such a setting.
    bool GetNumber(long id, int32_t& value) const;
    bool SetNumber(long id, int32_t value);
    bool GetText(long id, std::string& value) const;
    bool SetText(long id, const std::string& value);

    // The element that the element properties address; -1 when there are
    // no elements. Selecting an index that does not exist fails and keeps
    // the selection.
    int Selected() const { return m_selected; }
    bool Select(int index);
    Element* SelectedElement();
    const Element* SelectedElement() const;

    // A new element at the end, which becomes the selected one; its index.
    int AddElement();
    // Removes an element; the ones after it move down by one and the
    // selection follows the element it addressed (the last one when that
    // was the removed one). False for an index that does not exist.
    bool DeleteElement(int index);
    // Adds a point to an element; PlotY uses the element's point count as x
    // (0 for its first point). False for an index that does not exist.
    bool PlotXY(double x, double y, int index);
    bool PlotY(double y, int index);
    const std::vector<Element>& Elements() const { return m_elements; }

    void SetRange(double xMin, double xMax, double yMin, double yMax);
    void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) const;

    // Everything above as text: one line per setting, then the range, then
    // each element with its properties and points (what NTGRAPH_STUB_DUMP
    // files hold).
    std::string Dump() const;

    // A label format is handed to the C library's formatting: only a
    // printf conversion of one double (flags, width, precision and one of
    // e, E, f, g, G, with literal text around it) is used; anything else
    // (a "%s" would read memory that is not there) falls back to "%g".
    static std::string SafeNumberFormat(const std::string& format);
    static std::string FormatNumber(const std::string& format, double value);

private:
    struct Setting {
        long id;
        int32_t number;
        std::string text;
    };
    Setting* Find(long id);
    const Setting* Find(long id) const;

    std::vector<Setting> m_settings;
    std::vector<Element> m_elements;
    int m_selected = -1;
    double m_range[4] = {0, 100, 0, 100};
};

}  // namespace ntgraph
