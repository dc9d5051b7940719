// The calculator as a child control: keys clicked at their own rectangles
// and typed, extra keys, and the size it asks for; as a bar: the prompt of
// its command, key tips, the pressed look following the mouse, customise
// mode and its stored state; and in its pop-up under a browse edit, driven
// by the mouse.
#include "controls_host.h"

#include "KivPButtonText.h"
#include "KivPCalcEdit.h"
#include "KivPCalculator.h"
#include "KivPCalculatorPopup.h"
#include "KivPToolBar.h"
#include "afxmsgmap.h"

#include <string>

namespace {

constexpr UINT kId = 2401;

class CExtraCalculator : public CKivPCalculator {
public:
    std::vector<UINT> extra;
    void OnUserCommand(UINT uiCmd) override { extra.push_back(uiCmd); }
};

int KeyIndex(CKivPCalculator& calc, const char* text) {
    for (int i = 0; i < calc.GetButtons().GetCount(); ++i) {
        CKivPToolbarButton* p = calc.GetButton(i);
        if (dynamic_cast<CCalculatorButton*>(p) && p->m_strText == text) return i;
    }
    UiFail(std::string("no key ") + text);
}

CPoint KeyCentre(CKivPCalculator& calc, const char* text) {
    for (int i = 0; i < calc.GetButtons().GetCount(); ++i) {
        CKivPToolbarButton* p = calc.GetButton(i);
        if (dynamic_cast<CCalculatorButton*>(p) && p->m_strText == text)
            return CPoint((p->m_rect.left + p->m_rect.right) / 2, (p->m_rect.top + p->m_rect.bottom) / 2);
    }
    UiFail(std::string("no key ") + text);
}

void ClickKeys(CKivPCalculator& calc, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const CPoint pt = KeyCentre(calc, k);
        UiClick(calc.m_hWnd, pt.x, pt.y);
    }
}

}  // namespace

UI_TEST(CtlCalculatorKeysByMouseAndKeyboard) {
    CCtlHost host;
    host.Open(320, 320);
    CExtraCalculator calc;
    CStringList extra;
    extra.AddTail("&Pi");
    extra.AddTail("Keep");
    calc.SetAdditionalCommands(extra);
    const CSize size = calc.CalcSize();
    UI_CHECK(calc.CreateControl(&host, CRect(CPoint(10, 10), size), kId), "created");
    UI_CHECK(calc.GetButtons().GetCount() == 1 + 26 + 2, "display, 26 keys, 2 extra: %d",
             static_cast<int>(calc.GetButtons().GetCount()));
    UiPump();

    ClickKeys(calc, {"1", "0", "-", "3", "="});
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "7");
    ClickKeys(calc, {"="});
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "4");
    ClickKeys(calc, {"="});
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "1");
    UiCapture shot = CtlShot(calc, "ctl_calculator_control");

    // A press on one key released on another does nothing.
    const CPoint pt7 = KeyCentre(calc, "7"), pt8 = KeyCentre(calc, "8");
    UiPostAndPump(calc.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt7.x, pt7.y));
    UiPostAndPump(calc.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt8.x, pt8.y));
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "1");

    // The keyboard: characters and keys, Ctrl for the memory keys.
    calc.SetFocus();
    UiPostAndPump(calc.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);  // C
    for (char c : std::string("1/0")) UiPostAndPump(calc.m_hWnd, WM_CHAR, static_cast<unsigned char>(c), 1);
    UiPostAndPump(calc.m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "Error");
    UiPostAndPump(calc.m_hWnd, WM_CHAR, '5', 1);
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "Error");
    UiPostAndPump(calc.m_hWnd, WM_KEYDOWN, VK_DELETE, 1);  // CE
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "0");
    UiPostAndPump(calc.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);  // C: the division is no longer pending
    UiPostAndPump(calc.m_hWnd, WM_CHAR, '4', 1);
    UiPostAndPump(calc.m_hWnd, WM_CHAR, 'r', 1);  // 1/x
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "0.25");
    UiKey(calc.m_hWnd, 'P', true);  // Ctrl+P: M+
    UI_CHECK(calc.GetEngine().GetMemory() == 0.25, "memory: %g", calc.GetEngine().GetMemory());
    UiPostAndPump(calc.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    UiKey(calc.m_hWnd, 'R', true);  // Ctrl+R: MR, not 1/x
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "0.25");

    // An extra key by its "&" character, and by a click.
    UiPostAndPump(calc.m_hWnd, WM_CHAR, 'P', 1);
    ClickKeys(calc, {"Keep"});
    UI_CHECK(calc.extra.size() == 2 && calc.extra[0] == 100 && calc.extra[1] == 101, "extra commands: %d",
             static_cast<int>(calc.extra.size()));
}

namespace {

// A host that records the status-bar prompts its bars ask for.
class CPromptHost : public CCtlHost {
public:
    std::vector<UINT> prompts;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SETMESSAGESTRING) {
            prompts.push_back(static_cast<UINT>(wParam));
            return 0;
        }
        return CCtlHost::WindowProc(message, wParam, lParam);
    }
};

// The pointer itself goes there too: the bar's leave check reads where the
// pointer is, and on a busy machine its timer comes within the pump and
// would take the light off a key that only a posted move had lit.
void Move(CKivPCalculator& calc, CPoint pt) {
    CPoint ptScreen = pt;
    calc.ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    UiPostAndPump(calc.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
}

struct CustomizeModeOff {
    ~CustomizeModeOff() { CKivPToolBar::SetCustomizeMode(FALSE); }
};

}  // namespace

UI_TEST(CtlCalculatorBarPromptTipsPressedLookAndCustomizeMode) {
    constexpr UINT kBarId = 2402;
    CPromptHost host;
    host.Open(320, 320);
    CKivPCalculator calc;
    UI_CHECK(calc.CreateControl(&host, CRect(CPoint(10, 10), calc.CalcSize()), kBarId), "created");
    UI_CHECK(calc.IsKindOf(RUNTIME_CLASS(CKivPPopupMenuBar)) && !calc.IsPopup(), "a pop-up menu bar as a control");
    UI_CHECK(calc.GetKeyTips().GetToolCount() == 0, "a control without the tips style has no tip tools");
    UiPump();

    // The key under the mouse is lit and the calculator's command speaks for
    // it; over the display nothing is lit and the idle prompt shows.
    Move(calc, KeyCentre(calc, "7"));
    UI_CHECK(calc.GetHighlighted() == KeyIndex(calc, "7"), "7 lit: %d", calc.GetHighlighted());
    UI_CHECK(!host.prompts.empty() && host.prompts.back() == kBarId, "prompt of the command: %u",
             host.prompts.empty() ? 0u : host.prompts.back());
    Move(calc, calc.GetDisplayRect().CenterPoint());
    UI_CHECK(calc.GetHighlighted() == -1, "the display is no key");
    UI_CHECK(host.prompts.back() == KIVP_IDS_IDLEMESSAGE, "idle prompt: %u", host.prompts.back());

    // Tips: a key's text, none for the display.
    CString strTip;
    UI_CHECK(calc.OnUserToolTip(calc.GetButton(KeyIndex(calc, "Sqrt")), strTip) && strTip == "Sqrt", "tip %s",
             static_cast<LPCSTR>(strTip));
    UI_CHECK(!calc.OnUserToolTip(calc.GetButton(0), strTip), "no tip on the display");

    // A held key looks pressed only while the pointer is on it, and runs
    // when released on it.
    const int i8 = KeyIndex(calc, "8");
    const CPoint pt8 = KeyCentre(calc, "8");
    UiPostAndPump(calc.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt8.x, pt8.y));
    UI_CHECK(calc.GetButton(i8)->m_nStyle & TBBS_PRESSED_BIT, "pressed");
    const CPoint pt9 = KeyCentre(calc, "9");
    UiPostAndPump(calc.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt9.x, pt9.y));
    UI_CHECK(!(calc.GetButton(i8)->m_nStyle & TBBS_PRESSED_BIT), "released look off the key");
    UiPostAndPump(calc.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt8.x + 1, pt8.y));
    UI_CHECK(calc.GetButton(i8)->m_nStyle & TBBS_PRESSED_BIT, "pressed again back on it");
    UiPostAndPump(calc.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt8.x, pt8.y));
    UI_CHECK(!(calc.GetButton(i8)->m_nStyle & TBBS_PRESSED_BIT), "up");
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "8");

    // While tool bars are being customised the calculator keeps off the mouse.
    {
        CustomizeModeOff restore;
        CKivPToolBar::SetCustomizeMode(TRUE);
        ClickKeys(calc, {"5"});
        UI_CHECK_EQ_STR(calc.GetDisplay().str(), "8");
        UI_CHECK(calc.GetHighlighted() == -1, "nothing lit while customising");
    }
    ClickKeys(calc, {"5"});
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "85");

    // Its stored state holds no arithmetic: a loaded calculator makes its
    // display and keys afresh.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        calc.Serialize(ar);
    }
    file.SeekToBegin();
    CKivPCalculator loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    UI_CHECK(loaded.GetButtons().GetCount() == 27, "display and 26 keys: %d",
             static_cast<int>(loaded.GetButtons().GetCount()));
    UI_CHECK(loaded.GetButton(0)->IsKindOf(RUNTIME_CLASS(CCalculatorDisplay)), "the display first");
    UI_CHECK_EQ_STR(loaded.GetDisplay().str(), "0");
}

UI_TEST(CtlCalculatorPopupDrivenByMouse) {
    constexpr UINT kEditId = 2403;
    CCtlHost host;
    host.Open(320, 320);
    CKivPCalcEdit edit;
    UI_CHECK(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &host, kEditId), "created");
    edit.EnableCalculatorButton();
    edit.SetWindowText("1,5");
    UiPump();

    // The browse button pressed and released at its centre.
    CRect rectWindow;
    edit.GetWindowRect(rectWindow);
    const CPoint ptScreen = rectWindow.TopLeft() + edit.GetButtonRect().CenterPoint();
    UiPostAndPump(edit.m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
    CPoint ptClient = ptScreen;
    edit.ScreenToClient(&ptClient);
    UiPostAndPump(edit.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
    CKivPCalculatorPopup* pPopup = edit.GetCalculatorPopup();
    UI_CHECK(pPopup != nullptr && ::IsWindow(pPopup->GetSafeHwnd()), "open");
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == pPopup, "the library's active pop-up menu");
    CKivPCalculator& calc = pPopup->GetCalculator();
    UI_CHECK(calc.IsPopup() && calc.GetParent() == pPopup && calc.GetOwner() == &edit, "the calculator bar in it");
    UI_CHECK(calc.GetBarStyle() & CBRS_TOOLTIPS, "with tips");
    UI_CHECK(calc.GetKeyTips().GetToolCount() == 26, "a tip tool per key: %d", calc.GetKeyTips().GetToolCount());
    // The tip asks for its text with the pointer over "Sqrt".
    CPoint ptSqrt = KeyCentre(calc, "Sqrt");
    calc.ClientToScreen(&ptSqrt);
    ::SetCursorPos(ptSqrt.x, ptSqrt.y);
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = calc.GetKeyTips().m_hWnd;
    info.hdr.idFrom = 1;
    info.hdr.code = TTN_NEEDTEXTA;
    calc.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    UI_CHECK(info.lpszText != nullptr && std::string(info.lpszText) == "Sqrt", "tip text %s",
             info.lpszText != nullptr ? info.lpszText : "(none)");
    UI_CHECK(calc.GetValue() == 1.5, "value %g", calc.GetValue());
    UiPump();
    CtlShotAll(*pPopup, "ctl_calculator_popup_bar");

    // Leaving the calculator takes the light off the key.
    Move(calc, KeyCentre(calc, "+"));
    UI_CHECK(calc.GetHighlighted() == KeyIndex(calc, "+"), "lit");
    UiPostAndPump(calc.m_hWnd, WM_MOUSELEAVE, 0, 0);
    UI_CHECK(calc.GetHighlighted() == -1, "unlit on leaving");

    // "+ 2 =" clicked: the result goes into the edit and the pop-up closes.
    host.commands.clear();
    ClickKeys(calc, {"+", "2"});
    UI_CHECK_EQ_STR(calc.GetDisplay().str(), "2");
    UI_CHECK(edit.GetCalculatorPopup() == pPopup, "still open before =");
    ClickKeys(calc, {"="});
    // The pop-up closes by a posted message; the focus goes back through
    // the activation of the host.
    UiPumpUntil([&] { return edit.GetCalculatorPopup() == nullptr && CWnd::GetFocus() == &edit; }, 2000);
    UI_CHECK(edit.GetCalculatorPopup() == nullptr, "closed by =");
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "no active pop-up left");
    UI_CHECK_EQ_STR(UiWindowText(edit.m_hWnd), "3.5");
    UI_CHECK(host.Count(kEditId) >= 2, "the edit told its parent");
    UI_CHECK(CWnd::GetFocus() == &edit, "focus back in the edit");
}

UI_TEST(CtlCalculatorMadeAsABarTakesItsIdAsCommand) {
    constexpr UINT kBarId = 2403;
    CPromptHost host;
    host.Open(320, 320);
    CKivPCalculator calc;
    // Made as any tool bar is: its control identifier is its command.
    UI_CHECK(calc.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kBarId), "created");
    calc.MoveWindow(CRect(CPoint(10, 10), calc.CalcSize()));
    UiPump();
    UI_CHECK(calc.GetCommandID() == kBarId, "command %u", calc.GetCommandID());
    Move(calc, KeyCentre(calc, "7"));
    UI_CHECK(!host.prompts.empty() && host.prompts.back() == kBarId, "prompt of the command: %u",
             host.prompts.empty() ? 0u : host.prompts.back());
}
