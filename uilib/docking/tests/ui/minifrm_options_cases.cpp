// The caption buttons of a floating tool bar's frame: close for every bar
// that may be closed, the options button beside it when the bar's chevron
// offers customising; the options button drops the quick-customise menu
// under itself and the command chosen there reaches the frame.
#include "dock_support.h"

#include "KivPBarGlobals.h"
#include "KivPContextMenuManager.h"
#include "KivPCustomizeMenuButton.h"
#include "KivPFrameDocking.h"
#include "KivPMiniFrameWnd.h"
#include "KivPPopupMenu.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"

#include <string>
#include <vector>

namespace {

const UINT kCustomize = 29190;

class CCommandFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        m_commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

std::string Items(CKivPPopupMenu* pPopup) {
    std::string s;
    for (int i = 0; i < pPopup->GetMenuItemCount(); i++) {
        CKivPToolbarButton* pItem = pPopup->GetMenuItem(i);
        s += pItem->IsSeparator() ? std::string("-") : std::string(pItem->m_strText);
        if (i + 1 < pPopup->GetMenuItemCount()) s += "|";
    }
    return s;
}

// The submenu of item i of pPopup, opened as resting on it would.
CKivPPopupMenu* OpenItem(CKivPPopupMenu* pPopup, int i) {
    auto* pItem = static_cast<CKivPToolbarMenuButton*>(pPopup->GetMenuItem(i));
    pPopup->GetMenuBar()->SetHighlighted(i);
    if (!pItem->OpenPopupMenu(pPopup->GetMenuBar())) return nullptr;
    UiPump();
    return pItem->GetPopupMenu();
}

CKivPMiniFrameWnd* FrameOf(CWnd* pBar) {
    return DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pBar->GetParent());
}

// What the menu showed while it was open (read from a timer inside its loop).
struct OpenMenu {
    bool seen = false;
    CPoint ptTopLeft;
    bool pushed = false;
    std::string items, bars, entries;
    CKivPMiniFrameWnd* pFrame = nullptr;
};
OpenMenu g_menu;

VOID CALLBACK ReadMenuAndCustomise(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    CKivPPopupMenu* pRoot = CKivPPopupMenu::m_pActivePopupMenu;
    while (pRoot != nullptr && pRoot->GetParentPopupMenu() != nullptr) pRoot = pRoot->GetParentPopupMenu();
    if (pRoot == nullptr) return;
    g_menu.seen = true;
    CRect rect;
    pRoot->GetWindowRect(rect);
    g_menu.ptTopLeft = rect.TopLeft();
    CKivPCaptionButton* pButton = g_menu.pFrame->FindCaptionButton(CKivPCaptionButton::HitMenu);
    g_menu.pushed = pButton != nullptr && pButton->m_bPushed;
    g_menu.items = Items(pRoot);
    if (CKivPPopupMenu* pBars = OpenItem(pRoot, 0)) {
        g_menu.bars = Items(pBars);
        if (CKivPPopupMenu* pEntries = OpenItem(pBars, 0)) g_menu.entries = Items(pEntries);
    }
    // "&Customize..." is chosen: the menu closes with that command.
    pRoot->GetMenuBar()->OnSendCommand(pRoot->GetMenuItem(pRoot->GetMenuItemCount() - 1));
}

VOID CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (CKivPPopupMenu* p = CKivPPopupMenu::m_pActivePopupMenu) {
        while (p->GetParentPopupMenu() != nullptr) p = p->GetParentPopupMenu();
        p->SendMessage(WM_CLOSE);
    }
}

}  // namespace

UI_TEST(MiniFrameToolBarOptionsButtonDropsTheQuickCustomiseMenu) {
    CKivPContextMenuManager manager;
    auto* pFrame = new CCommandFrame;
    UI_CHECK(pFrame->CreateEx(0, nullptr, "options", WS_OVERLAPPEDWINDOW, 40, 40, 600, 400, nullptr, nullptr),
             "frame");
    pFrame->ShowWindow(SW_SHOWNORMAL);
    UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
    // "Formato" offers customising through its chevron, "Plano" has no
    // chevron, "Fijo" may not be closed.
    CKivPToolBar bars[3];
    const char* names[] = {"Formato", "Plano", "Fijo"};
    for (int b = 0; b < 3; b++) {
        CKivPToolBar& bar = bars[b];
        UI_CHECK(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 29100 + b), "bar %d", b);
        for (const char* t : {"A", "B", "C"}) {
            CKivPToolbarButton button(29110 + b * 10 + (t[0] - 'A'), -1, t);
            button.m_bText = TRUE;
            button.m_bImage = FALSE;
            bar.InsertButton(button);
        }
        bar.SetWindowText(names[b]);
        bar.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, &bar, CBRS_ALIGN_TOP), "bar %d docked", b);
    }
    bars[0].EnableCustomizeButton(TRUE, kCustomize, "&Customize...");
    bars[2].SetPermament(TRUE);
    pFrame->RecalcLayout();
    UiPump();

    // The caption buttons of each bar's frame: hit codes in list order.
    struct Case {
        int bar;
        std::vector<UINT> hits;
    } cases[] = {
        {0, {CKivPCaptionButton::HitCloseMiniFrame, CKivPCaptionButton::HitMenu}},
        {1, {CKivPCaptionButton::HitCloseMiniFrame}},
        {2, {}},
    };
    for (const Case& c : cases) {
        CKivPToolBar& bar = bars[c.bar];
        UI_CHECK(bar.FloatControlBar(CRect(CPoint(200, 150 + 90 * c.bar), CSize(120, 40)), KIVP_DM_RECT), "float %d",
                 c.bar);
        UiPump();
        CKivPMiniFrameWnd* pMini = FrameOf(&bar);
        UI_CHECK(pMini != nullptr, "%s floats in a frame", names[c.bar]);
        std::vector<UINT> hits;
        for (CKivPCaptionButton* p : pMini->GetCaptionButtonList()) hits.push_back(p->GetHit());
        UI_CHECK(hits == c.hits, "%s: %zu buttons", names[c.bar], hits.size());
    }

    // Close rightmost, options just left of it, both inside the caption.
    CKivPMiniFrameWnd* pMini = FrameOf(&bars[0]);
    CKivPCaptionButton* pClose = pMini->FindCaptionButton(CKivPCaptionButton::HitCloseMiniFrame);
    CKivPCaptionButton* pOptions = pMini->FindCaptionButton(CKivPCaptionButton::HitMenu);
    const CRect rectClose = pClose->GetRect(), rectOptions = pOptions->GetRect();
    UI_CHECK(rectOptions.right + 4 == rectClose.left && rectOptions.top == rectClose.top, "options [%ld..%ld] close [%ld..%ld]",
             rectOptions.left, rectOptions.right, rectClose.left, rectClose.right);
    CRect rectCaption, rectWindow;
    pMini->GetCaptionRect(rectCaption);
    pMini->GetWindowRect(rectWindow);
    UI_CHECK(rectWindow.left + rectClose.right == rectCaption.right, "close ends at the caption's end");

    // One tip per button, over the button (client coordinates: the caption
    // lies above the client area), its text asked for when shown.
    CToolTipCtrl& tip = pMini->GetToolTip();
    UI_CHECK(tip.GetSafeHwnd() != nullptr && tip.GetToolCount() == 2, "%d tools", tip.GetToolCount());
    CRect rectClient;
    pMini->GetClientRect(rectClient);
    pMini->ClientToScreen(rectClient);
    const CSize offset = rectWindow.TopLeft() - rectClient.TopLeft();
    struct Tip {
        UINT_PTR nTool;
        CRect rectButton;
        const char* text;
    } tips[] = {{1, rectClose, "Close"}, {2, rectOptions, "Toolbar Options"}};
    for (const Tip& t : tips) {
        TOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        UI_CHECK(tip.GetToolInfo(&ti, pMini, t.nTool), "tool %d", (int)t.nTool);
        UI_CHECK(CRect(ti.rect) == t.rectButton + CPoint(offset), "tool %d at %ld,%ld", (int)t.nTool, ti.rect.left,
                 ti.rect.top);
        NMTTDISPINFOA info{};
        info.hdr.hwndFrom = tip.GetSafeHwnd();
        info.hdr.idFrom = t.nTool;
        info.hdr.code = TTN_NEEDTEXTA;
        pMini->SendMessage(WM_NOTIFY, t.nTool, reinterpret_cast<LPARAM>(&info));
        UI_CHECK(info.lpszText != nullptr && std::string(info.lpszText) == t.text, "tool %d: %s", (int)t.nTool,
                 info.lpszText != nullptr ? info.lpszText : "(none)");
    }

    // The options button drops the menu under itself: "&Add or Remove
    // Buttons" (the bar's submenu, filled with its buttons when it opens)
    // and the chevron's customise command, which reaches the frame.
    g_menu = OpenMenu();
    g_menu.pFrame = pMini;
    pFrame->m_commands.clear();
    ::SetTimer(nullptr, 0, 300, ReadMenuAndCustomise);
    pMini->OnPressButton(CKivPCaptionButton::HitMenu);
    UiPump();
    UI_CHECK(g_menu.seen, "the menu opened");
    UI_CHECK(g_menu.pushed, "the button is pushed while its menu is open");
    UI_CHECK(g_menu.ptTopLeft == CPoint(rectWindow.left + rectOptions.left, rectWindow.top + rectOptions.bottom),
             "menu at %ld,%ld", g_menu.ptTopLeft.x, g_menu.ptTopLeft.y);
    UI_CHECK_EQ_STR(g_menu.items, "&Add or Remove Buttons|&Customize...");
    UI_CHECK_EQ_STR(g_menu.bars, "Formato");
    UI_CHECK_EQ_STR(g_menu.entries, "A|B|C|-|&Reset Toolbar");
    UI_CHECK(pFrame->m_commands == std::vector<UINT>{kCustomize}, "%zu commands", pFrame->m_commands.size());
    UI_CHECK(!pOptions->m_bPushed, "released after the menu");

    // Closed without a choice: no command.
    pFrame->m_commands.clear();
    ::SetTimer(nullptr, 0, 300, CloseMenu);
    pMini->OnPressButton(CKivPCaptionButton::HitMenu);
    UiPump();
    UI_CHECK(pFrame->m_commands.empty(), "a cancelled menu runs nothing");

    for (CKivPToolBar& bar : bars)
        if (bar.GetSafeHwnd() != nullptr) bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
}

UI_TEST(MiniFrameToolBarFramesSizeBySidesAndStayUsableInCustomizeMode) {
    UiDockFixture fx;
    CKivPToolBar toolBar;
    UI_CHECK(toolBar.Create(fx.m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 29200), "tool bar");
    CKivPToolbarButton button(29201, -1, "Uno");
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    toolBar.InsertButton(button);
    toolBar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(fx.m_pFrame, &toolBar, CBRS_ALIGN_TOP), "docked");
    CUiDockTestBar* pPlain = fx.Dock(120, 30, 0, -1);
    pPlain->m_dwLibraryStyle = KIVP_CBRS_FLOAT | KIVP_CBRS_CLOSE;
    UI_CHECK(toolBar.FloatControlBar(CRect(300, 200, 400, 240), KIVP_DM_RECT), "tool bar floats");
    UI_CHECK(pPlain->FloatControlBar(CRect(300, 320, 420, 350), KIVP_DM_RECT), "bar floats");
    UiPump();
    CKivPMiniFrameWnd* pToolFrame = FrameOf(&toolBar);
    CKivPMiniFrameWnd* pPlainFrame = FrameOf(pPlain);
    UI_CHECK(pToolFrame != nullptr && pPlainFrame != nullptr, "both float");
    UI_CHECK(pToolFrame->GetBorderSize() == CRect(3, 3, 3, 3), "tool bar frame: 3-pixel borders");
    const int cx = ::GetSystemMetrics(SM_CXSIZEFRAME), cy = ::GetSystemMetrics(SM_CYSIZEFRAME);
    UI_CHECK(pPlainFrame->GetBorderSize() == CRect(cx, cy, cx, cy), "other frames: the sizing frame");

    // The window's corner pixels: a tool bar's frame sizes by whole sides
    // (top first, then left, bottom, right); another frame by its corners.
    CRect t, p;
    pToolFrame->GetWindowRect(t);
    pPlainFrame->GetWindowRect(p);
    struct Case {
        CKivPMiniFrameWnd* pFrame;
        CPoint pt;
        LRESULT hit;
        const char* what;
    } cases[] = {
        {pToolFrame, {t.left, t.top}, HTTOP, "tool bar top-left"},
        {pToolFrame, {t.right - 1, t.top}, HTTOP, "tool bar top-right"},
        {pToolFrame, {t.left, t.bottom - 1}, HTLEFT, "tool bar bottom-left"},
        {pToolFrame, {t.right - 1, t.bottom - 1}, HTBOTTOM, "tool bar bottom-right"},
        {pToolFrame, {t.right - 1, t.CenterPoint().y}, HTRIGHT, "tool bar right"},
        {pPlainFrame, {p.left, p.top}, HTTOPLEFT, "top-left"},
        {pPlainFrame, {p.right - 1, p.top}, HTTOPRIGHT, "top-right"},
        {pPlainFrame, {p.left, p.bottom - 1}, HTBOTTOMLEFT, "bottom-left"},
        {pPlainFrame, {p.right - 1, p.bottom - 1}, HTBOTTOMRIGHT, "bottom-right"},
        {pPlainFrame, {p.CenterPoint().x, p.top}, HTTOP, "top"},
    };
    for (const Case& c : cases)
        UI_CHECK(c.pFrame->HitTest(c.pt, FALSE) == c.hit, "%s: %ld", c.what, (long)c.pFrame->HitTest(c.pt, FALSE));

    // A right click on the caption asks the frame for the bars' menu...
    CRect rectCaption;
    pPlainFrame->GetCaptionRect(rectCaption);
    const CPoint ptCaption(rectCaption.left + 4, rectCaption.CenterPoint().y);
    fx.m_pFrame->m_popupMenus.clear();
    pPlainFrame->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pPlainFrame->m_hWnd),
                             MAKELPARAM(ptCaption.x, ptCaption.y));
    UI_CHECK(fx.m_pFrame->m_popupMenus.size() == 1, "%zu menus asked for", fx.m_pFrame->m_popupMenus.size());

    // ...but not in customise mode, where only tool-bar frames still size.
    KivPBarGlobals::bCustomizeMode = TRUE;
    fx.m_pFrame->m_popupMenus.clear();
    pPlainFrame->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pPlainFrame->m_hWnd),
                             MAKELPARAM(ptCaption.x, ptCaption.y));
    const LRESULT hitPlain = pPlainFrame->HitTest(CPoint(p.left, p.top), FALSE);
    const LRESULT hitCaption = pPlainFrame->HitTest(ptCaption, TRUE);
    const LRESULT hitTool = pToolFrame->HitTest(CPoint(t.left, t.top), FALSE);
    KivPBarGlobals::bCustomizeMode = FALSE;
    UI_CHECK(fx.m_pFrame->m_popupMenus.empty(), "no menu in customise mode");
    UI_CHECK(hitPlain == HTNOWHERE && hitCaption == HTNOWHERE, "customise mode: %ld %ld", (long)hitPlain,
             (long)hitCaption);
    UI_CHECK(hitTool == HTTOP, "tool bar frame in customise mode: %ld", (long)hitTool);
    toolBar.DestroyWindow();
}

UI_TEST(MiniFrameToolBarFrameSnapsToButtonRowsAndGivesTheFocusBack) {
    // Seven text buttons: the frame sized by a side takes a size of the
    // buttons wrapped into rows, never an empty margin or a cut button;
    // the bar keeps that width. After the resize the focus is back in the
    // window that had it.
    UiDockFixture fx;
    CKivPToolBar toolBar;
    UI_CHECK(toolBar.Create(fx.m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 29210), "tool bar");
    for (int i = 0; i < 7; i++) {
        CKivPToolbarButton button(29211 + i, -1, "Uno");
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        toolBar.InsertButton(button);
    }
    toolBar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(fx.m_pFrame, &toolBar, CBRS_ALIGN_TOP), "docked");
    UI_CHECK(toolBar.FloatControlBar(CRect(300, 200, 400, 240), KIVP_DM_RECT), "floats");
    UiPump();
    CKivPMiniFrameWnd* pFrame = FrameOf(&toolBar);
    UI_CHECK(pFrame != nullptr, "no frame");
    const CSize sizeOneRow = toolBar.CalcLayout(LM_HORZ, 32767);
    const CSize sizeTwoRows = toolBar.CalcLayout(LM_HORZ, sizeOneRow.cx * 4 / 7 + 4);
    UI_CHECK(sizeTwoRows.cy > sizeOneRow.cy, "two rows not taller: %ld / %ld", sizeTwoRows.cy, sizeOneRow.cy);
    CRect rectWindow, rectClient;
    pFrame->GetWindowRect(rectWindow);
    pFrame->GetClientRect(rectClient);
    const CSize extra = rectWindow.Size() - rectClient.Size();
    struct Case {
        UINT nSide;
        CSize wanted;  // the bar's part of the frame
        bool bTwoRowsOrMore;
    } cases[] = {{WMSZ_RIGHT, CSize(sizeOneRow.cx * 4 / 7 + 4, sizeOneRow.cy), true},
                 {WMSZ_LEFT, CSize(sizeOneRow.cx + 60, sizeOneRow.cy), false},
                 {WMSZ_BOTTOM, CSize(sizeOneRow.cx, sizeTwoRows.cy + 3), true},
                 {WMSZ_TOP, CSize(sizeOneRow.cx, sizeOneRow.cy + 3), false}};
    for (const Case& c : cases) {
        CRect rect(CPoint(400, 300), c.wanted + extra);
        const CRect rectAsked = rect;
        pFrame->SendMessage(WM_SIZING, c.nSide, reinterpret_cast<LPARAM>(&rect));
        const CSize sizeBar = rect.Size() - extra;
        // What the bar answers for the width it got: the frame fits it.
        const CSize sizeLaidOut = toolBar.CalcLayout(LM_HORZ, sizeBar.cx);
        UI_CHECK(sizeBar == sizeLaidOut, "side %u: %ldx%ld, the buttons make %ldx%ld", c.nSide, sizeBar.cx, sizeBar.cy,
                 sizeLaidOut.cx, sizeLaidOut.cy);
        UI_CHECK((sizeBar.cy > sizeOneRow.cy) == c.bTwoRowsOrMore, "side %u: height %ld", c.nSide, sizeBar.cy);
        // Sized by its height, no taller than asked (one row at least).
        const bool bByHeight = c.nSide == WMSZ_TOP || c.nSide == WMSZ_BOTTOM;
        UI_CHECK(!bByHeight || sizeBar.cy <= std::max(c.wanted.cy, sizeOneRow.cy), "side %u: taller than asked",
                 c.nSide);
        // The opposite side stays where it was.
        const bool bLeft = c.nSide == WMSZ_LEFT, bTop = c.nSide == WMSZ_TOP;
        UI_CHECK((bLeft ? rect.right == rectAsked.right : rect.left == rectAsked.left) &&
                     (bTop ? rect.bottom == rectAsked.bottom : rect.top == rectAsked.top),
                 "side %u: the held side moved", c.nSide);
        // A real resize there: the bar fills the frame at that size.
        pFrame->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        UiPump();
        CRect rectBar;
        toolBar.GetWindowRect(rectBar);
        UI_CHECK(rectBar.Size() == sizeBar, "side %u: bar %ldx%ld in a frame for %ldx%ld", c.nSide, rectBar.Width(),
                 rectBar.Height(), sizeBar.cx, sizeBar.cy);
    }
    // The focus: an edit of the main frame had it before the tool bar's
    // frame took it.
    CEdit edit;
    UI_CHECK(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 100, 110, 120), fx.m_pFrame, 29230), "edit");
    fx.m_pFrame->SetActiveWindow();
    edit.SetFocus();
    UI_CHECK(::GetFocus() == edit.m_hWnd, "edit has no focus");
    pFrame->SetFocus();
    UI_CHECK(::GetFocus() != edit.m_hWnd, "the frame did not take the focus");
    UI_CHECK(pFrame->m_hWndLastFocus == edit.m_hWnd, "remembered %p", static_cast<void*>(pFrame->m_hWndLastFocus));
    pFrame->SendMessage(WM_EXITSIZEMOVE);
    UI_CHECK(::GetFocus() == edit.m_hWnd, "focus not given back: %p", static_cast<void*>(::GetFocus()));
    toolBar.DestroyWindow();
}
