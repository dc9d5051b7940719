/*
 * Paints a column header through the visual manager and keeps the state that painting needs. Mouse
 * handlers maintain the pressed flag and the highlighted column, while callers fill the sort map;
 * a change of highlight or sort state repaints the window. OnPaint fills the background, draws
 * each column inside its own clip region and ends with the strip to the right of them. OnDrawItem
 * lets the theme draw the column's frame, then places arrow, image, bitmap and caption, each in
 * the space the earlier ones left.
 */
#include "KivPHeaderCtrl.h"

#include "KivPMemDC.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

IMPLEMENT_DYNAMIC(CKivPHeaderCtrl, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CKivPHeaderCtrl, CHeaderCtrl)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_CANCELMODE()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

CKivPHeaderCtrl::CKivPHeaderCtrl() { m_mapColumnsStatus.InitHashTable(17); }

CKivPHeaderCtrl::~CKivPHeaderCtrl() { DestroyWindow(); }

// State 0 removes the key instead of storing it, so a column without an entry is unsorted. Other
// columns keep their state; sorting by one column alone needs RemoveSortColumns first.
void CKivPHeaderCtrl::SetSortColumn(int nColumn, int nState) {
    if (nState == 0) m_mapColumnsStatus.RemoveKey(nColumn);
    else m_mapColumnsStatus.SetAt(nColumn, nState);
    if (::IsWindow(m_hWnd)) RedrawWindow();
}

int CKivPHeaderCtrl::GetSortColumn(int nColumn) const {
    int nState = 0;
    return m_mapColumnsStatus.Lookup(nColumn, nState) ? nState : 0;
}

void CKivPHeaderCtrl::RemoveSortColumns() {
    m_mapColumnsStatus.RemoveAll();
    if (::IsWindow(m_hWnd)) RedrawWindow();
}

// Walks the whole parent chain, since the header can sit in a list that itself sits in the dialog.
// The result picks the default font in OnPaint.
void CKivPHeaderCtrl::FindDialogAncestor() {
    m_bIsDlgControl = FALSE;
    for (HWND h = ::GetParent(m_hWnd); h != nullptr; h = ::GetParent(h)) {
        char szClass[16] = {};
        ::GetClassNameA(h, szClass, sizeof szClass);
        // This is the window class name of standard Windows dialogs. A longer name is cut by the
        // buffer to 15 characters and still cannot match.
        if (lstrcmpA(szClass, "#32770") == 0) {
            m_bIsDlgControl = TRUE;
            break;
        }
    }
}

int CKivPHeaderCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CHeaderCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    FindDialogAncestor();
    return 0;
}

// A header attached to an existing window gets no WM_CREATE through this class, so the ancestor is
// looked up here too.
void CKivPHeaderCtrl::PreSubclassWindow() {
    CHeaderCtrl::PreSubclassWindow();
    FindDialogAncestor();
}

// OnPaint fills the whole client area itself; erasing before it would only add flicker.
BOOL CKivPHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPHeaderCtrl::OnFillBackground(CDC* pDC) {
    CRect rectClient;
    GetClientRect(rectClient);
    CKivPVisualManager::GetInstance()->OnFillHeaderCtrlBackground(pDC, this, rectClient);
}

void CKivPHeaderCtrl::OnDrawSortArrow(CDC* pDC, CRect rectArrow) {
    CKivPVisualManager::GetInstance()->OnDrawHeaderCtrlSortArrow(pDC, this, rectArrow, m_bAscending);
}

void CKivPHeaderCtrl::OnPaint() {
    CPaintDC dcPaint(this);
    CKivPMemDC memDC(dcPaint, this);
    CDC* pDC = &memDC.GetDC();

    OnFillBackground(pDC);

    // A font set by WM_SETFONT wins; otherwise a dialog gets the stock GUI font and other parents
    // the library's regular font.
    HFONT hFont = m_hFont;
    if (hFont == nullptr)
        hFont = m_bIsDlgControl ? static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))
                                : static_cast<HFONT>(KivGlobalData().regularFont.m_hObject);
    HGDIOBJ hOldFont = hFont ? pDC->SelectObject(static_cast<HGDIOBJ>(hFont)) : nullptr;
    pDC->SetTextColor(KivGlobalData().buttonTextColor);
    pDC->SetBkMode(TRANSPARENT);

    CRect rectClient;
    GetClientRect(rectClient);
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    ScreenToClient(&ptCursor);
    HDHITTESTINFO hit{};
    hit.pt = ptCursor;
    const int nHit = HitTest(&hit);
    const BOOL bOnHeader = (hit.flags & HHT_ONHEADER) != 0;

    int nRight = rectClient.left - 1;
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; i++) {
        CRect rectItem;
        GetItemRect(i, rectItem);
        // The live cursor position counts here: with the button held, a column is drawn pressed
        // only if the cursor is over it at paint time. A hit on a divider does not count.
        const BOOL bPressed = m_bPressed && bOnHeader && nHit == i;
        const BOOL bHighlighted = i == m_nHighlighted;
        CRgn rgn;
        rgn.CreateRectRgnIndirect(rectItem);
        // Keeps a column's content from painting over its neighbours.
        pDC->SelectClipRgn(&rgn);
        OnDrawItem(pDC, i, rectItem, bPressed, bHighlighted);
        pDC->SelectClipRgn(nullptr);
        nRight = rectItem.right;
    }
    // The area after the last column.
    CRect rectRest = rectClient;
    if (nCount > 0) rectRest.left = nRight + 1;
    if (rectRest.left < rectRest.right) OnDrawItem(pDC, -1, rectRest, FALSE, FALSE);

    if (hOldFont) pDC->SelectObject(hOldFont);
}

void CKivPHeaderCtrl::OnDrawItem(CDC* pDC, int nColumn, CRect rect, BOOL bIsPressed, BOOL bIsHighlighted) {
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    pTheme->OnDrawHeaderCtrlItem(pDC, this, rect, bIsPressed, bIsHighlighted);
    if (nColumn < 0) return;

    const int nSort = GetSortColumn(nColumn);
    if (nSort != 0) {
        CRect rectArrow = rect;
        rectArrow.DeflateRect(5, 5);
        if (bIsPressed) rectArrow.OffsetRect(1, 1);
        // For a column from 0 to 100 and an arrow width of 9, the deflated right edge is 95, the
        // arrow spans 86 to 95, and the content's right edge becomes 85.
        rectArrow.left = rectArrow.right - pTheme->GetHeaderSortArrowWidth();
        // OnDrawSortArrow has no direction parameter and reads this member, so it must be set for
        // each column just before the call.
        m_bAscending = nSort > 0;
        OnDrawSortArrow(pDC, rectArrow);
        rect.right = rectArrow.left - 1;
    }

    char szText[256] = {};
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE | HDI_BITMAP;
    item.pszText = szText;
    // One less than the buffer, which leaves the zeroed last byte as terminator.
    item.cchTextMax = 255;
    if (!GetItem(nColumn, &item)) return;

    CImageList* pImages = GetImageList();
    if ((item.fmt & HDF_IMAGE) && item.iImage >= 0 && pImages != nullptr && pImages->GetSafeHandle() != nullptr) {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(pImages->GetSafeHandle(), &cx, &cy);
        ::ImageList_Draw(pImages->GetSafeHandle(), item.iImage, pDC->GetSafeHdc(), rect.left + 1,
                         rect.top + (rect.Height() - cy) / 2, ILD_NORMAL);
        rect.left += cx + 1;
    }
    if (((item.fmt & HDF_BITMAP) || (item.fmt & HDF_BITMAP_ON_RIGHT)) && item.hbm != nullptr) {
        BITMAP bm{};
        ::GetObjectA(item.hbm, sizeof bm, &bm);
        const int y = rect.top + (rect.Height() - bm.bmHeight) / 2;
        const int x = (item.fmt & HDF_BITMAP_ON_RIGHT) ? rect.right - bm.bmWidth : rect.left;
        ::DrawStateA(pDC->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(item.hbm), 0, x, y, bm.bmWidth,
                     bm.bmHeight, DST_BITMAP | DSS_NORMAL);
        // The bitmap's width comes off the side it was drawn on, so the caption is laid out in
        // what remains.
        if (item.fmt & HDF_BITMAP_ON_RIGHT) rect.right -= bm.bmWidth;
        else rect.left += bm.bmWidth;
    }
    if ((item.fmt & HDF_STRING) || szText[0] != '\0') {
        CRect rectText = rect;
        rectText.DeflateRect(5, 0);
        // DT_NOPREFIX shows an ampersand in a caption as it is instead of underlining the next
        // letter.
        UINT uFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT;
        if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) uFormat = (uFormat & ~DT_LEFT) | DT_CENTER;
        else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) uFormat = (uFormat & ~DT_LEFT) | DT_RIGHT;
        pDC->DrawText(szText, -1, rectText, uFormat);
    }
}

void CKivPHeaderCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // Set before the base call, so that painting triggered inside it already sees the pressed
    // state.
    m_bPressed = TRUE;
    CHeaderCtrl::OnLButtonDown(nFlags, point);
}

void CKivPHeaderCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bPressed = FALSE;
    CHeaderCtrl::OnLButtonUp(nFlags, point);
}

void CKivPHeaderCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    // The control's own processing first: what it invalidates is painted
    // with the hot column in one go.
    CHeaderCtrl::OnMouseMove(nFlags, point);
    // While the left button is held, as in a divider drag, the highlight stays where it was.
    if ((nFlags & MK_LBUTTON) != 0) return;
    HDHITTESTINFO hit{};
    hit.pt = point;
    const int nHit = HitTest(&hit);
    const int nHighlighted = (hit.flags & HHT_ONHEADER) ? nHit : -1;
    if (!m_bTracked) {
        // A TME_LEAVE request ends once WM_MOUSELEAVE is sent, so one is made per visit and
        // OnMouseLeave clears the flag for the next.
        m_bTracked = TRUE;
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
    if (nHighlighted != m_nHighlighted) {
        m_nHighlighted = nHighlighted;
        RedrawWindow();
    }
}

void CKivPHeaderCtrl::OnMouseLeave() {
    m_bTracked = FALSE;
    if (m_nHighlighted >= 0) {
        m_nHighlighted = -1;
        RedrawWindow();
    }
}

void CKivPHeaderCtrl::OnCancelMode() {
    CHeaderCtrl::OnCancelMode();
    if (m_nHighlighted >= 0) {
        m_nHighlighted = -1;
        RedrawWindow();
    }
}

LRESULT CKivPHeaderCtrl::OnSetFont(WPARAM wParam, LPARAM lParam) {
    // Only the handle is stored: its owner must keep the font alive while the header paints with
    // it. Null brings back the default fonts.
    m_hFont = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(lParam)) RedrawWindow();
    return 0;
}
