// The masked edit and the browse edit driven with real key, character and
// mouse messages.
#include "controls_host.h"

#include "KivPCalcEdit.h"
#include "KivPCalculatorPopup.h"
#include "KivPMaskEdit.h"

#include <cstring>

namespace {

// Each test opens a fresh host window, creates one edit as its child, drives it with messages and
// direct calls, and reads the result back from the window text, the selection and the host's
// recorded commands. Messages are pumped before results are read, so posted input and late
// repaints have been handled by then. The host is declared before the edit in each test; locals
// die in reverse order, so the child goes before its parent window. The masked tests compare the
// shown text with the held text, while the browse tests follow a press through popup or dialog and
// back to the edit.
constexpr UINT kId = 2201;

// The cast to unsigned char keeps a character above 0x7F from being sign-extended into a huge
// WPARAM.
void Char(CWnd& wnd, char ch) { UiPostAndPump(wnd.m_hWnd, WM_CHAR, static_cast<unsigned char>(ch), 1); }
void Chars(CWnd& wnd, const char* s) {
    for (; *s; ++s) Char(wnd, *s);
}
// Start and end of the selection, the end exclusive; equal values mean a plain caret.
std::pair<int, int> Sel(CEdit& edit) {
    int s = 0, e = 0;
    edit.GetSel(s, e);
    return {s, e};
}

void SetClipboardText(HWND hOwner, const char* text) {
    // A real owner window is needed: after opening with a null owner, EmptyClipboard leaves the
    // clipboard ownerless and SetClipboardData fails.
    if (!::OpenClipboard(hOwner)) UiFail("clipboard busy");
    ::EmptyClipboard();
    // CF_TEXT data ends at its null character, so the terminator is copied too.
    const size_t n = std::strlen(text) + 1;
    // The clipboard requires movable memory. Once SetClipboardData succeeds the system owns the
    // block, so it is not freed here.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(::GlobalLock(h), text, n);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
}

}  // namespace

UI_TEST(CtlMaskEditTypingAndBackspace) {
    CCtlHost host;
    host.Open();
    CKivPMaskEdit edit;
    // The mask is set before the window exists, and the empty template must already show right
    // after Create. Positions 0-1, 3-4 and 6-9 take digits; 2 and 5 are the slashes.
    edit.SetMask("DD DD DDDD", "__/__/____", '_');
    UI_CHECK(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &host, kId), "created");
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "__/__/____");
    // Four characters fill positions 0 to 3, and the template supplies the remaining "_/____".
    edit.SetWindowText("12/3");  // an owner's text: the rest is filled
    UiPump();
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "12/3_/____");
    UI_CHECK_EQ_STR(edit.GetHeldText().str(), "12/3_/____");

    edit.SetFocus();
    UiPump();
    UI_CHECK(Sel(edit) == std::make_pair(0, 2), "the first group selected on focus: %d,%d", Sel(edit).first,
             Sel(edit).second);
    // The caret stands just after the "3" at position 3, so Backspace turns that position back
    // into "_" instead of shortening the text.
    edit.SetSel(4, 4);
    UiKey(edit.m_hWnd, VK_BACK);
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "12/__/____");
    UI_CHECK(Sel(edit).first == 3, "caret at 3: %d", Sel(edit).first);
    UiKey(edit.m_hWnd, VK_BACK);  // start of the group: back over the literal, nothing deleted
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "12/__/____");
    UI_CHECK(Sel(edit).first == 2, "caret at 2: %d", Sel(edit).first);

    edit.SetSel(2, 2);
    // From position 2 the "0" has to step over the slash and land at 3; after "05" the "2" steps
    // over the slash at 5 in the same way.
    Chars(edit, "05x2026");  // the letter is refused
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "12/05/2026");
    UI_CHECK(edit.CanUndo(), "typing is undoable");
    UiKey(edit.m_hWnd, VK_HOME);
    // The caret was at 10, after the last digit, and Home goes to the start of the year group, not
    // to 0.
    UI_CHECK(Sel(edit).first == 6, "Home: start of the group: %d", Sel(edit).first);
    UiKey(edit.m_hWnd, VK_LEFT, true);  // Ctrl+Left: the previous group
    UI_CHECK(Sel(edit) == std::make_pair(3, 5), "Ctrl+Left: %d,%d", Sel(edit).first, Sel(edit).second);
    CtlShot(edit, "ctl_mask_edit");
}

UI_TEST(CtlMaskEditPasteRefusedShowsHeldText) {
    CCtlHost host;
    host.Open();
    CKivPMaskEdit edit;
    edit.SetMask("DD DD DDDD", "__/__/____", ' ');
    UI_CHECK(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &host, kId), "created");
    edit.SetWindowText("01/02/2003");
    UiPump();
    edit.SetFocus();

    // The digits would fit, but "-" stands at positions 2 and 5 where the mask has "/", and the
    // whole paste is dropped rather than partly applied.
    SetClipboardText(host.m_hWnd, "31-12-1999");  // literals differ: refused
    edit.SetSel(0, 10);
    edit.Paste();
    UiPump();
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "01/02/2003");
    UI_CHECK_EQ_STR(edit.GetHeldText().str(), "01/02/2003");

    SetClipboardText(host.m_hWnd, "31/12/1999");  // accepted
    edit.SetSel(0, 10);
    edit.Paste();
    UiPump();
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "31/12/1999");
    UI_CHECK_EQ_STR(edit.GetHeldText().str(), "31/12/1999");

    // The slashes are in place here, but letters stand in digit positions. Unlike the short "12/3"
    // of the first test, this text is not completed; the previous value stays.
    edit.SetWindowText("ab/cd/efgh");  // an owner's bad text is refused too
    UiPump();
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "31/12/1999");
}

UI_TEST(CtlMaskEditWithoutMaskFiltersAllowedChars) {
    CCtlHost host;
    host.Open();
    CKivPMaskEdit edit;
    // With no mask there is no template: the text grows and shrinks freely, and only the character
    // set limits it.
    edit.SetAllowedChars("0123456789");
    UI_CHECK(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &host, kId), "created");
    edit.SetFocus();
    Chars(edit, "4a2");
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "42");
    UiKey(edit.m_hWnd, VK_BACK);
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "4");
    // The parent still hears of every change.
    UI_CHECK(host.Count(kId) > 0, "notifications reach the parent");
}

namespace {
// Ends a file dialog with Cancel as soon as it shows.
void CALLBACK CancelDialogSoon(HWND, UINT, UINT_PTR id, DWORD) {
    // Runs from the message loop of the modal dialog itself, since the test is blocked inside
    // OnBrowse at that time.
    HWND hDlg = ::FindWindowA("#32770", nullptr);
    // The class is shared by dialogs of the whole desktop, so the thread check keeps the cancel to
    // this test's own dialog. Until one matches, the timer stays alive and tries again on its next
    // tick.
    if (hDlg != nullptr && ::GetWindowThreadProcessId(hDlg, nullptr) == ::GetCurrentThreadId()) {
        ::KillTimer(nullptr, id);
        ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    }
}
}  // namespace

UI_TEST(CtlCalcEditOpensCalculatorAndTakesResult) {
    CCtlHost host;
    host.Open(320, 320);
    CKivPCalcEdit edit;
    UI_CHECK(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &host, kId), "created");
    CRect rectPlain, rectClient;
    edit.GetClientRect(rectPlain);
    edit.EnableCalculatorButton();
    const CRect rectBtn = edit.GetButtonRect();
    // The edit is 190 wide (10 to 200), so the strip runs from 166 to 190 in window coordinates,
    // at the right edge.
    UI_CHECK(rectBtn.Width() == 24 && rectBtn.right == 190, "button strip %d..%d", rectBtn.left, rectBtn.right);
    edit.GetClientRect(rectClient);
    UI_CHECK(rectClient.Width() == rectPlain.Width() - 24, "client loses the button: %d", rectClient.Width());
    edit.SetWindowText("1,5");
    UiPump();
    CtlShot(host, "ctl_calc_edit");

    // Characters the calculator mode refuses.
    edit.SetFocus();
    edit.SetSel(3, 3);
    // Of the five characters only the "7" gets in after "1,5".
    Chars(edit, ".,a-7");
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "1,57");

    // A press and release on the button (window coordinates of the edit).
    CRect rectWindow;
    edit.GetWindowRect(rectWindow);
    const CPoint ptScreen(rectWindow.left + rectBtn.CenterPoint().x, rectWindow.top + rectBtn.CenterPoint().y);
    // The button lies outside the client area, so the hit test must claim the point for a press to
    // arrive as a non-client message.
    UI_CHECK(edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y)) == HTCAPTION, "hit test");
    UiPostAndPump(edit.m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
    UI_CHECK(edit.IsButtonPressed(), "pressed");
    CPoint ptClient = ptScreen;
    // Non-client messages carry screen coordinates but WM_LBUTTONUP carries client ones, so the
    // same point is converted before the release.
    edit.ScreenToClient(&ptClient);
    UiPostAndPump(edit.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
    CKivPCalculatorPopup* pPopup = edit.GetCalculatorPopup();
    UI_CHECK(pPopup != nullptr && ::IsWindow(pPopup->GetSafeHwnd()), "the calculator is open");
    CKivPCalculator& calc = pPopup->GetCalculator();
    // The comma of "1,57" is read as the decimal separator.
    UI_CHECK(calc.GetValue() == 1.57, "the text read as a number: %g", calc.GetValue());
    CRect rectPopup;
    pPopup->GetWindowRect(rectPopup);
    UI_CHECK(rectPopup.left == rectWindow.left && rectPopup.top == rectWindow.bottom, "below the edit");
    UiPump();
    UiCapture shot = CtlShot(calc, "ctl_calculator_popup");
    UI_CHECK(shot.Width() > 100 && shot.Height() > 100, "a calculator of %dx%d", shot.Width(), shot.Height());

    // Keys by the keyboard: "* 2 =" writes 3.14 into the edit and closes.
    host.commands.clear();
    Chars(calc, "*2");
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "2");
    // Return acts as "=": 1.57 * 2 gives 3.14, written with a point although the text came in with
    // a comma. The popup closes on this key, so calc and pPopup are not used afterwards.
    UiPostAndPump(calc.m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    UiPump();
    UI_CHECK(edit.GetCalculatorPopup() == nullptr, "closed by =");
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "3.14");
    // Besides the edit's own notices of the new text, the after-update pair:
    // EN_CHANGE then EN_UPDATE.
    bool bPair = false;
    // Writing i + 1 < size() avoids the unsigned wrap of size() - 1 on an empty list. The pair may
    // sit anywhere, as other notices surround it.
    for (size_t i = 0; i + 1 < host.commands.size(); ++i)
        bPair = bPair || (host.commands[i].code == EN_CHANGE && host.commands[i + 1].code == EN_UPDATE &&
                          host.commands[i].hWnd == edit.m_hWnd);
    UI_CHECK(bPair, "EN_CHANGE then EN_UPDATE (%d commands)", static_cast<int>(host.commands.size()));
    UI_CHECK(CWnd::GetFocus() == &edit, "the focus is back in the edit");

    // Alt+Down opens it, a second browse closes it.
    UiPostAndPump(edit.m_hWnd, WM_SYSKEYDOWN, VK_DOWN, 1 | (1 << 29));
    UI_CHECK(edit.GetCalculatorPopup() != nullptr, "Alt+Down opened it");
    // OnBrowse works as a toggle: with the calculator open it closes it instead of opening
    // another.
    edit.OnBrowse();
    UiPump();
    UI_CHECK(edit.GetCalculatorPopup() == nullptr, "a second browse closed it");

    // Escape closes it without touching the text.
    edit.OnBrowse();
    UI_CHECK(edit.GetCalculatorPopup() != nullptr, "open again");
    UiPostAndPump(edit.GetCalculatorPopup()->GetCalculator().m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    UiPump();
    UI_CHECK(edit.GetCalculatorPopup() == nullptr, "closed by Escape");
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "3.14");

    // A press outside the calculator (it holds the mouse) closes it too.
    edit.OnBrowse();
    UI_CHECK(edit.GetCalculatorPopup() != nullptr, "open once more");
    // The point is in the calculator's client coordinates, up and left of its corner. MAKELPARAM
    // keeps 16 bits of each, so -30 travels as 65506 and must be read back as signed.
    UiPostAndPump(edit.GetCalculatorPopup()->GetCalculator().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-30, -30));
    UiPump();
    UI_CHECK(edit.GetCalculatorPopup() == nullptr, "closed by a click outside");
}

UI_TEST(CtlCalcEditButtonReleasedOutsideOnlyRepaints) {
    CCtlHost host;
    host.Open();
    CKivPCalcEdit edit;
    UI_CHECK(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &host, kId), "created");
    edit.EnableFileBrowseButton("txt", "Text|*.txt||");
    edit.SetWindowText("a.txt");
    UiPump();
    host.commands.clear();
    CRect rectWindow;
    edit.GetWindowRect(rectWindow);
    const CRect rectBtn = edit.GetButtonRect();
    const CPoint ptScreen(rectWindow.left + rectBtn.CenterPoint().x, rectWindow.top + rectBtn.CenterPoint().y);
    UiPostAndPump(edit.m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
    UiCapture pressed = CtlShot(host, "ctl_browse_pressed");
    // The button is at the right end, so x = -40 is well off it, beyond the edit's left edge.
    UiPostAndPump(edit.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-40, 5));
    UI_CHECK(!edit.IsButtonPressed(), "the pressed look follows the pointer out");
    UiPostAndPump(edit.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(-40, 5));
    UI_CHECK(CWnd::GetCapture() != &edit, "capture released");
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "a.txt");
    for (const auto& c : host.commands)
        UI_CHECK(c.code != EN_CHANGE && c.code != EN_UPDATE, "no change notified (code %u)", c.code);

    // A cancelled file dialog changes nothing and notifies nobody.
    ::SetTimer(nullptr, 0, 100, &CancelDialogSoon);
    // The timer has to be running before this call, which does not return until the dialog is
    // closed.
    edit.OnBrowse();
    UiPump();
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "a.txt");
    int nEditCommands = 0;
    // The list has not been cleared since before the press, so this count covers the outside
    // release as well as the cancel.
    for (const auto& c : host.commands) nEditCommands += c.code == EN_CHANGE && c.hWnd == edit.m_hWnd;
    UI_CHECK(nEditCommands == 0, "no EN_CHANGE after a cancel");
}

UI_TEST(CtlCalcEditFolderBrowseCancelled) {
    CCtlHost host;
    host.Open();
    CKivPCalcEdit edit;
    UI_CHECK(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &host, kId), "created");
    edit.EnableFolderBrowseButton();
    UI_CHECK(edit.GetMode() == CKivPCalcEdit::BrowseMode_Folder && edit.GetButtonRect().Width() == 24, "folder mode");
    edit.SetWindowText("C:\\");
    UiPump();
    host.commands.clear();
    CtlShot(host, "ctl_folder_edit");
    ::SetTimer(nullptr, 0, 100, &CancelDialogSoon);
    edit.OnBrowse();
    UiPump();
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "C:\\");
    for (const auto& c : host.commands)
        UI_CHECK(c.code != EN_CHANGE && c.code != EN_UPDATE, "no change notified (code %u)", c.code);
    // The test itself never sets the focus, so it is the browse that must leave it in the edit,
    // even after a cancel.
    UI_CHECK(CWnd::GetFocus() == &edit, "the focus is back in the edit");
}
