// Customise mode and the customisation sheet: drops on a bar (refused
// outside the mode, Ctrl copies, a drop on the button's own place makes or
// takes a group separator), moves between and within bars, the customise
// context menu's commands, and the sheet with its Commands and Toolbars
// pages over a library frame.
#include <cstdlib>

#include "uiharness.h"

#include "KivPCustomizePage.h"
#include "KivPCustomizeRes.h"
#include "KivPFrameWnd.h"
#include "KivPMdiChildButtons.h"
#include "KivPMenuBar.h"
#include "KivPToolBar.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"
#include "KivPToolbarClipboard.h"
#include "KivPToolbarComboBoxButton.h"
#include "KivPToolbarCustomize.h"
#include "KivPToolbarDropSource.h"
#include "KivPToolbarsPage.h"
#include "KivPDockManager.h"
#include "KivPCustomize2Res.h"
#include "KivPPagesRes.h"
#include "KivPWorkspace.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

const UINT kBar = 28210;  // Open, Close, separator, Grid, None (toolbar_cases.rc)
const UINT kOpen = 28301, kClose = 28302, kGrid = 28303, kNone = 28304;

class CCustView : public CView {
public:
    void OnDraw(CDC*) override {}
};

// A library frame that records the registered messages it receives and
// accepts user-defined tool bars.
class CCustFrame : public CKivPFrameWnd {
public:
    std::vector<std::string> m_messages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 0xC000 && message <= 0xFFFF) {
            char name[128] = {};
            if (::GetClipboardFormatNameA(message, name, sizeof name) > 0)
                m_messages.push_back(UiFormat("%s w=%llu", name, static_cast<unsigned long long>(wParam)));
        }
        return CKivPFrameWnd::WindowProc(message, wParam, lParam);
    }
    bool Got(const std::string& s) const {
        for (const std::string& m : m_messages)
            if (m == s) return true;
        return false;
    }
};

struct CustFixture {
    CCustFrame* pFrame = nullptr;
    CCustView* pView = nullptr;
    CKivPToolBar* pBar = nullptr;
    CKivPToolBar* pBar2 = nullptr;

    CustFixture() {
        pFrame = new CCustFrame;
        UI_CHECK(pFrame->Create(nullptr, "customise", WS_OVERLAPPEDWINDOW, CRect(40, 40, 760, 520)), "frame");
        pView = new CCustView;
        UI_CHECK(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame,
                               AFX_IDW_PANE_FIRST),
                 "view");
        pFrame->SetActiveView(pView);
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(pFrame->EnableDocking(CBRS_ALIGN_ANY), "docking");
        pFrame->InitUserToolbars(nullptr, 0xE840, 0xE84F);
        pBar = NewBar(0xE800, "Main");
        pBar2 = NewBar(0xE810, "Second");
        pFrame->RecalcLayout();
        UiPump();
    }
    CKivPToolBar* NewBar(UINT nID, const char* name) {
        auto* p = new CKivPToolBar;
        UI_CHECK(p->CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER,
                             CRect(1, 1, 1, 1), nID),
                 "bar");
        UI_CHECK(p->LoadToolBar(kBar), "resource");
        p->SetWindowText(name);
        p->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->GetDockManager()->DockControlBar(p);
        p->AdjustLayout();
        return p;
    }
    ~CustFixture() {
        if (CKivPToolbarCustomize* pSheet = CKivPToolbarCustomize::GetActiveSheet()) pSheet->DestroyWindow();
        CKivPToolBar::SetCustomizeMode(FALSE);
        if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
        UiPump();
    }
};

std::string Ids(CKivPToolBar* pBar) {
    std::string s;
    for (int i = 0; i < pBar->GetCount(); i++) {
        CKivPToolbarButton* p = pBar->GetButton(i);
        if (p == pBar->GetChevron()) continue;
        s += p->IsSeparator() ? std::string("| ") : std::to_string(p->m_nID) + " ";
    }
    return s;
}

// The button's bytes as a drag carries them (released at the end of scope).
struct ButtonData {
    COleDataSource* pSource = new COleDataSource;
    COleDataObject data;
    explicit ButtonData(const CKivPToolbarButton& button) {
        KivPPrepareButtonDrag(button, *pSource);
        data.Attach(static_cast<LPDATAOBJECT>(pSource->GetInterface(&IID_IDataObject)), FALSE);
    }
    ~ButtonData() {
        data.Release();
        pSource->InternalRelease();
    }
};

CPoint Centre(CKivPToolBar* pBar, int i) {
    CRect rect;
    pBar->GetItemRect(i, &rect);
    return rect.CenterPoint();
}

// As a drag from button i of pBar that started at ptStart would leave it.
void BeginDragFrom(CKivPToolBar* pBar, int i, CPoint ptStart) {
    KivPToolbarDropSource().Reset(pBar);
    pBar->m_pDragButton = pBar->GetButton(i);
    pBar->m_ptStartDrag = ptStart;
}

void EndDrag(CKivPToolBar* pBar) {
    pBar->m_pDragButton = nullptr;
    pBar->m_ptStartDrag = CPoint(-1, -1);
}

// Cancels every dialog this thread shows while alive, keeping the captions.
struct DialogCanceller {
    static std::vector<std::string> s_captions;
    HHOOK hHook;
    DialogCanceller() {
        s_captions.clear();
        hHook = ::SetWindowsHookExA(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~DialogCanceller() { ::UnhookWindowsHookEx(hHook); }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            HWND hDlg = reinterpret_cast<HWND>(wParam);
            char szClass[16] = {};
            ::GetClassNameA(hDlg, szClass, sizeof szClass);
            if (std::string(szClass) == "#32770") {
                s_captions.push_back(UiWindowText(hDlg));
                ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
};
std::vector<std::string> DialogCanceller::s_captions;

}  // namespace

UI_TEST(CustomizeDropEffects) {
    CustFixture fx;
    CKivPToolbarButton button(kGrid, 2, "Grid");
    ButtonData d(button);
    const CPoint pt = Centre(fx.pBar, 0);
    CKivPToolbarDropTarget& target = fx.pBar->m_DropTarget;
    UI_CHECK(target.OnDragOver(fx.pBar, &d.data, 0, pt) == DROPEFFECT_NONE, "accepted outside customise mode");
    CKivPToolBar::SetCustomizeMode(TRUE);
    UI_CHECK(target.OnDragOver(fx.pBar, &d.data, 0, pt) == DROPEFFECT_MOVE, "no move");
    UI_CHECK(target.OnDragOver(fx.pBar, &d.data, MK_CONTROL, pt) == DROPEFFECT_COPY, "no copy with Ctrl");
    {
        // Text dragged from elsewhere is no button: refused over and on the bar.
        auto* pText = new COleDataSource;
        HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, 6);
        std::memcpy(::GlobalLock(hText), "Grid\t", 6);
        ::GlobalUnlock(hText);
        pText->CacheGlobalData(CF_TEXT, hText);
        COleDataObject text;
        text.Attach(static_cast<LPDATAOBJECT>(pText->GetInterface(&IID_IDataObject)), FALSE);
        const int nBefore = fx.pBar->GetCount();
        UI_CHECK(target.OnDragEnter(fx.pBar, &text, 0, pt) == DROPEFFECT_NONE &&
                     target.OnDragOver(fx.pBar, &text, MK_CONTROL, pt) == DROPEFFECT_NONE,
                 "text accepted");
        UI_CHECK(target.OnDropEx(fx.pBar, &text, DROPEFFECT_COPY, DROPEFFECT_COPY, pt) == DROPEFFECT_NONE &&
                     fx.pBar->GetCount() == nBefore,
                 "text dropped");
        text.Release();
        pText->InternalRelease();
    }
    // A locked bar takes nothing.
    fx.pBar2->m_bLocked = TRUE;
    UI_CHECK(fx.pBar2->OnDragOverButtons(&d.data, 0, Centre(fx.pBar2, 0)) == DROPEFFECT_NONE, "locked bar took it");
    fx.pBar2->m_bLocked = FALSE;
    // A drop from elsewhere goes where the marker stood: before Open.
    const CPoint ptLeft(pt.x - 8, pt.y);
    fx.pBar->OnDragOverButtons(&d.data, 0, ptLeft);
    UI_CHECK(fx.pBar->GetDragIndex() == 0, "drop index %d", fx.pBar->GetDragIndex());
    UI_CHECK(fx.pBar->OnDrop(&d.data, DROPEFFECT_COPY, ptLeft), "drop refused");
    UI_CHECK_EQ_STR(Ids(fx.pBar), "28303 28301 28302 | 28303 28304 ");
    UI_CHECK(fx.pBar->GetDragIndex() == -1, "marker left after the drop");
    // Without a place from a drag over, a drop is refused.
    UI_CHECK(!fx.pBar->OnDrop(&d.data, DROPEFFECT_MOVE, ptLeft), "drop without a place");

    // A command from the sheet's list (user value set) shows its image only,
    // its text cut at the tab; a button with neither image nor text opens
    // the appearance dialog, and when that is cancelled nothing is dropped.
    CKivPToolbarButton fromList(kClose, 1, "Close\tCtrl+W");
    fromList.m_bText = TRUE;
    fromList.m_dwdItemData = 1;
    ButtonData listed(fromList);
    fx.pBar->OnDragOverButtons(&listed.data, MK_CONTROL, ptLeft);
    UI_CHECK(fx.pBar->OnDrop(&listed.data, DROPEFFECT_COPY, ptLeft), "listed command refused");
    CKivPToolbarButton* pDropped = fx.pBar->GetButton(0);
    UI_CHECK(pDropped->m_nID == kClose && pDropped->m_bImage && !pDropped->m_bText && pDropped->m_strText == "Close" &&
                 pDropped->m_dwdItemData == 0,
             "dropped: id %u image %d text %d '%s'", pDropped->m_nID, pDropped->m_bImage, pDropped->m_bText,
             pDropped->m_strText.GetString());
    const int nCount = fx.pBar->GetCount();
    CKivPToolbarButton blank(kGrid, -1, "");
    ButtonData blankData(blank);
    fx.pBar->OnDragOverButtons(&blankData.data, 0, ptLeft);
    {
        DialogCanceller cancel;
        UI_CHECK(!fx.pBar->OnDrop(&blankData.data, DROPEFFECT_COPY, ptLeft) && fx.pBar->GetCount() == nCount,
                 "a button without image and text was dropped");
        UI_CHECK(DialogCanceller::s_captions.size() == 1 && DialogCanceller::s_captions[0] == "Button Appearance",
                 "appearance dialog not shown (%d dialogs)", static_cast<int>(DialogCanceller::s_captions.size()));
    }
}

UI_TEST(CustomizeSeparatorGesture) {
    CustFixture fx;
    CKivPToolBar::SetCustomizeMode(TRUE);
    // Close (index 1) dropped on its own place after a move of dx pixels.
    struct Case {
        int dx;
        const char* ids;
    } cases[] = {
        {5, "28301 28302 | 28303 28304 "},   // too short: nothing
        {6, "28301 | 28302 | 28303 28304 "}, // right: a group starts at Close
        {6, "28301 | 28302 | 28303 28304 "}, // already one: no second
        {-6, "28301 28302 | 28303 28304 "},  // left: the separator goes
        {-6, "28301 28302 | 28303 28304 "},  // none left to take
    };
    for (const Case& c : cases) {
        const int iClose = fx.pBar->CommandToIndex(kClose);
        CRect rect;
        fx.pBar->GetItemRect(iClose, &rect);
        // Start left or right of the centre so that the drop stays on the button.
        const CPoint ptStart(c.dx > 0 ? rect.left + 4 : rect.right - 4, rect.CenterPoint().y);
        const CPoint ptDrop(ptStart.x + c.dx, ptStart.y);
        BeginDragFrom(fx.pBar, iClose, ptStart);
        ButtonData d(*fx.pBar->GetButton(iClose));
        fx.pBar->OnDragOverButtons(&d.data, 0, ptDrop);
        UI_CHECK(fx.pBar->OnDrop(&d.data, DROPEFFECT_MOVE, ptDrop), "drop dx %d", c.dx);
        EndDrag(fx.pBar);
        UI_CHECK(Ids(fx.pBar) == c.ids, "dx %d: %s", c.dx, Ids(fx.pBar).c_str());
        UI_CHECK(KivPToolbarDropSource().m_bDroppedOnSource, "the source bar did not note its own drop");
    }
}

UI_TEST(CustomizeMovesWithinAndBetweenBars) {
    CustFixture fx;
    CKivPToolBar::SetCustomizeMode(TRUE);
    // Open moved after Grid on its own bar: removed once, inserted once.
    const int iGrid = fx.pBar->CommandToIndex(kGrid);
    CRect rectGrid;
    fx.pBar->GetItemRect(iGrid, &rectGrid);
    const CPoint ptDrop(rectGrid.right - 2, rectGrid.CenterPoint().y);
    BeginDragFrom(fx.pBar, 0, Centre(fx.pBar, 0));
    {
        ButtonData d(*fx.pBar->GetButton(0));
        fx.pBar->OnDragOverButtons(&d.data, 0, ptDrop);
        UI_CHECK(fx.pBar->OnDrop(&d.data, DROPEFFECT_MOVE, ptDrop), "drop");
    }
    EndDrag(fx.pBar);
    UI_CHECK_EQ_STR(Ids(fx.pBar), "28302 | 28303 28301 28304 ");

    // To the other bar: the target inserts; removing the source is the
    // dragging bar's business once the drag returns.
    KivPToolbarDropSource().Reset(fx.pBar);
    {
        ButtonData d(*fx.pBar->GetButton(0));
        const CPoint pt = Centre(fx.pBar2, 0);
        fx.pBar2->OnDragOverButtons(&d.data, 0, CPoint(pt.x - 6, pt.y));
        UI_CHECK(fx.pBar2->OnDrop(&d.data, DROPEFFECT_MOVE, CPoint(pt.x - 6, pt.y)), "drop on the second bar");
    }
    UI_CHECK_EQ_STR(Ids(fx.pBar2), "28302 28301 28302 | 28303 28304 ");
    UI_CHECK(!KivPToolbarDropSource().m_bDroppedOnSource, "another bar's drop noted as the source's");
}

UI_TEST(CustomizeContextMenuCommands) {
    CustFixture fx;
    CKivPToolBar::SetCustomizeMode(TRUE);
    CKivPToolBar* pBar = fx.pBar;
    // A click selects instead of running the command (the release waits in
    // the queue, so the drag ends before it begins).
    const CPoint ptGrid = Centre(pBar, pBar->CommandToIndex(kGrid));
    pBar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptGrid.x, ptGrid.y));
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptGrid.x, ptGrid.y));
    UiPump();
    UI_CHECK(pBar->GetSelectedIndex() == pBar->CommandToIndex(kGrid), "selected %d", pBar->GetSelectedIndex());
    UI_CHECK(CKivPToolBar::GetCurrentCustomizeBar() == pBar, "current bar");

    // The menu's state for Grid: a separator before it, image shown.
    CMenu menu;
    UI_CHECK(menu.LoadMenu(KIVP_IDR_CUSTOMIZE_MENU), "menu 16102");
    CMenu* pPopup = menu.GetSubMenu(0);
    UI_CHECK(pPopup != nullptr && pPopup->GetMenuItemCount() == 10, "items");
    pBar->ApplyButtonStateToMenu(pBar->GetButton(pBar->GetSelectedIndex()), pPopup);
    UI_CHECK(pPopup->GetMenuState(KIVP_ID_START_GROUP, MF_BYCOMMAND) & MF_CHECKED, "start group not checked");
    UI_CHECK(pPopup->GetMenuState(KIVP_ID_IMAGE_ONLY, MF_BYCOMMAND) & MF_CHECKED, "image not checked");
    UI_CHECK(!(pPopup->GetMenuState(KIVP_ID_COPY_IMAGE, MF_BYCOMMAND) & MF_GRAYED), "copy image greyed");
    menu.DestroyMenu();

    // Start Group toggles the separator before the selection.
    pBar->OnCustomizeCommand(KIVP_ID_START_GROUP);
    UI_CHECK_EQ_STR(Ids(pBar), "28301 28302 28303 28304 ");
    pBar->OnCustomizeCommand(KIVP_ID_START_GROUP);
    UI_CHECK_EQ_STR(Ids(pBar), "28301 28302 | 28303 28304 ");
    UI_CHECK(pBar->GetButton(pBar->GetSelectedIndex())->m_nID == kGrid, "selection moved off Grid");
    // Text shows the default text; image and text both.
    pBar->OnCustomizeCommand(KIVP_ID_TEXT_ONLY);
    CKivPToolbarButton* pGrid = pBar->GetButton(pBar->CommandToIndex(kGrid));
    UI_CHECK(pGrid->m_bText && !pGrid->m_bImage && pGrid->m_strText == "Grid", "text only '%s'",
             pGrid->m_strText.GetString());
    pBar->OnCustomizeCommand(KIVP_ID_IMAGE_AND_TEXT);
    UI_CHECK(pGrid->m_bText && pGrid->m_bImage, "image and text");
    pBar->OnCustomizeCommand(KIVP_ID_RESET_TO_DEFAULT);
    UI_CHECK(!pGrid->m_bText && pGrid->m_bImage, "reset keeps text %d image %d", pGrid->m_bText, pGrid->m_bImage);
    // Delete removes the selection (the group's separator stays before the
    // next button); the first button has no group to start.
    pBar->OnCustomizeCommand(KIVP_ID_DELETE_BUTTON);
    UI_CHECK_EQ_STR(Ids(pBar), "28301 28302 | 28304 ");
    UI_CHECK(pBar->GetSelectedIndex() == -1, "selection after delete");
    UI_CHECK(menu.LoadMenu(KIVP_IDR_CUSTOMIZE_MENU), "menu again");
    pBar->ApplyButtonStateToMenu(pBar->GetButton(0), menu.GetSubMenu(0));
    UI_CHECK(menu.GetSubMenu(0)->GetMenuState(KIVP_ID_START_GROUP, MF_BYCOMMAND) & MF_GRAYED,
             "start group on the first button");
    menu.DestroyMenu();
}

UI_TEST(CustomizeSheetCataloguesUserToolsAtTheirPlaceholder) {
    CustFixture fx;
    const UINT kPlaceholder = 28350, kFirstTool = 28360;
    CKivPUserToolsManager tools(kFirstTool, kFirstTool + 4);
    tools.SetPlaceholderCmd(kPlaceholder);
    tools.CreateNewTool()->m_strLabel = "Notepad";
    tools.CreateNewTool()->m_strLabel = "Calc";
    auto* pSheet = new CKivPToolbarCustomize(fx.pFrame);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 28304, "&Options");
    menu.AppendMenu(MF_STRING, kPlaceholder, "User Tool");
    pSheet->AddMenuCommands(&menu, TRUE, "Tools");
    // Without a category the placeholder is an item like the others, and
    // it is not one a bar may take.
    pSheet->AddMenuCommands(&menu, TRUE, nullptr);
    menu.DestroyMenu();
    const CObList* pList = pSheet->Catalog().GetList("Tools");
    std::string names;
    for (POSITION pos = pList != nullptr ? pList->GetHeadPosition() : nullptr; pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(pList->GetNext(pos));
        names += std::string(pButton->m_strText.GetString()) + "=" + std::to_string(pButton->m_nID) + " ";
    }
    UI_CHECK_EQ_STR(names, "Options=28304 Notepad=28360 Calc=28361 ");
    UI_CHECK(pSheet->GetCommandName(kPlaceholder).IsEmpty(), "the placeholder was catalogued");
    delete pSheet;
}

UI_TEST(CustomizeSheetSwitchesTheMode) {
    CustFixture fx;
    auto* pSheet = new CKivPToolbarCustomize(fx.pFrame);
    CMenu menu;
    menu.CreatePopupMenu();
    CMenu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 28301, "&Open\tCtrl+O");
    file.AppendMenu(MF_SEPARATOR, 0, (LPCTSTR) nullptr);
    file.AppendMenu(MF_STRING, 28302, "&Close");
    CMenu window;
    window.CreatePopupMenu();
    window.AppendMenu(MF_STRING, 28302, "&Close");
    window.AppendMenu(MF_STRING, 28303, "&Grid");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(window.Detach()), "&Window");
    for (int i = 0; i < 2; i++) {
        CString strName;
        menu.GetMenuString(static_cast<UINT>(i), strName, MF_BYPOSITION);
        strName.Remove('&');
        pSheet->AddMenuCommands(menu.GetSubMenu(i), TRUE, strName);
    }
    menu.DestroyMenu();
    UI_CHECK_EQ_STR(std::string(pSheet->GetCommandName(28301).GetString()), "Open");
    // Open, Close, Grid and the sheet's own "New Menu" prototype.
    UI_CHECK(pSheet->Catalog().GetList("All Commands")->GetCount() == 4, "all commands: %d",
             static_cast<int>(pSheet->Catalog().GetList("All Commands")->GetCount()));

    UI_CHECK(pSheet->Create(), "sheet");
    UiPump();
    UI_CHECK(CKivPToolBar::IsCustomizeMode(), "customise mode off with the sheet open");
    // Centred on its frame (within rounding), and owned by it: it stays above.
    {
        CRect rectSheet, rectFrame;
        pSheet->GetWindowRect(&rectSheet);
        fx.pFrame->GetWindowRect(&rectFrame);
        const CPoint c = rectSheet.CenterPoint(), f = rectFrame.CenterPoint();
        UI_CHECK(std::abs(c.x - f.x) <= 1 && std::abs(c.y - f.y) <= 1, "sheet centre %ld,%ld, frame centre %ld,%ld",
                 c.x, c.y, f.x, f.y);
        UI_CHECK(::GetWindow(pSheet->m_hWnd, GW_OWNER) == fx.pFrame->m_hWnd, "owner");
    }
    UI_CHECK(CKivPToolbarCustomize::GetActiveSheet() == pSheet, "active sheet");
    UI_CHECK(fx.pFrame->Got("KIVTOOLBAR_CUSTOMIZE w=1"), "frame not told");
    UI_CHECK(!fx.pView->IsWindowEnabled(), "the view stays enabled");
    UI_CHECK(fx.pBar->IsWindowEnabled(), "a bar was disabled");

    // Commands page: categories in the order they came (the sheet's "New
    // Menu" first), all commands last and sorted.
    CKivPCustomizePage* pPage = pSheet->GetCommandsPage();
    CListBox& cats = pPage->Categories();
    UI_CHECK(cats.GetCount() == 4, "categories %d", cats.GetCount());
    CString s;
    cats.GetText(1, s);
    UI_CHECK_EQ_STR(std::string(s.GetString()), "File");
    cats.GetText(cats.GetCount() - 1, s);
    UI_CHECK_EQ_STR(std::string(s.GetString()), "All Commands");
    pPage->SelectCategory(cats.GetCount() - 1);
    std::string listed;
    for (int i = 0; i < pPage->Commands().GetCount(); i++) {
        pPage->Commands().GetText(i, s);
        listed += std::string(s.GetString()) + ";";
    }
    UI_CHECK_EQ_STR(listed, "Close;Grid;New Menu;Open;");
    pPage->Commands().SetCurSel(3);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_COMMANDS, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(pPage->Commands().m_hWnd));
    UI_CHECK_EQ_STR(std::string(pPage->GetDescription().GetString()), "Open file");
    UiPump();
    UiCapture shot(pSheet->m_hWnd);
    shot.SavePng("customize_commands");

    // Closing ends the mode and gives the frame its windows back.
    pSheet->SendMessage(WM_COMMAND, IDCANCEL);
    UiPump();
    UI_CHECK(CKivPToolbarCustomize::GetActiveSheet() == nullptr, "sheet still active");
    UI_CHECK(!CKivPToolBar::IsCustomizeMode(), "customise mode stayed on");
    UI_CHECK(fx.pFrame->Got("KIVTOOLBAR_CUSTOMIZE w=0"), "frame not told of the end");
    UI_CHECK(fx.pView->IsWindowEnabled(), "the view stays disabled");
}

namespace {

// Answers the next "Toolbar Name" dialog with a name (or cancels it).
struct NameDialogAnswer {
    static std::string s_name;
    static bool s_sawOkDisabled;
    HHOOK hHook;
    explicit NameDialogAnswer(const std::string& name) {
        s_name = name;
        s_sawOkDisabled = false;
        hHook = ::SetWindowsHookExA(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~NameDialogAnswer() { ::UnhookWindowsHookEx(hHook); }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            HWND hDlg = reinterpret_cast<HWND>(wParam);
            if (::GetDlgItem(hDlg, KIVP_IDC_TOOLBAR_NAME) != nullptr) {
                ::PostMessageA(hDlg, WM_APP + 77, 0, 0);
                ::SetTimer(hDlg, 77, 10, Answer);
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void CALLBACK Answer(HWND hDlg, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(hDlg, id);
        HWND hOK = ::GetDlgItem(hDlg, IDOK);
        if (!::IsWindowEnabled(hOK) && ::GetWindowTextLengthA(::GetDlgItem(hDlg, KIVP_IDC_TOOLBAR_NAME)) == 0)
            s_sawOkDisabled = true;
        ::SetDlgItemTextA(hDlg, KIVP_IDC_TOOLBAR_NAME, s_name.c_str());
        ::SendMessageA(hDlg, WM_COMMAND, s_name.empty() ? IDCANCEL : IDOK, 0);
    }
};
std::string NameDialogAnswer::s_name;
bool NameDialogAnswer::s_sawOkDisabled = false;

}  // namespace

UI_TEST(CustomizeToolbarsPage) {
    CustFixture fx;
    fx.pBar2->SetPermament(TRUE);
    auto* pSheet = new CKivPToolbarCustomize(fx.pFrame, FALSE, KIVP_CUSTOMIZE_TEXT_LABELS);
    pSheet->EnableUserDefinedToolbars(TRUE);
    UI_CHECK(pSheet->Create(), "sheet");
    pSheet->SetActivePage(1);
    UiPump();
    CKivPToolbarsPage* pPage = pSheet->GetToolbarsPage();
    CKivPToolbarsCheckList& list = pPage->List();
    UI_CHECK(list.GetCount() == 2, "bars listed %d", list.GetCount());
    UI_CHECK(list.GetCheck(0) == 1 && list.GetCheck(1) == 1, "visible bars not checked");
    UI_CHECK(list.IsCheckEnabled(0) && !list.IsCheckEnabled(1), "the permanent bar's box is usable");

    // Unchecking hides a bar; the permanent one stays checked and shown.
    pPage->SelectItem(0);
    list.SetCheck(0, 0);
    pPage->OnCheckChange();
    UI_CHECK(!fx.pBar->IsWindowVisible(), "bar still shown");
    pPage->SelectItem(1);
    list.SetCheck(1, 0);
    pPage->OnCheckChange();
    UI_CHECK(list.GetCheck(1) == 1 && fx.pBar2->IsWindowVisible(), "permanent bar hidden");
    // A bar shown by other means while customising gets its check back.
    fx.pFrame->ShowControlBar(fx.pBar, TRUE, FALSE, FALSE);
    UiPump();
    UI_CHECK(list.GetCheck(0) == 1, "check not back");

    // New: the frame creates the bar, the page lists it checked and selected.
    // The sheet lies over the screen's middle, as it opens over a maximised
    // main window: the new bar floats beside it, not under it.
    UiCapture shotBefore(pSheet->m_hWnd);
    shotBefore.SavePng("customize_toolbars");
    CRect rectSheet;
    pSheet->GetWindowRect(rectSheet);
    const CPoint ptMiddle(::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2);
    rectSheet.OffsetRect(ptMiddle - rectSheet.CenterPoint());
    pSheet->SetWindowPos(nullptr, rectSheet.left, rectSheet.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    {
        NameDialogAnswer answer("Mine");
        pPage->OnNewToolbar();
    }
    UiPump();
    UI_CHECK(NameDialogAnswer::s_sawOkDisabled, "OK enabled with an empty name");
    UI_CHECK(fx.pFrame->Got("KIVTOOLBAR_CREATE w=0"), "frame not asked to create");
    UI_CHECK(list.GetCount() == 3 && list.GetCurSel() == 2 && list.GetCheck(2) == 1, "new bar: %d items, sel %d",
             list.GetCount(), list.GetCurSel());
    CKivPToolBar* pMine = pPage->GetSelectedToolbar();
    UI_CHECK(pMine != nullptr && UiWindowText(pMine->m_hWnd) == "Mine", "new bar's name");
    {
        CWnd* pFloating = pMine->GetParentMiniFrame();
        UI_CHECK(pFloating != nullptr, "the new bar does not float");
        CRect rectFloating, rectWork, rectMeet;
        pFloating->GetWindowRect(rectFloating);
        pSheet->GetWindowRect(rectSheet);
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectWork, 0);
        UI_CHECK(!rectMeet.IntersectRect(rectFloating, rectSheet), "the new bar floats at (%ld,%ld) under the sheet",
                 rectFloating.left, rectFloating.top);
        UI_CHECK(rectMeet.IntersectRect(rectFloating, rectWork) && rectMeet == rectFloating,
                 "the new bar floats at (%ld,%ld,%ld,%ld), off the work area", rectFloating.left, rectFloating.top,
                 rectFloating.right, rectFloating.bottom);
    }
    UI_CHECK(pPage->GetDlgItem(KIVP_IDC_DELETE_BAR)->IsWindowEnabled(), "delete disabled for a user bar");
    // The bar knows it is one of the user's through the main window's range.
    {
        CWinApp* pApp = AfxGetApp();
        CWnd* pOldMain = pApp->m_pMainWnd;
        pApp->m_pMainWnd = fx.pFrame;
        const BOOL bMine = pMine->IsUserDefinedToolbar(), bMain = fx.pBar->IsUserDefinedToolbar();
        pApp->m_pMainWnd = pOldMain;
        UI_CHECK(bMine && !bMain, "user-defined: the new bar %d, the resource bar %d", bMine, bMain);
    }
    // Rename.
    {
        NameDialogAnswer answer("Ours");
        pPage->OnRenameToolbar();
    }
    CString s;
    list.GetText(list.GetCurSel(), s);
    UI_CHECK_EQ_STR(std::string(s.GetString()), "Ours");
    UI_CHECK(UiWindowText(pMine->m_hWnd) == "Ours", "bar not renamed");
    // Delete asks, then the frame deletes it and the list loses it.
    {
        UiMessageBoxReader reader(IDYES);
        pPage->OnDeleteToolbar();
        UI_CHECK(reader.Count() == 1, "boxes %d", reader.Count());
        UI_CHECK_EQ_STR(reader.Text(), "Do you really want to delete the toolbar 'Ours'?");
    }
    UiPump();
    UI_CHECK(fx.pFrame->Got("KIVTOOLBAR_DELETE w=0"), "frame not asked to delete");
    UI_CHECK(list.GetCount() == 2, "deleted bar still listed");
    pSheet->SendMessage(WM_COMMAND, IDCANCEL);
    UiPump();
}

// Every resource the customisation layer loads (menu, page and dialog
// templates, pictures, cursors and texts) is in the program that links its
// fragments: a missing one is named.
UI_TEST(CustomizeResourcesPresent) {
    HINSTANCE h = AfxGetResourceHandle();
    struct {
        UINT nID;
        LPCSTR type;
        const char* what;
    } resources[] = {
        {KIVP_IDR_CUSTOMIZE_MENU, RT_MENU, "customise menu"},
        {KIVP_IDD_COMMANDS_PAGE, RT_DIALOG, "Commands page"},
        {KIVP_IDD_TOOLBARS_PAGE, RT_DIALOG, "Toolbars page"},
        {KIVP_IDD_TOOLBAR_NAME, RT_DIALOG, "Toolbar Name"},
        {KIVP_IDD_MENU_PAGE, RT_DIALOG, "Menu page"},
        {KIVP_IDD_MOUSE_PAGE, RT_DIALOG, "Mouse page"},
        {KIVP_IDD_KEYBOARD_PAGE, RT_DIALOG, "Keyboard page"},
        {KIVP_IDD_OPTIONS_PAGE, RT_DIALOG, "Options page"},
        {KIVP_IDD_TOOLS_PAGE, RT_DIALOG, "Tools page"},
        {KIVP_IDD_BUTTON_APPEARANCE, RT_DIALOG, "Button Appearance"},
        {KIVP_IDD_IMAGE_EDITOR, RT_DIALOG, "Edit Button Image"},
        {KIVP_IDB_HELP, RT_BITMAP, "Help button picture"},
        {KIVP_IDC_DRAG_COMMAND, RT_GROUP_CURSOR, "command drag cursor"},
        {KIVP_IDC_SPLIT_WE, RT_GROUP_CURSOR, "left-right divider cursor"},
        {KIVP_IDC_SPLIT_NS, RT_GROUP_CURSOR, "up-down divider cursor"},
        {KIVP_IDR_IMAGE_EDITOR_TOOLS, RT_BITMAP, "editor tools bitmap"},
        {KIVP_IDR_IMAGE_EDITOR_TOOLS, MAKEINTRESOURCEA(241), "editor tool bar"},
        {KIVP_IDB_EDITLIST_NEW, RT_BITMAP, "New button"},
        {KIVP_IDB_EDITLIST_DELETE, RT_BITMAP, "Delete button"},
        {KIVP_IDB_EDITLIST_UP, RT_BITMAP, "Move Up button"},
        {KIVP_IDB_EDITLIST_DOWN, RT_BITMAP, "Move Down button"},
        {KIVP_IDC_CURSOR_RECT, RT_GROUP_CURSOR, "rectangle cursor"},
        {KIVP_IDC_CURSOR_ELLIPSE, RT_GROUP_CURSOR, "ellipse cursor"},
        {KIVP_IDC_CURSOR_FILL, RT_GROUP_CURSOR, "fill cursor"},
        {KIVP_IDC_CURSOR_LINE, RT_GROUP_CURSOR, "line cursor"},
        {KIVP_IDC_CURSOR_PENCIL, RT_GROUP_CURSOR, "pencil cursor"},
        {KIVP_IDC_CURSOR_PICK, RT_GROUP_CURSOR, "pick cursor"},
    };
    std::string missing;
    for (const auto& r : resources)
        if (::FindResourceA(h, MAKEINTRESOURCEA(r.nID), r.type) == nullptr)
            missing += UiFormat(" %s (%u)", r.what, r.nID);
    const UINT strings[] = {
        KIVP_IDS_SELECT_IMAGE, KIVP_IDS_ENTER_TEXT, KIVP_IDS_CANT_CREATE_IMAGE, KIVP_IDS_CANT_PASTE_IMAGE,
        KIVP_IDS_MENU_BAR, KIVP_IDS_CANT_CUSTOMIZE_MENUS, KIVP_IDS_INTERNAL_ERROR, KIVP_IDS_UNASSIGNED,
        KIVP_IDS_CANT_COPY_IMAGE, KIVP_IDS_NEW_MENU, KIVP_IDS_EDITLIST_NEW, KIVP_IDS_EDITLIST_DELETE,
        KIVP_IDS_EDITLIST_UP, KIVP_IDS_EDITLIST_DOWN, KIVP_IDS_TOO_MANY_TOOLS, KIVP_IDS_CUSTOMIZE, KIVP_IDS_UNTITLED,
        KIVP_IDS_CLOSE, KIVP_IDS_DEFAULT_MENU, KIVP_IDS_DEFAULT_MENU_DESCR, KIVP_IDS_NO_CONTEXT_MENU,
        KIVP_IDS_DELETE_BAR_PROMPT, KIVP_IDS_ALL_COMMANDS, KIVP_IDS_RESET_BAR_PROMPT, KIVP_IDS_RESET_ALL_PROMPT,
        KIVP_IDS_RESET_MENU_PROMPT, KIVP_IDS_DEFAULT_ACCEL, KIVP_IDS_RESET_KEYBOARD_PROMPT, KIVP_IDS_ANIMATION_NONE,
        KIVP_IDS_ANIMATION_UNFOLD, KIVP_IDS_ANIMATION_SLIDE, KIVP_IDS_ANIMATION_FADE, KIVP_IDS_RESET_USAGE_PROMPT,
        KIVP_ID_IMAGE_FILL, KIVP_ID_IMAGE_PENCIL, KIVP_ID_IMAGE_PICK, KIVP_ID_IMAGE_LINE, KIVP_ID_IMAGE_RECT,
        KIVP_ID_IMAGE_ELLIPSE, KIVP_ID_IMAGE_COPY, KIVP_ID_IMAGE_PASTE, KIVP_ID_IMAGE_CLEAR};
    for (UINT nID : strings) {
        char sz[512] = {};
        if (::LoadStringA(h, nID, sz, sizeof sz) <= 0) missing += UiFormat(" string %u", nID);
    }
    UI_CHECK(missing.empty(), "missing:%s", missing.c_str());
    // The pictures load as what they are.
    UI_CHECK(::LoadCursorA(h, MAKEINTRESOURCEA(KIVP_IDC_SPLIT_WE)) != nullptr, "divider cursor does not load");
    HBITMAP hHelp = static_cast<HBITMAP>(::LoadImageA(h, MAKEINTRESOURCEA(KIVP_IDB_HELP), IMAGE_BITMAP, 0, 0, 0));
    UI_CHECK(hHelp != nullptr, "help picture does not load");
    ::DeleteObject(hHelp);
}

namespace {

// The workspace's context-help operation, recorded.
struct ContextHelpProbe : CKivPWorkspace {
    HWND hWnd = nullptr;
    std::vector<DWORD> ids;
    int nCalls = 0;
    void OnContextHelp(CWnd* pWnd, const DWORD dwHelpIDArray[]) override {
        nCalls++;
        hWnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
        ids.clear();
        for (const DWORD* p = dwHelpIDArray; p[0] != 0; p += 2) {
            ids.push_back(p[0]);
            ids.push_back(p[1]);
        }
    }
};

}  // namespace

// With context help the sheet has the "?" caption button and a right click
// on a control hands the workspace the control and the pages' help ids;
// without it the sheet asks nobody. Help otherwise goes to the frame.
UI_TEST(CustomizeSheetContextHelp) {
    CustFixture fx;
    ContextHelpProbe probe;
    for (const bool bContextHelp : {true, false}) {
        auto* pSheet = new CKivPToolbarCustomize(fx.pFrame, FALSE, bContextHelp ? static_cast<UINT>(KIVP_CUSTOMIZE_CONTEXT_HELP) : 0u);
        UI_CHECK(pSheet->Create(), "sheet");
        UiPump();
        UI_CHECK(((pSheet->GetExStyle() & WS_EX_CONTEXTHELP) != 0) == bContextHelp, "context-help style %d",
                 bContextHelp);
        CWnd* pList = pSheet->GetCommandsPage()->GetDlgItem(KIVP_IDC_COMMANDS);
        UI_CHECK(pList != nullptr, "commands list");
        probe.nCalls = 0;
        pSheet->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pList->m_hWnd), MAKELPARAM(100, 100));
        if (bContextHelp) {
            UI_CHECK(probe.nCalls == 1 && probe.hWnd == pList->m_hWnd, "workspace not asked (%d)", probe.nCalls);
            UI_CHECK(probe.ids.size() == 2 * 34, "%d help pairs", static_cast<int>(probe.ids.size() / 2));
            for (size_t i = 0; i < probe.ids.size(); i += 2)
                UI_CHECK(probe.ids[i + 1] == probe.ids[i] + 0x41000, "help id of %lu", probe.ids[i]);
            UI_CHECK(probe.ids.front() == 16601 && probe.ids[probe.ids.size() - 2] == 16657, "first %lu",
                     probe.ids.front());
        } else {
            UI_CHECK(probe.nCalls == 0, "workspace asked without context help");
            // The Help button, usable on every page, tells the frame which
            // page is active.
            for (int iPage : {0, 1, 0}) {
                pSheet->SetActivePage(iPage);
                UiPump();
                CWnd* pHelp = pSheet->GetDlgItem(IDHELP);
                UI_CHECK(pHelp != nullptr && pHelp->IsWindowVisible() && pHelp->IsWindowEnabled(),
                         "Help button hidden or greyed on page %d", iPage);
            }
            // It shows the library's question mark, black on the face colour.
            const HWND hHelp = ::GetDlgItem(pSheet->m_hWnd, IDHELP);
            ::RedrawWindow(hHelp, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
            UiPump();
            UiCapture shot(hHelp);
            int nBlack = 0, nUnmapped = 0;
            for (int y = 0; y < shot.Height(); y++)
                for (int x = 0; x < shot.Width(); x++) {
                    nBlack += shot.Pixel(x, y) == RGB(0, 0, 0);
                    nUnmapped += shot.Pixel(x, y) == RGB(192, 192, 192) && ::GetSysColor(COLOR_BTNFACE) != RGB(192, 192, 192);
                }
            UI_CHECK(nBlack >= 10 && nUnmapped == 0, "help picture: %d black, %d grey pixels", nBlack, nUnmapped);
            pSheet->SendMessage(WM_COMMAND, IDHELP);
            UI_CHECK(fx.pFrame->Got("KIVTOOLBAR_CUSTOMIZEHELP w=0"), "frame not asked for help");
        }
        pSheet->SendMessage(WM_COMMAND, IDCANCEL);
        UiPump();
    }
}

UI_TEST(CustomizeStretchesAComboBox) {
    CustFixture fx;
    CKivPToolbarComboBoxButton combo(kNone, -1, CBS_DROPDOWN, 120);
    const int iCombo = fx.pBar->InsertButton(combo, 0);
    UI_CHECK(iCombo == 0, "combo inserted at %d", iCombo);
    fx.pBar->AdjustLayout();
    CKivPToolBar::SetCustomizeMode(TRUE);
    auto* pCombo = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, fx.pBar->GetButton(0));
    UI_CHECK(pCombo != nullptr, "combo");
    // Released less than 7 pixels from the old edge: the width stays; then
    // a wider release takes it.
    const int cases[] = {6, -6, 30};
    for (const int dx : cases) {
        const CRect rect = pCombo->Rect();
        const int width = pCombo->GetWidth();
        const CPoint ptDown(rect.right - 2, rect.CenterPoint().y);
        fx.pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptDown.x, ptDown.y));
        UI_CHECK(fx.pBar->IsStretching(), "no stretch at the right edge");
        const int xUp = rect.right + dx;
        fx.pBar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(xUp, ptDown.y));
        fx.pBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(xUp, ptDown.y));
        UI_CHECK(!fx.pBar->IsStretching() && ::GetCapture() != fx.pBar->m_hWnd, "stretch not ended");
        const int expected = dx == 30 ? xUp - rect.left : width;
        UI_CHECK(pCombo->GetWidth() == expected, "dx %d: width %d, expected %d", dx, pCombo->GetWidth(), expected);
    }
}

// A maximised child's system menu first and its window buttons last on a
// menu bar: nothing is dropped before the one or among the others.
UI_TEST(CustomizeDropsStayBetweenTheChildsButtons) {
    CustFixture fx;
    CKivPMenuBar bar;
    UI_CHECK(bar.Create(fx.pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE8F0), "menu bar");
    HMENU hMenu = ::CreateMenu();
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), "&File");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), "&Edit");
    bar.CreateFromMenu(hMenu, TRUE);
    CKivPToolBar::SetCustomizeMode(TRUE);
    bar.InsertButtonPtr(new CKivPToolbarSystemMenuButton(nullptr, nullptr), 0);
    bar.InsertButtonPtr(new CKivPToolbarMenuButtonsButton(SC_CLOSE), -1);
    bar.AdjustLayout();
    const int iClose = bar.GetCount() - (bar.GetChevron() != nullptr ? 2 : 1);
    UI_CHECK(bar.GetButton(iClose)->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButtonsButton)), "window button");
    CRect rect;
    CRect rectMarker;
    bar.GetItemRect(0, &rect);
    const int iBefore = bar.FindDropIndex(CPoint(rect.left + 1, rect.CenterPoint().y), rectMarker);
    bar.GetItemRect(iClose, &rect);
    const int iAmong = bar.FindDropIndex(CPoint(rect.right - 1, rect.CenterPoint().y), rectMarker);
    CKivPToolBar::SetCustomizeMode(FALSE);
    bar.DestroyWindow();
    UI_CHECK(iBefore == 1, "dropped before the system menu (%d)", iBefore);
    UI_CHECK(iAmong == iClose, "dropped among the window buttons (%d)", iAmong);
}

// The cursor: size-all over a bar's gripper, the stretch cursor at the
// right edge of a selected combo box while customising.
UI_TEST(CustomizeCursors) {
    CustFixture fx;
    CKivPToolbarComboBoxButton combo(kNone, -1, CBS_DROPDOWN, 120);
    fx.pBar->InsertButton(combo, 0);
    fx.pBar->AdjustLayout();
    UiPump();
    auto cursorAt = [&](CPoint ptClient) {
        CPoint pt = ptClient;
        fx.pBar->ClientToScreen(&pt);
        ::SetCursorPos(pt.x, pt.y);
        ::SetCursor(nullptr);
        fx.pBar->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(fx.pBar->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return ::GetCursor();
    };
    CRect rectGripper;
    fx.pBar->m_ncHelper.GetGripperRect(&rectGripper, TRUE);
    UI_CHECK(cursorAt(rectGripper.CenterPoint()) == ::LoadCursor(nullptr, IDC_SIZEALL), "no size-all over the gripper");
    CKivPToolBar::SetCustomizeMode(TRUE);
    const CRect rect = fx.pBar->GetButton(0)->Rect();
    fx.pBar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(rect.left + 10, rect.CenterPoint().y));
    fx.pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.left + 10, rect.CenterPoint().y));
    UiPump();
    UI_CHECK(fx.pBar->GetSelectedIndex() == 0, "combo not selected");
    const HCURSOR hEdge = cursorAt(CPoint(rect.right - 3, rect.CenterPoint().y));
    UI_CHECK(hEdge != nullptr && hEdge != ::LoadCursor(nullptr, IDC_ARROW) && hEdge != ::LoadCursor(nullptr, IDC_SIZEALL),
             "no stretch cursor at the edge");
    UI_CHECK(cursorAt(CPoint(rect.left + 10, rect.CenterPoint().y)) != hEdge, "stretch cursor inside the combo");
}

namespace {

// A real mouse drag from ptFrom to ptTo (screen points): the hand runs on a
// thread of its own, so that a drag loop on this thread reads the input as
// it arrives.
void RealDrag(CPoint ptFrom, CPoint ptTo) {
    auto send = [](DWORD dwFlags, CPoint pt) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = static_cast<LONG>(pt.x * 65535LL / (::GetSystemMetrics(SM_CXSCREEN) - 1));
        in.mi.dy = static_cast<LONG>(pt.y * 65535LL / (::GetSystemMetrics(SM_CYSCREEN) - 1));
        in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, &in, sizeof in);
    };
    std::atomic<bool> bDone{false};
    std::thread hand([=, &bDone] {
        send(0, ptFrom);
        ::Sleep(100);
        send(MOUSEEVENTF_LEFTDOWN, ptFrom);
        ::Sleep(150);
        for (int step = 1; step <= 8; step++) {
            send(0, CPoint(ptFrom.x + (ptTo.x - ptFrom.x) * step / 8, ptFrom.y + (ptTo.y - ptFrom.y) * step / 8));
            ::Sleep(40);
        }
        ::Sleep(150);
        send(MOUSEEVENTF_LEFTUP, ptTo);
        ::Sleep(150);
        bDone = true;
    });
    // The pauses above are the hand's pace; this thread reads the input for
    // as long as the hand takes on a busy machine.
    UiPumpUntil([&] { return bDone.load(); }, 10000);
    hand.join();
    // The release reaches this thread late on a busy machine.
    UiPumpUntil([] { return (::GetKeyState(VK_LBUTTON) & 0x8000) == 0 && ::GetCapture() == nullptr; }, 2000);
}

}  // namespace

// With the real mouse while customising: the chevron is neither selected,
// dragged off nor deleted; a combo box's right edge dragged less than 7
// pixels keeps the width, further takes the new one.
// A busy machine takes the press late: the hand is already over the other
// bar, its last move and the release wait in the queue. The drag still
// starts from where the button went down, and the button leaves its bar
// (these cases register no OLE drop targets: the drop lands on no bar, so
// the button goes, as one dragged off every bar does).
UI_TEST(CustomizeAltDragTakenLateStillDragsTheButton) {
    CustFixture fx;
    CRect rectTo;
    fx.pBar2->GetItemRect(0, &rectTo);
    fx.pBar2->ClientToScreen(&rectTo);
    const CPoint ptTo(rectTo.left + 3, rectTo.CenterPoint().y);
    ::SetCursorPos(ptTo.x, ptTo.y);
    CPoint ptNow;
    ::GetCursorPos(&ptNow);
    if (ptNow != ptTo) UiFail("the cursor cannot be placed on this display");
    UI_CHECK(Ids(fx.pBar) == UiFormat("%u %u | %u %u ", kOpen, kClose, kGrid, kNone), "Main before: %s",
             Ids(fx.pBar).c_str());

    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE saved[256];
    std::memcpy(saved, keys, sizeof saved);
    keys[VK_MENU] |= 0x80;
    keys[VK_LBUTTON] &= 0x7F;
    ::SetKeyboardState(keys);
    CPoint ptMove = ptTo;
    fx.pBar->ScreenToClient(&ptMove);
    ::PostMessageA(fx.pBar->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptMove.x, ptMove.y));
    ::PostMessageA(fx.pBar->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(ptMove.x, ptMove.y));
    const CPoint ptDown = Centre(fx.pBar, 0);
    KivPToolbarDropSource().Reset(nullptr);
    fx.pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptDown.x, ptDown.y));
    ::SetKeyboardState(saved);
    UiPump();

    UI_CHECK(KivPToolbarDropSource().m_bDragBegan, "the drag did not begin");
    UI_CHECK(Ids(fx.pBar) == UiFormat("%u | %u %u ", kClose, kGrid, kNone), "Main after: %s", Ids(fx.pBar).c_str());
    UI_CHECK(!KivPToolbarDropSource().m_bCancelled, "the drag was cancelled");
    UI_CHECK(!CKivPToolBar::IsCustomizeMode(), "customise mode left on");
}

UI_TEST(CustomizeRealMouseKeepsTheChevronAndStretchesACombo) {
    CustFixture fx;
    fx.pBar->EnableCustomizeButton(TRUE, 0, "");
    CKivPToolbarComboBoxButton combo(kNone, -1, CBS_DROPDOWN, 120);
    fx.pBar->InsertButton(combo, 0);
    fx.pBar->AdjustLayout();
    fx.pFrame->RecalcLayout();
    UiPumpUntil([&] { return ::GetForegroundWindow() == fx.pFrame->m_hWnd; }, 2000);
    CKivPToolbarButton* pChevron = fx.pBar->GetChevron();
    UI_CHECK(pChevron != nullptr, "no chevron");
    CPoint ptCheck(5, 5);
    fx.pBar->ClientToScreen(&ptCheck);
    ::SetCursorPos(ptCheck.x, ptCheck.y);
    CPoint ptNow;
    ::GetCursorPos(&ptNow);
    if (ptNow != ptCheck) UiFail("the cursor cannot be placed on this display");
    CKivPToolBar::SetCustomizeMode(TRUE);

    const int nCount = fx.pBar->GetCount();
    CRect rectChevron = pChevron->Rect();
    fx.pBar->ClientToScreen(&rectChevron);
    CRect rectFrame;
    fx.pFrame->GetWindowRect(&rectFrame);
    KivPToolbarDropSource().Reset(nullptr);
    RealDrag(rectChevron.CenterPoint(), CPoint(rectFrame.left + 60, rectFrame.bottom - 60));
    UI_CHECK(fx.pBar->GetChevron() == pChevron && fx.pBar->GetCount() == nCount, "chevron dragged off (%d of %d)",
             fx.pBar->GetCount(), nCount);
    UI_CHECK(!KivPToolbarDropSource().m_bDragBegan, "a drag of the chevron began");
    UI_CHECK(fx.pBar->GetSelectedIndex() == -1, "chevron selected");
    fx.pBar->OnCustomizeCommand(KIVP_ID_DELETE_BUTTON);
    UI_CHECK(fx.pBar->GetChevron() == pChevron && fx.pBar->GetCount() == nCount, "chevron deleted");

    auto* pCombo = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, fx.pBar->GetButton(0));
    UI_CHECK(pCombo != nullptr, "combo");
    for (const int dx : {5, 30}) {
        CRect rect = pCombo->Rect();
        const int width = pCombo->GetWidth();
        fx.pBar->ClientToScreen(&rect);
        const CPoint ptDown(rect.right - 2, rect.CenterPoint().y);
        RealDrag(ptDown, CPoint(ptDown.x + dx, ptDown.y));
        UI_CHECK(!fx.pBar->IsStretching() && ::GetCapture() == nullptr, "stretch not ended");
        const int expected = dx == 30 ? ptDown.x + dx - rect.left : width;
        UI_CHECK(pCombo->GetWidth() == expected, "dx %d: width %d, expected %d", dx, pCombo->GetWidth(), expected);
    }
}
