// The colours dialog and its pickers: a honeycomb click chooses the cell's
// colour for the preview, the other page and OK; typed red, green and blue
// show hue, saturation and luminance; a double click on the spectrum ends
// the dialog; the luminance bar's keys stop at the ends; a display of
// fewer than 8 bits hands the job to the system colour dialog.
#include "uiharness.h"

#include "afxcmn.h"

#include "KivPColorDialog.h"
#include "KivPColorDialogTemplates.h"
#include "KivPColorPages.h"
#include "KivPDrawHelper.h"
#include "KivPPropertySheetCtrl.h"
#include "KivPSystemData.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// The number comes from the WM_APP range, which is left to applications, so it cannot be mistaken
// for a system message or for one of the WM_USER messages a dialog handles itself.
constexpr UINT WM_STEP = WM_APP + 23;

// Runs the dialog modally; the steps run inside its modal loop once it shows.
class CSteppedColorDialog : public CKivPColorDialog {
public:
    using CKivPColorDialog::CKivPColorDialog;
    // Must be set before DoModal. If it were empty, the call would throw bad_function_call inside
    // the try block and the case would end as a failed step.
    std::function<void(CSteppedColorDialog&)> steps;
    // Stays empty while the steps succeed. It outlives the window, so a test can read it once
    // DoModal has returned.
    std::string failure;
    // The step message is posted, not sent: it waits in the queue until initialisation has
    // returned and the modal loop fetches it. Sent from here, the steps would run on a dialog that
    // is not yet shown.
    BOOL OnInitDialog() override {
        BOOL bResult = CKivPColorDialog::OnInitDialog();
        PostMessage(WM_STEP);
        return bResult;
    }
    // Runs the steps on their private message and passes everything else to the base class. No
    // exception from a step may leave this function, since it would have to unwind through the
    // system's message dispatch; the text is kept in a member instead and the test checks it after
    // the loop.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_STEP) return CKivPColorDialog::WindowProc(message, wParam, lParam);
        // The dialog shown and its activation back from the display.
        UiPumpUntil([this] { return IsWindowVisible() && ::GetForegroundWindow() == m_hWnd; }, 3000);
        try {
            steps(*this);
        } catch (const std::exception& e) {
            // Ending the dialog matters as much as keeping the text: after a throw the remaining
            // steps, among them the one that closes the dialog, do not run, and DoModal would go
            // on waiting.
            failure = e.what();
            EndDialog(IDABORT);
        } catch (...) {
            // MFC throws its own exceptions as pointers, which do not match the std::exception
            // handler above, so they arrive here without a text.
            failure = "a step failed";
            EndDialog(IDABORT);
        }
        return 0;
    }
};

// A COLORREF holds red in its lowest byte, so the digits read blue, green, red: RGB(255, 128, 0)
// prints as 0080ff. The mask drops the top byte, which is no part of the colour.
std::string Hex(COLORREF c) { return UiFormat("%06lx", static_cast<unsigned long>(c & 0xFFFFFF)); }

// Sends both messages, so the control has handled the click by the time this returns. The button
// flag is set for the press and absent from the release, as with a real mouse; nFlags adds keys
// such as MK_CONTROL to both. Coordinates are client ones and may be negative, since MAKELPARAM
// keeps the low 16 bits of each.
void ClickAt(CWnd& wnd, int x, int y, UINT nFlags = 0) {
    ::SendMessageA(wnd.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | nFlags, MAKELPARAM(x, y));
    ::SendMessageA(wnd.m_hWnd, WM_LBUTTONUP, nFlags, MAKELPARAM(x, y));
}

// The colour a picker shows at a client point, once it has painted.
COLORREF PixelOf(CWnd& wnd, int x, int y) {
    // With its default arguments the call invalidates, erases and paints at once; the pump then
    // handles what is still queued before the window is captured.
    wnd.RedrawWindow();
    UiPump();
    return UiCapture(wnd.m_hWnd).Pixel(x, y);
}

// The preview's upper (new) and lower (current) halves.
COLORREF PreviewNew(CKivPColorDialog& d) {
    // A quarter of the height is the middle of the upper half, well away from the border between
    // the halves: in a preview 40 high it samples row 10, with the border at 20.
    CRect rc;
    d.GetPreview().GetClientRect(rc);
    return PixelOf(d.GetPreview(), rc.Width() / 2, rc.Height() / 4);
}
// Three quarters down is the middle of the lower half, row 30 of 40. Multiplying before dividing
// keeps the integer division from giving 0.
COLORREF PreviewCurrent(CKivPColorDialog& d) {
    CRect rc;
    d.GetPreview().GetClientRect(rc);
    return PixelOf(d.GetPreview(), rc.Width() / 2, rc.Height() * 3 / 4);
}

// Returns the text as shown, so a check also notices an empty or oddly formatted field. The
// characters are copied into the std::string before the local CString goes.
std::string FieldText(CWnd* pPage, UINT id) {
    CString text;
    pPage->GetDlgItemText(static_cast<int>(id), text);
    return static_cast<LPCTSTR>(text);
}

// The pickers and fields are child windows with their own painting, hence RDW_ALLCHILDREN. The
// picture is for looking at; no check depends on it.
void SaveDialogShot(CWnd& dlg, const char* name) {
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UiPump();
    UiCapture(dlg.m_hWnd).SavePng(name);
}

}  // namespace

// The steps run inside DoModal and store what they see in these locals through the reference
// capture; the checks follow when the dialog has closed. The other dialog cases in this group work
// the same way.
UI_TEST(ColorDialogHoneycombCellBecomesNewColour) {
    // Three different channels, so a mix-up of red and blue would show in the comparison.
    const COLORREF clrInit = RGB(10, 20, 30);
    CSteppedColorDialog dlg(clrInit);
    std::string caption, tab0, tab1;
    size_t nCells = 0;
    COLORREF clrAfterWhite = 0, clrPreviewWhite = 0, clrCurrent = 0, clrRing = 0, clrPreviewRing = 0, clrCellPixel = 0;
    COLORREF clrGreyPicker = 0;
    std::string hueOfWhite, lumOfWhite, redOfRing;
    int nActive = -1;
    CRect rcSheet, rcPlaceholder;
    dlg.steps = [&](CSteppedColorDialog& d) {
        caption = UiWindowText(d.m_hWnd);
        CPropertySheetCtrl* pSheet = d.GetSheet();
        if (pSheet == nullptr || pSheet->GetTabControl() == nullptr) throw std::runtime_error("no sheet");
        // The sheet and the placeholder are both converted from screen to dialog client
        // coordinates, so the two rectangles can be compared directly. It has to be done here,
        // while the windows exist.
        pSheet->GetWindowRect(rcSheet);
        d.ScreenToClient(rcSheet);
        d.GetDlgItem(IDC_KIVP_COLOR_PLACEHOLDER)->GetWindowRect(rcPlaceholder);
        d.ScreenToClient(rcPlaceholder);
        nActive = pSheet->GetActiveIndex();
        char text[64] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        HWND hTab = pSheet->GetTabControl()->m_hWnd;
        ::SendMessageA(hTab, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // Copied out at once, because the next request uses the same buffer for the second tab's
        // caption.
        tab0 = text;
        ::SendMessageA(hTab, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
        tab1 = text;

        CColorPage1* pPage = d.GetStandardPage();
        const std::vector<KivPHexCell> cells = pPage->m_wndHex.GetCells();
        nCells = cells.size();
        // A centre with six rings around it makes 1 + 6 * (1 + 2 + 3 + 4 + 5 + 6) = 127 cells.
        // Stopping here on another count also keeps the indexes 0 and 100 below within the vector.
        if (nCells != 127) throw std::runtime_error("honeycomb cells");
        SaveDialogShot(d, "color_dialog_standard_initial");
        // Read before the first click, when the lower half must show the colour given to the
        // constructor.
        clrCurrent = PreviewCurrent(d);

        // The white centre.
        ClickAt(pPage->m_wndHex, cells[0].x, cells[0].y);
        // The dialog already reports the chosen colour while it is open; OK is not needed for
        // that.
        clrAfterWhite = d.GetColor();
        clrPreviewWhite = PreviewNew(d);
        // The custom page has no window yet: it keeps the colour for then.
        hueOfWhite = UiFormat("%d", d.GetCustomPage()->m_nHue);
        lumOfWhite = UiFormat("%d", d.GetCustomPage()->m_nLum);
        // The grey row belongs to the same page as the honeycomb and must take over a colour that
        // was picked in the other control.
        clrGreyPicker = pPage->m_wndGrey.GetRGB();

        // A cell of the outer ring, then OK.
        const KivPHexCell& ring = cells[100];
        // The five inner rings and the centre take up 91 cells, so with the rings counted outward
        // the sixth has the indexes 91 to 126 and 100 lies within it.
        ClickAt(pPage->m_wndHex, ring.x, ring.y);
        clrRing = d.GetColor();
        clrPreviewRing = PreviewNew(d);
        // Samples the clicked cell itself, to compare what is drawn there with what the dialog
        // reports and what the preview shows.
        clrCellPixel = PixelOf(pPage->m_wndHex, ring.x, ring.y);
        SaveDialogShot(d, "color_dialog_standard_chosen");
        // Activating the second page creates its window. Its fields must then start from the
        // colour chosen earlier on the first page, which the red field is read to prove.
        d.GetSheet()->SetActivePage(1);
        UiPump();
        redOfRing = FieldText(d.GetCustomPage(), IDC_KIVP_COLOR_RED);
        // The same command as pressing the OK button: the identifier is in the low word and the
        // notification code, 0, in the high word. DoModal returns after this handler is done.
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    INT_PTR nResult = dlg.DoModal();
    // Checked first, since after a throw the locals filled by later steps still hold their
    // starting values and the following messages would mislead.
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK_EQ_STR(caption, "Colors");
    UI_CHECK(nActive == 0, "active page %d", nActive);
    UI_CHECK_EQ_STR(tab0, "Standard");
    UI_CHECK_EQ_STR(tab1, "Custom");
    UI_CHECK(rcSheet == rcPlaceholder, "sheet %ld,%ld,%ld,%ld", rcSheet.left, rcSheet.top, rcSheet.right,
             rcSheet.bottom);
    UI_CHECK(nCells == 127, "%d cells", static_cast<int>(nCells));
    UI_CHECK(clrCurrent == clrInit, "current shows %s", Hex(clrCurrent).c_str());
    UI_CHECK(clrAfterWhite == RGB(255, 255, 255), "centre gives %s", Hex(clrAfterWhite).c_str());
    UI_CHECK(clrPreviewWhite == RGB(255, 255, 255), "preview shows %s", Hex(clrPreviewWhite).c_str());
    // White has three equal channels and therefore no hue, which the page stores as 0; its
    // luminance is the top of the 0 to 255 scale.
    UI_CHECK_EQ_STR(hueOfWhite, "0");
    UI_CHECK_EQ_STR(lumOfWhite, "255");
    UI_CHECK(clrGreyPicker == RGB(255, 255, 255), "grey row took %s", Hex(clrGreyPicker).c_str());
    // The first condition proves that the second click took effect, as the colour was white before
    // it. The other two compare the reported colour with the preview and with the drawn cell.
    UI_CHECK(clrRing != RGB(255, 255, 255) && clrPreviewRing == clrRing && clrCellPixel == clrRing,
             "ring cell %s, preview %s, drawn %s", Hex(clrRing).c_str(), Hex(clrPreviewRing).c_str(),
             Hex(clrCellPixel).c_str());
    UI_CHECK_EQ_STR(redOfRing, UiFormat("%d", GetRValue(clrRing)));
    UI_CHECK(nResult == IDOK, "result %d", static_cast<int>(nResult));
    // The dialog's window is gone by now, so the colour must be kept in the object.
    UI_CHECK(dlg.GetColor() == clrRing, "OK gives %s", Hex(dlg.GetColor()).c_str());
}

UI_TEST(ColorDialogCustomFieldsShowHueSaturationLuminance) {
    // Pure blue gives known starting values: the blue field 255 and, as blue lies two thirds round
    // the colour circle, hue 255 * 2 / 3 = 170.
    CSteppedColorDialog dlg(RGB(0, 0, 255));
    std::string initialRed, initialHue, hue, sat, lum, redBack, greenBack, blueBack;
    CRect rcPage, rcExpected;
    COLORREF clrPreview = 0, clrHex = 0, clrAfterRefused = 0, clrFromHls = 0, clrLumTop = 0, clrLumBottom = 0;
    dlg.steps = [&](CSteppedColorDialog& d) {
        d.GetSheet()->SetActivePage(1);
        UiPump();
        CColorPage2* pPage = d.GetCustomPage();
        // Without a window the page has no fields, and the texts read below would all be empty
        // without saying why.
        if (pPage->GetSafeHwnd() == nullptr) throw std::runtime_error("custom page not made");
        // The page made on activation lies in the tab control's display
        // area, three borders in.
        CRect rcDisplay;
        d.GetSheet()->GetTabControl()->GetWindowRect(rcDisplay);
        // With FALSE the call turns the tab control's window rectangle into its display area, the
        // part below the tabs that is left for a page. Both rectangles are in screen coordinates
        // here.
        d.GetSheet()->GetTabControl()->AdjustRect(FALSE, rcDisplay);
        pPage->GetWindowRect(rcPage);
        // The page is shifted before the display rectangle, because the shift is taken from that
        // rectangle's corner, which becomes 0, 0 on the next line. A display area of 100,80 to
        // 300,240 becomes 0,0 to 200,160 and, three in on each side, 3,3 to 197,157.
        rcPage.OffsetRect(-rcDisplay.left, -rcDisplay.top);
        rcDisplay.OffsetRect(-rcDisplay.left, -rcDisplay.top);
        rcDisplay.DeflateRect(3, 3);
        rcExpected = rcDisplay;
        // Although the variable says red, the field read is the blue one: it is the one that holds
        // 255 for the start colour.
        initialRed = FieldText(pPage, IDC_KIVP_COLOR_BLUE);
        initialHue = FieldText(pPage, IDC_KIVP_COLOR_HUE);
        // Setting an edit's text notifies its parent just as typing does, so the page recalculates
        // after each of the three calls. From blue the colour passes through 255, 0, 255 and
        // reaches 255, 0, 0 with the last one.
        pPage->SetDlgItemText(IDC_KIVP_COLOR_RED, "255");
        pPage->SetDlgItemText(IDC_KIVP_COLOR_GREEN, "0");
        pPage->SetDlgItemText(IDC_KIVP_COLOR_BLUE, "0");
        hue = FieldText(pPage, IDC_KIVP_COLOR_HUE);
        sat = FieldText(pPage, IDC_KIVP_COLOR_SATURATION);
        lum = FieldText(pPage, IDC_KIVP_COLOR_LUMINANCE);
        clrPreview = PreviewNew(d);
        // The honeycomb is on the page that is not active; it must follow the typed colour all the
        // same.
        clrHex = d.GetStandardPage()->m_wndHex.GetRGB();
        // The luminance bar shows the red's luminances: white at its top.
        CRect rcLum;
        pPage->m_wndLum.GetClientRect(rcLum);
        // The gradient begins one inset below the top edge and ends one inset above the bottom
        // edge, so these two samples are its first and last rows.
        clrLumTop = PixelOf(pPage->m_wndLum, 3, kivLumBarInset);
        clrLumBottom = PixelOf(pPage->m_wndLum, 3, rcLum.Height() - kivLumBarInset - 1);
        SaveDialogShot(d, "color_dialog_custom_red");
        // Text that is no number from 0 to 255 changes nothing.
        pPage->SetDlgItemText(IDC_KIVP_COLOR_GREEN, "300");
        // The refused 300 is still in the field at this point, but the colour must remain the red
        // from before.
        clrAfterRefused = d.GetColor();
        // Puts a valid number back, so that the hue step starts with fields that agree with the
        // colour.
        pPage->SetDlgItemText(IDC_KIVP_COLOR_GREEN, "0");
        // Hue 85 of 255 is green.
        pPage->SetDlgItemText(IDC_KIVP_COLOR_HUE, "85");
        // 85 / 255 is one third of the circle, or 120 degrees, which is green. Saturation 255 and
        // luminance 128 are left over from red.
        clrFromHls = d.GetColor();
        // A change of hue must also write the red, green and blue fields again; they are compared
        // with the resulting colour, not with fixed numbers.
        redBack = FieldText(pPage, IDC_KIVP_COLOR_RED);
        greenBack = FieldText(pPage, IDC_KIVP_COLOR_GREEN);
        blueBack = FieldText(pPage, IDC_KIVP_COLOR_BLUE);
        SaveDialogShot(d, "color_dialog_custom_green");
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    INT_PTR nResult = dlg.DoModal();
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK(rcPage == rcExpected, "page at %ld,%ld,%ld,%ld, expected %ld,%ld,%ld,%ld", rcPage.left, rcPage.top,
             rcPage.right, rcPage.bottom, rcExpected.left, rcExpected.top, rcExpected.right, rcExpected.bottom);
    UI_CHECK_EQ_STR(initialRed, "255");
    UI_CHECK_EQ_STR(initialHue, "170");
    UI_CHECK_EQ_STR(hue, "0");
    UI_CHECK_EQ_STR(sat, "255");
    // Red's largest channel is 1 and its smallest 0, so its luminance is 0.5, and 0.5 * 255 =
    // 127.5 is shown rounded up.
    UI_CHECK_EQ_STR(lum, "128");
    UI_CHECK(clrPreview == RGB(255, 0, 0), "preview %s", Hex(clrPreview).c_str());
    UI_CHECK(clrHex == RGB(255, 0, 0), "standard page took %s", Hex(clrHex).c_str());
    UI_CHECK(clrLumTop == RGB(255, 255, 255) && clrLumBottom == RGB(0, 0, 0), "bar from %s to %s",
             Hex(clrLumTop).c_str(), Hex(clrLumBottom).c_str());
    UI_CHECK(clrAfterRefused == RGB(255, 0, 0), "after 300: %s", Hex(clrAfterRefused).c_str());
    // The limits leave room for rounding: the fields hold whole numbers, and 128 / 255 is slightly
    // more than a half, so green need not come out as exactly 0, 255, 0.
    UI_CHECK(GetGValue(clrFromHls) > 240 && GetRValue(clrFromHls) < 10 && GetBValue(clrFromHls) < 10, "hue 85: %s",
             Hex(clrFromHls).c_str());
    UI_CHECK_EQ_STR(redBack, UiFormat("%d", GetRValue(clrFromHls)));
    UI_CHECK_EQ_STR(greenBack, UiFormat("%d", GetGValue(clrFromHls)));
    UI_CHECK_EQ_STR(blueBack, UiFormat("%d", GetBValue(clrFromHls)));
    UI_CHECK(nResult == IDCANCEL, "result %d", static_cast<int>(nResult));
}

UI_TEST(ColorDialogSpectrumDoubleClickEndsWithOk) {
    CSteppedColorDialog dlg(RGB(128, 128, 128));
    COLORREF clrExpected = 0;
    // No OK is sent in these steps. The dialog can close with IDOK only through the double click,
    // so the result proves that the notification reached it.
    dlg.steps = [&](CSteppedColorDialog& d) {
        d.GetSheet()->SetActivePage(1);
        UiPump();
        CColorPage2* pPage = d.GetCustomPage();
        CRect rc;
        pPage->m_wndSpectrum.GetClientRect(rc);
        const int x = rc.Width() / 3, y = rc.Height() / 4;
        ClickAt(pPage->m_wndSpectrum, x, y);
        // Worked out before the double click, while the dialog and its bar are still in use. The
        // spectrum supplies hue and saturation from the point, and luminance comes from the bar
        // beside it; the arguments go in the order hue, luminance, saturation.
        clrExpected = CKivPDrawHelper::HLSToRGB(KivPHueFromX(x, rc.Width()), pPage->m_wndLum.GetLuminance(),
                                                KivPSaturationFromY(y, rc.Height()));
        ::SendMessageA(pPage->m_wndSpectrum.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageA(pPage->m_wndSpectrum.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    INT_PTR nResult = dlg.DoModal();
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK(nResult == IDOK, "result %d", static_cast<int>(nResult));
    // The second condition rules out a pass in which neither click did anything and both colours
    // were still the grey from the start.
    UI_CHECK(dlg.GetColor() == clrExpected && clrExpected != RGB(128, 128, 128), "colour %s, expected %s",
             Hex(dlg.GetColor()).c_str(), Hex(clrExpected).c_str());
}

namespace {

// A picker in a plain window that counts its notifications.
class CPickerHost : public CWnd {
public:
    int nChanged = 0, nDoubleClicks = 0;
    // A control's WM_COMMAND carries its identifier in the low word and the notification code in
    // the high word. 77 is the identifier the fixture gives the picker; its notifications are
    // counted and go no further.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) != 77) return CWnd::OnCommand(wParam, lParam);
        if (HIWORD(wParam) == CKivPColorPickerCtrl::NOTIFY_CHANGED) ++nChanged;
        if (HIWORD(wParam) == CKivPColorPickerCtrl::NOTIFY_DBLCLK) ++nDoubleClicks;
        return TRUE;
    }
};

struct PickerFixture {
    CPickerHost host;
    CKivPColorPickerCtrl picker;
    explicit PickerFixture(CKivPColorPickerCtrl::COLORTYPE type) {
        // A pop-up style without caption or border needs no owner and lies at a fixed place on the
        // screen. The picker then gets a child window of 200 by 120 inside it.
        if (!host.CreateEx(0, AfxRegisterWndClass(0), "picker", WS_POPUP | WS_VISIBLE, 30, 30, 240, 160, nullptr,
                           nullptr))
            UiFail("host not created");
        if (!picker.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 210, 130), &host, 77))
            UiFail("picker not created");
        picker.SetType(type);
        host.SetForegroundWindow();
        // Activation comes back from the display late under Wine.
        UiPumpUntil([this] { return ::GetForegroundWindow() == host.m_hWnd; }, 3000);
    }
    // Destroying the host's window takes the picker's child window with it while both C++ objects
    // are still alive.
    ~PickerFixture() { host.DestroyWindow(); }
    // Goes straight to the picker, so the result does not depend on which window has the keyboard
    // focus.
    void Key(UINT vk) { ::SendMessageA(picker.m_hWnd, WM_KEYDOWN, vk, 0); }
};

}  // namespace

UI_TEST(ColorPickerLuminanceBarKeysStopAtTheEnds) {
    PickerFixture f(CKivPColorPickerCtrl::LUMINANCE);
    // Setting the values from code must not notify the host: the count is still expected to be 0
    // after the next key.
    f.picker.SetHLS(0.0, 1.0, 1.0);
    // A dialog asks for this flag before it uses the arrow keys to move the focus between
    // controls; without it the keys would not reach the bar.
    UI_CHECK(::SendMessageA(f.picker.m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, "arrow keys");
    // Luminance is already at its upper end, so Up changes nothing and must not be reported as a
    // change.
    f.Key(VK_UP);
    UI_CHECK(f.host.nChanged == 0 && f.picker.GetLuminance() == 1.0, "Up at 1: %d notes, %f", f.host.nChanged,
             f.picker.GetLuminance());
    // One key step is 0.05, from 1 to 0.95. The comparison has a tolerance because 0.05 has no
    // exact binary form.
    f.Key(VK_DOWN);
    UI_CHECK(f.host.nChanged == 1 && std::abs(f.picker.GetLuminance() - 0.95) < 1e-9, "Down: %d notes, %f",
             f.host.nChanged, f.picker.GetLuminance());
    // The bar's bottom row is luminance 0; a click there says so, and a
    // double click on a luminance bar is no choice.
    CRect rc;
    f.picker.GetClientRect(rc);
    ClickAt(f.picker, 4, rc.Height() - 1);
    UI_CHECK(f.picker.GetLuminance() == 0.0 && f.host.nChanged == 2, "lum %f after %d notes",
             f.picker.GetLuminance(), f.host.nChanged);
    ::SendMessageA(f.picker.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 20));
    UI_CHECK(f.host.nDoubleClicks == 0, "double click noted");
    f.picker.SetLuminanceBarWidth(1000);
    // A width that is too large is cut to three quarters of the client area: for a client width of
    // 200 the request for 1000 gives 150.
    UI_CHECK(f.picker.GetLuminanceBarWidth() == rc.Width() * 3 / 4, "bar width %d", f.picker.GetLuminanceBarWidth());
    f.picker.SetHLS(0.0, 0.5, 1.0);
    // Hue 0 with full saturation and luminance 0.5 is pure red. The row comes from the same kind
    // of mapping the control's scale uses, and the loose limits allow for a row not hitting 0.5
    // exactly.
    COLORREF clrMid = PixelOf(f.picker, 2, KivPLuminanceToY(0.5, rc.Height()));
    UiCapture(f.picker.m_hWnd).SavePng("color_picker_luminance");
    UI_CHECK(GetRValue(clrMid) > 250 && GetGValue(clrMid) < 5 && GetBValue(clrMid) < 5, "middle row %s",
             Hex(clrMid).c_str());
}

UI_TEST(ColorPickerSpectrumCtrlKeepsHueAndKeysStep) {
    PickerFixture f(CKivPColorPickerCtrl::SPECTRUM);
    CRect rc;
    f.picker.GetClientRect(rc);
    ClickAt(f.picker, 50, 30);
    // Kept as the reference for the Ctrl click and for the Right key below, which both start from
    // this column.
    const double dHue = f.picker.GetHue();
    UI_CHECK(std::abs(dHue - KivPHueFromX(50, rc.Width())) < 1e-9, "hue %f", dHue);
    // With Ctrl the column stays; the row follows.
    ClickAt(f.picker, 120, 60, MK_CONTROL);
    UI_CHECK(f.picker.GetHue() == dHue && std::abs(f.picker.GetSaturation() - KivPSaturationFromY(60, rc.Height())) < 1e-9,
             "hue %f sat %f", f.picker.GetHue(), f.picker.GetSaturation());
    // Taken just before the key so that the check counts this one step, whatever number of
    // notifications the two clicks produced.
    const int nBefore = f.host.nChanged;
    f.Key(VK_RIGHT);
    UI_CHECK(std::abs(f.picker.GetHue() - dHue - 0.05) < 1e-9 && f.host.nChanged == nBefore + 1, "Right: hue %f",
             f.picker.GetHue());
    // Points outside are taken at the nearest edge.
    ClickAt(f.picker, -40, -40);
    // Exact comparison is right here, since a clamped point yields the end values themselves: the
    // left edge is hue 0 and the top edge saturation 1.
    UI_CHECK(f.picker.GetHue() == 0.0 && f.picker.GetSaturation() == 1.0, "clamped hue %f sat %f", f.picker.GetHue(),
             f.picker.GetSaturation());
    ::SendMessageA(f.picker.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    UI_CHECK(f.host.nDoubleClicks == 1, "double clicks %d", f.host.nDoubleClicks);
    // Top-left is hue 0 at full saturation: red, away from the cursor.
    COLORREF clrCorner = PixelOf(f.picker, 40, 2);
    UiCapture(f.picker.m_hWnd).SavePng("color_picker_spectrum");
    UI_CHECK(GetRValue(clrCorner) > 200 && GetBValue(clrCorner) < 60, "near top left %s", Hex(clrCorner).c_str());
}

namespace {

// Answers the system colour dialog with OK once it shows, noting whether the
// library's own dialog was ever visible meanwhile.
bool g_bOwnDialogShown = false;
// Set once the system dialog has been found, so a test can tell that dialog's OK from an IDOK that
// came about some other way.
bool g_bSystemDialogSeen = false;

// Called for each top-level window of the thread. The library's dialog is known by its caption;
// any other visible window of the standard dialog class #32770 is taken for the system's. OK is
// posted, so the enumeration is over before the dialog closes. Returning TRUE continues the
// enumeration.
BOOL CALLBACK CloseSystemColorDialog(HWND hWnd, LPARAM) {
    char title[64] = {};
    ::GetWindowTextA(hWnd, title, sizeof title);
    if (!::IsWindowVisible(hWnd)) return TRUE;
    if (std::string(title) == "Colors") g_bOwnDialogShown = true;
    char cls[32] = {};
    ::GetClassNameA(hWnd, cls, sizeof cls);
    if (std::string(cls) == "#32770" && std::string(title) != "Colors") {
        g_bSystemDialogSeen = true;
        ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

// A timer without a window is dispatched by whatever message loop is running on the thread, so
// this is called while DoModal is still waiting inside the system dialog.
void CALLBACK PollSystemColorDialog(HWND, UINT, UINT_PTR, DWORD) {
    ::EnumThreadWindows(::GetCurrentThreadId(), CloseSystemColorDialog, 0);
}

}  // namespace

UI_TEST(ColorDialogBelow8BitsUsesSystemDialog) {
    CKivPSystemData& g = KivGlobalData();
    // The depth is global data shared with the other tests. It is saved here and put back before
    // the checks, so a failing check cannot leave the 4 behind.
    const int nBits = g.bitsPerPixel;
    g.bitsPerPixel = 4;
    g_bOwnDialogShown = g_bSystemDialogSeen = false;
    // Must be started before DoModal, which does not return until something answers the dialog.
    UINT_PTR nTimer = ::SetTimer(nullptr, 0, 200, PollSystemColorDialog);
    CKivPColorDialog dlg(RGB(12, 34, 56));
    INT_PTR nResult = dlg.DoModal();
    ::KillTimer(nullptr, nTimer);
    g.bitsPerPixel = nBits;
    UI_CHECK(g_bSystemDialogSeen, "no system colour dialog");
    UI_CHECK(!g_bOwnDialogShown, "the library's dialog showed");
    UI_CHECK(nResult == IDOK, "result %d", static_cast<int>(nResult));
    // OK was pressed without choosing anything, so the system dialog must have been opened on the
    // start colour and have handed it back.
    UI_CHECK(dlg.GetColor() == RGB(12, 34, 56), "colour %s", Hex(dlg.GetColor()).c_str());
}

UI_TEST(ColorDialogTabClickShowsCustomPageAndEnterIsOk) {
    CSteppedColorDialog dlg(RGB(0, 128, 0));
    int nActive = -1;
    CRect rcCustom, rcStandard;
    dlg.steps = [&](CSteppedColorDialog& d) {
        // The standard page is measured while it is the active one; the custom page, measured
        // after the click, must take up the same place.
        d.GetStandardPage()->GetWindowRect(rcStandard);
        HWND hTab = d.GetSheet()->GetTabControl()->m_hWnd;
        RECT rcItem{};
        ::SendMessageA(hTab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rcItem));
        // Clicks the middle of the second tab, using the rectangle the control reports, so it
        // works with any font or tab width.
        UiClick(hTab, (rcItem.left + rcItem.right) / 2, (rcItem.top + rcItem.bottom) / 2);
        UiPump();
        nActive = d.GetSheet()->GetActiveIndex();
        if (d.GetCustomPage()->GetSafeHwnd() == nullptr) throw std::runtime_error("custom page not made");
        d.GetCustomPage()->GetWindowRect(rcCustom);
        // Enter in a field is the dialog's OK, not the inner sheet's.
        CWnd* pRed = d.GetCustomPage()->GetDlgItem(IDC_KIVP_COLOR_RED);
        // The focus goes to the field first, because Enter is handled for the control that has it.
        pRed->SetFocus();
        pRed->SetWindowText("200");
        UiKey(pRed->m_hWnd, VK_RETURN);
        UiPump();
    };
    INT_PTR nResult = dlg.DoModal();
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK(nActive == 1, "active page %d", nActive);
    UI_CHECK(rcCustom == rcStandard, "custom page %ld,%ld,%ld,%ld, standard %ld,%ld,%ld,%ld", rcCustom.left,
             rcCustom.top, rcCustom.right, rcCustom.bottom, rcStandard.left, rcStandard.top, rcStandard.right,
             rcStandard.bottom);
    UI_CHECK(nResult == IDOK, "result %d", static_cast<int>(nResult));
    // Only red was typed: 200 replaces 0, while green 128 and blue 0 come from the start colour.
    UI_CHECK(dlg.GetColor() == RGB(200, 128, 0), "colour %s", Hex(dlg.GetColor()).c_str());
}
