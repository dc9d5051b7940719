// The library's dialog base with a library pop-up menu open over it: the
// dialog learns which menu is open, an accelerator closes the menu instead
// of running, and a click on another window closes it.
#include "controls_host.h"

#include "KivPContextMenuManager.h"
#include "KivPDialog.h"
#include "KivPDialogTemplate.h"
#include "KivPPopupMenu.h"

namespace {

const UINT kCmdOne = 40101, kCmdTwo = 40102;

class UiMenuDialog : public CKivPDialog {
public:
    int m_nCommands = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == kCmdOne || LOWORD(wParam) == kCmdTwo) {
            // Only what the dialog itself did not take counts.
            if (CKivPDialog::OnCommand(wParam, lParam)) return TRUE;
            m_nCommands++;
            return TRUE;
        }
        return CKivPDialog::OnCommand(wParam, lParam);
    }
};

}  // namespace

UI_TEST(DialogHoldsItsOpenMenuAndAClickElsewhereClosesIt) {
    UiSetFixedSysColors();
    CKivPContextMenuManager manager;
    CKivPDialogTemplate tpl("Dialogo", 160, 80, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT);
    tpl.Add("Button", "Aceptar", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 56, 50, 14);
    UiMenuDialog dlg;
    UI_CHECK(dlg.CreateIndirect(tpl.Get(), nullptr), "dialog");
    dlg.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlg.SetForegroundWindow();
    UiPumpUntil([&] { return ::GetForegroundWindow() == dlg.m_hWnd; }, 3000);
    // Another window of the program, away from the dialog and the menu.
    CCtlHost other;
    other.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_WINDOW)), "other",
                   WS_POPUP | WS_VISIBLE, 700, 500, 200, 150, nullptr, nullptr);
    dlg.SetForegroundWindow();
    UiPump();

    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, kCmdOne, "Uno");
    ::AppendMenuA(hMenu, MF_STRING, kCmdTwo, "Dos");
    auto open = [&]() -> HWND {
        CKivPPopupMenu* pPopup = manager.ShowPopupMenu(hMenu, 140, 140, &dlg, TRUE, TRUE);
        UI_CHECK(pPopup != nullptr, "menu shown");
        UiPump();
        UI_CHECK(CKivPDlgImpl::GetActiveMenu() == pPopup, "the dialog does not hold the open menu");
        return pPopup->m_hWnd;
    };

    // An accelerator while the menu is open closes the menu, the command
    // does not run.
    HWND hPopup = open();
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdOne, 1), 0);
    UiPumpUntil([&] { return !::IsWindow(hPopup); }, 3000);
    UI_CHECK(!::IsWindow(hPopup), "the accelerator left the menu open");
    UI_CHECK(dlg.m_nCommands == 0, "the command ran %d times", dlg.m_nCommands);
    UI_CHECK(CKivPDlgImpl::GetActiveMenu() == nullptr, "the dialog still holds a closed menu");
    // With no menu open it is the dialog's.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdOne, 1), 0);
    UI_CHECK(dlg.m_nCommands == 1, "the command ran %d times", dlg.m_nCommands);

    // A click on the other window closes the menu.
    hPopup = open();
    UI_CHECK(UiXdoClick(CPoint(800, 575)), "click");
    UiPumpUntil([&] { return !::IsWindow(hPopup); }, 3000);
    UI_CHECK(!::IsWindow(hPopup), "the click elsewhere left the menu open");
    UI_CHECK(CKivPDlgImpl::GetActiveMenu() == nullptr, "the dialog still holds a closed menu");
    ::DestroyMenu(hMenu);
    dlg.DestroyWindow();
    UiPump();
}
