// The tool bar window: layout from a tool-bar resource, clicks and keys to
// the frame, command update, tool tips, the chevron's hidden buttons,
// large icons, the registry state with a changed default set and damaged
// values, the reset prompt, the drop target's filter and the menu glyphs.
#include "uiharness.h"

#include "KivPButtonList.h"
#include "KivPFrameDocking.h"
#include "KivPKeyHelper.h"
#include "KivPMenuImages.h"
#include "KivPRegistry.h"
#include "KivPToolBar.h"
#include "KivPToolbarClipboard.h"
#include "KivPUserToolsManager.h"
#include "KivPVisualManager.h"
#include "KivPWorkspace.h"

#include <memory>
#include <string>
#include <vector>

namespace {

const UINT kBarV1 = 28210, kBarV2 = 28211;
const UINT kOpen = 28301, kClose = 28302, kGrid = 28303, kNoHandler = 28304, kNew = 28305;

// A frame with handlers for Open and Grid, Close always disabled, and a
// record of the commands that reach it.
class CBarsFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;
    BOOL m_bGrid = FALSE;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        m_commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    CKivPToolBar* m_pResetBar = nullptr;
    afx_msg void OnOpen() {}
    afx_msg void OnNew() {
        if (m_pResetBar != nullptr) m_pResetBar->RemoveAllButtons();
    }
    afx_msg void OnGrid() { m_bGrid = !m_bGrid; }
    afx_msg void OnUpdateClose(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateGrid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bGrid); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarsFrame, CFrameWnd)
ON_COMMAND(28301, OnOpen)
ON_COMMAND(28303, OnGrid)
ON_COMMAND(28305, OnNew)
ON_UPDATE_COMMAND_UI(28302, OnUpdateClose)
ON_UPDATE_COMMAND_UI(28303, OnUpdateGrid)
END_MESSAGE_MAP()

struct BarsFixture {
    CBarsFrame* pFrame = nullptr;
    std::unique_ptr<CKivPToolBar> bar;

    explicit BarsFixture(UINT uiRes = kBarV1, int cx = 600) {
        pFrame = new CBarsFrame;
        UI_CHECK(pFrame->Create(nullptr, "tool bars", WS_OVERLAPPEDWINDOW, CRect(30, 30, 30 + cx, 330)), "frame");
        ACCEL accel = {FCONTROL | FVIRTKEY, 'O', static_cast<WORD>(kOpen)};
        pFrame->m_hAccelTable = ::CreateAcceleratorTableA(&accel, 1);
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        bar = NewBar(uiRes);
        UI_CHECK(KivPDockControlBar(pFrame, bar.get(), CBRS_ALIGN_TOP), "docked");
        bar->AdjustLayout();
        pFrame->RecalcLayout();
        UiPump();
    }
    std::unique_ptr<CKivPToolBar> NewBar(UINT uiRes, UINT nID = 0xE800) {
        auto p = std::make_unique<CKivPToolBar>();
        UI_CHECK(p->CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, CRect(1, 1, 1, 1),
                             nID),
                 "bar");
        UI_CHECK(p->LoadToolBar(uiRes), "resource %u", uiRes);
        p->EnableDocking(CBRS_ALIGN_ANY);
        p->EnableCustomizeButton(TRUE, 0, "");
        return p;
    }
    ~BarsFixture() {
        if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
        UiPump();
    }
    std::vector<UINT> Commands(CKivPToolBar* p = nullptr) const {
        if (p == nullptr) p = bar.get();
        std::vector<UINT> ids;
        for (int i = 0; i < p->GetCount(); i++)
            if (p->GetButton(i) != p->GetChevron()) ids.push_back(p->GetButton(i)->m_nID);
        return ids;
    }
    // What the program's idle time sends to the windows of its main frame.
    void IdlePass() { pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE); }
    void Click(int i) {
        CRect rect;
        bar->GetItemRect(i, &rect);
        UiClick(bar->m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
    }
};

std::string Ids(const std::vector<UINT>& ids) {
    std::string s;
    for (UINT id : ids) s += std::to_string(id) + " ";
    return s;
}

CSize ExtraBorder() {
    CSize size(0, 0);
    CKivPVisualManager::GetInstance()->GetButtonExtraBorder(size);
    return size;
}

// A workspace of its own for the state cases, with default-set tracking.
struct StateWorkspace {
    CKivPWorkspace ws{TRUE};
    CString path;
    StateWorkspace() {
        if (AfxGetApp()->m_pszRegistryKey == nullptr) AfxGetApp()->SetRegistryKey("ZorUiTest");
        ws.SetRegistryBase("UiToolBarState");
        ws.CleanState();
        path = ws.GetRegSectionPath();
    }
    ~StateWorkspace() { ws.CleanState(); }
    void WriteButtons(CKivPToolBar* pBar, const std::vector<BYTE>& bytes) {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        UI_CHECK(reg.CreateKey(pBar->GetRegistryKey(path, -1, (UINT)-1)), "key");
        UI_CHECK(reg.Write("Buttons", const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())), "write");
    }
};

}  // namespace

UI_TEST(ToolBarLaysOutItsResource) {
    BarsFixture fx;
    CRect rectClient;
    fx.bar->GetClientRect(&rectClient);
    const CSize extra = ExtraBorder();
    CRect r0, rSep;
    fx.bar->GetItemRect(0, &r0);
    fx.bar->GetItemRect(2, &rSep);
    UI_CHECK(r0.left == rectClient.left + 1 && r0.top == rectClient.top, "first button at %ld,%ld", r0.left, r0.top);
    UI_CHECK(r0.Width() == 22 + extra.cx && r0.Height() == 21 + extra.cy, "button %dx%d", r0.Width(), r0.Height());
    UI_CHECK(rSep.Width() == 8, "separator %d wide", rSep.Width());
    // Loading the same resource again rebuilds the same buttons.
    const int nCount = fx.bar->GetCount();
    UI_CHECK(fx.bar->LoadToolBar(kBarV1) && fx.bar->GetCount() == nCount, "count %d after a reload, was %d",
             fx.bar->GetCount(), nCount);
    // Large icons double the sizes of a 16 x 15 resource, and off restores them.
    CKivPToolBar::SetLargeIcons(TRUE);
    UiPump();
    fx.bar->GetItemRect(0, &r0);
    const CSize sizeImage = fx.bar->GetImageSize();
    CKivPToolBar::SetLargeIcons(FALSE);
    UI_CHECK(r0.Width() == 44 + extra.cx && r0.Height() == 42 + extra.cy, "large button %dx%d", r0.Width(),
             r0.Height());
    UI_CHECK(sizeImage == CSize(32, 30), "large image %ldx%ld", sizeImage.cx, sizeImage.cy);
    UiPump();
    fx.bar->GetItemRect(0, &r0);
    CRect rectWindow;
    fx.bar->GetWindowRect(&rectWindow);
    UI_CHECK(r0.Height() == 21 + extra.cy && rectWindow.Height() < 30, "back to %d, bar %d high", r0.Height(),
             rectWindow.Height());
    UiCapture(fx.pFrame->m_hWnd).SavePng("toolbar_resource");
}

UI_TEST(ToolBarClicksAndCommandUpdate) {
    BarsFixture fx;
    CKivPUserToolsManager tools(kNoHandler, kNoHandler + 5);
    fx.pFrame->m_commands.clear();
    fx.IdlePass();
    // The click sends its command to the frame.
    fx.Click(0);
    UI_CHECK(fx.pFrame->m_commands == std::vector<UINT>{kOpen}, "commands %s", Ids(fx.pFrame->m_commands).c_str());
    // A disabled button sends nothing.
    UI_CHECK(fx.bar->GetButtonStyle(1) & TBBS_DISABLED_BIT, "Close enabled: 0x%x", fx.bar->GetButtonStyle(1));
    fx.Click(1);
    UI_CHECK(fx.pFrame->m_commands.size() == 1, "commands %s", Ids(fx.pFrame->m_commands).c_str());
    // A check button toggles its checked bit with each click.
    UI_CHECK((fx.bar->GetButtonStyle(3) & (TBBS_CHECKBOX_BIT | TBBS_CHECKED_BIT)) == TBBS_CHECKBOX_BIT, "grid 0x%x",
             fx.bar->GetButtonStyle(3));
    fx.Click(3);
    UI_CHECK(fx.bar->GetButtonStyle(3) & TBBS_CHECKED_BIT, "grid not checked: 0x%x", fx.bar->GetButtonStyle(3));
    fx.IdlePass();
    UI_CHECK(fx.bar->GetButtonStyle(3) & TBBS_CHECKED_BIT, "grid after idle: 0x%x", fx.bar->GetButtonStyle(3));
    fx.Click(3);
    UI_CHECK(!(fx.bar->GetButtonStyle(3) & TBBS_CHECKED_BIT), "grid still checked: 0x%x", fx.bar->GetButtonStyle(3));
    // A command without a handler is disabled by one idle pass, unless it
    // is a user tool (or follows one: the tools manager may run those).
    UI_CHECK(!(fx.bar->GetButtonStyle(4) & TBBS_DISABLED_BIT), "user tool disabled: 0x%x", fx.bar->GetButtonStyle(4));
    fx.bar->InsertButton(CKivPToolbarButton(kNoHandler + 20, -1, "Orphan"), 1);
    fx.IdlePass();
    const int iOrphan = fx.bar->CommandToIndex(kNoHandler + 20);
    UI_CHECK(fx.bar->GetButtonStyle(iOrphan) & TBBS_DISABLED_BIT, "orphan enabled 0x%x",
             fx.bar->GetButtonStyle(iOrphan));
    // The command may rebuild the bar: the release touches neither the
    // index nor the button it had before.
    fx.bar->InsertButton(CKivPToolbarButton(kNew, 0, nullptr), 0);
    fx.bar->AdjustLayout();
    fx.pFrame->m_pResetBar = fx.bar.get();
    fx.pFrame->m_commands.clear();
    fx.Click(0);
    UI_CHECK(fx.pFrame->m_commands == std::vector<UINT>{kNew}, "commands %s", Ids(fx.pFrame->m_commands).c_str());
    UI_CHECK(fx.bar->GetCount() == 0 && fx.bar->GetPressedIndex() == -1, "%d buttons, pressed %d",
             fx.bar->GetCount(), fx.bar->GetPressedIndex());
}

UI_TEST(ToolBarDocksOnlyAtTheEdgesItsProgramAllows) {
    // The user drags the bar by its gripper to the frame's left edge and
    // lets go: it docks there when its program allowed every edge, and
    // floats when only the top and bottom were allowed.
    for (const DWORD dwAllowed : {static_cast<DWORD>(CBRS_ALIGN_ANY),
                                  static_cast<DWORD>(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)}) {
        BarsFixture f;
        f.bar->m_nDockMode = 1;  // the bar, then its floating frame, follows the hand
        f.bar->SetEnabledAlignment(dwAllowed);
        UI_CHECK(f.bar->GetEnabledAlignment() == dwAllowed && f.bar->IsEnabledAlignmentSet(), "alignment %lx",
                 f.bar->GetEnabledAlignment());
        CRect rectBar, rectClient;
        f.bar->GetWindowRect(rectBar);
        f.pFrame->GetClientRect(rectClient);
        f.pFrame->ClientToScreen(rectClient);
        const CPoint ptGrip(rectBar.left + 3, rectBar.CenterPoint().y);
        const CPoint ptDrop(rectClient.left + 4, rectClient.CenterPoint().y);
        // Each step of the hand is seen by the bar before the next: it reads
        // the cursor where the step left it.
        UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld mousedown 1", ptGrip.x, ptGrip.y)), "press");
        UiPumpUntil([&] { return f.bar->IsDragging(); }, 3000);
        UI_CHECK(f.bar->IsDragging(), "the press on the gripper did not start a drag");
        for (const CPoint pt : {CPoint(ptGrip.x + 20, ptGrip.y + 60), CPoint(ptDrop.x + 10, ptDrop.y), ptDrop}) {
            UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld", pt.x, pt.y)), "move");
            // The bar, or the frame it floats in, is under the hand again.
            UiPumpUntil(
                [&] {
                    CWnd* pMoved = f.bar->GetParentMiniFrame() != nullptr ? f.bar->GetParentMiniFrame() : f.bar.get();
                    CRect rect;
                    pMoved->GetWindowRect(rect);
                    return rect.PtInRect(pt) != FALSE;
                },
                3000);
        }
        UI_CHECK(UiXdo("mouseup 1"), "release");
        UiPumpUntil([&] { return CWnd::GetCapture() == nullptr; }, 3000);
        UiPump();
        const bool bFloats = f.bar->GetParentMiniFrame() != nullptr;
        const bool bLeft = !bFloats && (f.bar->GetCurrentAlignment() & CBRS_ALIGN_LEFT) != 0;
        if (dwAllowed == CBRS_ALIGN_ANY)
            UI_CHECK(bLeft, "allowed everywhere: %s, alignment %lx", bFloats ? "floats" : "docked",
                     f.bar->GetCurrentAlignment());
        else
            UI_CHECK(!bLeft, "docked at the left edge its program ruled out");
    }
}

UI_TEST(ToolBarAltKeyIsPosted) {
    BarsFixture fx;
    fx.bar->SetButtonText(0, "&Open");
    fx.bar->GetButton(0)->m_bText = TRUE;
    fx.bar->AdjustLayout();
    fx.pFrame->m_commands.clear();
    UI_CHECK(fx.bar->TranslateChar('O'), "Alt+O not taken");
    UI_CHECK(fx.pFrame->m_commands.empty(), "sent at once");
    UiPump();
    UI_CHECK(fx.pFrame->m_commands == std::vector<UINT>{kOpen}, "commands %s", Ids(fx.pFrame->m_commands).c_str());
    UI_CHECK(!fx.bar->TranslateChar('Q'), "a letter of no button");
}

UI_TEST(ToolBarToolTips) {
    BarsFixture fx;
    ACCEL accel = {FCONTROL | FVIRTKEY, 'O', static_cast<WORD>(kOpen)};
    CString strKey;
    CKivPKeyHelper(&accel).Format(strKey);
    const BOOL bTips = CKivPToolBar::m_bShowTooltips, bKeys = CKivPToolBar::m_bShowShortcutKeys;
    UI_CHECK_EQ_STR(std::string(fx.bar->GetToolTipText(0)), "Open (" + std::string(strKey) + ")");
    CKivPToolBar::m_bShowShortcutKeys = FALSE;
    UI_CHECK_EQ_STR(std::string(fx.bar->GetToolTipText(0)), "Open");
    CKivPToolBar::m_bShowTooltips = FALSE;
    CRect rect;
    fx.bar->GetItemRect(0, &rect);
    const INT_PTR nHit = fx.bar->OnToolHitTest(rect.CenterPoint(), nullptr);
    CKivPToolBar::m_bShowTooltips = bTips;
    CKivPToolBar::m_bShowShortcutKeys = bKeys;
    UI_CHECK(nHit == -1, "a tool with tool tips off");
    UI_CHECK(fx.bar->OnToolHitTest(rect.CenterPoint(), nullptr) == static_cast<INT_PTR>(kOpen), "tool id");
    // The chevron's tip says what it holds, whatever its customise entry's text.
    fx.bar->EnableCustomizeButton(TRUE, kNew, "&Customize...");
    const int iChevron = fx.bar->GetCount() - 1;
    UI_CHECK(fx.bar->GetButton(iChevron) == fx.bar->GetChevron(), "the chevron is last");
    UI_CHECK_EQ_STR(std::string(fx.bar->GetToolTipText(iChevron)), "More Buttons");
}

UI_TEST(ToolBarChevronHidesWhatDoesNotFit) {
    BarsFixture fx;
    UI_CHECK(fx.bar->GetHiddenIndexes().IsEmpty(), "hidden on a wide frame");
    // Narrow the bar's room to less than its buttons.
    CRect rectWindow;
    fx.bar->GetWindowRect(&rectWindow);
    fx.bar->CWnd::SetWindowPos(nullptr, 0, 0, 70, rectWindow.Height(), SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    const CList<int, int>& hidden = fx.bar->GetHiddenIndexes();
    UI_CHECK(!hidden.IsEmpty(), "nothing hidden at 70 pixels");
    CRect rectClient;
    fx.bar->GetClientRect(&rectClient);
    for (POSITION pos = hidden.GetHeadPosition(); pos != nullptr;) {
        const int i = hidden.GetNext(pos);
        UI_CHECK(fx.bar->GetButton(i)->m_bIsHidden, "button %d listed but shown", i);
    }
    for (int i = 0; i < fx.bar->GetCount(); i++) {
        CKivPToolbarButton* p = fx.bar->GetButton(i);
        if (!p->m_bIsHidden && p != fx.bar->GetChevron())
            UI_CHECK(p->Rect().right <= fx.bar->GetChevron()->Rect().left, "button %d under the chevron", i);
    }
    UI_CHECK(!fx.bar->GetChevron()->m_bIsHidden && fx.bar->GetChevron()->Rect().right == rectClient.right - 1,
             "chevron at %ld", fx.bar->GetChevron()->Rect().right);
    // As wide as its glyph and the theme's margins (from the client edge
    // less the chevron's width to one pixel short of the edge).
    const int nMargin = CKivPVisualManager::GetInstance()->GetToolBarCustomizeButtonMargin();
    UI_CHECK(fx.bar->GetChevron()->Rect().left == rectClient.right - (CKivPMenuImages::Size().cx + 2 * nMargin),
             "chevron from %ld, margin %d", fx.bar->GetChevron()->Rect().left, nMargin);
}

// The chevron's glyphs: the arrow of the customise entries in its lower
// strip, the double chevron of hidden buttons in its upper strip.
UI_TEST(ToolBarChevronGlyphsShowWhatItOffers) {
    BarsFixture fx;
    fx.bar->EnableCustomizeButton(TRUE, 28399, "&Customize...");
    UiPump();
    // Dark pixels of the chevron's upper and lower halves.
    auto darkIn = [&](bool bUpper) {
        fx.bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        UiPump();
        const CRect r = fx.bar->GetChevron()->Rect();
        UiCapture shot(fx.bar->m_hWnd);
        int n = 0;
        const int top = bUpper ? r.top : r.top + r.Height() / 2, bottom = bUpper ? r.top + r.Height() / 2 : r.bottom;
        for (int y = top; y < bottom; y++)
            for (int x = r.left; x < r.right; x++) {
                const COLORREF c = shot.Pixel(x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 150) n++;
            }
        return n;
    };
    UI_CHECK(fx.bar->GetHiddenIndexes().IsEmpty(), "hidden buttons on a wide frame");
    const int arrow = darkIn(false), upperAlone = darkIn(true);
    UI_CHECK(arrow > 0 && upperAlone == 0, "customise only: lower %d, upper %d", arrow, upperAlone);
    UiCapture(fx.bar->m_hWnd).SavePng("toolbar_chevron_arrow");

    CRect rectWindow;
    fx.bar->GetWindowRect(&rectWindow);
    fx.bar->CWnd::SetWindowPos(nullptr, 0, 0, 70, rectWindow.Height(), SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    UI_CHECK(!fx.bar->GetHiddenIndexes().IsEmpty(), "nothing hidden at 70 pixels");
    const int chevrons = darkIn(true), arrowStill = darkIn(false);
    UI_CHECK(chevrons > 0 && arrowStill > 0, "hidden buttons: upper %d, lower %d", chevrons, arrowStill);
    UiCapture(fx.bar->m_hWnd).SavePng("toolbar_chevron_both");

    // Without a customise command only the double chevron shows.
    fx.bar->EnableCustomizeButton(TRUE, 0, "");
    fx.bar->CWnd::SetWindowPos(nullptr, 0, 0, 70, rectWindow.Height(), SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    if (!fx.bar->GetHiddenIndexes().IsEmpty() && !fx.bar->GetChevron()->m_bIsHidden) {
        const int lowerAlone = darkIn(false), upper = darkIn(true);
        UI_CHECK(upper > 0 && lowerAlone == 0, "hidden buttons only: upper %d, lower %d", upper, lowerAlone);
    }
}

// A customise command given to a bar that is already docked and laid out
// shows its chevron at once, with room made for it beside the buttons,
// and taking the command away gives the room back.
UI_TEST(ToolBarChevronOfACustomiseCommandShowsAtOnce) {
    BarsFixture fx;
    CKivPToolbarButton* pChevron = fx.bar->GetChevron();
    UI_CHECK(pChevron != nullptr && pChevron->m_bIsHidden, "a chevron without command or hidden buttons shows");
    CRect rectBefore;
    fx.bar->GetWindowRect(&rectBefore);

    fx.bar->EnableCustomizeButton(TRUE, 28399, "&Customize...");
    pChevron = fx.bar->GetChevron();
    CRect rectClient, rectAfter;
    fx.bar->GetClientRect(&rectClient);
    fx.bar->GetWindowRect(&rectAfter);
    UI_CHECK(!pChevron->m_bIsHidden && pChevron->Rect().right == rectClient.right - 1, "chevron hidden or at %ld",
             pChevron->Rect().right);
    UI_CHECK(fx.bar->GetHiddenIndexes().IsEmpty(), "buttons went behind the chevron");
    for (int i = 0; i < fx.bar->GetCount(); i++) {
        CKivPToolbarButton* p = fx.bar->GetButton(i);
        if (p != pChevron && !p->IsSeparator())
            UI_CHECK(!p->m_bIsHidden && p->Rect().right <= pChevron->Rect().left, "button %d under the chevron", i);
    }
    UI_CHECK(rectAfter.Width() > rectBefore.Width(), "no room made: %d, before %d", rectAfter.Width(),
             rectBefore.Width());

    fx.bar->EnableCustomizeButton(TRUE, 0, "");
    fx.bar->GetWindowRect(&rectAfter);
    UI_CHECK(fx.bar->GetChevron()->m_bIsHidden, "the chevron stays");
    UI_CHECK(rectAfter.Width() == rectBefore.Width(), "width %d, before %d", rectAfter.Width(), rectBefore.Width());
}

UI_TEST(ToolBarStateSurvivesARestart) {
    StateWorkspace sw;
    std::vector<UINT> edited;
    {
        BarsFixture fx;
        fx.bar->SetWindowText("Main");
        // Move the check button first, delete Close, copy Open to the end.
        CKivPToolbarButton grid;
        grid.CopyFrom(*fx.bar->GetButton(3));
        fx.bar->RemoveButton(3);
        fx.bar->InsertButton(grid, 0);
        fx.bar->RemoveButton(fx.bar->CommandToIndex(kClose));
        fx.bar->InsertButtonCopy(*fx.bar->GetButton(fx.bar->CommandToIndex(kOpen)));
        edited = fx.Commands();
        CKivPToolBar::m_bShowShortcutKeys = FALSE;
        UI_CHECK(CKivPToolBar::SaveParameters(sw.path), "parameters");
        CKivPToolBar::m_bShowShortcutKeys = TRUE;
        UI_CHECK(fx.bar->SaveState(sw.path), "SaveState");
    }
    const std::string section = static_cast<LPCTSTR>(sw.path);
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        UI_CHECK(reg.Open(sw.path + "KivToolBar-59392"), "bar key");
        CString strName;
        BYTE* p = nullptr;
        UINT n = 0;
        UI_CHECK(reg.Read("Name", strName) && strName == "Main", "Name");
        UI_CHECK(reg.Read("Buttons", &p, &n) && n > 0, "Buttons");
        free(p);
        UI_CHECK(reg.Read("OriginalItems", &p, &n) && n > 0, "OriginalItems");
        free(p);
    }
    {
        // Each key is opened from the root (Open is relative to the open key).
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        UI_CHECK(reg.Open(sw.path + "KivToolbarParameters"), "parameters key");
        int nTips = 0, nKeys = 1, nLarge = 1;
        UI_CHECK(reg.Read("Tooltips", nTips) && nTips == 1 && reg.Read("ShortcutKeys", nKeys) && nKeys == 0 &&
                     reg.Read("LargeIcons", nLarge) && nLarge == 0,
                 "DWORDs %d %d %d", nTips, nKeys, nLarge);
    }
    {
        CKivPRegistryPtr holder;
        UI_CHECK(holder.Create(false, true).Open(sw.path + "KivPControlBar-59392"), "control bar key");
    }
    CKivPToolBar::LoadParameters(sw.path);
    const BOOL bKeys = CKivPToolBar::m_bShowShortcutKeys;
    CKivPToolBar::m_bShowShortcutKeys = TRUE;
    UI_CHECK(!bKeys, "ShortcutKeys not loaded");
    BarsFixture fx;
    fx.bar->LoadState(sw.path);
    UI_CHECK(fx.Commands() == edited, "loaded %s, saved %s", Ids(fx.Commands()).c_str(), Ids(edited).c_str());
    CString strName;
    fx.bar->GetWindowText(strName);
    UI_CHECK(strName == "Main" && !fx.bar->IsDefaultSetChanged(), "name %s", static_cast<LPCTSTR>(strName));
}

UI_TEST(ToolBarStateMeetsAChangedDefaultSet) {
    StateWorkspace sw;
    {
        BarsFixture fx(kBarV1);
        UI_CHECK(fx.bar->SaveState(sw.path), "SaveState");
    }
    // The next version of the program dropped Close and added New.
    BarsFixture fx(kBarV2);
    fx.bar->LoadState(sw.path);
    UI_CHECK(fx.bar->IsDefaultSetChanged(), "default set change not reported");
    UI_CHECK(fx.Commands() == (std::vector<UINT>{kOpen, 0, kGrid, kNoHandler, kNew}), "buttons %s",
             Ids(fx.Commands()).c_str());
}

UI_TEST(ToolBarDamagedStateKeepsTheDefaults) {
    StateWorkspace sw;
    BarsFixture fx;
    const std::vector<UINT> defaults = fx.Commands();
    UI_CHECK(fx.bar->SaveState(sw.path), "SaveState");
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    UI_CHECK(reg.Open(fx.bar->GetRegistryKey(sw.path, -1, (UINT)-1)), "key");
    BYTE* p = nullptr;
    UINT n = 0;
    UI_CHECK(reg.Read("Buttons", &p, &n), "Buttons");
    const std::vector<BYTE> good(p, p + n);
    free(p);
    // The button count sits after the alignment and visible flag (8 bytes).
    std::vector<BYTE> nullEntry = good, huge = good;
    nullEntry.resize(12);
    nullEntry[8] = 1;
    nullEntry[9] = 0;
    nullEntry[10] = nullEntry[11] = 0;  // a null object tag
    huge[8] = 0xFF;
    huge[9] = 0xFF;
    huge.insert(huge.begin() + 10, {0xFF, 0xFF, 0xFF, 0x7F});
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {{"truncated", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
                 {"null entry", nullEntry},
                 {"huge count", huge}};
    for (const auto& c : cases) {
        fx.bar->RemoveButton(0);
        sw.WriteButtons(fx.bar.get(), c.bytes);
        BarsFixture fresh;
        UI_CHECK(!fresh.bar->LoadState(sw.path), "%s loaded", c.what);
        UI_CHECK(fresh.Commands() == defaults, "%s: %s", c.what, Ids(fresh.Commands()).c_str());
    }
}

// A program that takes its texts from a language library (which holds no
// tool bars) still resets its bar to the defaults, again and again, and the
// reset bar is what the next start shows.
UI_TEST(ToolBarResetFindsItsResourceWhileTextsComeFromElsewhere) {
    StateWorkspace sw;
    std::vector<UINT> defaults;
    {
        BarsFixture fx;
        defaults = fx.Commands();
        const HINSTANCE hProgram = AfxGetResourceHandle();
        const HINSTANCE hTexts = ::GetModuleHandleA("kernel32.dll");
        AfxSetResourceHandle(hTexts);
        for (int round = 0; round < 2; round++) {
            fx.bar->RemoveButton(fx.bar->CommandToIndex(kClose));
            UI_CHECK(fx.Commands() != defaults, "round %d: removed", round);
            UI_CHECK(fx.bar->RestoreOriginalState(), "round %d: reset", round);
            UI_CHECK(fx.Commands() == defaults, "round %d: %s", round, Ids(fx.Commands()).c_str());
            UI_CHECK(fx.bar->CanBeRestored(), "round %d: no longer restorable", round);
            UI_CHECK(AfxGetResourceHandle() == hTexts, "round %d: resource module changed", round);
        }
        AfxSetResourceHandle(hProgram);
        UI_CHECK(fx.bar->SaveState(sw.path), "SaveState");
    }
    BarsFixture fx;
    fx.bar->RemoveButton(0);
    fx.bar->LoadState(sw.path);
    UI_CHECK(fx.Commands() == defaults, "next start: %s", Ids(fx.Commands()).c_str());
}

UI_TEST(ToolBarResetPromptNamesTheBar) {
    BarsFixture fx;
    UI_CHECK_EQ_STR(std::string(fx.bar->GetResetPromptText()),
                    "All your changes will be lost! Do you really want to reset the toolbar '<Untitled>'?");
    fx.bar->SetWindowText("  Main ");
    fx.bar->RemoveButton(0);
    UiMessageBoxReader reader(IDOK);
    fx.bar->PostMessage(KIVTOOLBAR_RESETRPROMPT);
    UiPump();
    UI_CHECK(reader.Count() == 1, "%d boxes", reader.Count());
    UI_CHECK_EQ_STR(reader.Text(), "All your changes will be lost! Do you really want to reset the toolbar 'Main'?");
    UI_CHECK(fx.bar->CommandToIndex(kOpen) == 0, "not reset");
}

UI_TEST(ToolBarDropTargetFiltersTheData) {
    BarsFixture fx;
    CKivPToolbarButton button(kOpen, 0, "Open");
    COleDataSource* pSource = new COleDataSource;
    UI_CHECK(KivPPrepareButtonDrag(button, *pSource), "prepare");
    COleDataObject data;
    data.Attach(static_cast<LPDATAOBJECT>(pSource->GetInterface(&IID_IDataObject)), FALSE);
    CKivPToolbarDropTarget& target = fx.bar->m_DropTarget;
    UI_CHECK(target.OnDragOver(fx.bar.get(), &data, 0, CPoint(1, 1)) == DROPEFFECT_NONE, "accepted outside customising");
    CKivPToolBar::SetCustomizeMode(TRUE);
    const DROPEFFECT effect = target.OnDragOver(fx.bar.get(), &data, 0, CPoint(1, 1));
    COleDataSource* pOther = new COleDataSource;
    pOther->CacheGlobalData(CF_TEXT, ::GlobalAlloc(GMEM_MOVEABLE, 4));
    COleDataObject text;
    text.Attach(static_cast<LPDATAOBJECT>(pOther->GetInterface(&IID_IDataObject)), FALSE);
    const DROPEFFECT effectText = target.OnDragOver(fx.bar.get(), &text, 0, CPoint(1, 1));
    CKivPToolBar::SetCustomizeMode(FALSE);
    UI_CHECK(effect != DROPEFFECT_NONE, "a button refused while customising");
    UI_CHECK(effectText == DROPEFFECT_NONE, "text accepted");
    CKivPToolbarButton* pCopy = KivPButtonFromOleData(&data);
    UI_CHECK(pCopy != nullptr && pCopy->m_nID == kOpen, "button from the data");
    delete pCopy;
    data.Release();
    text.Release();
    pSource->InternalRelease();
    pOther->InternalRelease();
}

UI_TEST(MenuGlyphsDrawInTheirColourOnly) {
    CKivPMenuImages::CleanUp();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HBITMAP hbmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hbmp);
    dc.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
    // Drawn before any explicit Initialize: the strips load on first use.
    CKivPMenuImages::Draw(&dc, CKivPMenuImages::IdClose, CPoint(2, 2), CKivPMenuImages::ImageGray);
    CKivPMenuImages::Draw(&dc, CKivPMenuImages::IdCustomizeMoreButtonsHorz, CPoint(20, 2), CKivPMenuImages::ImageGray);
    ::GdiFlush();
    int nInk = 0;
    const DWORD* px = static_cast<const DWORD*>(pBits);
    for (int i = 0; i < 40 * 20; i++) {
        const DWORD c = px[i] & 0xFFFFFF;
        UI_CHECK(c == 0xFFFFFF || c == 0x808080, "pixel %d,%d is %06lX", i % 40, i / 40, c);
        nInk += c == 0x808080;
    }
    UI_CHECK(nInk > 10, "%d grey pixels", nInk);
    ::SelectObject(dc.GetSafeHdc(), hOld);
    ::DeleteObject(hbmp);
}

namespace {
// Counts the moves the layout makes of one window.
HWND g_hCountedWnd = nullptr;
int g_nMoves = 0;
LRESULT CALLBACK CountMoves(int nCode, WPARAM wParam, LPARAM lParam) {
    const auto* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode >= 0 && pMsg->hwnd == g_hCountedWnd && pMsg->message == WM_WINDOWPOSCHANGING) g_nMoves++;
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}
}  // namespace

// The workspace's load lays the frame out once, not after every bar; it
// loads the bars of other frames too unless asked for the frame's only.
UI_TEST(WorkspaceLoadLaysTheFrameOutOnceAndPicksItsBars) {
    StateWorkspace sw;
    BarsFixture fx;
    std::vector<std::unique_ptr<CKivPToolBar>> more;
    for (UINT nID = 0xE801; nID <= 0xE804; nID++) {
        more.push_back(fx.NewBar(kBarV1, nID));
        UI_CHECK(KivPDockControlBar(fx.pFrame, more.back().get(), CBRS_ALIGN_TOP), "bar %x docked", nID);
    }
    BarsFixture other;
    other.bar->SetDlgCtrlID(0xE810);
    fx.pFrame->RecalcLayout();
    UiPump();
    UI_CHECK(sw.ws.SaveState(nullptr, fx.pFrame), "saved");
    // How often a load moves the top dock bar: as often with every bar
    // changed as with none, the layout coming once at the end.
    g_hCountedWnd = fx.bar->GetParent()->GetSafeHwnd();
    sw.ws.m_bLoadSaveFrameBarsOnly = TRUE;
    auto countedLoad = [&sw, &fx] {
        g_nMoves = 0;
        HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, CountMoves, nullptr, ::GetCurrentThreadId());
        sw.ws.LoadState(nullptr, fx.pFrame);
        ::UnhookWindowsHookEx(hHook);
        return g_nMoves;
    };
    const int nUnchanged = countedLoad();
    // Changed after the save: a button less on every bar.
    auto dropFirst = [](CKivPToolBar* pBar) {
        pBar->RemoveButton(0);
        pBar->AdjustLayout();
    };
    dropFirst(fx.bar.get());
    for (auto& p : more) dropFirst(p.get());
    dropFirst(other.bar.get());
    const int nCount = other.bar->GetCount();
    const int nMoves = countedLoad();
    UI_CHECK(fx.bar->GetCount() == nCount + 1 && more[0]->GetCount() == nCount + 1, "the frame's bars loaded");
    UI_CHECK(other.bar->GetCount() == nCount, "another frame's bar loaded with the frame's only");
    UI_CHECK(nMoves <= nUnchanged, "the dock bar moved %d times for five changed bars, %d times for none", nMoves,
             nUnchanged);
    // Otherwise every frame's bars.
    sw.ws.m_bLoadSaveFrameBarsOnly = FALSE;
    sw.ws.LoadState(nullptr, fx.pFrame);
    UI_CHECK(other.bar->GetCount() == nCount + 1, "another frame's bar left out (%d)", other.bar->GetCount());
    for (auto& p : more) p->DestroyWindow();
}
