/*
 * Shows simulations as rows of an owner-drawn list and turns double clicks and menu commands into
 * messages to the main frame. A row's item data is the address of its simulation, and updates,
 * commands and sorting all reach the simulation through it. The sort key lives in the preferences,
 * or in variables here while none are set; a column click changes it, sorts the rows and posts the
 * key to the main frame. SetPrefs comes before InitColumns, which reads the saved key and layout,
 * and InitColumns before the first row, since only existing columns get text.
 */
#include "SimListCtrl.h"

#include <algorithm>

#include "KivPMDIFrameWnd.h"
#include "ListColours.h"
#include "KivPPopupMenu.h"
#include "Prefs.h"
#include "PrefsRules.h"
#include "SimListColumns.h"
#include "SimListMessages.h"
#include "SimListSort.h"
#include "SimRun.h"
#include "Simulation.h"
#include "SortKey.h"
#include "simlist_ids.h"

IMPLEMENT_DYNAMIC(CSimListCtrl, CGUIListCtrl)

BEGIN_MESSAGE_MAP(CSimListCtrl, CGUIListCtrl)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_FILE_NEW, OnNewSimulation)
    ON_COMMAND(ID_SIM_PROPERTIES, OnProperties)
    ON_COMMAND(ID_SIM_REMOVE, OnRemove)
    ON_COMMAND(ID_SIM_DUPLICATE, OnDuplicate)
    ON_COMMAND(ID_SIM_START, OnStart)
    ON_COMMAND(ID_SIM_STOP, OnStop)
    ON_COMMAND(ID_SIM_SAVE_AS, OnSaveAs)
    ON_COMMAND(ID_SIM_REPLICATE, OnReplicate)
    ON_UPDATE_COMMAND_UI(ID_SIM_PROPERTIES, OnUpdateSelected)
    ON_UPDATE_COMMAND_UI(ID_SIM_REMOVE, OnUpdateSelected)
    ON_UPDATE_COMMAND_UI(ID_SIM_DUPLICATE, OnUpdateSelected)
    ON_UPDATE_COMMAND_UI(ID_SIM_SAVE_AS, OnUpdateSelected)
    ON_UPDATE_COMMAND_UI(ID_SIM_START, OnUpdateStart)
    ON_UPDATE_COMMAND_UI(ID_SIM_STOP, OnUpdateStop)
    ON_UPDATE_COMMAND_UI(ID_SIM_REPLICATE, OnUpdateSelected)
END_MESSAGE_MAP()

namespace {

// Borrowed, not owned: SetPrefs must put null here before the preferences are destroyed, because
// sorting and RemoveAll read and write through it.
CPrefs* g_pPrefs = nullptr;
// The key while no preferences are set.
int g_nSortItem = 0;
bool g_bSortAscending = true;

// Returned by reference so that a column click writes the new key straight into the preferences,
// or into the fallback when there are none. The two are not copied into each other when the
// preferences change.
int& SortItem() { return g_pPrefs != nullptr ? g_pPrefs->SortItem : g_nSortItem; }
bool& SortAscending() { return g_pPrefs != nullptr ? g_pPrefs->SortAscending : g_bSortAscending; }

// Rows keep the order they came in until the columns exist.
int CALLBACK CompareNothing(LPARAM, LPARAM, LPARAM) { return 0; }

constexpr int kTextMargin = 4;
constexpr UINT kMarkedState = 0x10;

// Accepts null and a simulation without a run, both as not running, so callers may pass the
// selection unchecked.
bool IsRunning(const CSimulation* pSim) {
    return pSim != nullptr && pSim->m_pRun != nullptr && pSim->m_pRun->m_nState == CSimRun::stateRunning;
}

// Resources come from the interface language's module, else the program.
HANDLE LoadResourceImage(LPCSTR lpszName, UINT nType, int cx, int cy) {
    // Loaded without LR_SHARED, so the caller owns an icon it gets and must destroy it.
    HANDLE h = ::LoadImageA(AfxGetResourceHandle(), lpszName, nType, cx, cy, 0);
    if (h == nullptr && AfxGetResourceHandle() != AfxGetInstanceHandle())
        h = ::LoadImageA(AfxGetInstanceHandle(), lpszName, nType, cx, cy, 0);
    return h;
}

HMENU LoadResourceMenu(UINT nID) {
    HMENU h = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nID));
    if (h == nullptr && AfxGetResourceHandle() != AfxGetInstanceHandle())
        h = ::LoadMenuA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(nID));
    return h;
}

// The depth is bits per pixel times planes, tested from the largest down, so a depth in between
// takes the next lower flag: 30 bits give ILC_COLOR24.
UINT ColourDepthFlag() {
    HDC hScreen = ::GetDC(nullptr);
    int nBits = ::GetDeviceCaps(hScreen, BITSPIXEL) * ::GetDeviceCaps(hScreen, PLANES);
    ::ReleaseDC(nullptr, hScreen);
    if (nBits >= 32) return ILC_COLOR32;
    if (nBits >= 24) return ILC_COLOR24;
    if (nBits >= 16) return ILC_COLOR16;
    if (nBits >= 8) return ILC_COLOR8;
    return ILC_COLOR4;
}

}  // namespace

CSimListCtrl::CSimListCtrl() : CGUIListCtrl(CompareNothing, 0) {}

CSimListCtrl::~CSimListCtrl() = default;

// Only swaps the pointer: an open list keeps its arrow and order until ApplySortKey runs again.
void CSimListCtrl::SetPrefs(CPrefs* pPrefs) { g_pPrefs = pPrefs; }

CPrefs* CSimListCtrl::GetPrefs() { return g_pPrefs; }

// The list view hands over the item data of two rows, which AddSimulation set to simulation
// addresses. The main frame gets this same function with WM_SIM_SORT.
int CALLBACK CSimListCtrl::CompareSimulations(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
    return ZorCompareSimulations(reinterpret_cast<const CSimulation*>(lParam1),
                                 reinterpret_cast<const CSimulation*>(lParam2), lParamSort);
}

// Packs column and direction into one number: column 4 gives 4 ascending and 104 descending.
void CSimListCtrl::GetSortKey(PFNLVCOMPARE& pfnCompare, LPARAM& lKey) {
    pfnCompare = CompareSimulations;
    lKey = ZorSortKey(SortItem(), SortAscending());
}

// ---- Columns and order

void CSimListCtrl::InitColumns() {
    // The columns below are added to whatever the header already holds, so this method runs once
    // for each window, after the window is created.
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    for (int col = 0; col < kSimListColumnCount; ++col) {
        CString heading;
        heading.LoadString(kSimListColumns[col].nHeadingID);
        InsertColumn(col, heading, kSimListColumns[col].nAlign, kSimListColumns[col].nWidth);
    }

    // Create needs an object that holds no image list, so an earlier one is released first.
    m_imageList.DeleteImageList();
    m_imageList.Create(16, 16, ColourDepthFlag() | ILC_MASK, 3, 10);
    m_imageList.SetBkColor(RGB(255, 255, 255));
    // The order here fixes the image indexes: idle 0, running 1, stopped 2. ZorSimListRowImage
    // answers with these numbers, so both must change together.
    for (UINT nIcon : {IDI_SIM_IDLE, IDI_SIM_RUNNING, IDI_SIM_STOPPED}) {
        auto hIcon = static_cast<HICON>(LoadResourceImage(MAKEINTRESOURCEA(nIcon), IMAGE_ICON, 16, 16));
        m_imageList.Add(hIcon);
        // The image list keeps its own copy of the picture, so the icon can go at once.
        if (hIcon != nullptr) ::DestroyIcon(hIcon);
    }
    SetImageList(&m_imageList, LVSIL_SMALL);

    // A layout that is no permutation of the columns, or has a column too
    // narrow to grab, was not written by this list: the defaults stand.
    CPrefs* pPrefs = GetPrefs();
    if (pPrefs != nullptr && ZorIsUsableColumnLayout(pPrefs->ColumnOrder, pPrefs->ColumnWidths, CPrefs::kColumns))
        LoadColumnState(*pPrefs);

    // Last, because the sort arrow belongs to a column heading that must exist by now.
    ApplySortKey();
}

// Sets the arrow and the order of this list only; the single simulation tree learns of a new key
// through PostSortToMainFrame.
void CSimListCtrl::ApplySortKey() {
    SetSortIndicator(SortItem(), SortAscending() ? IDB_SORT_ASCENDING : IDB_SORT_DESCENDING);
    PFNLVCOMPARE pfn = nullptr;
    LPARAM lKey = 0;
    GetSortKey(pfn, lKey);
    SortItems(pfn, static_cast<DWORD_PTR>(lKey));
}

// Posted rather than sent, so the main frame sorts its tree after the current handler has
// returned. The function's address can travel in wParam because the frame lives in the same
// process.
void CSimListCtrl::PostSortToMainFrame() {
    PFNLVCOMPARE pfn = nullptr;
    LPARAM lKey = 0;
    GetSortKey(pfn, lKey);
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr && ::IsWindow(pMain->GetSafeHwnd()))
        pMain->PostMessage(WM_SIM_SORT, reinterpret_cast<WPARAM>(pfn), lKey);
}

void CSimListCtrl::SortByColumn(int nColumn) {
    // Changes the key through the two references: from column 0, a click on column 4 gives 4
    // ascending, and a second click gives 4 descending, key 104.
    ZorSortByClickedColumn(SortItem(), SortAscending(), nColumn);
    ApplySortKey();
    PostSortToMainFrame();
}

void CSimListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    // For this notification the clicked column is in iSubItem; iItem is -1.
    SortByColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
    *pResult = 0;
}

// ---- Rows

int CSimListCtrl::FindSimulation(const CSimulation* pSim) const {
    // Without this test, null would match a row whose item data is 0.
    if (pSim == nullptr) return -1;
    LVFINDINFO find = {};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(pSim);
    return FindItem(&find);
}

// Stores the address only, so the caller keeps the simulation alive until its row is removed.
// Adding one twice would give two rows, of which FindSimulation reports the first.
void CSimListCtrl::AddSimulation(CSimulation* pSim) {
    if (pSim == nullptr) return;
    // The address has to be in the row before UpdateSimulation runs, which finds the row by it and
    // fills the other columns and the image.
    InsertItem(LVIF_TEXT | LVIF_PARAM, GetItemCount(), pSim->m_strName, 0, 0, 0, reinterpret_cast<LPARAM>(pSim));
    UpdateSimulation(pSim);
}

void CSimListCtrl::UpdateSimulation(CSimulation* pSim) {
    int nRow = FindSimulation(pSim);
    // A simulation without a row changes nothing and posts nothing.
    if (nRow < 0) return;
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    // Without a header, or before the columns exist, the count is 0 and no text is set.
    int nColumns = std::min(pHeader != nullptr ? pHeader->GetItemCount() : 0, kSimListColumnCount);
    for (int col = 0; col < nColumns; ++col) SetItemText(nRow, col, ZorSimListCellText(*pSim, col));
    // The mask names the image alone, so the null text is ignored and the name stays.
    SetItem(nRow, 0, LVIF_IMAGE, nullptr, ZorSimListRowImage(*pSim), 0, 0, 0);
    // Posted on every update, since any of the changed values may be the one the tree is sorted
    // by.
    PostSortToMainFrame();
}

// Takes away the row, not the simulation. The remaining rows keep their order, so no sort is
// posted.
void CSimListCtrl::RemoveSimulation(CSimulation* pSim) {
    int nRow = FindSimulation(pSim);
    if (nRow >= 0) DeleteItem(nRow);
}

void CSimListCtrl::RemoveAll() {
    // The layout is read from the live window, so it is saved only while there is one.
    if (GetPrefs() != nullptr && GetSafeHwnd() != nullptr) SaveColumnState(*GetPrefs());
    DeleteAllItems();
}

CSimulation* CSimListCtrl::GetSelectedSimulation() const {
    // Goes by the selection mark, not by the selected state, so code that selects a row must set
    // the mark too. The mark can lie past the end after a removal: mark 2 with two rows left gives
    // null.
    int nRow = GetSelectionMark();
    if (nRow < 0 || nRow >= GetItemCount()) return nullptr;
    return reinterpret_cast<CSimulation*>(GetItemData(nRow));
}

// ---- Mouse and menu

void CSimListCtrl::OnDoubleClick(NMHDR*, LRESULT* pResult) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int nRow = HitTest(pt);
    // On the empty part HitTest gives -1, which clears the mark, so later commands find no
    // simulation.
    SetSelectionMark(nRow);
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr) {
        if (nRow < 0)
            pMain->SendMessage(WM_COMMAND, ID_FILE_NEW);
        else
            pMain->SendMessage(WM_SIM_EDIT, 0, static_cast<LPARAM>(GetItemData(nRow)));
    }
    *pResult = 0;
}

void CSimListCtrl::OnContextMenu(CWnd*, CPoint point) { ShowContextMenu(point); }

void CSimListCtrl::ShowContextMenu(CPoint ptScreen) {
    if (ptScreen.x == -1 && ptScreen.y == -1) {
        // From the keyboard: below the selected row, else at the list's corner.
        CRect rect(0, 0, 0, 0);
        int nRow = GetSelectionMark();
        // Moves the top to the label's lower edge: a label from 20 to 37 opens the menu at 37.
        // Without a row the rectangle stays at 0, 0, the corner.
        if (nRow >= 0 && GetItemRect(nRow, &rect, LVIR_LABEL)) rect.top = rect.bottom;
        ptScreen = rect.TopLeft();
        ClientToScreen(&ptScreen);
    }
    HMENU hMenu = LoadResourceMenu(IDR_SIMULATION_MENU);
    if (hMenu == nullptr) return;
    // The first pop-up, detached, becomes the pop-up window's own menu.
    HMENU hPopup = ::GetSubMenu(hMenu, 0);
    // RemoveMenu detaches the pop-up without destroying it; otherwise DestroyMenu on the parent
    // would take it along.
    if (hPopup != nullptr) ::RemoveMenu(hMenu, 0, MF_BYPOSITION);
    ::DestroyMenu(hMenu);
    if (hPopup == nullptr) return;
    // Results and graphs are the tree's business.
    ::DeleteMenu(hPopup, ID_RESULT_DELETE, MF_BYCOMMAND);
    ::DeleteMenu(hPopup, ID_GRAPH_DELETE, MF_BYCOMMAND);
    // With its last commands deleted, the menu may now end in a separator. An empty menu gives -1
    // here and is left alone.
    int nLast = ::GetMenuItemCount(hPopup) - 1;
    if (nLast >= 0 && (::GetMenuState(hPopup, static_cast<UINT>(nLast), MF_BYPOSITION) & MF_SEPARATOR))
        ::DeleteMenu(hPopup, static_cast<UINT>(nLast), MF_BYPOSITION);

    auto* pFrame = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, AfxGetMainWnd());
    // No pop-up window has taken the menu yet, so it must be destroyed here.
    if (pFrame == nullptr) {
        ::DestroyMenu(hPopup);
        return;
    }
    // The pop-up sends the chosen command to this list and asks it for the
    // items' states.
    auto* pPopup = new CKivPPopupMenu;
    if (!pPopup->Create(this, ptScreen.x, ptScreen.y, hPopup, FALSE, TRUE)) return;
    pFrame->OnShowPopupMenu(pPopup);
    // The qualified name bypasses any override and runs the toolbar's own update, which greys
    // items through the OnUpdate handlers below.
    pPopup->GetMenuBar()->CKivPToolBar::OnUpdateCmdUI(pPopup, FALSE);
    pPopup->GetMenuBar()->Invalidate();
}

// ---- Commands

void CSimListCtrl::OnNewSimulation() {
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_FILE_NEW);
}

// Edit and close carry the simulation in lParam; copy, run, stop and replicate carry it in wParam.
void CSimListCtrl::OnProperties() {
    CSimulation* pSim = GetSelectedSimulation();
    CWnd* pMain = AfxGetMainWnd();
    if (pSim != nullptr && pMain != nullptr) pMain->SendMessage(WM_SIM_EDIT, 0, reinterpret_cast<LPARAM>(pSim));
}

void CSimListCtrl::OnRemove() {
    CSimulation* pSim = GetSelectedSimulation();
    CWnd* pMain = AfxGetMainWnd();
    // SendMessage returns after the frame has dealt with the close, so pSim must not be used past
    // this line.
    if (pSim != nullptr && pMain != nullptr) pMain->SendMessage(WM_SIM_CLOSE, 0, reinterpret_cast<LPARAM>(pSim));
}

void CSimListCtrl::OnDuplicate() {
    CSimulation* pSim = GetSelectedSimulation();
    CWnd* pMain = AfxGetMainWnd();
    if (pSim != nullptr && pMain != nullptr) pMain->SendMessage(WM_SIM_COPY, reinterpret_cast<WPARAM>(pSim), 0);
}

void CSimListCtrl::OnStart() {
    CSimulation* pSim = GetSelectedSimulation();
    CWnd* pMain = AfxGetMainWnd();
    // Repeats the test of OnUpdateStart, because the command can also arrive without the menu
    // having been updated.
    if (pSim != nullptr && !IsRunning(pSim) && pMain != nullptr)
        pMain->SendMessage(WM_SIM_RUN, reinterpret_cast<WPARAM>(pSim), 0);
}

void CSimListCtrl::OnStop() {
    CSimulation* pSim = GetSelectedSimulation();
    CWnd* pMain = AfxGetMainWnd();
    if (IsRunning(pSim) && pMain != nullptr) pMain->SendMessage(WM_SIM_STOP, reinterpret_cast<WPARAM>(pSim), 0);
}

void CSimListCtrl::OnSaveAs() {
    // An empty path with the dialog flag: the user picks the new name.
    if (CSimulation* pSim = GetSelectedSimulation()) pSim->Save("", true, false);
}

void CSimListCtrl::OnReplicate() {
    CSimulation* pSim = GetSelectedSimulation();
    CWnd* pMain = AfxGetMainWnd();
    if (pSim != nullptr && pMain != nullptr) pMain->SendMessage(WM_SIM_REPLICATE, reinterpret_cast<WPARAM>(pSim), 0);
}

void CSimListCtrl::OnUpdateSelected(CCmdUI* pCmdUI) { pCmdUI->Enable(GetSelectedSimulation() != nullptr); }

// A simulation without a run counts as not running and can be started.
void CSimListCtrl::OnUpdateStart(CCmdUI* pCmdUI) {
    CSimulation* pSim = GetSelectedSimulation();
    pCmdUI->Enable(pSim != nullptr && !IsRunning(pSim));
}

void CSimListCtrl::OnUpdateStop(CCmdUI* pCmdUI) { pCmdUI->Enable(IsRunning(GetSelectedSimulation())); }


// ---- Drawing

void CSimListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // An itemID of 0xFFFFFFFF means no item and becomes -1 in the cast.
    if (lpDIS == nullptr || static_cast<int>(lpDIS->itemID) < 0) return;
    const int nRow = static_cast<int>(lpDIS->itemID);
    const CRect rcRow(lpDIS->rcItem);
    if (rcRow.IsRectEmpty()) return;

    // Drawn off screen and copied in one go, so that rows do not flicker.
    HDC hTarget = lpDIS->hDC;
    HDC hDC = ::CreateCompatibleDC(hTarget);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hTarget, rcRow.Width(), rcRow.Height());
    HGDIOBJ hOldBitmap = ::SelectObject(hDC, hBitmap);
    ::SetViewportOrgEx(hDC, -rcRow.left, -rcRow.top, nullptr);
    CFont* pFont = GetFont();
    HGDIOBJ hOldFont = pFont != nullptr ? ::SelectObject(hDC, pFont->GetSafeHandle()) : nullptr;

    const COLORREF crWindow = ::GetSysColor(COLOR_WINDOW), crHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const UINT nState = GetItemState(nRow, LVIS_SELECTED | LVIS_DROPHILITED | LVIS_FOCUSED | kMarkedState);
    const bool bFocused = ::GetFocus() == m_hWnd;
    COLORREF crBack = GetRowBackground(nRow, nState, bFocused);
    // CLR_NONE stands for no colour of its own and cannot be painted.
    if (crBack == CLR_NONE) crBack = crWindow;
    HBRUSH hBack = ::CreateSolidBrush(crBack);
    ::FillRect(hDC, &rcRow, hBack);
    ::DeleteObject(hBack);

    // The row's icon.
    LVITEM item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nRow;
    GetItem(&item);
    CRect rcIcon;
    if (GetItemRect(nRow, &rcIcon, LVIR_ICON) && m_imageList.GetSafeHandle() != nullptr && item.iImage >= 0)
        ::ImageList_Draw(m_imageList.GetSafeHandle(), item.iImage, hDC, rcIcon.left,
                         rcIcon.top + (rcIcon.Height() - 16) / 2, ILD_TRANSPARENT);

    // Every shown column's text, with the column's alignment.
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, ::GetSysColor(COLOR_WINDOWTEXT));
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    const int nColumns = pHeader != nullptr ? pHeader->GetItemCount() : 0;
    for (int col = 0; col < nColumns; ++col) {
        CRect rcCell;
        // The first column takes its label rectangle, which leaves out the icon; its bounds as a
        // subitem would span the whole row.
        if (col == 0) {
            if (!GetItemRect(nRow, &rcCell, LVIR_LABEL)) continue;
        } else if (!GetSubItemRect(nRow, col, LVIR_BOUNDS, rcCell)) {
            continue;
        }
        rcCell.DeflateRect(kTextMargin, 0);
        // The margin comes off both sides, so a column of 8 pixels or less has no room for text.
        if (rcCell.Width() <= 0) continue;
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT;
        // Only the format is asked for; if the call fails it stays 0, which means left aligned.
        SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column));
        UINT nAlign = DT_LEFT;
        if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) nAlign = DT_CENTER;
        if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) nAlign = DT_RIGHT;
        CString text = GetItemText(nRow, col);
        ::DrawTextA(hDC, text, text.GetLength(), &rcCell,
                    nAlign | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    // The focused row's frame.
    if (nState & LVIS_FOCUSED) {
        const bool bSelected = (nState & LVIS_SELECTED) != 0;
        const bool bShowSelection = bFocused || (GetStyle() & LVS_SHOWSELALWAYS);
        // A selected row whose selection is showing gets the full highlight colour. The half blend
        // marks an unselected row in a focused list, or a selected one in an unfocused list
        // without LVS_SHOWSELALWAYS. An unselected row in an unfocused list gets no frame.
        COLORREF crFrame = CLR_NONE;
        if (bSelected && bShowSelection)
            crFrame = crHighlight;
        else if (bSelected != bFocused)
            crFrame = ZorBlendColour(crWindow, crHighlight, ZorBlend::Half);
        if (crFrame != CLR_NONE) {
            HBRUSH hFrame = ::CreateSolidBrush(crFrame);
            ::FrameRect(hDC, &rcRow, hFrame);
            ::DeleteObject(hFrame);
        }
    }

    ::BitBlt(hTarget, rcRow.left, rcRow.top, rcRow.Width(), rcRow.Height(), hDC, rcRow.left, rcRow.top, SRCCOPY);
    // The old objects go back first, since a bitmap still selected into a DC cannot be deleted.
    // The font belongs to the control and is only put back.
    if (hOldFont != nullptr) ::SelectObject(hDC, hOldFont);
    ::SelectObject(hDC, hOldBitmap);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
}
