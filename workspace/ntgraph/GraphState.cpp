/*
 * Holds the graph's settings, its elements with their points, and the axis range. A fixed property
 * table gives the kind of each id; the getters and setters check it, then go to a stored setting,
 * the selection or the selected element. Element properties therefore need an element to be added
 * or selected first, while the plot calls take an explicit index. Dump writes the state as text,
 * and FormatNumber makes labels from formats it has checked.
 */
#include "GraphState.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace ntgraph {

namespace {

// The order here is also the order of the settings and of the property lines in Dump. An id
// without an entry is refused by the getters and setters.
const std::vector<PropertyInfo> kProperties = {
    {kCaption, "Caption", Kind::Text},
    {kAxisColor, "AxisColor", Kind::Color},
    {kGridColor, "GridColor", Kind::Color},
    {kLabelColor, "LabelColor", Kind::Color},
    {kFrameColor, "ControlFrameColor", Kind::Color},
    {kPlotAreaColor, "PlotAreaColor", Kind::Color},
    {kShowGrid, "ShowGrid", Kind::Bool},
    {kShowAxisLabels, "ShowAxisLabels", Kind::Bool},
    {kXLog, "XLog", Kind::Bool},
    {kYLog, "YLog", Kind::Bool},
    {kShowLegend, "ShowLegend", Kind::Bool},
    {kFrameStyle, "FrameStyle", Kind::Int},
    {kAppearance, "Appearance", Kind::Int},
    {kXLabel, "XLabel", Kind::Text},
    {kYLabel, "YLabel", Kind::Text},
    {kFormatAxisBottom, "FormatAxisBottom", Kind::Text},
    {kFormatAxisLeft, "FormatAxisLeft", Kind::Text},
    // Addressing and element properties (kept per element, not as settings).
    {kElementIndex, "ElementIndex", Kind::Short},
    {kElementLineColor, "ElementLineColor", Kind::Color},
    {kElementPointColor, "ElementPointColor", Kind::Color},
    {kElementLineType, "ElementLinetype", Kind::Int},
    {kElementPointSymbol, "ElementPointSymbol", Kind::Int},
    {kElementWidth, "ElementWidth", Kind::Int},
    {kElementSolidPoint, "ElementSolidPoint", Kind::Bool},
    {kElementShow, "ElementShow", Kind::Bool},
};

// A range test: the element ids must stay contiguous, with kElementLineColor first and
// kElementShow last.
bool IsElementProperty(long id) { return id >= kElementLineColor && id <= kElementShow; }

// Seventeen significant digits are enough to read back the same double; 0.1 prints as
// 0.10000000000000001.
std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

const std::vector<PropertyInfo>& Properties() { return kProperties; }

// Returns null for an unknown id. The result points into the constant table and is not to be
// freed.
const PropertyInfo* FindProperty(long id) {
    for (const PropertyInfo& p : kProperties)
        if (p.id == id) return &p;
    return nullptr;
}

GraphState::GraphState() {
    for (const PropertyInfo& p : kProperties) {
        // The selection lives in m_selected and element properties in the elements, so neither
        // gets a setting. Dump relies on this to leave them out.
        if (p.id == kElementIndex || IsElementProperty(p.id)) continue;
        m_settings.push_back({p.id, 0, std::string()});
    }
    // Defaults come after the loop, since a setter fails for an id with no setting yet. Colours
    // have red in the low byte: 0xFAE6E6 is red E6, green E6, blue FA.
    SetNumber(kGridColor, 0xC0C0C0);
    SetNumber(kFrameColor, 0xFAE6E6);
    SetNumber(kPlotAreaColor, 0xE0FFFF);
    SetNumber(kShowGrid, 1);
    SetNumber(kShowAxisLabels, 1);
    // The value 1 makes PaintGraph draw the sunken edge.
    SetNumber(kAppearance, 1);
    SetText(kFormatAxisBottom, "%g");
    SetText(kFormatAxisLeft, "%g");
}

GraphState::Setting* GraphState::Find(long id) {
    for (Setting& s : m_settings)
        if (s.id == id) return &s;
    return nullptr;
}

const GraphState::Setting* GraphState::Find(long id) const {
    for (const Setting& s : m_settings)
        if (s.id == id) return &s;
    return nullptr;
}

// On failure value is left untouched, so a caller can preset a default, as the painter does with
// 0. Text properties are refused.
bool GraphState::GetNumber(long id, int32_t& value) const {
    const PropertyInfo* info = FindProperty(id);
    if (info == nullptr || info->kind == Kind::Text) return false;
    if (id == kElementIndex) {
        value = m_selected;
        return true;
    }
    if (IsElementProperty(id)) {
        const Element* e = SelectedElement();
        if (e == nullptr) return false;
        switch (id) {
            case kElementLineColor: value = static_cast<int32_t>(e->lineColor); break;
            case kElementPointColor: value = static_cast<int32_t>(e->pointColor); break;
            case kElementLineType: value = e->lineType; break;
            case kElementPointSymbol: value = e->pointSymbol; break;
            case kElementWidth: value = e->width; break;
            case kElementSolidPoint: value = e->solidPoints; break;
            // Only kElementShow is left for the default case.
            default: value = e->show; break;
        }
        return true;
    }
    const Setting* s = Find(id);
    if (s == nullptr) return false;
    value = s->number;
    return true;
}

// Returns false and changes nothing for an unknown id, a text property, an index out of range, or
// an element property with no selection.
bool GraphState::SetNumber(long id, int32_t value) {
    const PropertyInfo* info = FindProperty(id);
    if (info == nullptr || info->kind == Kind::Text) return false;
    // Any nonzero flag is stored as 1, so -1 and 5 both dump as 1.
    if (info->kind == Kind::Bool) value = value != 0;
    if (id == kElementIndex) return Select(value);
    if (IsElementProperty(id)) {
        Element* e = SelectedElement();
        if (e == nullptr) return false;
        switch (id) {
            case kElementLineColor: e->lineColor = static_cast<uint32_t>(value); break;
            case kElementPointColor: e->pointColor = static_cast<uint32_t>(value); break;
            // Line type and symbol are stored as given. The painter draws an unknown line type
            // solid and an unknown symbol not at all.
            case kElementLineType: e->lineType = value; break;
            case kElementPointSymbol: e->pointSymbol = value; break;
            // A line is at least one pixel wide.
            case kElementWidth: e->width = value < 1 ? 1 : value; break;
            case kElementSolidPoint: e->solidPoints = value != 0; break;
            default: e->show = value != 0; break;
        }
        return true;
    }
    Setting* s = Find(id);
    if (s == nullptr) return false;
    s->number = value;
    return true;
}

bool GraphState::GetText(long id, std::string& value) const {
    const PropertyInfo* info = FindProperty(id);
    if (info == nullptr || info->kind != Kind::Text) return false;
    // Find needs no null check because the text properties are all plain settings created by the
    // constructor. A text property kept per element would need its own branch here and in SetText.
    value = Find(id)->text;
    return true;
}

bool GraphState::SetText(long id, const std::string& value) {
    const PropertyInfo* info = FindProperty(id);
    if (info == nullptr || info->kind != Kind::Text) return false;
    Find(id)->text = value;
    return true;
}

// A refused index keeps the old selection, so passing -1 doesn't clear it.
bool GraphState::Select(int index) {
    if (index < 0 || index >= static_cast<int>(m_elements.size())) return false;
    m_selected = index;
    return true;
}

// A negative m_selected means no selection. The pointer goes into the vector, so adding or
// deleting elements can invalidate it.
Element* GraphState::SelectedElement() { return m_selected < 0 ? nullptr : &m_elements[m_selected]; }

const Element* GraphState::SelectedElement() const { return m_selected < 0 ? nullptr : &m_elements[m_selected]; }

// The new element becomes the selected one, ready for element properties to be set.
int GraphState::AddElement() {
    m_elements.emplace_back();
    m_selected = static_cast<int>(m_elements.size()) - 1;
    return m_selected;
}

// Elements behind the deleted one move down, so indices a caller has kept above it are off by one
// afterwards.
bool GraphState::DeleteElement(int index) {
    if (index < 0 || index >= static_cast<int>(m_elements.size())) return false;
    m_elements.erase(m_elements.begin() + index);
    // Keeps the same element selected where possible: with 2 selected, deleting 0 gives 1.
    // Deleting the selected element selects its successor, or the one before if it was last;
    // deleting the sole element gives -1, no selection.
    if (m_selected > index || m_selected >= static_cast<int>(m_elements.size())) m_selected--;
    return true;
}

bool GraphState::PlotXY(double x, double y, int index) {
    if (index < 0 || index >= static_cast<int>(m_elements.size())) return false;
    m_elements[index].points.emplace_back(x, y);
    return true;
}

bool GraphState::PlotY(double y, int index) {
    if (index < 0 || index >= static_cast<int>(m_elements.size())) return false;
    auto& pts = m_elements[index].points;
    // The x value is the number of points already there, so a new element gets 0, 1, 2. After two
    // PlotXY points the next x is 2, whatever their own x values were.
    pts.emplace_back(static_cast<double>(pts.size()), y);
    return true;
}

// The ends are stored unchecked; equal ends are widened later, when the painter builds its Axis.
void GraphState::SetRange(double xMin, double xMax, double yMin, double yMax) {
    m_range[0] = xMin;
    m_range[1] = xMax;
    m_range[2] = yMin;
    m_range[3] = yMax;
}

void GraphState::GetRange(double& xMin, double& xMax, double& yMin, double& yMax) const {
    xMin = m_range[0];
    xMax = m_range[1];
    yMin = m_range[2];
    yMax = m_range[3];
}

std::string GraphState::Dump() const {
    std::string out;
    char buf[160];
    for (const PropertyInfo& p : kProperties) {
        // Element index and element properties have no setting and are passed over; the elements
        // are written out further down.
        const Setting* s = Find(p.id);
        if (s == nullptr) continue;
        if (p.kind == Kind::Text) {
            // Built as a string because the text can be longer than buf.
            out += std::string("property ") + std::to_string(p.id) + " " + p.name + " \"" + s->text + "\"\n";
        } else if (p.kind == Kind::Color) {
            std::snprintf(buf, sizeof buf, "property %ld %s 0x%06X\n", p.id, p.name,
                          static_cast<unsigned>(s->number));
            out += buf;
        } else {
            std::snprintf(buf, sizeof buf, "property %ld %s %d\n", p.id, p.name, static_cast<int>(s->number));
            out += buf;
        }
    }
    out += "range " + Num(m_range[0]) + " " + Num(m_range[1]) + " " + Num(m_range[2]) + " " + Num(m_range[3]) + "\n";
    std::snprintf(buf, sizeof buf, "elements %d selected %d\n", static_cast<int>(m_elements.size()), m_selected);
    out += buf;
    for (size_t i = 0; i < m_elements.size(); i++) {
        const Element& e = m_elements[i];
        std::snprintf(buf, sizeof buf,
                      "element %d linecolor 0x%06X pointcolor 0x%06X linetype %d pointsymbol %d width %d solid %d "
                      "show %d points %d\n",
                      static_cast<int>(i), e.lineColor, e.pointColor, e.lineType, e.pointSymbol, e.width,
                      e.solidPoints ? 1 : 0, e.show ? 1 : 0, static_cast<int>(e.points.size()));
        out += buf;
        // Each point line repeats its element's index, and points keep the order in which they
        // were plotted.
        for (const auto& pt : e.points) out += "point " + std::to_string(i) + " " + Num(pt.first) + " " + Num(pt.second) + "\n";
    }
    return out;
}

// The result is passed to snprintf with exactly one double, so it must hold exactly one
// floating-point conversion; otherwise "%g" replaces it. "%.2f V" is kept, while "%d", "%s", "%lf"
// and "%*f" are replaced.
std::string GraphState::SafeNumberFormat(const std::string& format) {
    int conversions = 0;
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] != '%') continue;
        // "%%" prints a plain percent sign and takes no argument. Both characters are skipped, so
        // the second isn't read as the start of a conversion.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            i++;
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0", format[j]) != nullptr) j++;
        // Width and precision of at most two digits each: a label, not a
        // page of blanks.
        auto digits = [&]() {
            // Moves j past the digits and returns how many there were; no digits is allowed, so
            // "%f" and "%.f" pass.
            size_t k = j;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) j++;
            return j - k;
        };
        // "%100f" has three width digits and falls back to "%g".
        if (digits() > 2) return "%g";
        if (j < format.size() && format[j] == '.') {
            j++;
            if (digits() > 2) return "%g";
        }
        if (j >= format.size() || std::strchr("eEfgG", format[j]) == nullptr) return "%g";
        conversions++;
        // Continues after the conversion letter, with the loop's own increment stepping past it.
        i = j;
    }
    // Plain text would show no value, and "%g %g" would read an argument that isn't passed.
    return conversions == 1 ? format : "%g";
}

std::string GraphState::FormatNumber(const std::string& format, double value) {
    std::string safe = SafeNumberFormat(format);
    char buf[128];
    // Cuts the label at 127 characters, which matters for "%f" with a value such as 1e300.
    std::snprintf(buf, sizeof buf, safe.c_str(), value);
    return buf;
}

}  // namespace ntgraph
