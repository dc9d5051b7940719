// The window class that hosts the graph control ("NTGraph.ocx") and calls
// it through its dispatch interface: one member per property and method
// the program uses, by dispatch identifier.
#pragma once

#include "afxdisp.h"
#include "afxwin.h"

// Create has to succeed before any property or method here is used, because each one goes through
// the dispatch interface of the control that Create attaches to this window. The number beside a
// getter is the dispatch identifier that its setter shares. It must match the control's own table,
// since the compiler can't check it.
class CNtgraphctrl1 : public CWnd {
    DECLARE_DYNCREATE(CNtgraphctrl1)
public:
    // {C9FE01C2-2746-479B-96AB-E0BE9931B018}
    static const CLSID& GetClsid();
    // Creates the control as a child control (the class name is ignored).
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    // Graph settings.
    CString GetCaption();
    // The caption has no number beside it because it uses the stock identifier DISPID_CAPTION, not
    // one of the control's own.
    void SetCaption(LPCTSTR lpszCaption);
    OLE_COLOR GetAxisColor();            // 1
    void SetAxisColor(OLE_COLOR color);
    OLE_COLOR GetGridColor();            // 2
    void SetGridColor(OLE_COLOR color);
    OLE_COLOR GetLabelColor();           // 3
    void SetLabelColor(OLE_COLOR color);
    BOOL GetShowGrid();                  // 7
    void SetShowGrid(BOOL bShow);
    CString GetXLabel();                 // 8
    void SetXLabel(LPCTSTR lpszText);
    CString GetYLabel();                 // 9
    void SetYLabel(LPCTSTR lpszText);
    BOOL GetShowAxisLabels();            // 18
    void SetShowAxisLabels(BOOL bShow);
    BOOL GetXLog();                      // 19
    void SetXLog(BOOL bLog);
    BOOL GetYLog();                      // 20
    void SetYLog(BOOL bLog);
    OLE_COLOR GetControlFrameColor();    // 21
    void SetControlFrameColor(OLE_COLOR color);
    OLE_COLOR GetPlotAreaColor();        // 22
    void SetPlotAreaColor(OLE_COLOR color);
    long GetFrameStyle();                // 23
    void SetFrameStyle(long nStyle);
    CString GetFormatAxisLeft();         // 39
    void SetFormatAxisLeft(LPCTSTR lpszFormat);
    CString GetFormatAxisBottom();       // 40
    void SetFormatAxisBottom(LPCTSTR lpszFormat);
    long GetAppearance();                // 47
    void SetAppearance(long nAppearance);
    BOOL GetShowLegend();                // 75
    void SetShowLegend(BOOL bShow);

    // The element (curve) that the element properties address.
    short GetElementIndex();             // 31
    // Select the element first, then read or write its properties: SetElementIndex(2) followed by
    // SetElementWidth(3) addresses element 2. The selection is held by the control, not by this
    // class, so code that changes it affects later element calls made elsewhere.
    void SetElementIndex(short nIndex);
    OLE_COLOR GetElementLineColor();     // 10
    void SetElementLineColor(OLE_COLOR color);
    OLE_COLOR GetElementPointColor();    // 11
    void SetElementPointColor(OLE_COLOR color);
    long GetElementLinetype();           // 12
    void SetElementLinetype(long nType);
    long GetElementPointSymbol();        // 13
    void SetElementPointSymbol(long nSymbol);
    long GetElementWidth();              // 14
    void SetElementWidth(long nWidth);
    BOOL GetElementSolidPoint();         // 15
    void SetElementSolidPoint(BOOL bSolid);
    BOOL GetElementShow();               // 16
    void SetElementShow(BOOL bShow);

    // Methods.
    void SetRange(double xmin, double xmax, double ymin, double ymax);  // 53
    void CopyToClipboard();                                            // 55
    void PrintGraph();                                                 // 56
    void AddElement();                                                 // 57
    void DeleteElement(short nElement);                                // 58
    // The element is passed with the call, so plotting doesn't rely on SetElementIndex here; the
    // same holds for PlotY and DeleteElement.
    void PlotXY(double x, double y, short nElement);                   // 60
    void PlotY(double y, short nElement);                              // 61
    void SaveBitmap(LPCTSTR lpszFileName);                             // 63
    // All four pointers must refer to doubles that stay valid during the call, as the control
    // writes through them.
    void GetRange(double* xmin, double* xmax, double* ymin, double* ymax);  // 70

private:
    // These typed helpers fix the variant type for each kind of property, so a getter and its
    // setter can't disagree about it. A new property needs only its identifier and the matching
    // pair.
    OLE_COLOR GetColor(DISPID id);
    void SetColor(DISPID id, OLE_COLOR color);
    BOOL GetBool(DISPID id);
    void SetBool(DISPID id, BOOL b);
    long GetLong(DISPID id);
    void SetLong(DISPID id, long n);
    CString GetText(DISPID id);
    void SetText(DISPID id, LPCTSTR lpsz);
};
