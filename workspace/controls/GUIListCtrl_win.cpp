/*
 * Keeps the list window, a parallel cache of item data and the column layout in step by handling
 * the list's own messages. Inserted rows go to the place the comparison function gives. Edited
 * rows are checked through posted messages, so they move after the caller has finished. Column
 * changes pass through m_layout and are then sent to the window as widths and an order array.
 * Painting is done by custom draw, one row at a time, with an erase handler for the area beside
 * and below the rows. Initialise must run once the header exists, before rows or columns are
 * managed.
 */
#include "GUIListCtrl.h"

#include <algorithm>

#include "Prefs.h"
#include "PrefsRules.h"
#include "SortedPosition.h"

// Handling the messages themselves catches both the CListCtrl wrappers and a direct SendMessage,
// in ANSI and Unicode form. Inside the handlers DefWindowProc and Default go straight to the
// control's own procedure, so they do not come back through this map.
IMPLEMENT_DYNAMIC(CGUIListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CGUIListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_MESSAGE(LVM_INSERTITEMA, OnInsertItemA)
    ON_MESSAGE(LVM_INSERTITEMW, OnInsertItemW)
    ON_MESSAGE(LVM_SETITEMA, OnSetItemA)
    ON_MESSAGE(LVM_SETITEMW, OnSetItemW)
    ON_MESSAGE(LVM_SETITEMTEXTA, OnSetItemText)
    ON_MESSAGE(LVM_SETITEMTEXTW, OnSetItemText)
    ON_MESSAGE(LVM_DELETEITEM, OnDeleteItem)
    ON_MESSAGE(LVM_DELETEALLITEMS, OnDeleteAllItems)
    ON_MESSAGE(LVM_SORTITEMS, OnSortItems)
    ON_MESSAGE(LVM_INSERTCOLUMNA, OnInsertColumn)
    ON_MESSAGE(LVM_INSERTCOLUMNW, OnInsertColumn)
    ON_MESSAGE(LVM_DELETECOLUMN, OnDeleteColumn)
    ON_MESSAGE(LVM_UPDATE, OnUpdateRow)
    ON_NOTIFY_REFLECT_EX(NM_CUSTOMDRAW, OnCustomDraw)
    ON_WM_ERASEBKGND()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

namespace {
constexpr int kSortBitmapSize = 14;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr int kMaxSubItemText = 256;
// Rows the owner marks (the simulation list: a simulation that runs).
constexpr UINT kMarkedState = 0x10;
// Texts keep this far from their column's edges.
constexpr int kTextMargin = 6;
}  // namespace

// A sort column of -1 and a null bitmap mean that no arrow is shown. The colours stay 0 until
// Initialise calls ComputeColours.
CGUIListCtrl::CGUIListCtrl(PFNLVCOMPARE pfnCompare, LPARAM lParamSort)
    : m_pfnCompare(pfnCompare),
      m_lParamSort(lParamSort),
      m_nSortColumn(-1),
      m_nSortBitmapID(0),
      m_hSortBitmap(nullptr),
      m_nRedrawLocks(0),
      m_crWindow(0),
      m_crWindowText(0),
      m_crListBack(0),
      m_crHighlight(0),
      m_crEighth(0),
      m_crQuarter(0),
      m_crThird(0),
      m_crHalf(0) {}

// The header uses the arrow bitmap without owning it, so it has to be deleted here.
CGUIListCtrl::~CGUIListCtrl() {
    if (m_hSortBitmap != nullptr) ::DeleteObject(m_hSortBitmap);
}

int CGUIListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    Initialise();
    return 0;
}

void CGUIListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    // A window created through Create is set up in OnCreate (it has no
    // header yet here); one attached from a dialog exists already.
    if (::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0) != 0) Initialise();
}

// Rows may exist already when a dialog's control is attached. They get placeholders in the cache,
// and DataAt reads their data when a comparison first needs it.
void CGUIListCtrl::Initialise() {
    ComputeColours();
    // Clearing the whole type mask first matters: the view types share these bits, so adding
    // LVS_REPORT alone could combine with the old type into another one.
    ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_SINGLESEL);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_HEADERDRAGDROP);
    m_layout.Reset(GetColumnCount());
    m_cache.assign(static_cast<size_t>(std::max(GetItemCount(), 0)), kNotFetched);
}

// Called at start-up and again when the system colours change. GetRowBackground and DrawRow read
// these stored blends, so a colour change has no effect on the rows until this has run.
void CGUIListCtrl::ComputeColours() {
    m_crWindow = ::GetSysColor(COLOR_WINDOW);
    m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_crHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    m_crListBack = m_crWindow;
    m_crEighth = ZorBlendColour(m_crWindow, m_crHighlight, ZorBlend::Eighth);
    m_crQuarter = ZorBlendColour(m_crWindow, m_crHighlight, ZorBlend::Quarter);
    m_crThird = ZorBlendColour(m_crWindow, m_crHighlight, ZorBlend::Third);
    m_crHalf = ZorBlendColour(m_crWindow, m_crHighlight, ZorBlend::Half);
}

void CGUIListCtrl::OnSysColorChange() {
    CListCtrl::Default();
    ComputeColours();
    // LoadSortBitmap writes the button-face colour into the bitmap's pixels, so the arrow must be
    // rebuilt to match the new colours.
    if (m_nSortColumn >= 0 && m_nSortBitmapID != 0) SetSortIndicator(m_nSortColumn, m_nSortBitmapID);
    Invalidate();
}

int CGUIListCtrl::GetColumnCount() const {
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    return pHeader != nullptr ? pHeader->GetItemCount() : 0;
}

// Calls nest: with two locks taken, the first unlock brings the count from 2 to 1 and redraw stays
// off; the second reaches 0, turns it on and repaints.
void CGUIListCtrl::LockRedraw() {
    if (m_nRedrawLocks++ == 0) SetRedraw(FALSE);
}

void CGUIListCtrl::UnlockRedraw() {
    // An unlock without a matching lock is ignored, which keeps the count from going below 0.
    if (m_nRedrawLocks > 0 && --m_nRedrawLocks == 0) {
        SetRedraw(TRUE);
        Invalidate();
    }
}

// ---- Sorted rows

DWORD_PTR CGUIListCtrl::DataAt(int nRow) {
    // A row the cache does not cover is read from the list directly and not stored.
    if (nRow < 0 || static_cast<size_t>(nRow) >= m_cache.size()) return GetItemData(nRow);
    DWORD_PTR& data = m_cache[static_cast<size_t>(nRow)];
    // A row whose real data happens to equal kNotFetched still works: it is just read from the
    // list again at every call.
    if (data == kNotFetched) data = GetItemData(nRow);
    return data;
}

int CGUIListCtrl::SortedPosition(int nRequested, DWORD_PTR dwData) {
    int nCount = GetItemCount();
    // Without a comparison function the requested place is kept, limited to the list: asking for
    // row 1000 in a list of 5 rows gives 5, the end.
    if (m_pfnCompare == nullptr) return std::clamp(nRequested, 0, nCount);
    // The new row's data is the first argument of the comparison and the existing row's the
    // second, the same order RepositionRow uses.
    return ZorSortedPosition(nRequested, nCount, [&](int k) {
        return m_pfnCompare(static_cast<LPARAM>(dwData), static_cast<LPARAM>(DataAt(k)), m_lParamSort);
    });
}

// Shared by the ANSI and Unicode handlers. It works on a copy of the item, so the caller's
// structure keeps the row number it asked for; the row number actually used is the return value.
LRESULT CGUIListCtrl::InsertSorted(UINT message, WPARAM wParam, LPARAM lParam) {
    if (lParam == 0) return DefWindowProc(message, wParam, lParam);
    // LVITEMA and LVITEMW differ only in the text pointer's type.
    LVITEMW item = *reinterpret_cast<const LVITEMW*>(lParam);
    // An item without LVIF_PARAM is compared as if its data were 0.
    DWORD_PTR dwData = (item.mask & LVIF_PARAM) ? static_cast<DWORD_PTR>(item.lParam) : 0;
    // The cache must have one entry per row before the search, since DataAt uses row numbers as
    // indexes. If the sizes differ, the whole cache is started afresh with placeholders.
    if (m_cache.size() != static_cast<size_t>(std::max(GetItemCount(), 0)))
        m_cache.assign(static_cast<size_t>(std::max(GetItemCount(), 0)), kNotFetched);
    item.iItem = SortedPosition(item.iItem, dwData);
    LRESULT lResult = DefWindowProc(message, wParam, reinterpret_cast<LPARAM>(&item));
    // The cache entry goes in where the list reports the row, so later rows keep matching entries.
    // An index equal to the cache size is valid and appends. A failed insert returns -1 and leaves
    // the cache alone.
    if (lResult >= 0 && static_cast<size_t>(lResult) <= m_cache.size())
        m_cache.insert(m_cache.begin() + lResult, (item.mask & LVIF_PARAM) ? dwData : kNotFetched);
    return lResult;
}

LRESULT CGUIListCtrl::OnInsertItemA(WPARAM wParam, LPARAM lParam) {
    return InsertSorted(LVM_INSERTITEMA, wParam, lParam);
}

LRESULT CGUIListCtrl::OnInsertItemW(WPARAM wParam, LPARAM lParam) {
    return InsertSorted(LVM_INSERTITEMW, wParam, lParam);
}

// The edit may have changed the item data, so the cached value is dropped. The row is not moved
// here: the posted LVM_UPDATE reaches OnUpdateRow, which calls RepositionRow.
LRESULT CGUIListCtrl::SetItemAndUpdate(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = DefWindowProc(message, wParam, lParam);
    if (lResult && lParam != 0) {
        // LVITEMA and LVITEMW differ only in the text pointer's type.
        int nRow = reinterpret_cast<const LVITEMW*>(lParam)->iItem;
        if (nRow >= 0 && static_cast<size_t>(nRow) < m_cache.size()) m_cache[static_cast<size_t>(nRow)] = kNotFetched;
        PostMessage(LVM_UPDATE, static_cast<WPARAM>(nRow));
    }
    return lResult;
}

LRESULT CGUIListCtrl::OnSetItemA(WPARAM wParam, LPARAM lParam) { return SetItemAndUpdate(LVM_SETITEMA, wParam, lParam); }

LRESULT CGUIListCtrl::OnSetItemW(WPARAM wParam, LPARAM lParam) { return SetItemAndUpdate(LVM_SETITEMW, wParam, lParam); }

LRESULT CGUIListCtrl::OnSetItemText(WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = Default();
    // Posting lets a caller set several columns of a row in succession while its row number still
    // holds. The move comes when the message is taken from the queue and OnCommand receives it.
    if (lResult) PostMessage(WM_COMMAND, kRepositionCommand, static_cast<LPARAM>(wParam));
    return lResult;
}

LRESULT CGUIListCtrl::OnUpdateRow(WPARAM wParam, LPARAM) {
    // Default handling, which redraws the row, is needed only if the row stayed where it was; a
    // move repaints through UnlockRedraw.
    if (RepositionRow(static_cast<int>(wParam))) return TRUE;
    return Default();
}

LRESULT CGUIListCtrl::OnDeleteItem(WPARAM wParam, LPARAM) {
    LRESULT lResult = Default();
    // Erased only after the list has deleted the row. The entries behind it shift down by one, as
    // the rows do.
    if (lResult && wParam < m_cache.size()) m_cache.erase(m_cache.begin() + static_cast<ptrdiff_t>(wParam));
    return lResult;
}

LRESULT CGUIListCtrl::OnDeleteAllItems(WPARAM, LPARAM) {
    LRESULT lResult = Default();
    if (lResult) m_cache.clear();
    return lResult;
}

// The message carries the sort parameter in wParam and the function in lParam. Both are kept, so
// later inserts and edits follow the order of the latest sort.
LRESULT CGUIListCtrl::OnSortItems(WPARAM wParam, LPARAM lParam) {
    m_pfnCompare = reinterpret_cast<PFNLVCOMPARE>(lParam);
    m_lParamSort = static_cast<LPARAM>(wParam);
    // Sorting changes which row has which number, so no cached entry can be trusted to match its
    // row.
    std::fill(m_cache.begin(), m_cache.end(), kNotFetched);
    return Default();
}

// Finds the row's place first and returns early if it is already there. Otherwise the row is read
// completely, deleted and inserted again, since the list has no message to move a single row.
bool CGUIListCtrl::RepositionRow(int nRow) {
    int nCount = GetItemCount();
    if (m_pfnCompare == nullptr || nRow < 0 || nRow >= nCount) return false;
    // The data must be read afresh, because the comparison has to see the edited value.
    if (static_cast<size_t>(nRow) < m_cache.size()) m_cache[static_cast<size_t>(nRow)] = kNotFetched;
    DWORD_PTR dwData = DataAt(nRow);
    int nNew = ZorRepositionRow(nRow, nCount, [&](int k) {
        return m_pfnCompare(static_cast<LPARAM>(dwData), static_cast<LPARAM>(DataAt(k)), m_lParamSort);
    });
    if (nNew == nRow) return false;

    // Read the whole row, take it out and put it in again at its place.
    int nColumns = GetColumnCount();
    // Index 0 stays empty: the text of column 0 travels in the LVITEM itself, and the other
    // columns are set after the insert.
    std::vector<CString> texts(static_cast<size_t>(std::max(nColumns, 1)));
    for (int col = 1; col < nColumns; ++col) {
        char buf[kMaxSubItemText + 1] = "";
        GetItemText(nRow, col, buf, kMaxSubItemText);
        texts[static_cast<size_t>(col)] = buf;
    }
    char szText[kMaxSubItemText + 1] = "";
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE | LVIF_INDENT;
    item.iItem = nRow;
    // All state bits are requested, so selection, focus, the marked state and the state image come
    // back with the row.
    item.stateMask = static_cast<UINT>(-1);
    item.pszText = szText;
    item.cchTextMax = kMaxSubItemText;
    if (!DefWindowProc(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return false;

    // The selection mark is a row number: it must stay with the row it
    // marked (commands act on the row at the mark), whichever rows move.
    const int nMark = GetSelectionMark();

    LockRedraw();
    // This goes through OnDeleteItem, which removes the row's cache entry. From here on nNew is an
    // index into the list without the row.
    DeleteItem(nRow);
    item.iItem = nNew;
    item.iSubItem = 0;
    // DefWindowProc bypasses OnInsertItemA and so avoids a second search. The cache entry must
    // therefore be inserted by hand below.
    LRESULT lResult = DefWindowProc(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    if (lResult >= 0) {
        int nAt = static_cast<int>(lResult);
        if (static_cast<size_t>(nAt) <= m_cache.size()) m_cache.insert(m_cache.begin() + nAt, dwData);
        for (int col = 1; col < nColumns; ++col) {
            LVITEMA sub = {};
            sub.iSubItem = col;
            sub.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(texts[static_cast<size_t>(col)]));
            // Sent past OnSetItemText, which would otherwise post another reposition command for
            // every column restored.
            DefWindowProc(LVM_SETITEMTEXTA, static_cast<WPARAM>(nAt), reinterpret_cast<LPARAM>(&sub));
        }
    }
    // If row 1 moves to 5, a mark on row 3 becomes 2, and a mark on row 1 becomes 5.
    if (lResult >= 0) SetSelectionMark(ZorIndexAfterMove(nMark, nRow, static_cast<int>(lResult)));
    UnlockRedraw();
    return true;
}

BOOL CGUIListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    if (nID == kRepositionCommand) {
        RepositionRow(static_cast<int>(lParam));
        return TRUE;
    }
    // With 5 columns this accepts 0x130B to 0x130F. The first of these stands for column 0, which
    // OnColumnMenuCommand refuses.
    if (nID > kRepositionCommand && nID < kFirstColumnCommand + static_cast<UINT>(GetColumnCount())) {
        OnColumnMenuCommand(nID);
        return TRUE;
    }
    return CListCtrl::OnCommand(wParam, lParam);
}

// ---- Columns

LRESULT CGUIListCtrl::OnInsertColumn(WPARAM, LPARAM) {
    // Hidden columns get their widths back while the layout still matches the old column numbers.
    // Afterwards the Reset starts with the new count and nothing hidden.
    ShowAllColumns();
    LRESULT lResult = Default();
    m_layout.Reset(GetColumnCount());
    return lResult;
}

LRESULT CGUIListCtrl::OnDeleteColumn(WPARAM, LPARAM) {
    ShowAllColumns();
    LRESULT lResult = Default();
    m_layout.Reset(GetColumnCount());
    if (m_nSortColumn >= GetColumnCount()) m_nSortColumn = -1;
    return lResult;
}

void CGUIListCtrl::ShowAllColumns() {
    for (int col = 0; col < m_layout.GetCount(); ++col)
        if (m_layout.IsHidden(col)) ShowColumn(col);
}

// Entry i is the column shown at place i, counted from the left, and hidden columns are included
// with their zero width.
std::vector<int> CGUIListCtrl::GetColumnOrder() const {
    int n = GetColumnCount();
    std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) SendMessage(LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(order.data()));
    return order;
}

void CGUIListCtrl::ApplyOrder(const std::vector<int>& order) {
    if (order.empty()) return;
    SendMessage(LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(order.size()),
                reinterpret_cast<LPARAM>(const_cast<int*>(order.data())));
    Invalidate();
}

void CGUIListCtrl::HideColumn(int nCol) {
    if (m_layout.GetCount() != GetColumnCount()) m_layout.Reset(GetColumnCount());
    // The user may have dragged columns since the layout last placed them.
    m_layout.SetOrder(GetColumnOrder());
    // The width must be read before it is set to 0 on the next line, because the layout keeps it
    // for ShowColumn. A refusal by the layout leaves the window unchanged.
    if (!m_layout.Hide(nCol, GetColumnWidth(nCol))) return;
    SetColumnWidth(nCol, 0);
    ApplyOrder(m_layout.GetOrder());
}

void CGUIListCtrl::ShowColumn(int nCol) {
    int nWidth = 0;
    m_layout.SetOrder(GetColumnOrder());
    // Show hands back the width saved by Hide in nWidth and the place to restore in its order.
    if (!m_layout.Show(nCol, nWidth)) return;
    SetColumnWidth(nCol, nWidth);
    ApplyOrder(m_layout.GetOrder());
}

void CGUIListCtrl::SaveColumnState(CPrefs& prefs) {
    int n = std::min(GetColumnCount(), CPrefs::kColumns);
    m_layout.SetOrder(GetColumnOrder());
    for (int col = 0; col < n; ++col) {
        bool bHidden = m_layout.IsHidden(col);
        int nWidth = bHidden ? m_layout.GetSavedWidth(col) : GetColumnWidth(col);
        // Widths are stored in 16 bits. Without the clamp a width of 70000 would wrap to 4464;
        // with it, 65535 is stored.
        prefs.ColumnWidths[col] = static_cast<WORD>(std::clamp(nWidth, 0, 0xFFFF));
        prefs.ColumnHidden[col] = bHidden ? 1 : 0;
        prefs.ColumnOrder[col] = m_layout.GetPosition(col);
    }
}

void CGUIListCtrl::LoadColumnState(const CPrefs& prefs) {
    int nColumns = GetColumnCount();
    int n = std::min(nColumns, CPrefs::kColumns);
    // The order of steps matters: show everything, set widths, set the order, then hide. Hiding
    // last makes HideColumn save the width just loaded and remember the place just applied.
    ShowAllColumns();
    m_layout.Reset(nColumns);
    for (int col = 0; col < n; ++col)
        if (prefs.ColumnWidths[col] >= kPrefsMinColumnWidth) SetColumnWidth(col, prefs.ColumnWidths[col]);
    // The order array must name every column, so it is skipped if the list has more columns than
    // the preferences hold.
    if (n == nColumns && ZorIsPermutation(prefs.ColumnOrder, n)) {
        // The preferences hold a place per column, the list wants a column per place. Places {2,
        // 0, 1} mean column 1 first, then 2, then 0, so the order is {1, 2, 0}.
        std::vector<int> order = ZorOrderFromPositions(std::vector<int>(prefs.ColumnOrder, prefs.ColumnOrder + n));
        ApplyOrder(order);
    }
    m_layout.SetOrder(GetColumnOrder());
    for (int col = 1; col < n; ++col)
        if (prefs.ColumnHidden[col] != 0) HideColumn(col);
}

// The caller owns the menu and must destroy it. Column 2 gets the command 0x130B + 2 = 0x130D,
// which OnColumnMenuCommand turns back into 2.
HMENU CGUIListCtrl::BuildColumnMenu() {
    HMENU hMenu = ::CreatePopupMenu();
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    int nColumns = GetColumnCount();
    for (int col = 1; col < nColumns && pHeader != nullptr; ++col) {
        char szText[256] = "";
        HDITEMA hdi = {};
        hdi.mask = HDI_TEXT;
        hdi.pszText = szText;
        hdi.cchTextMax = 255;
        pHeader->SendMessage(HDM_GETITEMA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&hdi));
        UINT nFlags = MF_STRING | (m_layout.IsHidden(col) ? MF_UNCHECKED : MF_CHECKED);
        ::AppendMenuA(hMenu, nFlags, kFirstColumnCommand + static_cast<UINT>(col), szText);
    }
    return hMenu;
}

void CGUIListCtrl::OnColumnMenuCommand(UINT nID) {
    int nCol = static_cast<int>(nID - kFirstColumnCommand);
    // An identifier below kFirstColumnCommand wraps in the unsigned subtraction and turns negative
    // as an int, so the first test refuses it too.
    if (nCol <= 0 || nCol >= GetColumnCount()) return;
    if (m_layout.IsHidden(nCol))
        ShowColumn(nCol);
    else
        HideColumn(nCol);
}

BOOL CGUIListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    // Notifications from other windows, such as tooltips, go to the base class untouched.
    if (pNMHDR == nullptr || pHeader == nullptr || pNMHDR->hwndFrom != pHeader->m_hWnd)
        return CListCtrl::OnNotify(wParam, lParam, pResult);
    auto* pHD = reinterpret_cast<NMHEADERA*>(lParam);
    switch (pNMHDR->code) {
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW:
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW:
        // A hidden column stays 0 wide.
        if (m_layout.IsHidden(pHD->iItem)) {
            *pResult = TRUE;
            // A TRUE result stops the header from starting to track, and returning here keeps the
            // list from fitting the column to its contents on a double click.
            return TRUE;
        }
        break;
    case HDN_ENDDRAG: {
        if (pHD->pitem == nullptr || !(pHD->pitem->mask & HDI_ORDER)) break;
        // The layout takes the header's current order first, so the place looked up below is the
        // one the column was dragged from.
        m_layout.SetOrder(GetColumnOrder());
        std::vector<int> order = m_layout.GetOrder();
        auto it = std::find(order.begin(), order.end(), pHD->iItem);
        // The list places the column itself; refused drops change nothing.
        if (it != order.end() && m_layout.Drop(static_cast<int>(it - order.begin()), pHD->pitem->iOrder))
            ApplyOrder(m_layout.GetOrder());
        *pResult = TRUE;
        return TRUE;
    }
    case NM_RCLICK: {
        HMENU hMenu = BuildColumnMenu();
        POINT pt;
        ::GetCursorPos(&pt);
        // TPM_RETURNCMD delivers the choice as the return value instead of a WM_COMMAND, and 0
        // means the menu was dismissed.
        UINT nCmd = static_cast<UINT>(
            ::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, pt.x, pt.y, 0, m_hWnd, nullptr));
        ::DestroyMenu(hMenu);
        if (nCmd != 0) OnColumnMenuCommand(nCmd);
        *pResult = TRUE;
        return TRUE;
    }
    default: break;
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

// ---- Sort indicator

HBITMAP CGUIListCtrl::LoadSortBitmap(UINT nBitmapID) {
    // The arrows hold no text: a language module need not carry them, and
    // then the program's own are used.
    HBITMAP hSource = nullptr;
    for (HINSTANCE hInst : {AfxGetResourceHandle(), AfxGetInstanceHandle()}) {
        hSource = static_cast<HBITMAP>(
            ::LoadImageA(hInst, MAKEINTRESOURCEA(nBitmapID), IMAGE_BITMAP, kSortBitmapSize, kSortBitmapSize, 0));
        if (hSource != nullptr) break;
    }
    if (hSource == nullptr) return nullptr;
    // The header draws the bitmap as it is: magenta becomes the header's face.
    HDC hScreen = ::GetDC(nullptr);
    HDC hSrc = ::CreateCompatibleDC(hScreen), hDst = ::CreateCompatibleDC(hScreen);
    // Made compatible with the screen and not with hDst: a new memory DC holds a monochrome
    // bitmap, and a bitmap made from it would have no colours.
    HBITMAP hResult = ::CreateCompatibleBitmap(hScreen, kSortBitmapSize, kSortBitmapSize);
    HGDIOBJ hOldSrc = ::SelectObject(hSrc, hSource), hOldDst = ::SelectObject(hDst, hResult);
    COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < kSortBitmapSize; ++y)
        for (int x = 0; x < kSortBitmapSize; ++x) {
            COLORREF cr = ::GetPixel(hSrc, x, y);
            ::SetPixel(hDst, x, y, cr == kTransparent ? crFace : cr);
        }
    ::SelectObject(hSrc, hOldSrc);
    ::SelectObject(hDst, hOldDst);
    ::DeleteDC(hSrc);
    ::DeleteDC(hDst);
    ::ReleaseDC(nullptr, hScreen);
    ::DeleteObject(hSource);
    // The caller owns the result. SetSortIndicator keeps it in m_hSortBitmap until the next arrow
    // or the destructor.
    return hResult;
}

void CGUIListCtrl::SetSortIndicator(int nCol, UINT nBitmapID) {
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader == nullptr) return;
    // The old column must let go of the bitmap before it is deleted below. Its format is read
    // first so that the text alignment bits survive the change.
    if (m_nSortColumn >= 0 && m_nSortColumn < GetColumnCount()) {
        HDITEMA hdi = {};
        hdi.mask = HDI_FORMAT;
        pHeader->SendMessage(HDM_GETITEMA, static_cast<WPARAM>(m_nSortColumn), reinterpret_cast<LPARAM>(&hdi));
        hdi.mask = HDI_FORMAT | HDI_BITMAP;
        hdi.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
        hdi.hbm = nullptr;
        pHeader->SendMessage(HDM_SETITEMA, static_cast<WPARAM>(m_nSortColumn), reinterpret_cast<LPARAM>(&hdi));
    }
    if (m_hSortBitmap != nullptr) ::DeleteObject(m_hSortBitmap);
    m_hSortBitmap = nullptr;
    // A column number outside the list is treated like -1: the old arrow is gone and no new one is
    // set.
    m_nSortColumn = nCol >= 0 && nCol < GetColumnCount() ? nCol : -1;
    m_nSortBitmapID = nBitmapID;
    if (m_nSortColumn < 0) return;
    m_hSortBitmap = LoadSortBitmap(nBitmapID);
    // Wide bitmap margins push the text away from the arrow.
    int nMaxMargin = ::GetSystemMetrics(SM_CXEDGE) * 3 / 2;
    if (pHeader->SendMessage(HDM_GETBITMAPMARGIN) > nMaxMargin)
        pHeader->SendMessage(HDM_SETBITMAPMARGIN, static_cast<WPARAM>(nMaxMargin));
    HDITEMA hdi = {};
    hdi.mask = HDI_FORMAT;
    pHeader->SendMessage(HDM_GETITEMA, static_cast<WPARAM>(m_nSortColumn), reinterpret_cast<LPARAM>(&hdi));
    hdi.mask = HDI_FORMAT | HDI_BITMAP;
    hdi.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
    hdi.hbm = m_hSortBitmap;
    // If no bitmap could be loaded, the flags are taken back so that the header does not expect
    // one.
    if (m_hSortBitmap == nullptr) hdi.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
    pHeader->SendMessage(HDM_SETITEMA, static_cast<WPARAM>(m_nSortColumn), reinterpret_cast<LPARAM>(&hdi));
}

// ---- Row colours

COLORREF CGUIListCtrl::GetRowBackground(int, UINT nState, bool bFocused) const {
    bool bSelected = (nState & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
    bool bShowSelection = bFocused || (GetStyle() & LVS_SHOWSELALWAYS);
    if (bSelected && bShowSelection) return m_crQuarter;
    if (nState & kMarkedState) return m_crThird;
    if (bSelected) return m_crEighth;
    return m_crListBack;
}

// The list reflects its own notification here, and returning TRUE keeps it from the parent window.
// The first stage must ask for item notifications, or DrawRow would not be called.
BOOL CGUIListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pCD = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    switch (pCD->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; return TRUE;
    case CDDS_ITEMPREPAINT:
        // The whole row is drawn here, off screen, and copied at once.
        DrawRow(pCD->nmcd.hdc, static_cast<int>(pCD->nmcd.dwItemSpec));
        *pResult = CDRF_SKIPDEFAULT;
        return TRUE;
    default: *pResult = CDRF_DODEFAULT; return TRUE;
    }
}

// CLR_NONE means no colour and cannot be painted with, so it falls through to the control's colour
// and then to the window's.
COLORREF CGUIListCtrl::BackgroundColour() const {
    if (m_crListBack != CLR_NONE) return m_crListBack;
    const COLORREF cr = ListView_GetBkColor(m_hWnd);
    return cr != CLR_NONE ? cr : m_crWindow;
}

void CGUIListCtrl::DrawRow(HDC hDC, int nRow) {
    CRect rcRow;
    if (!GetItemRect(nRow, &rcRow, LVIR_BOUNDS) || rcRow.IsRectEmpty()) return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // The row's visible part only: a wide row costs no more than the window.
    CRect rcDraw;
    // For a row from -200 to 1300 in a window 800 wide, the bitmap covers 0 to 800.
    if (!rcDraw.IntersectRect(rcRow, CRect(rcClient.left, rcRow.top, rcClient.right, rcRow.bottom))) return;
    HDC hMem = ::CreateCompatibleDC(hDC);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hDC, rcDraw.Width(), rcDraw.Height());
    if (hMem == nullptr || hBmp == nullptr) {
        if (hBmp != nullptr) ::DeleteObject(hBmp);
        if (hMem != nullptr) ::DeleteDC(hMem);
        return;
    }
    // The shifted origin set next lets the drawing below use the list's own coordinates: with
    // rcDraw.top at 40, y = 40 falls on the bitmap's first line. It is reset before the copy.
    HGDIOBJ hOldBmp = ::SelectObject(hMem, hBmp);
    ::SetViewportOrgEx(hMem, -rcDraw.left, -rcDraw.top, nullptr);
    // A new memory DC starts with the system font, so the list's font has to be selected. The old
    // objects are kept to be put back before the DC is deleted.
    HGDIOBJ hOldFont = ::SelectObject(hMem, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));

    const UINT nState = GetItemState(nRow, LVIS_SELECTED | LVIS_DROPHILITED | LVIS_FOCUSED | kMarkedState |
                                               LVIS_STATEIMAGEMASK);
    const bool bFocused = ::GetFocus() == m_hWnd;
    const bool bShowSelection = bFocused || (GetStyle() & LVS_SHOWSELALWAYS);
    COLORREF crBack = GetRowBackground(nRow, nState, bFocused);
    if (crBack == CLR_NONE) crBack = BackgroundColour();
    HBRUSH hBack = ::CreateSolidBrush(crBack);
    ::FillRect(hMem, &rcDraw, hBack);
    ::DeleteObject(hBack);
    ::SetBkColor(hMem, crBack);

    // The focused row gets a highlight frame if its selection shows, and a half blend if it is
    // unselected in a focused list or selected in an unfocused one. The frame follows rcRow, not
    // rcDraw, so its sides appear at the row's real ends and not at the window's edge.
    if (nState & LVIS_FOCUSED) {
        const bool bSelected = (nState & LVIS_SELECTED) != 0;
        COLORREF crFrame = CLR_NONE;
        if (bSelected && bShowSelection)
            crFrame = m_crHighlight;
        else if ((!bSelected && bFocused) || (bSelected && !bFocused))
            crFrame = m_crHalf;
        if (crFrame != CLR_NONE) {
            HBRUSH hFrame = ::CreateSolidBrush(crFrame);
            ::FrameRect(hMem, &rcRow, hFrame);
            ::DeleteObject(hFrame);
        }
    }

    // The state image left of the small icon, then the icon.
    CRect rcIcon;
    GetItemRect(nRow, &rcIcon, LVIR_ICON);
    if (HIMAGELIST hState = ListView_GetImageList(m_hWnd, LVSIL_STATE); hState != nullptr) {
        const int iState = static_cast<int>((nState & LVIS_STATEIMAGEMASK) >> 12);
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(hState, &cx, &cy);
        if (iState > 0)
            ::ImageList_Draw(hState, iState, hMem, rcIcon.left - cx, rcIcon.top + (rcIcon.Height() - cy) / 2,
                             ILD_TRANSPARENT);
    }
    if (HIMAGELIST hSmall = ListView_GetImageList(m_hWnd, LVSIL_SMALL); hSmall != nullptr) {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = nRow;
        if (GetItem(&item) && item.iImage >= 0) {
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(hSmall, &cx, &cy);
            ::ImageList_Draw(hSmall, item.iImage, hMem, rcIcon.left, rcIcon.top + (rcIcon.Height() - cy) / 2,
                             ILD_TRANSPARENT);
        }
    }

    // The texts, in display order, each with its column's alignment.
    ::SetBkMode(hMem, TRANSPARENT);
    ::SetTextColor(hMem, m_crWindowText);
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    const int nColumns = pHeader != nullptr ? pHeader->GetItemCount() : 1;
    std::vector<int> order(static_cast<size_t>(std::max(nColumns, 1)));
    // If the order cannot be read, columns are drawn by number. Without any columns the single
    // entry 0 still draws the item's label.
    if (nColumns <= 0 ||
        !SendMessage(LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(nColumns), reinterpret_cast<LPARAM>(order.data())))
        for (size_t i = 0; i < order.size(); i++) order[i] = static_cast<int>(i);
    for (int iCol : order) {
        CRect rcText;
        // For column 0 the label rectangle leaves out the icon drawn above, so the text starts to
        // its right.
        if (iCol == 0) GetItemRect(nRow, &rcText, LVIR_LABEL);
        else GetSubItemRect(nRow, iCol, LVIR_LABEL, rcText);
        if (rcText.right <= rcDraw.left || rcText.left >= rcDraw.right) continue;
        LVCOLUMN column{};
        column.mask = LVCF_FMT;
        GetColumn(iCol, &column);
        // DT_VCENTER needs DT_SINGLELINE to work, and DT_NOPREFIX shows an ampersand as itself and
        // not as an underline.
        UINT uFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        switch (column.fmt & LVCFMT_JUSTIFYMASK) {
        case LVCFMT_RIGHT: uFormat |= DT_RIGHT; break;
        case LVCFMT_CENTER: uFormat |= DT_CENTER; break;
        default: uFormat |= DT_LEFT; break;
        }
        rcText.DeflateRect(kTextMargin, 0);
        const CString strText = GetItemText(nRow, iCol);
        ::DrawTextA(hMem, strText, strText.GetLength(), &rcText, uFormat);
    }

    ::SetViewportOrgEx(hMem, 0, 0, nullptr);
    ::BitBlt(hDC, rcDraw.left, rcDraw.top, rcDraw.Width(), rcDraw.Height(), hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOldFont);
    ::SelectObject(hMem, hOldBmp);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
}

BOOL CGUIListCtrl::OnEraseBkgnd(CDC* pDC) {
    // Only what no row covers: each row paints its own rectangle, which
    // ends with the last column. Right of that column the list's width is
    // the background's, which only this paints: left out, it keeps the
    // picture that lay there before (the documents' grey where the list
    // comes back docked, wider than it floated).
    CRect rcClient;
    GetClientRect(&rcClient);
    // The clip region and background colour are changed below. Restoring the DC is essential,
    // since the rows would otherwise stay clipped out when they are painted.
    const int nSaved = pDC->SaveDC();
    const int nTop = GetTopIndex();
    // GetCountPerPage counts fully visible rows, and the 2 extra cover partly visible ones. With
    // row 10 on top and 20 per page, rows 10 to 31 are excluded.
    const int nLast = std::min(GetItemCount(), nTop + GetCountPerPage() + 2);
    for (int i = std::max(nTop, 0); i < nLast; i++) {
        CRect rcRow;
        if (GetItemRect(i, &rcRow, LVIR_BOUNDS)) pDC->ExcludeClipRect(&rcRow);
    }
    pDC->FillSolidRect(&rcClient, BackgroundColour());
    pDC->RestoreDC(nSaved);
    return TRUE;
}
