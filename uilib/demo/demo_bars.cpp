/*
 * Creates the dock bars and one tool bar of a frame, drives them by text commands and writes their
 * state as JSON. DemoCreateBars has to run first, since the commands and the dump work on the bars
 * it made. The tool bar is one static object shared by creation, lookup and commands, while dock
 * bars are fetched from the frame by side whenever needed. DemoBarVerb splits its arguments into
 * words and turns them into mouse and key messages or docking calls. A recognised command with bad
 * arguments still returns TRUE and puts its message in error; FALSE means only that the name is
 * unknown.
 */
#include "demo_bars.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "KivPDockBar.h"
#include "KivPDockBarRow.h"
#include "KivPFrameDocking.h"
#include "KivPToolBar.h"
#include "afxres.h"
#include "uiharness.h"

namespace {

CKivPToolBar g_wndStandard;

struct Side {
    const char* name;
    DWORD dwAlignment;
};
// The order here is also the order in which the dump lists the dock bars.
const Side kSides[] = {{"top", CBRS_ALIGN_TOP}, {"bottom", CBRS_ALIGN_BOTTOM}, {"left", CBRS_ALIGN_LEFT},
                       {"right", CBRS_ALIGN_RIGHT}};

DWORD SideAlignment(const std::string& name) {
    for (const Side& s : kSides)
        if (name == s.name) return s.dwAlignment;
    // Zero can stand for "no such side" because none of the four alignment flags is zero; the
    // callers test for it.
    return 0;
}

// A bar by name: "Standard" (or its id) or a dock bar by its side.
CWnd* FindBar(CFrameWnd* pFrame, const std::string& name) {
    if (name == "Standard" || name == std::to_string(AFX_IDW_TOOLBAR)) return &g_wndStandard;
    // The result can be null here too, when the frame has no dock bar on that side, so callers
    // check one null for both cases.
    if (DWORD dw = SideAlignment(name)) return KivPGetDockBar(pFrame, dw);
    return nullptr;
}

// Holds modifier keys down in the thread's key state for one scope.
class KeyState {
public:
    // Starts from a copy of the current state, so other keys keep theirs. Each modifier is set
    // under its general and its left-hand code, so code that asks for either sees it down; 0x80 is
    // the bit that means pressed.
    KeyState(bool bCtrl, bool bShift, bool bAlt) {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        std::memcpy(state, m_saved, sizeof state);
        if (bCtrl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
        if (bShift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
        if (bAlt) state[VK_MENU] = state[VK_LMENU] = 0x80;
        ::SetKeyboardState(state);
    }
    // Puts the saved state back, so an instance must stay in scope until the messages that depend
    // on the keys have been handled.
    ~KeyState() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

// Splits at white space, with runs of it counting once: "Standard 2 right" gives three words, and
// an empty text gives none.
std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool Has(const std::vector<std::string>& words, const char* word) {
    for (const std::string& w : words)
        if (w == word) return true;
    return false;
}

// The point of a click: the button's centre, or for index -1 the empty
// end of the bar.
bool ClickPoint(CWnd* pBar, int iButton, CPoint& pt, std::string& error) {
    CRect rectClient;
    pBar->GetClientRect(&rectClient);
    if (iButton < 0) {
        // Two pixels in from the right edge at half height: a client area of 300 by 30 gives
        // 298,15. This path needs no tool bar, so it also serves dock bars.
        pt = CPoint(rectClient.right - 2, rectClient.CenterPoint().y);
        return true;
    }
    auto* pToolBar = DYNAMIC_DOWNCAST(CKivPToolBar, pBar);
    // A dock bar asked for a button index fails the cast and ends in the same error as an index
    // without a button.
    if (pToolBar == nullptr || pToolBar->GetButton(iButton) == nullptr) {
        error = "no button " + std::to_string(iButton);
        return false;
    }
    CRect rect;
    pToolBar->GetItemRect(iButton, &rect);
    pt = rect.CenterPoint();
    return true;
}

void Rect(std::ostream& out, const CRect& r) {
    out << "[" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "]";
}

}  // namespace

CKivPToolBar* DemoStandardBar() { return &g_wndStandard; }

BOOL DemoCreateBars(CFrameWnd* pFrame) {
    // The dock bars must exist before the tool bar can be docked to one of them at the end.
    if (!KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY)) return FALSE;
    if (!g_wndStandard.CreateEx(pFrame, TBSTYLE_FLAT,
                                WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                    CBRS_SIZE_DYNAMIC) ||
        !g_wndStandard.LoadToolBar(128, 128, 0, FALSE, 0, 0, 129))
        return FALSE;
    g_wndStandard.SetWindowText("Standard");
    // The About button shows its text, so that Alt+A reaches it.
    const int iAbout = g_wndStandard.CommandToIndex(ID_APP_ABOUT);
    // If no button is found for the command, the label is skipped and creation goes on. The text
    // is set before AdjustLayout so that the button is measured with it.
    if (CKivPToolbarButton* pAbout = g_wndStandard.GetButton(iAbout)) {
        pAbout->m_strText = "&About";
        pAbout->m_bText = TRUE;
    }
    g_wndStandard.EnableCustomizeButton(TRUE, 0, "");
    g_wndStandard.EnableDocking(CBRS_ALIGN_ANY);
    // Dragged bars follow the mouse (an outline drag could only end in a
    // floating bar, and bars do not float yet).
    g_wndStandard.m_nDockMode = 1;
    if (!KivPDockControlBar(pFrame, &g_wndStandard, CBRS_ALIGN_TOP)) return FALSE;
    // The bar lays out its own buttons before the frame distributes the room; the dock verb keeps
    // the same order.
    g_wndStandard.AdjustLayout();
    pFrame->RecalcLayout();
    return TRUE;
}

BOOL DemoBarVerb(CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error,
                 const std::function<void(const std::string&)>& log) {
    const std::vector<std::string> words = Words(args);
    if (name == "click" || name == "hover") {
        CWnd* pBar = words.empty() ? nullptr : FindBar(pFrame, words[0]);
        // With no words the bar is already null, so words[0] is never read. A missing bar, an
        // unknown name and a missing index share one error.
        if (pBar == nullptr || words.size() < 2) {
            error = name + " needs a bar and an index";
            return TRUE;
        }
        const int iButton = std::atoi(words[1].c_str());
        CPoint pt;
        if (!ClickPoint(pBar, iButton, pt, error)) return TRUE;
        HWND hWnd = pBar->GetSafeHwnd();
        const LPARAM lp = MAKELPARAM(pt.x, pt.y);
        if (name == "hover") {
            ::PostMessageA(hWnd, WM_MOUSEMOVE, 0, lp);
            // The mouse move was only queued; without this pump the hot index below would be read
            // before the bar had seen the move.
            UiPump();
            auto* pToolBar = DYNAMIC_DOWNCAST(CKivPToolBar, pBar);
            if (pToolBar != nullptr) {
                log(UiFormat("HOT %d", pToolBar->GetHotIndex()));
                TOOLINFOA ti = {};
                ti.cbSize = sizeof ti;
                // The hit test hands over the tip text as an allocated string, which is freed
                // after logging. Without a tip a bare "TIP" is logged, so a tool bar hover gives a
                // TIP line either way.
                if (pToolBar->OnToolHitTest(pt, &ti) != -1 && ti.lpszText != nullptr) {
                    log(std::string("TIP ") + ti.lpszText);
                    ::free(ti.lpszText);
                } else {
                    log("TIP");
                }
            }
        } else if (Has(words, "right")) {
            // The release makes the system's WM_CONTEXTMENU.
            UiClick(hWnd, pt.x, pt.y, true);
        } else if (Has(words, "double")) {
            ::PostMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
            ::PostMessageA(hWnd, WM_LBUTTONUP, 0, lp);
            ::PostMessageA(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
            ::PostMessageA(hWnd, WM_LBUTTONUP, 0, lp);
            // The four messages follow the order Windows uses for a double click, down, up, double
            // click, up, and are handled together here.
            UiPump();
        } else {
            UiClick(hWnd, pt.x, pt.y);
            auto* pToolBar = DYNAMIC_DOWNCAST(CKivPToolBar, pBar);
            // The style is read after the click, so the logged hex value shows what the click left
            // behind. Dock bars and the empty end of a bar log nothing.
            if (pToolBar != nullptr && iButton >= 0)
                log(UiFormat("STYLE %d %x", iButton, pToolBar->GetButtonStyle(iButton)));
        }
        return TRUE;
    }
    if (name == "key") {
        if (words.empty()) {
            error = "key needs a virtual key";
            return TRUE;
        }
        // Base 0 accepts hexadecimal and decimal: "0x70" and "112" name the same key.
        const UINT vk = static_cast<UINT>(std::strtoul(words[0].c_str(), nullptr, 0));
        const bool bAlt = Has(words, "alt");
        // Must be a named local that lives to the end of this block: the queued keys are handled
        // in UiPump below and need the modifiers still down.
        KeyState keys(Has(words, "ctrl"), Has(words, "shift"), bAlt);
        const UINT scan = ::MapVirtualKeyA(vk, 0);
        // Bit 0 is a repeat count of one and the scan code starts at bit 16; bit 29 marks Alt.
        // Scan code 0x1E gives 0x001E0001, or 0x201E0001 with Alt.
        LPARAM lDown = 1 | (static_cast<LPARAM>(scan) << 16);
        if (bAlt) lDown |= 1LL << 29;
        // A release also sets bit 30, the key was down before, and bit 31, the key is going up.
        // The Alt example becomes 0xE01E0001.
        const LPARAM lUp = lDown | (1LL << 30) | (1LL << 31);
        // Queued like real keys: the pre-translation chain (accelerators,
        // the bars' Alt keys) sees them only when they are pumped.
        ::PostMessageA(pFrame->m_hWnd, bAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lDown);
        ::PostMessageA(pFrame->m_hWnd, bAlt ? WM_SYSKEYUP : WM_KEYUP, vk, lUp);
        // Logged before the pump, so this line stands ahead of anything the key's handling logs.
        log(UiFormat("KEY %u", vk));
        UiPump();
        return TRUE;
    }
    if (name == "drag-bar") {
        CWnd* pBar = words.empty() ? nullptr : FindBar(pFrame, words[0]);
        // The MFC cast passes null through, so a missing or unknown bar is caught by the same
        // check as a bar of the wrong class.
        auto* pControlBar = DYNAMIC_DOWNCAST(CKivPControlBar, pBar);
        int dx = 0, dy = 0;
        if (pControlBar == nullptr || words.size() < 3) {
            error = "drag-bar needs a bar, dx and dy";
            return TRUE;
        }
        dx = std::atoi(words[1].c_str());
        dy = std::atoi(words[2].c_str());
        KeyState keys(Has(words, "ctrl"), false, false);
        CRect rectClient;
        pBar->GetClientRect(&rectClient);
        // The grip point: before the first button, where no button is hit.
        CPoint pt(0, rectClient.CenterPoint().y);
        // The path is kept in screen coordinates because the bar may move under the drag; client
        // coordinates taken once at the start would then be wrong.
        CPoint ptScreen = pt;
        pBar->ClientToScreen(&ptScreen);
        ::SetCursorPos(ptScreen.x, ptScreen.y);
        pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        const int nSteps = 10;
        for (int i = 1; i <= nSteps; i++) {
            // Multiplying before dividing keeps the rounding from adding up: for dx 25 the steps
            // are 2, 5, 7 and so on, and the tenth is exactly 25.
            CPoint ptMove(ptScreen.x + dx * i / nSteps, ptScreen.y + dy * i / nSteps);
            ::SetCursorPos(ptMove.x, ptMove.y);
            // Converted afresh for each step, against wherever the bar is by then. The real cursor
            // was moved too, so code that asks for its position agrees with the message.
            pBar->ScreenToClient(&ptMove);
            pBar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptMove.x, ptMove.y));
        }
        CPoint ptUp(ptScreen.x + dx, ptScreen.y + dy);
        pBar->ScreenToClient(&ptUp);
        pBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
        UiPump();
        return TRUE;
    }
    if (name == "dock") {
        auto* pBar = words.empty() ? nullptr : DYNAMIC_DOWNCAST(CKivPControlBar, FindBar(pFrame, words[0]));
        const DWORD dwAlignment = words.size() > 1 ? SideAlignment(words[1]) : 0;
        // The side is checked before the docking call, which therefore never receives an alignment
        // of zero.
        if (pBar == nullptr || dwAlignment == 0 || !KivPDockControlBar(pFrame, pBar, dwAlignment)) {
            error = "dock needs a bar and a side it may dock to";
            return TRUE;
        }
        if (auto* pToolBar = DYNAMIC_DOWNCAST(CKivPToolBar, pBar)) pToolBar->AdjustLayout();
        pFrame->RecalcLayout();
        UiPump();
        return TRUE;
    }
    if (name == "large-icons") {
        // The whole argument text is compared, so anything other than exactly "on" turns large
        // icons off.
        CKivPToolBar::SetLargeIcons(args == "on");
        pFrame->RecalcLayout();
        UiPump();
        return TRUE;
    }
    return FALSE;
}

void DemoDumpBars(std::ostream& out, CFrameWnd* pFrame) {
    out << ", \"dockBars\": [";
    bool firstBar = true;
    for (const Side& side : kSides) {
        CKivPDockBar* pDockBar = KivPGetDockBar(pFrame, side.dwAlignment);
        // Sides without a dock bar are left out, which is why the commas depend on a flag and not
        // on the position in kSides.
        if (pDockBar == nullptr) continue;
        out << (firstBar ? "\n  " : ",\n  ") << "{\"side\": \"" << side.name << "\", \"id\": " << pDockBar->GetDlgCtrlID()
            << ", \"thickness\": " << pDockBar->GetThickness() << ", \"rows\": [";
        firstBar = false;
        bool firstRow = true;
        for (POSITION pos = pDockBar->GetRows().GetHeadPosition(); pos != nullptr;) {
            auto* pRow = static_cast<CKivPDockBarRow*>(pDockBar->GetRows().GetNext(pos));
            out << (firstRow ? "" : ", ") << "{\"offset\": " << pRow->GetRowOffset()
                << ", \"height\": " << pRow->GetRowHeight() << ", \"visible\": " << (pRow->IsVisible() ? "true" : "false")
                << ", \"bars\": [";
            firstRow = false;
            bool firstInRow = true;
            // The bars are listed on the dock bar, not on the row, so the full list is walked for
            // each row and filtered by the row each bar reports.
            for (POSITION posBar = pDockBar->GetControlBarList().GetHeadPosition(); posBar != nullptr;) {
                auto* pBar = static_cast<CKivPControlBar*>(pDockBar->GetControlBarList().GetNext(posBar));
                if (pBar->GetDockBarRow() != pRow) continue;
                CRect rect;
                pBar->GetWindowRect(&rect);
                // Makes the rectangle relative to the dock bar, so the dump does not change when
                // the frame is moved.
                pDockBar->ScreenToClient(&rect);
                out << (firstInRow ? "" : ", ") << "{\"id\": " << pBar->GetDlgCtrlID() << ", \"rect\": ";
                Rect(out, rect);
                out << "}";
                firstInRow = false;
            }
            out << "]}";
        }
        out << "]}";
    }
    out << "],\n\"toolBars\": [";
    bool firstToolBar = true;
    for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(CKivPToolBar::GetAllToolbars().GetNext(pos));
        CString strName;
        pBar->GetWindowText(strName);
        CRect rectClient;
        pBar->GetClientRect(&rectClient);
        out << (firstToolBar ? "\n  " : ",\n  ") << "{\"id\": " << pBar->GetDlgCtrlID() << ", \"name\": \""
            << static_cast<LPCTSTR>(strName) << "\", \"client\": ";
        Rect(out, rectClient);
        out << ", \"largeIcons\": " << (CKivPToolBar::IsLargeIcons() ? "true" : "false") << ", \"hidden\": [";
        firstToolBar = false;
        bool first = true;
        // The body's GetNext advances the position, which leaves the loop's own step free to clear
        // the comma flag.
        for (POSITION posHidden = pBar->GetHiddenIndexes().GetHeadPosition(); posHidden != nullptr; first = false)
            out << (first ? "" : ", ") << pBar->GetHiddenIndexes().GetNext(posHidden);
        out << "], \"buttons\": [";
        for (int i = 0; i < pBar->GetCount(); i++) {
            CKivPToolbarButton* pButton = pBar->GetButton(i);
            out << (i == 0 ? "\n    " : ",\n    ") << "{\"cmd\": " << pButton->m_nID << ", \"style\": " << pButton->m_nStyle
                << ", \"image\": " << pButton->GetImage() << ", \"hidden\": " << (pButton->m_bIsHidden ? "true" : "false")
                << ", \"rect\": ";
            Rect(out, pButton->Rect());
            out << "}";
        }
        out << "]}";
    }
    out << "]";
}

std::string DemoButtonIds(CKivPToolBar* pBar) {
    std::string s;
    for (int i = 0; i < pBar->GetCount(); i++) {
        CKivPToolbarButton* p = pBar->GetButton(i);
        // Skipped by object identity, not by command id.
        if (p == pBar->GetChevron()) continue;
        // Each entry brings its own leading space: buttons 100 and 101 with a separator between
        // them give " 100 | 101", and an empty bar gives an empty text.
        s += p->IsSeparator() ? std::string(" |") : UiFormat(" %u", p->m_nID);
    }
    return s;
}
