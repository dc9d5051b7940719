// The look operations that menus and their bars call, each where the window
// draws that part: the box of a checked menu item without picture, the
// window buttons of a maximised MDI child on the menu bar, the check column
// of the chevron's customise entries, the rarely used items of a menu, the
// combo box (frame and drop button) of a combo box button, in the command
// list and on a tool bar. A recording look
// (a real look that notes each call) shows that the window reached the
// operation in every look; pixels then show that operation's own drawing
// where no other part of the window paints the same.
#include "uiharness.h"
#include "menu_bar_frame.h"
#include "../../../tests/ui/uicore_support.h"

#include "KivPCustomizeMenuButton.h"
#include "KivPCustomizePage.h"
#include "KivPFrameWnd.h"
#include "KivPMdiChildButtons.h"
#include "KivPPopupMenuBar.h"
#include "KivPShowAllButton.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPToolbarComboBoxButton.h"
#include "KivPToolbarCustomize.h"
#include "KivPToolbarMenuButton.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

const UINT kNew = 28901, kOpen = 28902, kSave = 28903, kExit = 28904, kGrid = 28911, kRuler = 28912,
           kStatus = 28913, kCustomize = 28990;

// A look of class TLook that notes the operations of interest as windows
// call them, then draws as TLook does.
template <class TLook>
class CRecordingLook : public TLook {
public:
    std::vector<std::string> calls;
    bool Called(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }

    void OnDrawMenuImageFrame(CDC* pDC, CRect rect, BOOL bHighlighted) override {
        calls.push_back(UiFormat("OnDrawMenuImageFrame %d", bHighlighted ? 1 : 0));
        TLook::OnDrawMenuImageFrame(pDC, rect, bHighlighted);
    }
    void OnDrawMenuSystemButton(CDC* pDC, CRect rect, UINT uiCmd, UINT nStyle, BOOL bHighlight) override {
        calls.push_back(UiFormat("OnDrawMenuSystemButton %x %d", uiCmd, bHighlight ? 1 : 0));
        TLook::OnDrawMenuSystemButton(pDC, rect, uiCmd, nStyle, bHighlight);
    }
    void OnHighlightRarelyUsedMenuItems(CDC* pDC, CRect rect) override {
        calls.push_back("OnHighlightRarelyUsedMenuItems");
        TLook::OnHighlightRarelyUsedMenuItems(pDC, rect);
    }
    // Every button fills through here: the customise entries' calls, and
    // the others' by class.
    void OnFillButtonInterior(CDC* pDC, CObject* pButton, CRect rect, int nState) override {
        if (dynamic_cast<CKivPCustomizeMenuButton*>(pButton) != nullptr)
            calls.push_back(UiFormat("OnFillButtonInterior entry %d", nState));
        else if (pButton != nullptr)
            calls.push_back(UiFormat("OnFillButtonInterior %s %d", pButton->GetRuntimeClass()->m_lpszClassName, nState));
        TLook::OnFillButtonInterior(pDC, pButton, rect, nState);
    }
    void OnDrawButtonBorder(CDC* pDC, CObject* pButton, CRect rect, int nState) override {
        if (dynamic_cast<CKivPCustomizeMenuButton*>(pButton) != nullptr)
            calls.push_back(UiFormat("OnDrawButtonBorder entry %d", nState));
        TLook::OnDrawButtonBorder(pDC, pButton, rect, nState);
    }
    // A combo box's frame and drop button, through the visual style (1: it
    // drew them) or the look's own drawing.
    BOOL OnDrawComboBorderThemed(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                                 CWnd* pControl) override {
        const BOOL bDrawn = TLook::OnDrawComboBorderThemed(pDC, rect, bDisabled, bIsDropped, bIsHighlighted, pControl);
        calls.push_back(UiFormat("OnDrawComboBorderThemed %d", bDrawn ? 1 : 0));
        return bDrawn;
    }
    BOOL OnDrawComboDropButtonThemed(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                                     CWnd* pControl) override {
        const BOOL bDrawn =
            TLook::OnDrawComboDropButtonThemed(pDC, rect, bDisabled, bIsDropped, bIsHighlighted, pControl);
        calls.push_back(UiFormat("OnDrawComboDropButtonThemed %d", bDrawn ? 1 : 0));
        return bDrawn;
    }
    void OnDrawComboBorder(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                           CWnd* pControl) override {
        calls.push_back("OnDrawComboBorder");
        TLook::OnDrawComboBorder(pDC, rect, bDisabled, bIsDropped, bIsHighlighted, pControl);
    }
    void OnDrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                               CWnd* pControl) override {
        calls.push_back("OnDrawComboDropButton");
        TLook::OnDrawComboDropButton(pDC, rect, bDisabled, bIsDropped, bIsHighlighted, pControl);
    }
};

using Kind = MenuLookKind;
const Kind Classic = LookClassic, XP = LookXP, Office2003 = Look2003;

// The recording look of a kind as the current look for as long as the
// object lives; the classic look of the library afterwards.
struct RecordingLookScope {
    MenuLookColours colours;
    CKivPVisualManager* pLook = nullptr;
    std::function<bool(const std::string&)> called;
    std::function<void()> clear;

    template <class TLook>
    void Make() {
        auto* p = new CRecordingLook<TLook>;  // none is current: it becomes the look
        pLook = p;
        called = [p](const std::string& s) { return p->Called(s); };
        clear = [p] { p->calls.clear(); };
    }
    explicit RecordingLookScope(Kind kind) {
        CKivPVisualManager::SelectVisualTheme(nullptr);
        if (kind == Classic) Make<CKivPVisualManager>();
        else if (kind == XP) Make<CKivPVisualManagerXP>();
        else Make<CKivPVisualManager2003>();
        pLook->OnUpdateSystemColors();
        UI_CHECK(CKivPVisualManager::GetInstance() == pLook, "%s: the recording look is current", MenuLookName(kind));
    }
    ~RecordingLookScope() {
        CKivPVisualManager::SelectVisualTheme(nullptr);  // not the library's: left for us to delete
        delete pLook;
    }
};

// "&File" {New, Open, Save, -, Exit} and "&View" {Grid (checked, no
// picture), Ruler, Status Bar}.
HMENU BuildMenu() {
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, kNew, "&New");
    ::AppendMenuA(hFile, MF_STRING, kOpen, "&Open");
    ::AppendMenuA(hFile, MF_STRING, kSave, "&Save");
    ::AppendMenuA(hFile, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hFile, MF_STRING, kExit, "E&xit");
    HMENU hView = ::CreatePopupMenu();
    ::AppendMenuA(hView, MF_STRING | MF_CHECKED, kGrid, "&Grid");
    ::AppendMenuA(hView, MF_STRING, kRuler, "&Ruler");
    ::AppendMenuA(hView, MF_STRING, kStatus, "&Status Bar");
    HMENU hMain = ::CreateMenu();
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File");
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hView), "&View");
    return hMain;
}

// A frame of class TFrame that shows Grid checked.
template <class TFrame>
class CGridFrame : public TFrame {
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (nID == kGrid && nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && pExtra != nullptr) {
            static_cast<CCmdUI*>(pExtra)->SetCheck(1);
            return TRUE;
        }
        return TFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// A frame (MDI or not) with that menu on a docked menu bar; its items stay
// enabled without handlers.
template <class TFrame>
struct MenuFrame : MenuBarFrame<CGridFrame<TFrame>> {
    using MenuBarFrame<CGridFrame<TFrame>>::pFrame;
    using MenuBarFrame<CGridFrame<TFrame>>::menuBar;

    MenuFrame() : MenuBarFrame<CGridFrame<TFrame>>(BuildMenu(), "looks") { pFrame->m_bAutoMenuEnable = FALSE; }
    static void CloseMenus() { MenuBarFrame<CGridFrame<TFrame>>::CloseAll(); }
    // A title's menu, opened by a click on the title.
    CKivPPopupMenu* Open(int iTitle) {
        auto* pTitle = static_cast<CKivPToolbarMenuButton*>(menuBar.GetButton(iTitle));
        CRect rect = pTitle->Rect();
        menuBar.ClientToScreen(&rect);
        UI_CHECK(UiXdoClick(rect.CenterPoint()), "click on the title");
        UiPumpUntil([pTitle] { return pTitle->GetPopupMenu() != nullptr; }, 3000);
        CKivPPopupMenu* pPopup = pTitle->GetPopupMenu();
        if (pPopup != nullptr) UiPumpUntil([pPopup] { return pPopup->IsWindowVisible() != FALSE; }, 3000);
        return pPopup;
    }
};

// The pointer onto the middle of a rectangle of a window's client area,
// until the window has it as hot (pHot: its hot item now, iHot: the one
// wanted). A menu takes the first move it sees for the pointer that was
// there when it opened, and the window system may hand two quick moves
// over as one: the pointer goes on moving by a pixel until the item is hot.
bool PointerTo(CWnd* pWnd, CRect rect, const std::function<int()>& pHot = nullptr, int iHot = -1) {
    pWnd->ClientToScreen(&rect);
    const CPoint pt = rect.CenterPoint();
    for (int i = 0; i < 10; i++) {
        UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld", pt.x - (i % 2), pt.y)), "pointer");
        if (!pHot) return true;
        if (UiPumpUntil([&] { return pHot() == iHot; }, 300)) return true;
    }
    return false;
}
// The menu bar's painting as the screen shows it.
UiCapture Shot(CWnd* pWnd, const std::string& name) {
    pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    UiPump();
    UiCapture shot(pWnd->m_hWnd);
    shot.SavePng(name.c_str());
    return shot;
}

// What each case drives and checks, in one look.
struct SlotCase {
    const char* slot;
    const char* window;
    std::function<void(Kind, RecordingLookScope&)> run;
};

// A checked menu item without picture: the look draws its box, hot or not.
void CheckedItemWithoutPicture(Kind kind, RecordingLookScope& look) {
    MenuFrame<CFrameWnd> fx;
    CKivPPopupMenu* pPopup = fx.Open(1);
    UI_CHECK(pPopup != nullptr, "View open");
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    const int iGrid = pBar->CommandToIndex(kGrid);
    UI_CHECK(iGrid >= 0 && (pBar->GetButton(iGrid)->m_nStyle & TBBS_CHECKED_BIT), "Grid checked");
    // Off the items first: the box of a row that is not hot.
    PointerTo(fx.pFrame, CRect(300, 300, 301, 301));
    pBar->SetHot(-1);
    look.clear();
    UiCapture shot = Shot(pBar, UiFormat("look_slots_checked_item_%s", MenuLookName(kind)));
    UI_CHECK(look.called("OnDrawMenuImageFrame 0"), "%s: the box of the checked item", MenuLookName(kind));
    CKivPToolbarMenuButton* pGrid = static_cast<CKivPToolbarMenuButton*>(pBar->GetButton(iGrid));
    CRect rectImage;
    pGrid->GetImageRect(rectImage);
    rectImage.InflateRect(1, -1);
    const CKivPSystemData& g = KivGlobalData();
    if (kind == Classic) {
        // The classic box frames a 3-pixel strip at its left: the top row
        // right of the strip keeps the box's light fill.
        UI_CHECK(shot.Pixel(rectImage.left, rectImage.top + 4) == g.buttonShadowColor, "classic strip's left %06lx",
                 shot.Pixel(rectImage.left, rectImage.top + 4));
        UI_CHECK(shot.Pixel(rectImage.left + 2, rectImage.top + 4) == g.buttonHighlightColor,
                 "classic strip's right %06lx", shot.Pixel(rectImage.left + 2, rectImage.top + 4));
        UI_CHECK(shot.Pixel(rectImage.left + 6, rectImage.top) == g.buttonHighlightColor,
                 "classic: no frame along the box's top %06lx", shot.Pixel(rectImage.left + 6, rectImage.top));
    } else {
        auto* pXP = static_cast<CKivPVisualManagerXP*>(look.pLook);
        UI_CHECK(shot.Pixel(rectImage.left, rectImage.CenterPoint().y) == pXP->highlightBorderColor,
                 "%s: box frame %06lx", MenuLookName(kind), shot.Pixel(rectImage.left, rectImage.CenterPoint().y));
        if (kind == XP)
            UI_CHECK(shot.Pixel(rectImage.left + 2, rectImage.top + 2) == pXP->checkedColor, "xp box %06lx",
                     shot.Pixel(rectImage.left + 2, rectImage.top + 2));
    }
    // The pointer on the item: the hot row's box.
    look.clear();
    UI_CHECK(PointerTo(pBar, pGrid->Rect(), [pBar] { return pBar->GetHotIndex(); }, iGrid), "%s: Grid hot (%d)",
             MenuLookName(kind), pBar->GetHotIndex());
    Shot(pBar, UiFormat("look_slots_checked_item_hot_%s", MenuLookName(kind)));
    UI_CHECK(look.called("OnDrawMenuImageFrame 1"), "%s: the box of the hot checked item", MenuLookName(kind));
}

// Checked rows lie on their menu's background like the others: a checked
// item adds only its box, whether it is rarely used (on the shading the
// menu laid under the run) or not.
void CheckedRows(Kind kind, RecordingLookScope& look) {
    auto textPart = [](const UiCapture& shot, CKivPToolbarButton* pItem) {
        const CRect r = pItem->Rect();
        return shot.Pixel(r.right - 8, r.CenterPoint().y);
    };
    const CKivPSystemData& g = KivGlobalData();
    auto* pXP = kind == Classic ? nullptr : static_cast<CKivPVisualManagerXP*>(look.pLook);
    const COLORREF face = kind == Classic ? g.barFaceColor : pXP->menuFaceColor;
    {
        // Everything used: Grid checked beside Ruler, neither shaded.
        MenuFrame<CFrameWnd> fx;
        CKivPPopupMenu* pPopup = fx.Open(1);
        UI_CHECK(pPopup != nullptr, "View open");
        CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
        PointerTo(fx.pFrame, CRect(300, 300, 301, 301));
        pBar->SetHot(-1);
        UiCapture shot = Shot(pBar, UiFormat("look_slots_checked_row_%s", MenuLookName(kind)));
        CKivPToolbarButton* pGrid = pBar->GetButton(pBar->CommandToIndex(kGrid));
        CKivPToolbarButton* pRuler = pBar->GetButton(pBar->CommandToIndex(kRuler));
        UI_CHECK(textPart(shot, pGrid) == face && textPart(shot, pRuler) == face, "%s: checked row %06lx, plain %06lx",
                 MenuLookName(kind), textPart(shot, pGrid), textPart(shot, pRuler));
    }
    // Grid and Ruler rarely used: after the expansion they make one run.
    PersonalisedMenus personalised({kNew, kOpen, kSave, kExit, kStatus});
    MenuFrame<CFrameWnd> fx;
    CKivPPopupMenu* pPopup = fx.Open(1);
    UI_CHECK(pPopup != nullptr, "View open");
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    UI_CHECK(pBar->CommandToIndex(kGrid) < 0, "%s: Grid hidden", MenuLookName(kind));
    pPopup->ShowAllCommands();
    UiPump();
    const int iGrid = pBar->CommandToIndex(kGrid), iRuler = pBar->CommandToIndex(kRuler);
    UI_CHECK(iGrid >= 0 && iRuler == iGrid + 1, "%s: expanded", MenuLookName(kind));
    CKivPToolbarButton* pGrid = pBar->GetButton(iGrid);
    CKivPToolbarButton* pRuler = pBar->GetButton(iRuler);
    UI_CHECK(pBar->IsRarelyUsedItem(pGrid) && pBar->IsRarelyUsedItem(pRuler) && (pGrid->m_nStyle & TBBS_CHECKED_BIT),
             "%s: Grid checked and rarely used", MenuLookName(kind));
    PointerTo(fx.pFrame, CRect(300, 300, 301, 301));
    pBar->SetHot(-1);
    look.clear();
    UiCapture shot = Shot(pBar, UiFormat("look_slots_checked_rarely_used_%s", MenuLookName(kind)));
    UI_CHECK(look.called("OnHighlightRarelyUsedMenuItems") && look.called("OnDrawMenuImageFrame 0"),
             "%s: the run and the box", MenuLookName(kind));
    const COLORREF gridText = textPart(shot, pGrid), rulerText = textPart(shot, pRuler);
    UI_CHECK(gridText == rulerText, "%s: the checked row keeps the run's shading %06lx, %06lx", MenuLookName(kind),
             gridText, rulerText);
    if (kind == Classic) {
        // The classic run is lighter than the face across the row and
        // framed: shadow along its top.
        UI_CHECK(ColourSum(gridText) > ColourSum(face), "classic: the run %06lx", gridText);
        UI_CHECK(shot.Pixel(pGrid->Rect().right - 8, pGrid->Rect().top) == g.buttonShadowColor, "classic run top %06lx",
                 shot.Pixel(pGrid->Rect().right - 8, pGrid->Rect().top));
    } else {
        // The flat looks shade only the picture column, left of the box as
        // in the plain row; the box keeps its checked tone and frame.
        const COLORREF gridStrip = shot.Pixel(pGrid->Rect().left + 1, pGrid->Rect().CenterPoint().y);
        const COLORREF rulerStrip = shot.Pixel(pRuler->Rect().left + 1, pRuler->Rect().CenterPoint().y);
        UI_CHECK(gridStrip == rulerStrip, "%s: the checked row's strip %06lx, %06lx", MenuLookName(kind), gridStrip,
                 rulerStrip);
        UI_CHECK(gridText == face && ColourSum(gridStrip) < ColourSum(face), "%s: text part %06lx, strip %06lx",
                 MenuLookName(kind), gridText, gridStrip);
        CRect rectBox;
        static_cast<CKivPToolbarMenuButton*>(pGrid)->GetImageRect(rectBox);
        rectBox.InflateRect(1, -1);
        UI_CHECK(shot.Pixel(rectBox.left, rectBox.CenterPoint().y) == pXP->highlightBorderColor, "%s: box frame %06lx",
                 MenuLookName(kind), shot.Pixel(rectBox.left, rectBox.CenterPoint().y));
        if (kind == XP)
            UI_CHECK(shot.Pixel(rectBox.left + 2, rectBox.top + 2) == pXP->checkedColor, "xp box %06lx",
                     shot.Pixel(rectBox.left + 2, rectBox.top + 2));
    }
}

// The window buttons of a maximised MDI child on the menu bar, hot under
// the pointer.
void ChildWindowButtons(Kind kind, RecordingLookScope& look) {
    MenuFrame<CMDIFrameWnd> fx;
    auto* pChild = new CMDIChildWnd;
    UI_CHECK(pChild->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                            fx.pFrame),
             "child");
    fx.pFrame->MDIMaximize(pChild);
    UiPump();
    fx.menuBar.SyncMaximizeMode();
    UI_CHECK(fx.menuBar.IsMaximizeMode(), "maximise mode");
    int iClose = -1;
    for (int i = 0; i < fx.menuBar.GetCount(); i++) {
        auto* p = DYNAMIC_DOWNCAST(CKivPToolbarMenuButtonsButton, static_cast<CObject*>(fx.menuBar.GetButton(i)));
        if (p != nullptr && p->m_uiSystemCommand == SC_CLOSE) iClose = i;
    }
    UI_CHECK(iClose >= 0, "close button");
    look.clear();
    Shot(&fx.menuBar, UiFormat("look_slots_child_buttons_%s", MenuLookName(kind)));
    UI_CHECK(look.called("OnDrawMenuSystemButton f060 0") && look.called("OnDrawMenuSystemButton f120 0") &&
                 look.called("OnDrawMenuSystemButton f020 0"),
             "%s: the three window buttons", MenuLookName(kind));

    const CRect rectClose = fx.menuBar.GetButton(iClose)->Rect();
    look.clear();
    CKivPMenuBar* pMenuBar = &fx.menuBar;
    UI_CHECK(PointerTo(pMenuBar, rectClose, [pMenuBar] { return pMenuBar->GetHotIndex(); }, iClose),
             "%s: close hot (%d)", MenuLookName(kind), fx.menuBar.GetHotIndex());
    UiCapture shot = Shot(&fx.menuBar, UiFormat("look_slots_child_close_hot_%s", MenuLookName(kind)));
    UI_CHECK(look.called("OnDrawMenuSystemButton f060 1"), "%s: close drawn hot", MenuLookName(kind));
    const COLORREF corner = shot.Pixel(rectClose.left + 1, rectClose.top + 1);
    if (kind == XP) {
        // The flat looks fill a hot window button and frame it.
        auto* pXP = static_cast<CKivPVisualManagerXP*>(look.pLook);
        UI_CHECK(shot.Pixel(rectClose.left, rectClose.CenterPoint().y) == pXP->highlightBorderColor,
                 "xp hot frame %06lx", shot.Pixel(rectClose.left, rectClose.CenterPoint().y));
        UI_CHECK(corner == pXP->highlightColor, "xp hot fill %06lx", corner);
    } else if (kind == Classic) {
        // The system's caption button: a raised face with the black cross.
        int nBlack = 0;
        for (int x = rectClose.left; x < rectClose.right; x++)
            for (int yy = rectClose.top; yy < rectClose.bottom; yy++) nBlack += shot.Pixel(x, yy) == RGB(0, 0, 0);
        UI_CHECK(nBlack > 4 && corner != shot.Pixel(rectClose.left - 3, rectClose.CenterPoint().y),
                 "classic close button: %d black pixels, corner %06lx", nBlack, corner);
    }
    UI_CHECK(::IsWindow(pChild->m_hWnd), "child kept");
}

// The chevron's "Add or Remove Buttons" entries of a bar: the check column
// of a button on the bar is a checked, pressed-looking box.
void CustomiseEntries(Kind kind, RecordingLookScope& look) {
    MenuFrame<CFrameWnd> fx;
    CKivPToolBar bar;
    UI_CHECK(bar.Create(fx.pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28950), "bar");
    UINT id = 28960;
    for (const char* t : {"A", "B", "C"}) {
        CKivPToolbarButton button(id++, -1, t);
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        bar.InsertButton(button);
    }
    bar.SetWindowText("Format");
    bar.EnableCustomizeButton(TRUE, kCustomize, "&Customize...");
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(fx.pFrame, &bar, CBRS_ALIGN_TOP), "bar docked");
    fx.pFrame->RecalcLayout();
    UiPump();
    auto* pChevron = static_cast<CCustomizeButton*>(bar.GetChevron());
    CRect rectChevron = pChevron->Rect();
    bar.ClientToScreen(&rectChevron);
    UI_CHECK(UiXdoClick(rectChevron.CenterPoint()), "click on the chevron");
    UiPumpUntil([pChevron] { return pChevron->GetPopupMenu() != nullptr; }, 3000);
    CKivPPopupMenu* pPopup = pChevron->GetPopupMenu();
    UI_CHECK(pPopup != nullptr, "chevron's menu");
    CKivPPopupMenuBar* pMenuBar = pPopup->GetMenuBar();
    auto* pAddRemove = static_cast<CKivPToolbarMenuButton*>(pMenuBar->GetButton(pMenuBar->GetCount() - 2));
    UI_CHECK(std::string(pAddRemove->m_strText) == "&Add or Remove Buttons", "%s", (LPCSTR)pAddRemove->m_strText);
    pMenuBar->SetHighlighted(pMenuBar->GetCount() - 2);
    UI_CHECK(pAddRemove->OpenPopupMenu(pMenuBar), "bars submenu");
    CKivPPopupMenu* pBars = pAddRemove->GetPopupMenu();
    auto* pFormat = static_cast<CKivPToolbarMenuButton*>(pBars->GetMenuItem(0));
    pBars->GetMenuBar()->SetHighlighted(0);
    UI_CHECK(pFormat->OpenPopupMenu(pBars->GetMenuBar()), "Format's entries");
    CKivPPopupMenu* pEntries = pFormat->GetPopupMenu();
    CKivPPopupMenuBar* pEntryBar = pEntries->GetMenuBar();
    UiPumpUntil([pEntries] { return pEntries->IsWindowVisible() != FALSE; }, 3000);
    auto* pB = DYNAMIC_DOWNCAST(CKivPCustomizeMenuButton, static_cast<CObject*>(pEntryBar->GetButton(1)));
    UI_CHECK(pB != nullptr && pB->m_bIsButtonVisible, "B on the bar");

    look.clear();
    UiCapture shot = Shot(pEntryBar, UiFormat("look_slots_customise_entries_%s", MenuLookName(kind)));
    UI_CHECK(look.called("OnFillButtonInterior entry 1") && look.called("OnDrawButtonBorder entry 1"),
             "%s: the check column's box", MenuLookName(kind));
    const CRect rect = pB->Rect();
    const int y = rect.CenterPoint().y;
    const COLORREF edge = shot.Pixel(rect.left, y), inside = shot.Pixel(rect.left + 2, rect.top + 3);
    const CKivPSystemData& g = KivGlobalData();
    if (kind == Classic) {
        // Sunk: shadow at the left; inside the light dither, lighter than
        // the face around the column.
        UI_CHECK(edge == g.barShadowColor, "classic column edge %06lx", edge);
        UI_CHECK(ColourSum(inside) > ColourSum(g.barFaceColor) && inside != g.buttonHighlightColor, "classic column fill %06lx",
                 inside);
    } else {
        auto* pXP = static_cast<CKivPVisualManagerXP*>(look.pLook);
        UI_CHECK(edge == pXP->highlightBorderColor, "%s column edge %06lx", MenuLookName(kind), edge);
        if (kind == XP) UI_CHECK(inside == pXP->checkedColor, "xp column fill %06lx", inside);
        // The text part keeps the menu's face.
        UI_CHECK(shot.Pixel(rect.right - 6, y) == shot.Pixel(rect.right - 6, pEntryBar->GetButton(0)->Rect().top + 2),
                 "%s: text part", MenuLookName(kind));
    }
    // B taken off the bar: no box any more.
    pEntryBar->OnSendCommand(pB);
    UiPump();
    UI_CHECK(!pB->m_bIsButtonVisible, "B off the bar");
    PointerTo(fx.pFrame, CRect(300, 300, 301, 301));
    pEntryBar->SetHot(-1);
    UiCapture off = Shot(pEntryBar, UiFormat("look_slots_customise_entry_off_%s", MenuLookName(kind)));
    UI_CHECK(off.Pixel(rect.left, y) != edge, "%s: no box for a button off the bar %06lx", MenuLookName(kind),
             off.Pixel(rect.left, y));
    fx.CloseMenus();
    bar.DestroyWindow();
}

// A checked menu button on a tool bar, not under the pointer: its face is
// the look's checked one (the button border alone was drawn before).
void CheckedMenuButtonOnABar(Kind kind, RecordingLookScope& look) {
    MenuFrame<CFrameWnd> fx;
    CKivPToolBar bar;
    UI_CHECK(bar.Create(fx.pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28951), "bar");
    HMENU hGridMenu = ::CreatePopupMenu();
    ::AppendMenuA(hGridMenu, MF_STRING, kRuler, "&Ruler");
    CKivPToolbarMenuButton button(kGrid, hGridMenu, -1, "Grid");
    ::DestroyMenu(hGridMenu);
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    button.m_bDrawDownArrow = TRUE;
    const int i = bar.InsertButton(button);
    UI_CHECK(i >= 0, "menu button");
    bar.SetButtonStyle(i, bar.GetButtonStyle(i) | TBBS_CHECKED);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(fx.pFrame, &bar, CBRS_ALIGN_TOP), "bar docked");
    fx.pFrame->RecalcLayout();
    PointerTo(fx.pFrame, CRect(300, 300, 301, 301));
    UiPump();
    UI_CHECK(bar.GetButtonStyle(i) & TBBS_CHECKED, "%s: checked", MenuLookName(kind));
    look.clear();
    UiCapture shot = Shot(&bar, UiFormat("look_slots_checked_menu_button_%s", MenuLookName(kind)));
    UI_CHECK(look.called("OnFillButtonInterior CKivPToolbarMenuButton 1"), "%s: the checked face", MenuLookName(kind));
    const CRect rect = bar.GetButton(i)->Rect();
    if (kind == XP) {
        auto* pXP = static_cast<CKivPVisualManagerXP*>(look.pLook);
        UI_CHECK(shot.Pixel(rect.left + 2, rect.top + 2) == pXP->checkedColor, "xp checked face %06lx",
                 shot.Pixel(rect.left + 2, rect.top + 2));
        UI_CHECK(shot.Pixel(rect.left, rect.CenterPoint().y) == pXP->highlightBorderColor, "xp frame %06lx",
                 shot.Pixel(rect.left, rect.CenterPoint().y));
    }
    bar.DestroyWindow();
}

// Menus that hide rarely used items: after the expansion the run of them
// gets the look's highlight.
void RarelyUsedItems(Kind kind, RecordingLookScope& look) {
    PersonalisedMenus personalised({kNew, kOpen});
    // Only the click expands the menu: resting on the show-all item would
    // expand it too, and the click could then land on an item.
    struct NoDelay {
        BOOL bWas = CKivPToolBar::m_bShowAllMenusDelay;
        NoDelay() { CKivPToolBar::m_bShowAllMenusDelay = FALSE; }
        ~NoDelay() { CKivPToolBar::m_bShowAllMenusDelay = bWas; }
    } noDelay;
    MenuFrame<CFrameWnd> fx;
    CKivPPopupMenu* pPopup = fx.Open(0);
    UI_CHECK(pPopup != nullptr, "File open");
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    UI_CHECK(pBar->CommandToIndex(kSave) < 0, "%s: Save hidden", MenuLookName(kind));
    look.clear();
    Shot(pBar, UiFormat("look_slots_rarely_hidden_%s", MenuLookName(kind)));
    UI_CHECK(!look.called("OnHighlightRarelyUsedMenuItems"), "%s: nothing rarely used shown yet", MenuLookName(kind));
    // A click on the show-all item expands the menu.
    CKivPToolbarButton* pShowAll = pBar->GetButton(pBar->GetCount() - 1);
    UI_CHECK(pShowAll->IsKindOf(RUNTIME_CLASS(CKivPShowAllButton)), "show-all last");
    CRect rectShowAll = pShowAll->Rect();
    pBar->ClientToScreen(&rectShowAll);
    const HWND hPopup = pPopup->m_hWnd;
    UI_CHECK(UiXdoClick(rectShowAll.CenterPoint()), "click on show-all");
    UiPumpUntil([&] { return !::IsWindow(hPopup) || pBar->CommandToIndex(kSave) >= 0; }, 3000);
    UI_CHECK(::IsWindow(hPopup), "%s: the menu stays open", MenuLookName(kind));
    UI_CHECK(pBar->CommandToIndex(kSave) >= 0, "%s: expanded (%d items, show-all at %ld,%ld)", MenuLookName(kind),
             pBar->GetCount(), rectShowAll.CenterPoint().x, rectShowAll.CenterPoint().y);
    look.clear();
    Shot(pBar, UiFormat("look_slots_rarely_shown_%s", MenuLookName(kind)));
    UI_CHECK(look.called("OnHighlightRarelyUsedMenuItems"), "%s: the run highlighted", MenuLookName(kind));
}

// A visual style for combo boxes in the 2003 look for as long as the object
// lives: the system's when it offers one, else a stand-in that paints the
// drop button in one colour (the look only needs a "WINDOW" and a
// "COMBOBOX" theme and the visual-styles library's background drawing).
class ComboStyleScope {
public:
    explicit ComboStyleScope(CKivPVisualManager2003* p) : m_p(p) {
        if (m_p == nullptr) return;
        if (m_p->themes[CKivPThemeLibrary::ComboBox] != nullptr && m_p->themes[CKivPThemeLibrary::Window] != nullptr &&
            m_p->pfnDrawThemeBackground != nullptr)
            return;
        std::printf("note: no visual style for combo boxes here; a stand-in paints them\n");
        m_bStandIn = true;
        m_hCombo = m_p->themes[CKivPThemeLibrary::ComboBox];
        m_hWindow = m_p->themes[CKivPThemeLibrary::Window];
        m_pfnDraw = m_p->pfnDrawThemeBackground;
        m_p->themes[CKivPThemeLibrary::ComboBox] = StandInTheme();
        m_p->themes[CKivPThemeLibrary::Window] = StandInTheme();
        m_p->pfnDrawThemeBackground = StandInBackground;
    }
    ~ComboStyleScope() {
        if (!m_bStandIn) return;
        m_p->themes[CKivPThemeLibrary::ComboBox] = m_hCombo;
        m_p->themes[CKivPThemeLibrary::Window] = m_hWindow;
        m_p->pfnDrawThemeBackground = m_pfnDraw;
    }
    ComboStyleScope(const ComboStyleScope&) = delete;
    ComboStyleScope& operator=(const ComboStyleScope&) = delete;

private:
    static HTHEME StandInTheme() {
        static int theme;
        return reinterpret_cast<HTHEME>(&theme);
    }
    static HRESULT WINAPI StandInBackground(HTHEME, HDC hDC, int, int, const RECT* pRect, const RECT*) {
        const HBRUSH hBrush = ::CreateSolidBrush(RGB(0x2A, 0x9D, 0x5C));
        ::FillRect(hDC, pRect, hBrush);
        ::DeleteObject(hBrush);
        return S_OK;
    }
    CKivPVisualManager2003* m_p;
    bool m_bStandIn = false;
    HTHEME m_hCombo = nullptr, m_hWindow = nullptr;
    CKivPThemeLibrary::DrawThemeBackgroundFn m_pfnDraw = nullptr;
};

int FindListed(CListBox& list, const char* text) {
    for (int i = 0; i < list.GetCount(); i++) {
        CString s;
        list.GetText(i, s);
        if (s == text) return i;
    }
    return -1;
}

// The customisation sheet's command list shows a combo box button's entry
// with a small combo box right of its text, drawn as one the mouse is over:
// in the 2003 look its frame and drop button are the visual style's, in the
// other looks the look's own.
void ComboBoxEntry(Kind kind, RecordingLookScope& look) {
    const UINT kFont = 28905;
    const int cxButton = 150;
    auto* p2003 = dynamic_cast<CKivPVisualManager2003*>(look.pLook);
    ComboStyleScope style(p2003);
    auto* pFrame = new CKivPFrameWnd;
    UI_CHECK(pFrame->Create(nullptr, "command list", WS_OVERLAPPEDWINDOW, CRect(40, 40, 700, 500)), "frame");
    pFrame->ShowWindow(SW_SHOWNORMAL);
    auto* pSheet = new CKivPToolbarCustomize(pFrame);
    CKivPToolbarComboBoxButton combo(kFont, -1, CBS_DROPDOWN, cxButton);
    combo.m_strText = "Font";
    pSheet->AddButton("Boxes", combo);
    UI_CHECK(pSheet->Create(), "sheet");
    UiPump();
    CKivPCustomizePage* pPage = pSheet->GetCommandsPage();
    const int iCategory = FindListed(pPage->Categories(), "Boxes");
    UI_CHECK(iCategory >= 0, "no category Boxes");
    pPage->SelectCategory(iCategory);
    CListBox& list = pPage->Commands();
    list.SetCurSel(-1);
    const int iCombo = FindListed(list, "Font");
    UI_CHECK(iCombo >= 0, "Font listed");
    CRect rectRow;
    list.GetItemRect(iCombo, &rectRow);

    look.clear();
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UiPump();
    UiCapture shot(list.m_hWnd);
    shot.SavePng(UiFormat("look_slots_combo_entry_%s", MenuLookName(kind)).c_str());
    const bool bStyled = kind == Office2003;
    UI_CHECK(look.called(UiFormat("OnDrawComboBorderThemed %d", bStyled ? 1 : 0)) &&
                 look.called(UiFormat("OnDrawComboDropButtonThemed %d", bStyled ? 1 : 0)),
             "%s: the visual style asked for the combo", MenuLookName(kind));
    UI_CHECK(look.called("OnDrawComboBorder") != bStyled && look.called("OnDrawComboDropButton") != bStyled,
             "%s: the look's own combo drawn only without the style", MenuLookName(kind));

    // The mock combo's place: right of the text (image column, 10 pixels,
    // text, 5 pixels), its drop button at the right end.
    CClientDC dc(&list);
    CFont* pOldFont = dc.SelectObject(list.GetFont());
    const int nText = CKivPToolBar::GetMenuImageSize().cx + 6 + 10 + dc.GetTextExtent("Font").cx;
    dc.SelectObject(pOldFont);
    const int nWidth = std::min(cxButton, rectRow.Width()) - nText - 5;
    UI_CHECK(nWidth >= 10, "room for the combo %d", nWidth);
    const CRect rectCombo(rectRow.right - nWidth, rectRow.top + 1, rectRow.right, rectRow.bottom - 1);
    CRect rectDrop = rectCombo;
    rectDrop.left = rectDrop.right - 2 * ::GetSystemMetrics(SM_CXHSCROLL);
    rectDrop.DeflateRect(2, 2);
    const CKivPSystemData& g = KivGlobalData();
    const int yMid = rectDrop.CenterPoint().y;
    if (kind == Classic) {
        // A face-coloured button framed in highlight, in a frame sunk in
        // shadow.
        UI_CHECK(shot.Pixel(rectDrop.left, yMid) == g.buttonHighlightColor, "classic drop button's frame %06lx",
                 shot.Pixel(rectDrop.left, yMid));
        UI_CHECK(shot.Pixel(rectDrop.left + 2, rectDrop.top + 2) == g.buttonFaceColor, "classic drop button %06lx",
                 shot.Pixel(rectDrop.left + 2, rectDrop.top + 2));
        UI_CHECK(shot.Pixel(rectCombo.left, yMid) == g.buttonShadowColor, "classic frame %06lx",
                 shot.Pixel(rectCombo.left, yMid));
    } else if (kind == XP) {
        // Hot: the highlight with its border line at the left, and the
        // frame in the highlight border one pixel inside.
        auto* pXP = static_cast<CKivPVisualManagerXP*>(look.pLook);
        UI_CHECK(shot.Pixel(rectDrop.left, yMid) == pXP->highlightBorderColor, "xp drop button's line %06lx",
                 shot.Pixel(rectDrop.left, yMid));
        UI_CHECK(shot.Pixel(rectDrop.left + 2, rectDrop.top + 2) == pXP->highlightColor, "xp drop button %06lx",
                 shot.Pixel(rectDrop.left + 2, rectDrop.top + 2));
        UI_CHECK(shot.Pixel(rectCombo.left + 1, yMid) == pXP->highlightBorderColor, "xp frame %06lx",
                 shot.Pixel(rectCombo.left + 1, yMid));
    } else {
        // The style's drop button, as it paints one of that size on the
        // combo's window colour, and not the look's own gradient button.
        const CRect rect(CPoint(0, 0), rectDrop.Size());
        UiCoreCanvas styled(rect.Width(), rect.Height(), g.windowColor);
        UiCoreCanvas own(rect.Width(), rect.Height(), g.windowColor);
        UI_CHECK(p2003->OnDrawComboDropButtonThemed(styled.Dc(), rect, FALSE, FALSE, TRUE, nullptr), "styled");
        p2003->OnDrawComboDropButton(own.Dc(), rect, FALSE, FALSE, TRUE, nullptr);
        int nDiffer = 0, nStyled = 0;
        for (int y = 0; y < rect.Height(); y++)
            for (int x = 0; x < rect.Width(); x++) {
                nDiffer += styled.Pixel(x, y) != own.Pixel(x, y);
                nStyled += shot.Pixel(rectDrop.left + x, rectDrop.top + y) == styled.Pixel(x, y);
            }
        const int nAll = rect.Width() * rect.Height();
        UI_CHECK(nDiffer * 4 >= nAll, "2003: the style's button differs from the look's in %d of %d pixels", nDiffer,
                 nAll);
        UI_CHECK(nStyled * 10 >= nAll * 9, "2003: %d of the %d pixels of the style's drop button shown", nStyled, nAll);
        // The style's frame of a combo the mouse is over: the selection
        // colour one pixel inside.
        UI_CHECK(shot.Pixel(rectCombo.left + 1, yMid) == g.highlightColor, "2003 frame %06lx",
                 shot.Pixel(rectCombo.left + 1, yMid));
    }
    pSheet->SendMessage(WM_COMMAND, IDCANCEL);
    UiPump();
    if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
    UiPump();
}

// How many of the look's pixels (those of a canvas that the look drew on
// over a marker colour) the screen shows at rectScreen.
struct Seen {
    int nDrawn = 0, nShown = 0;
};
Seen LookPixelsOnScreen(const UiCapture& screen, const CRect& rectScreen,
                        const std::function<void(CDC*, const CRect&)>& draw) {
    const COLORREF crMarker = RGB(0xFE, 0x01, 0xFD);
    const CRect rect(CPoint(0, 0), rectScreen.Size());
    UiCoreCanvas canvas(rect.Width(), rect.Height(), crMarker);
    draw(canvas.Dc(), rect);
    Seen seen;
    for (int y = 0; y < rect.Height(); y++)
        for (int x = 0; x < rect.Width(); x++) {
            const COLORREF cr = canvas.Pixel(x, y);
            if (cr == crMarker) continue;
            seen.nDrawn++;
            seen.nShown += screen.Pixel(rectScreen.left + x, rectScreen.top + y) == cr;
        }
    return seen;
}

// Combo box buttons on a tool bar (an editable one and a drop-down list):
// with the flat look the user sees the box the button draws through the
// look (its drop button, the frame while the pointer is over it) and not
// the system's combo box, and a click on the drawn drop button still drops
// the list, a click in the list takes its item.
void ComboBoxesOnABar(Kind kind, RecordingLookScope& look) {
    const char* name = MenuLookName(kind);
    auto* p2003 = dynamic_cast<CKivPVisualManager2003*>(look.pLook);
    ComboStyleScope style(p2003);
    UI_CHECK(CKivPToolbarComboBoxButton::FlatLook, "the flat look is the default");
    MenuFrame<CFrameWnd> fx;
    CKivPToolBar bar;
    UI_CHECK(bar.Create(fx.pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28952), "bar");
    const UINT kEditable = 28906, kList = 28907;
    for (UINT nID : {kEditable, kList}) {
        CKivPToolbarComboBoxButton combo(nID, -1, nID == kEditable ? CBS_DROPDOWN : CBS_DROPDOWNLIST, 140);
        for (const char* s : {"alpha", "beta", "gamma"}) combo.AddItem(s);
        combo.SelectItem(1, FALSE);
        UI_CHECK(bar.InsertButton(combo) >= 0, "combo %u", nID);
    }
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(fx.pFrame, &bar, CBRS_ALIGN_TOP), "bar docked");
    fx.pFrame->RecalcLayout();
    PointerTo(fx.pFrame, CRect(300, 300, 301, 301));
    UiPump();
    auto* pEditable = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, bar.GetButton(0));
    auto* pList = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, bar.GetButton(1));
    UI_CHECK(pEditable != nullptr && pList != nullptr && pEditable->GetComboBox() != nullptr &&
                 pList->GetComboBox() != nullptr && pEditable->GetEditCtrl() != nullptr,
             "%s: the combo boxes and the edit", name);
    const CKivPSystemData& g = KivGlobalData();
    auto screenRect = [&bar](CRect rect) {
        bar.ClientToScreen(&rect);
        return rect;
    };
    // The look's drop button, as the button asks for it.
    auto dropButton = [&](BOOL bHot, BOOL bDropped) {
        return [&, bHot, bDropped](CDC* pDC, const CRect& rect) {
            pDC->FillSolidRect(rect, g.windowColor);
            if (p2003 == nullptr || !p2003->OnDrawComboDropButtonThemed(pDC, rect, FALSE, bDropped, bHot, nullptr))
                look.pLook->OnDrawComboDropButton(pDC, rect, FALSE, bDropped, bHot, nullptr);
        };
    };

    look.clear();
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UiPump();
    {
        UiCapture screen(::GetDesktopWindow());
        screen.SavePng(UiFormat("look_slots_combo_bar_%s", name).c_str());
        UI_CHECK(look.called(kind == Office2003 ? "OnDrawComboDropButtonThemed 1" : "OnDrawComboDropButton"),
                 "%s: the look asked for the drop buttons", name);
        for (CKivPToolbarComboBoxButton* p : {pEditable, pList}) {
            const Seen seen = LookPixelsOnScreen(screen, screenRect(p->m_rectButton), dropButton(FALSE, FALSE));
            UI_CHECK(seen.nDrawn > 0 && seen.nShown * 100 >= seen.nDrawn * 98,
                     "%s: %d of the look's %d drop-button pixels shown (combo %u)", name, seen.nShown, seen.nDrawn,
                     p->m_nID);
            // The inside of the box in the window colour, left of the edit
            // or the text.
            const CRect rect = screenRect(p->m_rectCombo);
            UI_CHECK(screen.Pixel(rect.left + 3, rect.CenterPoint().y) == g.windowColor, "%s: inside %06lx", name,
                     screen.Pixel(rect.left + 3, rect.CenterPoint().y));
        }
        // The edit inside the frame: 4 pixels in from the left, 3 from the
        // top and the bottom, up to the drop button.
        CRect rectEdit;
        pEditable->GetEditCtrl()->GetWindowRect(&rectEdit);
        bar.ScreenToClient(&rectEdit);
        const CRect& rc = pEditable->m_rectCombo;
        const CRect rectWanted(rc.left + 4, rc.top + 3, pEditable->m_rectButton.left, rc.bottom - 3);
        UI_CHECK(rectEdit == rectWanted, "%s: edit (%ld,%ld)-(%ld,%ld)", name, rectEdit.left, rectEdit.top,
                 rectEdit.right, rectEdit.bottom);
        // The drop-down list's text, in the window text colour.
        const CRect rectText = screenRect(CRect(pList->m_rectCombo.left + 4, pList->m_rectCombo.top + 3,
                                                pList->m_rectButton.left, pList->m_rectCombo.bottom - 3));
        int nText = 0;
        for (int y = rectText.top; y < rectText.bottom; y++)
            for (int x = rectText.left; x < rectText.right; x++) nText += screen.Pixel(x, y) == g.windowTextColor;
        UI_CHECK(nText > 10, "%s: the list's text shown (%d pixels)", name, nText);
    }

    // The pointer over the drop button: the box is hot, with the look's
    // frame round it.
    const CRect rectDrop = screenRect(pList->m_rectButton);
    UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld", rectDrop.CenterPoint().x - 1, rectDrop.CenterPoint().y)) &&
                 UiXdo(UiFormat("mousemove --sync %ld %ld", rectDrop.CenterPoint().x, rectDrop.CenterPoint().y)),
             "pointer to the drop button");
    UiPumpUntil([&] { return bar.IsButtonHighlighted(1) != FALSE; }, 3000);
    UiPump();
    {
        UiCapture screen(::GetDesktopWindow());
        screen.SavePng(UiFormat("look_slots_combo_bar_hot_%s", name).c_str());
        const CRect rectCombo = screenRect(pList->m_rectCombo);
        const Seen seen = LookPixelsOnScreen(screen, rectCombo, [&](CDC* pDC, const CRect& rect) {
            if (p2003 == nullptr || !p2003->OnDrawComboBorderThemed(pDC, rect, FALSE, FALSE, TRUE, nullptr))
                look.pLook->OnDrawComboBorder(pDC, rect, FALSE, FALSE, TRUE, nullptr);
            CRect rectInside = rect;
            rectInside.DeflateRect(2, 2);
            // Only the frame is compared: the inside is the box's own.
            pDC->FillSolidRect(rectInside, RGB(0xFE, 0x01, 0xFD));
        });
        UI_CHECK(seen.nDrawn > 0 && seen.nShown * 100 >= seen.nDrawn * 98, "%s: %d of the look's %d frame pixels shown",
                 name, seen.nShown, seen.nDrawn);
    }

    // A real click on each drawn drop button drops its list; a click on an
    // item takes it.
    for (CKivPToolbarComboBoxButton* p : {pList, pEditable}) {
        CComboBox* pCombo = p->GetComboBox();
        UI_CHECK(UiXdoClick(screenRect(p->m_rectButton).CenterPoint()), "click on the drop button");
        UI_CHECK(UiPumpUntil([pCombo] { return pCombo->GetDroppedState() != FALSE; }, 3000),
                 "%s: the list of combo %u dropped", name, p->m_nID);
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        UI_CHECK(::GetComboBoxInfo(pCombo->m_hWnd, &info) && info.hwndList != nullptr, "the drop list");
        UiPumpUntil([&] { return ::IsWindowVisible(info.hwndList) != FALSE; }, 3000);
        CRect rectItem;
        ::SendMessage(info.hwndList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rectItem));
        ::MapWindowPoints(info.hwndList, nullptr, reinterpret_cast<POINT*>(static_cast<RECT*>(&rectItem)), 2);
        UI_CHECK(UiXdoClick(rectItem.CenterPoint()), "click on gamma");
        UI_CHECK(UiPumpUntil([pCombo] { return pCombo->GetDroppedState() == FALSE; }, 3000), "%s: the list closed",
                 name);
        UI_CHECK(UiPumpUntil([p] { return CString(p->GetText()) == "gamma"; }, 3000), "%s: combo %u took gamma (%s)",
                 name, p->m_nID, p->GetText());
    }
    UI_CHECK_EQ_STR(UiWindowText(pEditable->GetEditCtrl()->m_hWnd), "gamma");
    bar.DestroyWindow();
}

}  // namespace

UI_TEST(LookSlotsAreDrawnByTheirWindowsInEveryLook) {
    const SlotCase cases[] = {
        {"OnDrawMenuImageFrame", "popup menu", CheckedItemWithoutPicture},
        {"OnDrawMenuSystemButton", "menu bar of a maximised MDI child", ChildWindowButtons},
        {"DrawCheck", "chevron's customise entries", CustomiseEntries},
        {"DrawButtonInterior", "checked menu button on a tool bar", CheckedMenuButtonOnABar},
        {"OnHighlightRarelyUsedMenuItems", "expanded personalised menu", RarelyUsedItems},
        {"DrawButtonInterior", "checked menu rows, rarely used or not", CheckedRows},
        {"OnDrawComboBorderThemed, OnDrawComboDropButtonThemed", "combo box button's entry in the command list",
         ComboBoxEntry},
        {"OnDrawComboDropButton, OnDrawComboBorder", "combo box buttons on a tool bar", ComboBoxesOnABar},
    };
    for (const SlotCase& c : cases)
        for (Kind kind : {Classic, XP, Office2003}) {
            RecordingLookScope look(kind);
            c.run(kind, look);
        }
}
