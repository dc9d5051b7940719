// The calculator as a child control: keys clicked at their own rectangles
// and typed, extra keys, and the size it asks for.
#include "controls_host.h"

#include "KivPCalculator.h"

#include <string>

namespace {

constexpr UINT kId = 2401;

class CExtraCalculator : public CKivPCalculator {
public:
    std::vector<UINT> extra;
    void OnUserCommand(UINT uiCmd) override { extra.push_back(uiCmd); }
};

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
