// The status bar's panes: the indicator array, texts, widths and styles,
// icons and animations, progress bars, colours, tool tips, and the idle
// update of the panes through the command route.
#include "KivPStatusBar.h"

#include "KivPSystemData.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// A heap copy of a text (NULL for an empty one); ok is false when memory
// ran out.
LPSTR CopyText(LPCSTR lpsz, bool& ok) {
    // Success is set first, so a null result with ok still true means there is no text, while null
    // with ok false means the allocation failed.
    ok = true;
    if (lpsz == nullptr || *lpsz == '\0') return nullptr;
    // The terminator is counted, so "Ready" takes 6 bytes.
    const size_t n = std::strlen(lpsz) + 1;
    LPSTR p = static_cast<LPSTR>(std::malloc(n));
    if (p == nullptr) {
        ok = false;
        return nullptr;
    }
    std::memcpy(p, lpsz, n);
    return p;
}

// For a fresh record only: it overwrites the text and image pointers without freeing them. The
// colours have to be set after the zeroing, because 0 is black, a real colour, and cannot stand
// for "default".
void InitPane(CKivPStatusBarPaneInfo* pPane) {
    std::memset(pPane, 0, sizeof *pPane);
    pPane->clrText = (COLORREF)-1;
    pPane->clrBackground = (COLORREF)-1;
    pPane->nProgressTotal = -1;
    pPane->clrProgressBar = pPane->clrProgressBarDest = pPane->clrProgressText = (COLORREF)-1;
}

}  // namespace

// InitPane zeroes records with memset and no destructor releases them, so a member such as CString
// cannot be added here. Whatever a pane owns has to be released by FreePane.
static_assert(std::is_trivially_copyable<CKivPStatusBarPaneInfo>::value,
              "pane records live in the control bar's raw element array");

// ---- Pane records

CKivPStatusBarPaneInfo* CKivPStatusBar::GetPanePtr(int nIndex) const {
    if (m_pData == nullptr || m_nCount <= 0) return nullptr;
    auto* pPanes = static_cast<CKivPStatusBarPaneInfo*>(m_pData);
    // 255 has its special meaning only below 255 panes. With 300 panes it is an ordinary index and
    // gives the 256th record, which is also why the loops over all panes can pass their counter
    // straight in.
    if (nIndex == 255 && m_nCount < 255) {
        std::vector<unsigned> styles(static_cast<size_t>(m_nCount));
        for (int i = 0; i < m_nCount; i++) styles[static_cast<size_t>(i)] = pPanes[i].nStyle;
        nIndex = KivPStatusResolvePaneIndex(nIndex, styles);
        return nIndex >= 0 ? &pPanes[nIndex] : nullptr;
    }
    return nIndex >= 0 && nIndex < m_nCount ? &pPanes[nIndex] : nullptr;
}

// The pointers are cleared as well as freed, so freeing the same record twice does no harm.
// SetIndicators relies on that when its allocation fails and the old records stay in use.
void CKivPStatusBar::FreePane(CKivPStatusBarPaneInfo* pPane) {
    std::free(pPane->lpszText);
    pPane->lpszText = nullptr;
    std::free(pPane->lpszToolTip);
    pPane->lpszToolTip = nullptr;
    ResetPaneImage(pPane);
}

void CKivPStatusBar::ResetPaneImage(CKivPStatusBarPaneInfo* pPane) {
    // The timer goes first, because the frame count that tells whether the pane is animated is
    // cleared on the next line.
    if (pPane->nFrameCount > 0 && m_hWnd != nullptr) KillTimer(pPane->nID);
    pPane->nFrameCount = 0;
    pPane->nCurrFrame = 0;
    if (pPane->hImage != nullptr) ::ImageList_Destroy(pPane->hImage);
    pPane->hImage = nullptr;
    // With the size at 0 the layout keeps no room for an image. Callers that need the previous
    // size must read it before this call.
    pPane->cxIcon = pPane->cyIcon = 0;
}

// Expects an index the caller has already checked. Replacing a 16x16 image with another 16x16 one
// only repaints, and only if bUpdate is set; going to 32x32, or to no image, lays the panes out
// again whatever bUpdate says.
void CKivPStatusBar::OnPaneImageChanged(int nIndex, CSize sizeOld, BOOL bUpdate) {
    const CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    // A new image size moves the panes (and may change the bar's height).
    if (pPane->cxIcon != sizeOld.cx || pPane->cyIcon != sizeOld.cy) OnPaneSizeChanged();
    else if (bUpdate) InvalidatePaneContent(nIndex);
}

// Frees what the panes own but leaves the records and their count in place.
void CKivPStatusBar::FreePanes() {
    for (int i = 0; i < m_nCount; i++) FreePane(GetPanePtr(i));
}

BOOL CKivPStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    if (lpIDArray == nullptr) {
        RecalcLayout();
        return TRUE;
    }
    if (nIDCount < 0) return FALSE;
    // This has to happen while the records still hold their pointers; InitPane would wipe them and
    // the texts and images would leak.
    FreePanes();
    if (!AllocElements(nIDCount, sizeof(CKivPStatusBarPaneInfo))) {
        // The old records stay, without their texts and images.
        RecalcLayout();
        return FALSE;
    }
    // Every record is sound before the first string is looked up, so a
    // failure part way leaves default panes behind the ones made.
    for (int i = 0; i < m_nCount; i++) InitPane(GetPanePtr(i));

    BOOL bResult = TRUE;
    // Texts are measured on the screen's device context, so the panes can be set up before the bar
    // has a window.
    HDC hDC = ::GetDC(nullptr);
    HGDIOBJ hOldFont = hDC != nullptr ? ::SelectObject(hDC, GetCurrentFont()) : nullptr;
    bool bMessagePane = false;
    // Failures leave the loop instead of returning, so the device context is still released and
    // the panes made so far are still laid out.
    for (int i = 0; i < m_nCount && bResult; i++) {
        CKivPStatusBarPaneInfo* pPane = GetPanePtr(i);
        pPane->nID = lpIDArray[i];
        // Only the first id 0 becomes the borderless, stretching message pane. Later ones keep
        // style 0 and act as separators.
        if (pPane->nID == 0) {
            // The message pane: at least a quarter of the screen wide.
            if (!bMessagePane) {
                bMessagePane = true;
                pPane->nStyle = SBPS_STRETCH | SBPS_NOBORDERS;
            }
            // On a screen 1920 pixels wide this is 480. The layout adds spare room to the
            // stretching pane but never takes any away from this width.
            pPane->cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
            continue;
        }
        CString strText;
        if (!strText.LoadString(pPane->nID)) {
            bResult = FALSE;
            break;
        }
        bool ok = true;
        pPane->lpszText = CopyText(strText, ok);
        if (!ok) {
            bResult = FALSE;
            break;
        }
        SIZE size{0, 0};
        if (hDC != nullptr && strText.GetLength() > 0)
            ::GetTextExtentPoint32A(hDC, strText, strText.GetLength(), &size);
        // Stays 0 for an empty string or when there was no device context to measure with.
        pPane->cxText = size.cx;
    }
    if (hDC != nullptr) {
        ::SelectObject(hDC, hOldFont);
        ::ReleaseDC(nullptr, hDC);
    }
    RecalcLayout();
    if (m_hWnd != nullptr) Invalidate();
    return bResult;
}

// With duplicate ids the first pane wins, so looking up 0 gives the message pane.
int CKivPStatusBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < m_nCount; i++)
        if (GetPanePtr(i)->nID == nIDFind) return i;
    return -1;
}

// A bad index gives 0, which is also the id of the message pane and of separators.
UINT CKivPStatusBar::GetItemID(int nIndex) const {
    const CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    return pPane != nullptr ? pPane->nID : 0;
}

void CKivPStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    const CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (lpRect == nullptr) return;
    if (pPane == nullptr) ::SetRectEmpty(lpRect);
    else *lpRect = pPane->rect;
}

int CKivPStatusBar::HitTest(CPoint pt) const {
    // PtInRect leaves out the right and bottom edges: a pane from 10 to 50 is hit at 49 but not at
    // 50. Panes hidden by the layout have an empty rectangle and are never hit, and the gaps
    // between panes give -1.
    for (int i = 0; i < m_nCount; i++)
        if (::PtInRect(&GetPanePtr(i)->rect, pt)) return i;
    return -1;
}

// ---- Texts

CString CKivPStatusBar::GetPaneText(int nIndex) const {
    const CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    return pPane != nullptr && pPane->lpszText != nullptr ? CString(pPane->lpszText) : CString();
}

BOOL CKivPStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr) return FALSE;
    // No text is stored as NULL, so NULL and "" are compared as the same thing.
    const char* pszOld = pPane->lpszText != nullptr ? pPane->lpszText : "";
    const char* pszNew = lpszNewText != nullptr ? lpszNewText : "";
    // The same text again is no change (and no repaint).
    if (std::strcmp(pszOld, pszNew) == 0) return TRUE;
    bool ok = true;
    LPSTR lpszCopy = CopyText(pszNew, ok);
    if (!ok) return FALSE;
    // The old text is freed only once the copy exists, so running out of memory leaves the pane as
    // it was. The pane's width is not touched: a longer text does not widen it.
    std::free(pPane->lpszText);
    pPane->lpszText = lpszCopy;
    if (bUpdate) InvalidatePaneContent(nIndex);
    return TRUE;
}

void CKivPStatusBar::SetTipText(int nIndex, LPCTSTR pszTipText) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr) return;
    bool ok = true;
    LPSTR lpszCopy = CopyText(pszTipText, ok);
    if (!ok) return;
    // As with the pane text, the copy comes before the free. An empty or NULL tip removes the old
    // one.
    std::free(pPane->lpszToolTip);
    pPane->lpszToolTip = lpszCopy;
}

CString CKivPStatusBar::GetTipText(int nIndex) const {
    const CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    return pPane != nullptr && pPane->lpszToolTip != nullptr ? CString(pPane->lpszToolTip) : CString();
}

// ---- Widths and styles

void CKivPStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    const CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    nID = pPane != nullptr ? pPane->nID : 0;
    nStyle = pPane != nullptr ? pPane->nStyle : 0;
    cxWidth = pPane != nullptr ? pPane->cxText : 0;
}

void CKivPStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr) return;
    // Compared before the fields are overwritten. The id plays no part in the layout, so changing
    // it alone moves nothing.
    const bool bChanged = pPane->nStyle != nStyle || pPane->cxText != cxWidth;
    pPane->nID = nID;
    pPane->nStyle = nStyle;
    pPane->cxText = cxWidth;
    if (bChanged) OnPaneSizeChanged();
}

UINT CKivPStatusBar::GetPaneStyle(int nIndex) const {
    const CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    return pPane != nullptr ? pPane->nStyle : 0;
}

void CKivPStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr || pPane->nStyle == nStyle) return;
    // Stretching and borders change the layout as well as the look.
    const bool bLayout = ((pPane->nStyle ^ nStyle) & (SBPS_STRETCH | SBPS_NOBORDERS)) != 0;
    // The XOR leaves just the bits that differ. From 0x08000000 to 0x0C000000 only the disabled
    // bit changes, so a repaint is enough; from 0 to 0x08000000 the pane starts to stretch and all
    // panes are laid out again.
    pPane->nStyle = nStyle;
    if (bLayout) {
        OnPaneSizeChanged();
    } else if (m_hWnd != nullptr) {
        InvalidateRect(&pPane->rect, FALSE);
        UpdateWindow();
    }
}

int CKivPStatusBar::GetPaneWidth(int nIndex) const {
    const CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    return pPane != nullptr ? pPane->cxText : 0;
}

void CKivPStatusBar::SetPaneWidth(int nIndex, int cx) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    // The width covers the text only; the layout adds the icon, its spacing and the border on top.
    if (pPane == nullptr || cx < 0 || pPane->cxText == cx) return;
    pPane->cxText = cx;
    OnPaneSizeChanged();
}

// ---- Images

void CKivPStatusBar::SetPaneIcon(int nIndex, HICON hIcon, BOOL bUpdate) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr) return;
    // Taken before the reset, which sets the size to 0; OnPaneImageChanged needs it to see whether
    // the panes move.
    const CSize sizeOld(pPane->cxIcon, pPane->cyIcon);
    ResetPaneImage(pPane);
    if (hIcon != nullptr) {
        // The icon's size is its colour (or mask) bitmap's.
        ICONINFO info{};
        if (::GetIconInfo(hIcon, &info)) {
            BITMAP bm{};
            HBITMAP hBmp = info.hbmColor != nullptr ? info.hbmColor : info.hbmMask;
            if (hBmp != nullptr && ::GetObjectA(hBmp, sizeof bm, &bm)) {
                pPane->cxIcon = bm.bmWidth;
                // An icon without a colour bitmap stacks its two masks in one bitmap of double
                // height, so a 32x64 mask means a 32x32 icon.
                pPane->cyIcon = info.hbmColor != nullptr ? bm.bmHeight : bm.bmHeight / 2;
            }
            // GetIconInfo hands out copies of both bitmaps, which belong to the caller.
            if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
            if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
        }
        if (pPane->cxIcon > 0 && pPane->cyIcon > 0) {
            pPane->hImage = ::ImageList_Create(pPane->cxIcon, pPane->cyIcon, ILC_COLOR32 | ILC_MASK, 1, 0);
            if (pPane->hImage != nullptr && ::ImageList_AddIcon(pPane->hImage, hIcon) < 0) {
                ::ImageList_Destroy(pPane->hImage);
                pPane->hImage = nullptr;
            }
        }
        // If any step failed the pane ends up without an image, and no room may be kept for one.
        if (pPane->hImage == nullptr) pPane->cxIcon = pPane->cyIcon = 0;
    }
    OnPaneImageChanged(nIndex, sizeOld, bUpdate);
}

void CKivPStatusBar::SetPaneAnimation(int nIndex, HIMAGELIST hImageList, UINT nFrameRate, BOOL bUpdate) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr) return;
    const CSize sizeOld(pPane->cxIcon, pPane->cyIcon);
    ResetPaneImage(pPane);
    if (hImageList != nullptr) {
        // The pane owns this duplicate and destroys it in ResetPaneImage; the caller keeps its own
        // list.
        pPane->hImage = ::ImageList_Duplicate(hImageList);
        if (pPane->hImage != nullptr) {
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(pPane->hImage, &cx, &cy);
            pPane->cxIcon = cx;
            pPane->cyIcon = cy;
            // Each image is one frame, so with 4 images the frames run 0, 1, 2, 3 and back to 0.
            pPane->nFrameCount = ::ImageList_GetImageCount(pPane->hImage);
            // The timer's id is the pane's id.
            if (pPane->nFrameCount > 0 && m_hWnd != nullptr)
                SetTimer(pPane->nID, nFrameRate > 0 ? nFrameRate : 1, nullptr);
        }
    }
    OnPaneImageChanged(nIndex, sizeOld, bUpdate);
}

// ---- Progress and colours

void CKivPStatusBar::EnablePaneProgressBar(int nIndex, long nTotal, BOOL bDisplayText, COLORREF clrBar,
                                           COLORREF clrBarDest, COLORREF clrProgressText) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr) return;
    // The bar is drawn in the text's area, so no new layout is needed. The pane's text stays
    // stored while the bar is shown.
    pPane->nProgressTotal = nTotal;
    pPane->nProgressCurr = 0;
    pPane->bProgressText = bDisplayText;
    pPane->clrProgressBar = clrBar;
    pPane->clrProgressBarDest = clrBarDest;
    pPane->clrProgressText = clrProgressText;
    InvalidatePaneContent(nIndex);
}

void CKivPStatusBar::SetPaneProgress(int nIndex, long nCurr, BOOL bUpdate) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr || pPane->nProgressCurr == nCurr) return;
    pPane->nProgressCurr = nCurr;
    if (bUpdate) InvalidatePaneContent(nIndex);
}

void CKivPStatusBar::SetPaneTextColor(int nIndex, COLORREF clrText, BOOL bUpdate) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr || pPane->clrText == clrText) return;
    pPane->clrText = clrText;
    if (bUpdate) InvalidatePaneContent(nIndex);
}

void CKivPStatusBar::SetPaneBackgroundColor(int nIndex, COLORREF clrBackground, BOOL bUpdate) {
    CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr || pPane->clrBackground == clrBackground) return;
    pPane->clrBackground = clrBackground;
    // The background covers the border too.
    if (bUpdate && m_hWnd != nullptr) {
        InvalidateRect(&pPane->rect, FALSE);
        UpdateWindow();
    }
}

// ---- Idle update

void CKivPStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    CKivPStatusCmdUI state;
    // The handlers reach Enable, SetCheck and SetText through this one object, and those find
    // their pane by m_pOther and m_nIndex. Both must be set before DoUpdate.
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_nCount);
    for (int i = 0; i < m_nCount; i++) {
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = GetPanePtr(i)->nID;
        // Panes without a handler keep their state (they are not greyed).
        state.DoUpdate(pTarget, FALSE);
    }
}

void CKivPStatusCmdUI::Enable(BOOL bOn) {
    // Tells the framework's DoUpdate that a handler has decided the enabled state.
    m_bEnableChanged = TRUE;
    auto* pBar = static_cast<CKivPStatusBar*>(m_pOther);
    const UINT nOld = pBar->GetPaneStyle(static_cast<int>(m_nIndex));
    const UINT nNew = bOn ? (nOld & ~static_cast<UINT>(SBPS_DISABLED)) : (nOld | SBPS_DISABLED);
    // The update runs again and again while idle, so an unchanged style must not cause a repaint.
    if (nNew != nOld) pBar->SetPaneStyle(static_cast<int>(m_nIndex), nNew);
}

void CKivPStatusCmdUI::SetCheck(int nCheck) {
    auto* pBar = static_cast<CKivPStatusBar*>(m_pOther);
    const UINT nOld = pBar->GetPaneStyle(static_cast<int>(m_nIndex));
    // Any value other than 0 counts as checked, the indeterminate 2 included.
    const UINT nNew = nCheck ? (nOld | SBPS_POPOUT) : (nOld & ~static_cast<UINT>(SBPS_POPOUT));
    if (nNew != nOld) pBar->SetPaneStyle(static_cast<int>(m_nIndex), nNew);
}

void CKivPStatusCmdUI::SetText(LPCTSTR lpszText) {
    // Setting the same text on every idle pass costs no repaint, since SetPaneText returns early
    // when nothing changed.
    static_cast<CKivPStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText, TRUE);
}
