/*
 * Fills the navigation bar with its buttons and ties them to the tasks pane that owns the bar.
 * UpdateButtons makes the images once and then rebuilds the row, while SetPageCaption later
 * changes just the menu button's text. Enabled states are pulled from the pane in OnUpdateCmdUI
 * and clicks are pushed to it in OnSendCommand, both through GetPane, so the pane must be set as
 * the bar's owner first. The menu button keeps its own pointer to the pane instead.
 */
#include "KivPTasksPaneToolBar.h"

#include "KivPSystemData.h"
#include "KivPTasksPane.h"
#include "KivPTasksPaneMenuButton.h"
#include "KivPTasksPaneNavigateButton.h"

IMPLEMENT_SERIAL(CTasksPaneToolBar, CKivPToolBar, 1)

namespace {

const UINT kImagesResource = 17019;
const int kImage = 12;

// Back, forward, home and close, black on clrBack.
HBITMAP DrawNavigationImages(COLORREF clrBack) {
    // 24 bits: a strip without alpha, drawn with its transparent colour.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // One strip holds the four images side by side, 48 by 12 pixels, in the order of the navigate
    // button's image indexes.
    bi.bmiHeader.biWidth = 4 * kImage;
    bi.bmiHeader.biHeight = kImage;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* pBits = nullptr;
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HBITMAP hBmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hDC == nullptr || hBmp == nullptr) {
        if (hDC != nullptr) ::DeleteDC(hDC);
        if (hBmp != nullptr) ::DeleteObject(hBmp);
        return nullptr;
    }
    // The old bitmap, brush and pen are kept so that they can be selected back, because GDI
    // objects must not be deleted while a device context still holds them.
    HGDIOBJ hOldBmp = ::SelectObject(hDC, hBmp);
    RECT all = {0, 0, 4 * kImage, kImage};
    HBRUSH hBack = ::CreateSolidBrush(clrBack);
    ::FillRect(hDC, &all, hBack);
    ::DeleteObject(hBack);
    HBRUSH hInk = ::CreateSolidBrush(RGB(0, 0, 0));
    HPEN hPen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ hOldBrush = ::SelectObject(hDC, hInk);
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    // Back: an arrow to the left; forward: the same to the right.
    const POINT back[] = {{1, 6}, {6, 1}, {6, 4}, {10, 4}, {10, 8}, {6, 8}, {6, 11}};
    ::Polygon(hDC, back, 7);
    POINT fwd[7];
    // Mirrors the arrow inside the second cell: the tip at x = 1 goes to 12 + (11 - 1) = 22, and
    // the tail at x = 10 goes to 13.
    for (int i = 0; i < 7; i++) fwd[i] = POINT{kImage + (11 - back[i].x), back[i].y};
    ::Polygon(hDC, fwd, 7);
    // Home: a roof over a house.
    const int x = 2 * kImage;
    const POINT roof[] = {{x + 1, 6}, {x + 6, 1}, {x + 11, 6}};
    ::Polygon(hDC, roof, 3);
    RECT body = {x + 3, 6, x + 10, 11};
    ::FillRect(hDC, &body, hInk);
    // Close: a cross.
    const int c = 3 * kImage;
    // Two passes one pixel apart make each stroke two pixels wide. LineTo leaves out its end
    // point, so the first stroke covers x from 2 to 9 within the cell although it aims at 10.
    for (int d = 0; d < 2; d++) {
        ::MoveToEx(hDC, c + 2 + d, 2, nullptr);
        ::LineTo(hDC, c + 10 + d, 10);
        ::MoveToEx(hDC, c + 9 + d, 2, nullptr);
        ::LineTo(hDC, c + 1 + d, 10);
    }
    ::SelectObject(hDC, hOldPen);
    ::SelectObject(hDC, hOldBrush);
    ::DeleteObject(hPen);
    ::DeleteObject(hInk);
    ::SelectObject(hDC, hOldBmp);
    ::DeleteDC(hDC);
    // The caller owns the bitmap and has to delete it.
    return hBmp;
}

}  // namespace

CKivPTasksPane* CTasksPaneToolBar::GetPane() const {
    CWnd* pOwner = GetOwner();
    // The class is checked before the cast, so a missing owner or one of another kind gives null,
    // and the callers then do nothing.
    return pOwner != nullptr && pOwner->IsKindOf(RUNTIME_CLASS(CKivPTasksPane)) ? static_cast<CKivPTasksPane*>(pOwner)
                                                                                 : nullptr;
}

void CTasksPaneToolBar::LoadNavigationImages() {
    // The images outlive a rebuild of the buttons, so a second call must not add them again.
    if (m_ImagesLocked.GetCount() > 0) return;
    m_ImagesLocked.SetImageSize(CSize(kImage, kImage));
    HINSTANCE hInst = AfxGetResourceHandle();
    // The resource is looked up first, so Load is tried only when the bitmap exists. Either
    // failure leads to the drawn strip.
    if (::FindResourceA(hInst, MAKEINTRESOURCEA(kImagesResource), MAKEINTRESOURCEA(2)) == nullptr ||
        !m_ImagesLocked.Load(kImagesResource, hInst)) {
        // The bar draws its images transparent where they show its face.
        HBITMAP hBmp = DrawNavigationImages(KivGlobalData().buttonFaceColor);
        if (hBmp != nullptr) {
            m_ImagesLocked.AddImage(hBmp);
            ::DeleteObject(hBmp);
        }
    }
    m_ImagesLocked.SetImageSize(CSize(kImage, kImage));
    m_bLocked = TRUE;
    SetLockedSizes(CSize(16, 16), CSize(kImage, kImage));
}

void CTasksPaneToolBar::UpdateButtons(CKivPTasksPane* pPane, LPCTSTR lpszBack, LPCTSTR lpszForward,
                                      LPCTSTR lpszHome, LPCTSTR lpszPage, LPCTSTR lpszClose) {
    LoadNavigationImages();
    // Clearing the row first lets the method be called again with new texts without doubling the
    // buttons.
    RemoveAllButtons();
    InsertButtonPtr(new CTasksPaneNavigateButton(KIVP_ID_TASKS_BACK, CTasksPaneNavigateButton::ImageBack, lpszBack));
    InsertButtonPtr(
        new CTasksPaneNavigateButton(KIVP_ID_TASKS_FORWARD, CTasksPaneNavigateButton::ImageForward, lpszForward));
    InsertButtonPtr(new CTasksPaneNavigateButton(KIVP_ID_TASKS_HOME, CTasksPaneNavigateButton::ImageHome, lpszHome));
    InsertSeparator();
    InsertButtonPtr(new CTasksPaneMenuButton(pPane, lpszPage));
    InsertButtonPtr(
        new CTasksPaneNavigateButton(KIVP_ID_TASKS_CLOSE, CTasksPaneNavigateButton::ImageClose, lpszClose));
    if (m_hWnd != nullptr) AdjustLayout();
}

void CTasksPaneToolBar::SetPageCaption(LPCTSTR lpszCaption) {
    for (int i = 0; i < GetCount(); i++) {
        auto* pMenu = DYNAMIC_DOWNCAST(CTasksPaneMenuButton, GetButton(i));
        if (pMenu == nullptr) continue;
        // A null caption empties the text. The new text may have another width, hence the layout
        // below, and the search ends at the first menu button.
        pMenu->m_strText = lpszCaption != nullptr ? lpszCaption : "";
        if (m_hWnd != nullptr) AdjustLayout();
        return;
    }
}

// The states come straight from the pane, not from command routing, so both parameters are
// ignored.
void CTasksPaneToolBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
    CKivPTasksPane* pPane = GetPane();
    if (pPane == nullptr) return;
    for (int i = 0; i < GetCount(); i++) {
        CKivPToolbarButton* pButton = GetButton(i);
        if (pButton == nullptr || pButton->IsSeparator()) continue;
        BOOL bEnable;
        switch (pButton->m_nID) {
        case KIVP_ID_TASKS_BACK: bEnable = pPane->IsBackButtonEnabled(); break;
        case KIVP_ID_TASKS_FORWARD: bEnable = pPane->IsForwardButtonEnabled(); break;
        case KIVP_ID_TASKS_HOME: bEnable = TRUE; break;
        case KIVP_ID_TASKS_CLOSE: bEnable = pPane->CanBeClosed(); break;
        // This continues the loop, not the switch: buttons with other IDs, such as the menu
        // button, keep their style.
        default: continue;
        }
        const UINT nOld = pButton->m_nStyle;
        if (bEnable) pButton->m_nStyle &= ~TBBS_DISABLED_BIT;
        else pButton->m_nStyle |= TBBS_DISABLED_BIT;
        // Only a button whose style really changed is repainted, which avoids flicker when this
        // runs often.
        if (nOld != pButton->m_nStyle && m_hWnd != nullptr) InvalidateButton(i);
    }
    if (m_hWnd != nullptr) UpdateWindow();
}

BOOL CTasksPaneToolBar::OnSendCommand(const CKivPToolbarButton* pButton) {
    CKivPTasksPane* pPane = GetPane();
    // The menu button is not a command by itself; its choice reaches the pane through the pop-up's
    // message window.
    if (pPane == nullptr || pButton == nullptr || pButton->m_nID == KIVP_ID_TASKS_OTHER) return FALSE;
    // SendMessage returns after the pane has handled the command, so pButton is not used after it.
    pPane->SendMessage(WM_COMMAND, pButton->m_nID);
    return TRUE;
}

BOOL CTasksPaneToolBar::OnUserToolTip(CKivPToolbarButton* pButton, CString& strTTText) const {
    if (pButton == nullptr) return FALSE;
    if (pButton->IsKindOf(RUNTIME_CLASS(CTasksPaneMenuButton))) {
        // The menu button already shows the page's caption, so its tip tells what the menu offers.
        strTTText = m_strOtherPanes;
        return TRUE;
    }
    if (pButton->IsKindOf(RUNTIME_CLASS(CTasksPaneNavigateButton))) {
        // These buttons draw no text, which leaves m_strText free to serve as the tip.
        strTTText = pButton->m_strText;
        return TRUE;
    }
    return FALSE;
}
