/*
 * Builds the three dialog templates in memory, each on the first call of its function, and keeps
 * them in function-local statics so later calls return the same template. The picker window class
 * is registered along the way, before a template names it. The order in which controls are added
 * matters: it sets the tab order and pairs the up-down controls with their fields.
 */
#include "KivPColorDialogTemplates.h"

#include "KivPDialogTemplate.h"

#include <commctrl.h>

namespace {

// The pickers are windows of the framework's plain window class (double
// clicks on); it is registered here too, as a template may be used before
// any window of the framework exists.
const char* PickerClass() {
    // The initialiser runs once, so later calls only return the name. The class has the default
    // window procedure; a picker gets its behaviour once a C++ object is attached to its window,
    // as DDX_Control does for the preview.
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = CWnd::s_szWndClass;
        AfxRegisterClass(&wc);
        return CWnd::s_szWndClass;
    }();
    return name;
}

const DWORD kPickerStyle = WS_VISIBLE | WS_BORDER | WS_TABSTOP;
const DWORD kPageStyle = WS_CHILD | WS_DISABLED | WS_CAPTION | DS_3DLOOK | DS_CONTROL;
// UDS_AUTOBUDDY picks the control just before this one in the template, and UDS_ALIGNRIGHT then
// moves it to that field's right edge.
const DWORD kSpinStyle = WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
const DWORD kFieldStyle = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER;

}  // namespace

LPCDLGTEMPLATE KivPColorDialogTemplate() {
    // Static storage is needed here, because InitModalIndirect keeps only the pointer and the
    // template is read later, when DoModal creates the window.
    static CKivPDialogTemplate t = [] {
        CKivPDialogTemplate d("Colors", 230, 196, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        // The sheet takes the placeholder's place; it is never shown.
        d.Add("Static", "Tab Placeholder", static_cast<WORD>(IDC_KIVP_COLOR_PLACEHOLDER), 0, 4, 4, 168, 188);
        d.Add("Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 177, 10, 48, 14);
        d.Add("Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 177, 28, 48, 14);
        d.Add("Static", "New", 0xFFFF, WS_VISIBLE | SS_CENTER, 177, 124, 48, 8);
        d.Add(PickerClass(), "Color", static_cast<WORD>(IDC_KIVP_COLOR_PREVIEW), kPickerStyle, 183, 134, 36, 44);
        d.Add("Static", "Current", 0xFFFF, WS_VISIBLE | SS_CENTER, 177, 180, 48, 8);
        return d;
    }();
    return t.Get();
}

LPCDLGTEMPLATE KivPColorStandardPageTemplate() {
    static CKivPDialogTemplate t = [] {
        CKivPDialogTemplate d("Standard", 160, 168, kPageStyle);
        d.Add("Static", "Colors:", 0xFFFF, WS_VISIBLE, 6, 5, 60, 8);
        d.Add(PickerClass(), "Hex", static_cast<WORD>(IDC_KIVP_COLOR_HEX), kPickerStyle, 6, 15, 148, 122);
        d.Add(PickerClass(), "Gray", static_cast<WORD>(IDC_KIVP_COLOR_GREY), kPickerStyle, 6, 141, 148, 22);
        return d;
    }();
    return t.Get();
}

LPCDLGTEMPLATE KivPColorCustomPageTemplate() {
    static CKivPDialogTemplate t = [] {
        CKivPDialogTemplate d("Custom", 160, 168, kPageStyle);
        d.Add("Static", "Colors:", 0xFFFF, WS_VISIBLE, 6, 5, 60, 8);
        d.Add(PickerClass(), "Color", static_cast<WORD>(IDC_KIVP_COLOR_SPECTRUM), kPickerStyle, 6, 15, 116, 96);
        d.Add(PickerClass(), "Lum", static_cast<WORD>(IDC_KIVP_COLOR_LUM), kPickerStyle, 126, 15, 28, 96);
        // Each field is followed by its up-down control, which takes it as
        // its buddy.
        struct Field {
            const char* label;
            UINT id;
            int x, y;
        } fields[] = {
            {"H&ue:", IDC_KIVP_COLOR_HUE, 6, 118},        {"&Sat:", IDC_KIVP_COLOR_SATURATION, 6, 134},
            {"&Lum:", IDC_KIVP_COLOR_LUMINANCE, 6, 150},  {"&Red:", IDC_KIVP_COLOR_RED, 82, 118},
            {"&Green:", IDC_KIVP_COLOR_GREEN, 82, 134},   {"&Blue:", IDC_KIVP_COLOR_BLUE, 82, 150},
        };
        // Spin identifiers follow the table's order, from 16976 for Hue to 16981 for Blue, so
        // moving a row changes them.
        UINT nSpin = IDC_KIVP_COLOR_SPIN_FIRST;
        for (const Field& f : fields) {
            // The label precedes the field so that its Alt key moves the focus there. Hue's field
            // spans x 34 to 74, clear of the second column at 82.
            d.Add("Static", f.label, 0xFFFF, WS_VISIBLE, f.x, f.y + 2, 26, 8);
            d.Add("Edit", "", static_cast<WORD>(f.id), kFieldStyle, f.x + 28, f.y, 40, 12);
            d.Add(UPDOWN_CLASSA, "Spin1", static_cast<WORD>(nSpin++), kSpinStyle, 0, 0, 10, 12);
        }
        return d;
    }();
    return t.Get();
}
