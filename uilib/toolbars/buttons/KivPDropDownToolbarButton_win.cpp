/*
 * Tells a short click from a held press, drops the frame of alternatives and draws the current
 * default command's image. A first OnClick starts a timer on the parent window; OnClickUp cancels
 * it for a short click, while a timer that runs out calls OnClick again, which opens or closes the
 * frame. One file-wide pointer records which button is waiting, so only one can wait at a time.
 * The button and its frame point at each other, and whichever goes first has to undo the link. The
 * source bar is only referenced, and supplies the images and commands.
 */
#include "KivPDropDownToolbarButton.h"

#include "KivPBarGlobals.h"
#include "KivPButtonImages.h"
#include "KivPSystemData.h"

IMPLEMENT_SERIAL(CKivPDropDownToolbarButton, CKivPToolbarButton, VERSIONABLE_SCHEMA | 1)

namespace {

// The one button whose press-and-hold timer runs.
CKivPDropDownToolbarButton* g_pTimerButton = nullptr;

void CALLBACK DropDownTimerProc(HWND, UINT, UINT_PTR, DWORD) { CKivPDropDownToolbarButton::OnTimerElapsed(); }

// The customise menu's items that make no sense for a button showing
// another command's image.
const UINT kImageMenuItems[] = {16911, 16913, 16914, 16915, 16916};

}  // namespace

CKivPDropDownToolbarButton* CKivPDropDownToolbarButton::GetRunningTimerButton() { return g_pTimerButton; }

// Calls OnClick while the timer pointer is still set, which is what sends it past the waiting
// branch and on to the frame. FALSE for bDelay marks the call as one that need not wait.
void CKivPDropDownToolbarButton::OnTimerElapsed() {
    if (g_pTimerButton != nullptr) g_pTimerButton->OnClick(g_pTimerButton->m_pWndParent, FALSE);
}

CKivPDropDownToolbarButton::CKivPDropDownToolbarButton() = default;

CKivPDropDownToolbarButton::CKivPDropDownToolbarButton(LPCTSTR lpszName, CKivPDropDownToolBar* pToolBar) {
    m_strName = lpszName != nullptr ? lpszName : "";
    m_pToolBar = pToolBar;
    m_bText = FALSE;
    m_bImage = TRUE;
    // Id 0 means that no default is chosen yet; the source bar may still be empty at this point,
    // so OnCalculateSize picks the first command later.
    SetDefaultCommand(0);
}

// The timer must stop or its callback would reach a destroyed button, and the frame must close
// because it holds a pointer back to this one.
CKivPDropDownToolbarButton::~CKivPDropDownToolbarButton() {
    StopTimer();
    CloseFrame();
}

// Sets the command and finds its image by counting the buttons before it in the source bar. For
// Open, separator, Save, Print the default Print gets index 2, since the separator is not counted.
// The first match wins, and an id that is not found leaves image 0.
void CKivPDropDownToolbarButton::SetDefaultCommand(UINT uiCmd) {
    m_nID = uiCmd;
    m_iSelectedImage = 0;
    m_bLocalUserButton = FALSE;
    if (m_pToolBar == nullptr) return;
    int iImage = 0;
    for (POSITION pos = m_pToolBar->GetAllButtons().GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_pToolBar->GetAllButtons().GetNext(pos));
        if (pButton->IsSeparator()) continue;
        if (pButton->m_nID == uiCmd) {
            m_bLocalUserButton = pButton->m_bUserButton;
            // A user-drawn button carries its own index into the user images, so the count does
            // not apply to it. It is still counted for the buttons that follow.
            m_iSelectedImage = m_bLocalUserButton ? pButton->m_iUserImage : iImage;
            return;
        }
        iImage++;
    }
}

// Clears the caption and user-image flag after the base call, so the button shows just the default
// command's image. Its own name stays in m_strName.
void CKivPDropDownToolbarButton::OnChangeParentWnd(CWnd* pWndParent) {
    CKivPToolbarButton::OnChangeParentWnd(pWndParent);
    m_pWndParent = pWndParent;
    m_bText = FALSE;
    m_strText.Empty();
    m_bUserButton = FALSE;
}

// A copy shares the source bar but not the open frame, the timer or the parent window, which
// belong to the original. Copying from a plain button takes over the base fields only.
void CKivPDropDownToolbarButton::CopyFrom(const CKivPToolbarButton& s) {
    CKivPToolbarButton::CopyFrom(s);
    const auto* pSrc = DYNAMIC_DOWNCAST(CKivPDropDownToolbarButton, const_cast<CKivPToolbarButton*>(&s));
    if (pSrc == nullptr) return;
    m_pToolBar = pSrc->m_pToolBar;
    m_strName = pSrc->m_strName;
    m_iSelectedImage = pSrc->m_iSelectedImage;
    m_bLocalUserButton = pSrc->m_bLocalUserButton;
}

BOOL CKivPDropDownToolbarButton::OnCustomizeMenu(CMenu* pPopup) {
    if (pPopup == nullptr) return FALSE;
    // An id that this menu lacks is simply passed over by EnableMenuItem.
    for (UINT id : kImageMenuItems) ::EnableMenuItem(pPopup->GetSafeHmenu(), id, MF_BYCOMMAND | MF_GRAYED);
    return TRUE;
}

// ---- Size and drawing

CSize CKivPDropDownToolbarButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
    // Settles the default left open by the constructor, before the image is measured.
    if (m_nID == 0 && m_pToolBar != nullptr && m_pToolBar->GetCount() > 0)
        SetDefaultCommand(m_pToolBar->GetButton(0)->m_nID);
    // The base class measures the fields of this object, so the default command's image is lent to
    // them for the call. They must be put back, because the base class also copies and archives
    // them.
    const int iOldImage = m_iImage;
    const BOOL bOldImage = m_bImage, bOldUser = m_bUserButton;
    m_bImage = TRUE;
    m_bUserButton = FALSE;
    m_iImage = m_iSelectedImage;
    CSize size = CKivPToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
    m_iImage = iOldImage;
    m_bImage = bOldImage;
    m_bUserButton = bOldUser;
    // Room for the corner mark.
    size.cx += CKivPToolBar::IsLargeIcons() ? 9 : 4;
    return size;
}

void CKivPDropDownToolbarButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz,
                                        BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                        BOOL bGrayDisabledButtons) {
    // The image comes from the user images, else from the source bar's locked images, else from
    // the list the caller passed in.
    CKivPButtonImages* pSource = pImages;
    if (m_bLocalUserButton) pSource = CKivPToolBar::UserImages();
    else if (m_pToolBar != nullptr && m_pToolBar->m_ImagesLocked.GetCount() > 0) pSource = &m_pToolBar->m_ImagesLocked;
    CKivPButtonImagesDrawState ds;
    BOOL bPrepared = FALSE;
    // Only a list other than the caller's is prepared here, scaled to the caller's image size.
    // EndDraw below is then called only if PrepareDraw succeeded; if it failed, the caller's list
    // is drawn instead.
    if (pSource != nullptr && pSource != pImages && pSource->GetCount() > 0) {
        pSource->SetTransparentColor(KivGlobalData().buttonFaceColor);
        bPrepared = pSource->PrepareDraw(ds, pImages != nullptr ? pImages->GetDrawImageSize() : CSize(0, 0));
    }
    // While this is set, IsDropDownExtraSize answers FALSE, so it must be reset once the base
    // class has drawn.
    m_bInternalDraw = TRUE;
    const int iOldImage = m_iImage;
    const BOOL bOldImage = m_bImage, bOldUser = m_bUserButton;
    m_bImage = TRUE;
    m_bUserButton = FALSE;
    m_iImage = m_iSelectedImage;
    CKivPToolbarButton::OnDraw(pDC, rect, bPrepared || pSource == pImages ? pSource : pImages, bHorz, bCustomizeMode,
                               bHighlight, bDrawBorder, bGrayDisabledButtons);
    m_iImage = iOldImage;
    m_bImage = bOldImage;
    m_bUserButton = bOldUser;
    m_bInternalDraw = FALSE;
    if (bPrepared) pSource->EndDraw(ds);

    // The corner mark: a small filled triangle, one pixel further while pressed.
    const int nOffset = (m_nStyle & TBBS_PRESSED_BIT) ? 1 : 0;
    const int x = rect.right - 2 + nOffset, y = rect.bottom - 2 + nOffset;
    // For a rectangle ending at right 50 and bottom 30, unpressed, the corners are (48, 23), (48,
    // 28) and (43, 28).
    POINT pts[3] = {{x, y - 5}, {x, y}, {x - 5, y}};
    CBrush* pOldBrush = pDC->SelectObject(&KivGlobalData().darkShadowBrush);
    // Without a pen the triangle gets no outline. Both old objects are selected back afterwards,
    // as the DC belongs to the caller.
    HGDIOBJ hOldPen = ::SelectObject(pDC->GetSafeHdc(), ::GetStockObject(NULL_PEN));
    pDC->Polygon(pts, 3);
    ::SelectObject(pDC->GetSafeHdc(), hOldPen);
    pDC->SelectObject(pOldBrush);
}

// ---- Press and hold

void CKivPDropDownToolbarButton::StopTimer() {
    if (g_pTimerButton != this) return;
    if (m_pWndParent != nullptr && m_pWndParent->GetSafeHwnd() != nullptr)
        ::KillTimer(m_pWndParent->GetSafeHwnd(), m_uiTimer);
    m_uiTimer = 0;
    g_pTimerButton = nullptr;
}

// The pointer is cleared before DestroyWindow, since the frame's OnDestroy sends a mouse-up to the
// bar and that may come back to this button. The frame deletes itself with its window, so pFrame
// is not touched afterwards.
void CKivPDropDownToolbarButton::CloseFrame() {
    CKivPDropDownFrame* pFrame = m_pPopupMenu;
    m_pPopupMenu = nullptr;
    if (pFrame == nullptr) return;
    pFrame->m_bCloseParentOnDestroy = FALSE;
    if (pFrame->GetSafeHwnd() != nullptr) pFrame->DestroyWindow();
}

// Unlike CloseFrame this keeps m_pPopupMenu, so the button still counts as dropped down until the
// posted WM_CLOSE is handled and OnDestroy clears it.
void CKivPDropDownToolbarButton::CloseFrameLater() {
    CKivPDropDownFrame* pFrame = m_pPopupMenu;
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr) return;
    pFrame->m_bCloseParentOnDestroy = FALSE;
    pFrame->ShowWindow(SW_HIDE);
    pFrame->PostMessage(WM_CLOSE);
}

BOOL CKivPDropDownToolbarButton::OnClick(CWnd* pWnd, BOOL bDelay) {
    if (g_pTimerButton == nullptr) {
        // The first press: wait to see whether the button is held.
        if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return FALSE;
        m_pWndParent = pWnd;
        m_uiTimer = ::SetTimer(pWnd->GetSafeHwnd(), nTimerId, nHoldDelay, DropDownTimerProc);
        g_pTimerButton = this;
        return FALSE;
    }
    // Another button is waiting, and its timer must not be taken over.
    if (g_pTimerButton != this) return FALSE;
    // Stopping first also clears the timer pointer, so the next press starts a new wait. What
    // follows is a toggle: a closed frame opens and an open one closes.
    StopTimer();
    if (m_pPopupMenu == nullptr) {
        const BOOL bPopupItem = pWnd != nullptr && KivPIsKindOfName(pWnd, "CKivPPopupMenuBar");
        if (!(bPopupItem && bDelay && !CKivPToolBar::IsCustomizeMode())) DropDown(pWnd);
    } else {
        CloseFrame();
    }
    if (auto* pBar = DYNAMIC_DOWNCAST(CKivPToolBar, pWnd)) pBar->InvalidateRect(Rect());
    return TRUE;
}

void CKivPDropDownToolbarButton::DropDown(CWnd* pWnd) {
    if (m_pToolBar == nullptr || m_pPopupMenu != nullptr || pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return;
    auto* pBar = DYNAMIC_DOWNCAST(CKivPControlBar, pWnd);
    const BOOL bHorz = pBar == nullptr || pBar->IsHorizontal();
    const CRect rect = Rect();
    // Under a horizontal bar, a button with left 10 and bottom 24 gives (9, 24); on a vertical bar
    // the frame starts one pixel right of the button, level with its top.
    CPoint pt = bHorz ? CPoint(rect.left - 1, rect.bottom) : CPoint(rect.right + 1, rect.top);
    pWnd->ClientToScreen(&pt);
    auto* pFrame = new CKivPDropDownFrame;
    // Must be set before Create, because RecalcLayout already runs during creation and reads the
    // button's height and bar from it.
    pFrame->m_pParentBtn = this;
    m_pPopupMenu = pFrame;
    if (!pFrame->Create(pWnd, pt.x, pt.y, m_pToolBar)) {
        // A frame that failed to appear deleted itself with its window.
        m_pPopupMenu = nullptr;
    }
}

// A timer still running means that the press lasted less than nHoldDelay, so it is cancelled
// before it can open the frame. TRUE is returned only when an open frame was closed here.
BOOL CKivPDropDownToolbarButton::OnClickUp() {
    if (g_pTimerButton == this) {
        // A short click: the bar runs the default command.
        StopTimer();
        return FALSE;
    }
    if (m_pPopupMenu != nullptr) {
        CloseFrame();
        return TRUE;
    }
    return FALSE;
}

void CKivPDropDownToolbarButton::OnCancelMode() {
    if (m_pWndParent != nullptr && m_pWndParent->GetSafeHwnd() != nullptr) m_pWndParent->InvalidateRect(Rect());
}

// ---- Archive

void CKivPDropDownToolbarButton::Serialize(CArchive& ar) {
    CKivPToolbarButton::Serialize(ar);
    if (ar.IsStoring()) {
        // The source bar is stored as its control id, since a pointer means nothing in a later
        // run; 0 stands for no live bar.
        const DWORD dwBarId = m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr
                                  ? static_cast<DWORD>(m_pToolBar->GetDlgCtrlID())
                                  : 0;
        ar << dwBarId << m_strName << static_cast<DWORD>(m_iSelectedImage);
        return;
    }
    m_pToolBar = nullptr;
    DWORD dwBarId = 0, dwImage = 0;
    ar >> dwBarId >> m_strName >> dwImage;
    m_iSelectedImage = static_cast<int>(dwImage);
    // The source bar is found again by its control id among the live bars.
    for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPDropDownToolBar, CKivPToolBar::GetAllToolbars().GetNext(pos));
        if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr && static_cast<DWORD>(pBar->GetDlgCtrlID()) == dwBarId) {
            m_pToolBar = pBar;
            break;
        }
    }
    // Works the image out again from the command id, replacing the index just read. The source bar
    // must therefore exist before the button is loaded.
    SetDefaultCommand(m_nID);
}

// Separators and buttons without a real command are left out, and a command without its own text
// gets its short command text. A target that is not a menu button keeps just what the base class
// exported.
BOOL CKivPDropDownToolbarButton::ExportToMenuButton(CKivPToolbarButton& menuButton) const {
    if (m_pToolBar == nullptr || !CKivPToolbarButton::ExportToMenuButton(menuButton)) return FALSE;
    auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, &menuButton);
    if (pMenu == nullptr) return TRUE;
    HMENU hMenu = ::CreatePopupMenu();
    for (int i = 0; i < m_pToolBar->GetCount(); i++) {
        CKivPToolbarButton* pSource = m_pToolBar->GetButton(i);
        if (pSource == nullptr || pSource->IsSeparator() || pSource->m_nID == 0 || pSource->m_nID == (UINT)-1) continue;
        const CString strText = pSource->m_strText.IsEmpty() ? CommandShortText(pSource->m_nID) : pSource->m_strText;
        ::AppendMenuA(hMenu, MF_STRING, pSource->m_nID, strText);
    }
    // The entry only opens a submenu, so it carries no command of its own.
    pMenu->m_nID = 0;
    pMenu->m_strText = m_strName;
    pMenu->SetImage(-1);
    pMenu->m_bImage = FALSE;
    // The temporary menu is destroyed right after this call, so it must not be relied on later.
    pMenu->CreateFromMenu(hMenu);
    ::DestroyMenu(hMenu);
    return TRUE;
}
