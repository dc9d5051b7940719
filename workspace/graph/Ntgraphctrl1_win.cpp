/*
 * Forwards each call on the window class to the graph control by dispatch identifier. Properties
 * pass through small typed helpers that name the variant type and call GetProperty or SetProperty;
 * the element index, a 16-bit value, does so directly. Methods go through InvokeHelper with a byte
 * string that describes their arguments. No graph state is cached on this side, so every getter
 * asks the control again, and Create must have attached the control first.
 */
#include "Ntgraphctrl1.h"

// Pairs with DECLARE_DYNCREATE in the class; together they let MFC create the object from its
// runtime class.
IMPLEMENT_DYNCREATE(CNtgraphctrl1, CWnd)

const CLSID& CNtgraphctrl1::GetClsid() {
    // The first three groups of the identifier are stored as numbers and the last two as eight
    // single bytes, so 96AB becomes 0x96, 0xAB. It must agree with the class identifier under
    // which the control is registered. Being static, it stays valid for callers that keep the
    // reference.
    static const CLSID clsid = {0xC9FE01C2, 0x2746, 0x479B, {0x96, 0xAB, 0xE0, 0xBE, 0x99, 0x31, 0xB0, 0x18}};
    return clsid;
}

BOOL CNtgraphctrl1::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID, CCreateContext*) {
    // The window class and the create context are dropped because the class identifier alone
    // decides what is created. MFC needs control containment enabled in the application before
    // this call. A FALSE result means there is no control to call.
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

// ---- Property helpers: colours travel as 32-bit integers.

OLE_COLOR CNtgraphctrl1::GetColor(DISPID id) {
    // OLE_COLOR is unsigned while VT_I4 is signed, so the value is received as a long and cast
    // back with its bits unchanged. A system colour such as 0x80000005 is negative as a long and
    // comes out as 0x80000005 again.
    long value = 0;
    GetProperty(id, VT_I4, &value);
    return static_cast<OLE_COLOR>(value);
}

// The cast makes the variable argument the signed type that VT_I4 announces; the bit pattern of
// the colour is kept.
void CNtgraphctrl1::SetColor(DISPID id, OLE_COLOR color) { SetProperty(id, VT_I4, static_cast<long>(color)); }

BOOL CNtgraphctrl1::GetBool(DISPID id) {
    // The receiving variable is a BOOL, not a VARIANT_BOOL: for VT_BOOL, MFC converts between the
    // 16-bit automation value and the 32-bit BOOL. A VARIANT_BOOL here would be too small for what
    // is written.
    BOOL value = FALSE;
    GetProperty(id, VT_BOOL, &value);
    return value;
}

void CNtgraphctrl1::SetBool(DISPID id, BOOL b) { SetProperty(id, VT_BOOL, b); }

long CNtgraphctrl1::GetLong(DISPID id) {
    long value = 0;
    GetProperty(id, VT_I4, &value);
    return value;
}

// SetProperty takes its value as a variable argument, so the compiler doesn't compare it with the
// VT_ constant. The typed parameter n is what keeps the two in step.
void CNtgraphctrl1::SetLong(DISPID id, long n) { SetProperty(id, VT_I4, n); }

CString CNtgraphctrl1::GetText(DISPID id) {
    CString value;
    // For VT_BSTR the helper expects the address of a CString and fills it, so there is no BSTR to
    // free here.
    GetProperty(id, VT_BSTR, &value);
    return value;
}

void CNtgraphctrl1::SetText(DISPID id, LPCTSTR lpsz) { SetProperty(id, VT_BSTR, lpsz); }

// ---- Graph settings

CString CNtgraphctrl1::GetCaption() { return GetText(DISPID_CAPTION); }
void CNtgraphctrl1::SetCaption(LPCTSTR lpszCaption) { SetText(DISPID_CAPTION, lpszCaption); }
OLE_COLOR CNtgraphctrl1::GetAxisColor() { return GetColor(1); }
void CNtgraphctrl1::SetAxisColor(OLE_COLOR color) { SetColor(1, color); }
OLE_COLOR CNtgraphctrl1::GetGridColor() { return GetColor(2); }
void CNtgraphctrl1::SetGridColor(OLE_COLOR color) { SetColor(2, color); }
OLE_COLOR CNtgraphctrl1::GetLabelColor() { return GetColor(3); }
void CNtgraphctrl1::SetLabelColor(OLE_COLOR color) { SetColor(3, color); }
BOOL CNtgraphctrl1::GetShowGrid() { return GetBool(7); }
void CNtgraphctrl1::SetShowGrid(BOOL bShow) { SetBool(7, bShow); }
CString CNtgraphctrl1::GetXLabel() { return GetText(8); }
void CNtgraphctrl1::SetXLabel(LPCTSTR lpszText) { SetText(8, lpszText); }
CString CNtgraphctrl1::GetYLabel() { return GetText(9); }
void CNtgraphctrl1::SetYLabel(LPCTSTR lpszText) { SetText(9, lpszText); }
BOOL CNtgraphctrl1::GetShowAxisLabels() { return GetBool(18); }
void CNtgraphctrl1::SetShowAxisLabels(BOOL bShow) { SetBool(18, bShow); }
BOOL CNtgraphctrl1::GetXLog() { return GetBool(19); }
void CNtgraphctrl1::SetXLog(BOOL bLog) { SetBool(19, bLog); }
BOOL CNtgraphctrl1::GetYLog() { return GetBool(20); }
void CNtgraphctrl1::SetYLog(BOOL bLog) { SetBool(20, bLog); }
OLE_COLOR CNtgraphctrl1::GetControlFrameColor() { return GetColor(21); }
void CNtgraphctrl1::SetControlFrameColor(OLE_COLOR color) { SetColor(21, color); }
OLE_COLOR CNtgraphctrl1::GetPlotAreaColor() { return GetColor(22); }
void CNtgraphctrl1::SetPlotAreaColor(OLE_COLOR color) { SetColor(22, color); }
long CNtgraphctrl1::GetFrameStyle() { return GetLong(23); }
void CNtgraphctrl1::SetFrameStyle(long nStyle) { SetLong(23, nStyle); }
CString CNtgraphctrl1::GetFormatAxisLeft() { return GetText(39); }
void CNtgraphctrl1::SetFormatAxisLeft(LPCTSTR lpszFormat) { SetText(39, lpszFormat); }
CString CNtgraphctrl1::GetFormatAxisBottom() { return GetText(40); }
void CNtgraphctrl1::SetFormatAxisBottom(LPCTSTR lpszFormat) { SetText(40, lpszFormat); }
long CNtgraphctrl1::GetAppearance() { return GetLong(47); }
void CNtgraphctrl1::SetAppearance(long nAppearance) { SetLong(47, nAppearance); }
BOOL CNtgraphctrl1::GetShowLegend() { return GetBool(75); }
void CNtgraphctrl1::SetShowLegend(BOOL bShow) { SetBool(75, bShow); }

// ---- Element properties

short CNtgraphctrl1::GetElementIndex() {
    // VT_I2 writes two bytes, hence a short and not the long used by GetLong.
    short value = 0;
    GetProperty(31, VT_I2, &value);
    return value;
}

void CNtgraphctrl1::SetElementIndex(short nIndex) { SetProperty(31, VT_I2, nIndex); }
OLE_COLOR CNtgraphctrl1::GetElementLineColor() { return GetColor(10); }
void CNtgraphctrl1::SetElementLineColor(OLE_COLOR color) { SetColor(10, color); }
OLE_COLOR CNtgraphctrl1::GetElementPointColor() { return GetColor(11); }
void CNtgraphctrl1::SetElementPointColor(OLE_COLOR color) { SetColor(11, color); }
long CNtgraphctrl1::GetElementLinetype() { return GetLong(12); }
void CNtgraphctrl1::SetElementLinetype(long nType) { SetLong(12, nType); }
long CNtgraphctrl1::GetElementPointSymbol() { return GetLong(13); }
void CNtgraphctrl1::SetElementPointSymbol(long nSymbol) { SetLong(13, nSymbol); }
long CNtgraphctrl1::GetElementWidth() { return GetLong(14); }
void CNtgraphctrl1::SetElementWidth(long nWidth) { SetLong(14, nWidth); }
BOOL CNtgraphctrl1::GetElementSolidPoint() { return GetBool(15); }
void CNtgraphctrl1::SetElementSolidPoint(BOOL bSolid) { SetBool(15, bSolid); }
BOOL CNtgraphctrl1::GetElementShow() { return GetBool(16); }
void CNtgraphctrl1::SetElementShow(BOOL bShow) { SetBool(16, bShow); }

// ---- Methods

void CNtgraphctrl1::SetRange(double xmin, double xmax, double ymin, double ymax) {
    // The VTS_ macros are string literals that the compiler joins into one list, one entry per
    // argument in order, closed by the terminating zero. Count, order and types must match the
    // values passed to InvokeHelper, which reads them by this list alone.
    static const BYTE params[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8;
    InvokeHelper(53, DISPATCH_METHOD, VT_EMPTY, nullptr, params, xmin, xmax, ymin, ymax);
}

// With no arguments the parameter list is null; VT_EMPTY with a null result pointer says that no
// return value is expected.
void CNtgraphctrl1::CopyToClipboard() { InvokeHelper(55, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

void CNtgraphctrl1::PrintGraph() { InvokeHelper(56, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

void CNtgraphctrl1::AddElement() { InvokeHelper(57, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

void CNtgraphctrl1::DeleteElement(short nElement) {
    static const BYTE params[] = VTS_I2;
    InvokeHelper(58, DISPATCH_METHOD, VT_EMPTY, nullptr, params, nElement);
}

void CNtgraphctrl1::PlotXY(double x, double y, short nElement) {
    // The order is x, y, element, as in the call below; swapping entries would make InvokeHelper
    // read a double as a short.
    static const BYTE params[] = VTS_R8 VTS_R8 VTS_I2;
    InvokeHelper(60, DISPATCH_METHOD, VT_EMPTY, nullptr, params, x, y, nElement);
}

void CNtgraphctrl1::PlotY(double y, short nElement) {
    static const BYTE params[] = VTS_R8 VTS_I2;
    InvokeHelper(61, DISPATCH_METHOD, VT_EMPTY, nullptr, params, y, nElement);
}

void CNtgraphctrl1::SaveBitmap(LPCTSTR lpszFileName) {
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(63, DISPATCH_METHOD, VT_EMPTY, nullptr, params, lpszFileName);
}

void CNtgraphctrl1::GetRange(double* xmin, double* xmax, double* ymin, double* ymax) {
    // VTS_PR8 passes each double by reference, so the results come back through the pointers and
    // not through the return value, which stays VT_EMPTY.
    static const BYTE params[] = VTS_PR8 VTS_PR8 VTS_PR8 VTS_PR8;
    InvokeHelper(70, DISPATCH_METHOD, VT_EMPTY, nullptr, params, xmin, xmax, ymin, ymax);
}
