/*
 * Lays out, scrolls and paints a column of large buttons, with pictures from one strip shared by
 * every page. AdjustLocations measures the buttons, lets KivPOutlookColumnLayout place them and
 * shows or hides the two arrows; it has to run after each change of buttons, size or scroll state.
 * The arrows scroll by whole buttons, on a press and then on a timer. DoPaint fills the background
 * and has each button draw itself. The last part brings a torn-off page back: it finds an outlook
 * bar by screen point or remembered window handle and adds the page as its last tab.
 */
#include "KivPOutlookBarPane.h"

#include "KivPDrawHelper.h"
#include "KivPMemDC.h"
#include "KivPMenuImages.h"
#include "KivPOutlookBar.h"
#include "KivPOutlookBarDockingPane.h"
#include "KivPOutlookGeometry.h"
#include "KivPSystemData.h"
#include "KivPToolbarClipboard.h"
#include "KivPVisualManager.h"

#include <algorithm>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CKivPOutlookBarPane, CKivPToolBar, 1)

BEGIN_MESSAGE_MAP(CKivPOutlookBarPane, CKivPToolBar)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_LBUTTONUP()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// Every page's button images, and their size (set by the first image).
CKivPButtonImages g_images;
// Changes only together with the strip: set when the first image is added and zeroed by
// ClearSharedImages. Each page measures its buttons with it.
CSize g_sizeImage(0, 0);

// The 6 extra pixels match the 3 on each side that OnCreate inflates the arrow rectangles by.
CSize ScrollButtonSize() { return CSize(CKivPMenuImages::Size().cx + 6, CKivPMenuImages::Size().cy + 6); }

}  // namespace

CKivPButtonImages& CKivPOutlookBarPane::SharedImages() { return g_images; }
CSize CKivPOutlookBarPane::GetOutlookImageSize() { return g_sizeImage; }

// The size is zeroed too; the next image added then fixes a new one.
void CKivPOutlookBarPane::ClearSharedImages() {
    g_images.Clear();
    g_sizeImage = CSize(0, 0);
}

int CKivPOutlookBarPane::AddBitmapImage(HBITMAP hBmp) {
    BITMAP bmp{};
    if (hBmp == nullptr || ::GetObject(hBmp, sizeof(bmp), &bmp) == 0) return -1;
    // Only an empty strip takes its size from the bitmap; later images do not change g_sizeImage.
    if (g_images.GetCount() == 0) {
        g_sizeImage = CSize(bmp.bmWidth, bmp.bmHeight);
        g_images.SetImageSize(g_sizeImage);
    }
    g_images.SetTransparentColor(RGB(255, 0, 255));
    return g_images.AddImage(hBmp);
}

CKivPOutlookBarPane::CKivPOutlookBarPane() : m_clrBackColor(KivGlobalData().buttonShadowColor) {
    g_images.SetTransparentColor(RGB(255, 0, 255));
    m_bDisableControlsIfNoHandler = FALSE;
}

CKivPOutlookBarPane::~CKivPOutlookBarPane() = default;

BOOL CKivPOutlookBarPane::Create(CWnd* pParentWnd, DWORD dwStyle, UINT uiID, DWORD dwLibraryStyle) {
    if (!CKivPToolBar::Create(pParentWnd, dwStyle, uiID)) return FALSE;
    m_dwLibraryStyle = dwLibraryStyle;
    return TRUE;
}

int CKivPOutlookBarPane::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    // The borders are also zeroed below, so that the column gets the full client area.
    SetBarStyle(GetBarStyle() & 0xFFBFF0FF);  // no gripper, no borders
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    CRect rect(CPoint(0, 0), CKivPMenuImages::Size());
    rect.InflateRect(3, 3);
    // Created without WS_VISIBLE: the arrows stay hidden until AdjustLocations finds something to
    // scroll to. Their ids double as the timer ids.
    m_btnUp.Create("", WS_CHILD, rect, this, IdScrollUp);
    m_btnUp.SetStdImage(CKivPMenuImages::IdArowUp);
    m_btnDown.Create("", WS_CHILD, rect, this, IdScrollDown);
    m_btnDown.SetStdImage(CKivPMenuImages::IdArowDown);
    return 0;
}

BOOL CKivPOutlookBarPane::AddButton(int iImage, LPCTSTR lpszLabel, UINT iIdCommand, int iInsertAt) {
    auto* pButton = new CKivPOutlookButton;
    pButton->m_nID = iIdCommand;
    pButton->m_strText = lpszLabel != nullptr ? lpszLabel : "";
    pButton->SetImage(iImage);
    pButton->m_bTextBelow = m_bTextLabels;
    pButton->m_bText = m_bTextLabels;
    // At a negative result the button was not inserted, and the layout is left as it was.
    if (InsertButtonPtr(pButton, iInsertAt) < 0) return FALSE;
    AdjustLocations();
    if (GetSafeHwnd() != nullptr) Invalidate();
    return TRUE;
}

BOOL CKivPOutlookBarPane::AddButton(HBITMAP hBmp, LPCTSTR lpszLabel, UINT iIdCommand, int iInsertAt) {
    // A failed image gives index -1; the button is still added, and OnDraw skips the picture for a
    // negative index.
    const int iImage = AddBitmapImage(hBmp);
    return AddButton(iImage, lpszLabel, iIdCommand, iInsertAt);
}

// Draws the icon over the strip's transparent colour into a temporary bitmap and adds that, so the
// parts the icon leaves open let the page background through.
BOOL CKivPOutlookBarPane::AddButton(HICON hIcon, LPCTSTR lpszLabel, UINT iIdCommand, int iInsertAt) {
    ICONINFO info{};
    if (hIcon == nullptr || !::GetIconInfo(hIcon, &info)) return FALSE;
    BITMAP bmp{};
    ::GetObject(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bmp), &bmp);
    const int cx = bmp.bmWidth;
    // An icon without a colour bitmap keeps two masks stacked in hbmMask, so a mask 64 high means
    // an icon 32 high.
    const int cy = info.hbmColor != nullptr ? bmp.bmHeight : bmp.bmHeight / 2;
    // GetIconInfo creates both bitmaps for the caller, who has to delete them.
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);

    // A 24-bit picture: no alpha channel for the strip to blend with.
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBmp = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    RECT rc{0, 0, cx, cy};
    // The whole bitmap is filled before the icon is drawn; pixels the icon does not cover keep
    // this colour, the same one AddBitmapImage declares transparent.
    HBRUSH hBrush = ::CreateSolidBrush(m_clrTransparentColor);
    ::FillRect(hMem, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::DrawIconEx(hMem, 0, 0, hIcon, cx, cy, 0, nullptr, DI_NORMAL);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    ::DestroyIcon(hIcon);

    // The bitmap was selected out of its DC above, since GDI allows it in only one DC at a time.
    // It is deleted right after this call, so the strip must not depend on the handle.
    const int iImage = AddBitmapImage(hBmp);
    ::DeleteObject(hBmp);
    return AddButton(iImage, lpszLabel, iIdCommand, iInsertAt);
}

void CKivPOutlookBarPane::SetBackImage(UINT uiImageID) {
    // The same id is not loaded again; OnSysColorChange zeroes m_uiBackImageId first to get past
    // this test.
    if (uiImageID == m_uiBackImageId) return;
    m_Images.Clear();
    m_bDrawShadedHighlight = FALSE;
    // Stays 0 if the load fails, so a later call with the same id tries again and the page is
    // filled with m_clrBackColor meanwhile.
    m_uiBackImageId = 0;
    if (uiImageID != 0) {
        HBITMAP hBmp = static_cast<HBITMAP>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(uiImageID),
                                                         IMAGE_BITMAP, 0, 0,
                                                         LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS));
        if (hBmp != nullptr) {
            BITMAP bmp{};
            ::GetObject(hBmp, sizeof(bmp), &bmp);
            m_bmpBack = CSize(bmp.bmWidth, bmp.bmHeight);
            m_Images.SetImageSize(m_bmpBack);
            m_Images.AddImage(hBmp);
            ::DeleteObject(hBmp);
            m_uiBackImageId = uiImageID;
            // This flag makes the buttons shade the background bitmap instead of letting the theme
            // fill over it; at 8 bits per pixel or less the theme's fill is used.
            m_bDrawShadedHighlight = KivGlobalData().bitsPerPixel > 8;
        }
    }
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
        UpdateWindow();
    }
}

void CKivPOutlookBarPane::SetBackColor(COLORREF color) {
    m_clrBackColor = color;
    if (GetSafeHwnd() != nullptr) Invalidate();
}

void CKivPOutlookBarPane::FillBackground(CDC* pDC, CRect rectFill) {
    // The size test also keeps the loops below from stepping by 0 and never ending.
    if (m_Images.GetCount() == 0 || m_bmpBack.cx <= 0 || m_bmpBack.cy <= 0) {
        CBrush brush(m_clrBackColor);
        pDC->FillRect(rectFill, &brush);
        return;
    }
    CKivPButtonImagesDrawState ds;
    if (!m_Images.PrepareDraw(ds)) return;
    // Tiles start at the corner of rectFill: 40-pixel tiles over a width of 100 begin at 0, 40 and
    // 80, and the last one runs past the edge. DoPaint passes the full client area each time,
    // which keeps the pattern in place between paints.
    for (int x = rectFill.left; x < rectFill.right; x += m_bmpBack.cx)
        for (int y = rectFill.top; y < rectFill.bottom; y += m_bmpBack.cy) m_Images.Draw(pDC, x, y, 0);
    m_Images.EndDraw(ds);
}

void CKivPOutlookBarPane::OnSysColorChange() {
    CKivPToolBar::OnSysColorChange();
    m_clrBackColor = KivGlobalData().buttonShadowColor;
    const UINT uiImage = m_uiBackImageId;
    // Forces a reload: LR_LOADMAP3DCOLORS maps greys of the bitmap to system colours, which have
    // just changed.
    m_uiBackImageId = 0;
    if (uiImage != 0) SetBackImage(uiImage);
}

void CKivPOutlookBarPane::PlaceScrollButton(CKivPButton& button, BOOL bShow, const CRect& rect) {
    if (button.GetSafeHwnd() == nullptr) return;
    if (bShow) {
        ::SetWindowPos(button.GetSafeHwnd(), HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
        button.ShowWindow(SW_HIDE);
    }
    // Repainted even when its place did not change, because the page behind it may have scrolled.
    button.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// Works in three steps: measure all buttons, compute the column, then apply it. The rectangles set
// here are what painting, ScrollUp, ScrollDown and OnSize rely on.
void CKivPOutlookBarPane::AdjustLocations() {
    if (GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(rectClient);
    CClientDC dc(this);
    // The same font OnDraw selects for the label; measuring with another would wrap the text
    // differently from how it is drawn.
    CFont* pOldFont = dc.SelectObject(&KivGlobalData().regularFont);
    CSize sizeExtra(0, 0);
    CKivPVisualManager::GetInstance()->GetButtonExtraBorder(sizeExtra);
    // The height holds only the picture and the theme's border; OnCalculateSize adds the text. A
    // client width of 100 with no extra border offers 98.
    const CSize sizeDefault(rectClient.Width() - 2 + sizeExtra.cx, g_sizeImage.cy + sizeExtra.cy);

    KivPOutlookColumnIn in;
    in.client = KivPRc{rectClient.left, rectClient.top, rectClient.right, rectClient.bottom};
    in.nScrollOffset = m_iScrollOffset;
    in.nFirstVisible = m_iFirstVisibleButton;
    in.scrollButton = KivPSz{ScrollButtonSize().cx, ScrollButtonSize().cy};
    std::vector<CKivPToolbarButton*> buttons;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        pButton->m_bTextBelow = m_bTextLabels;
        pButton->m_bText = m_bTextLabels;
        // Has to come before OnCalculateSize, which reads m_sizeImage for the width.
        if (auto* pOutlook = DYNAMIC_DOWNCAST(CKivPOutlookButton, pButton)) pOutlook->m_sizeImage = g_sizeImage;
        const CSize size = pButton->OnCalculateSize(&dc, sizeDefault, FALSE);
        in.sizes.push_back(KivPSz{size.cx, size.cy});
        buttons.push_back(pButton);
    }
    dc.SelectObject(pOldFont);
    const KivPOutlookColumn column = KivPOutlookColumnLayout(in);
    for (size_t i = 0; i < buttons.size(); i++) {
        const KivPRc& r = column.buttons[i];
        const CRect rect(r.left, r.top, r.right, r.bottom);
        // Only buttons that really moved are told so through OnMove.
        if (rect != buttons[i]->Rect()) {
            buttons[i]->SetRect(rect);
            buttons[i]->OnMove();
        }
    }
    // Kept for ScrollDown, which refuses to move unless the last layout found more below.
    m_bScrollDown = column.bMoreBelow;
    PlaceScrollButton(m_btnUp, column.bShowUp,
                      CRect(column.up.left, column.up.top, column.up.right, column.up.bottom));
    PlaceScrollButton(m_btnDown, column.bShowDown,
                      CRect(column.down.left, column.down.top, column.down.right, column.down.bottom));
    // The button under the mouse may be a different one now, so the old hover state is dropped.
    OnMouseLeave();
}

// Answers the size the page already has, whatever the arguments: its place comes from the window
// that holds it, not from its buttons.
CSize CKivPOutlookBarPane::CalcFixedLayout(BOOL, BOOL) {
    CRect rect;
    GetClientRect(rect);
    return rect.Size();
}

void CKivPOutlookBarPane::RemoveAllButtons() {
    CKivPToolBar::RemoveAllButtons();
    // Offset and first index are reset together, before the layout reads them.
    m_iScrollOffset = 0;
    m_iFirstVisibleButton = 0;
    AdjustLocations();
    if (GetSafeHwnd() != nullptr) {
        UpdateWindow();
        Invalidate();
    }
}

BOOL CKivPOutlookBarPane::RestoreOriginalState() {
    // Without stored originals the present buttons are kept and FALSE tells the caller so.
    if (m_OrigButtons.IsEmpty()) return FALSE;
    // The base version is called directly, which skips the layout and repaint this class's
    // override would do for an empty page.
    CKivPToolBar::RemoveAllButtons();
    for (POSITION pos = m_OrigButtons.GetHeadPosition(); pos != nullptr;) {
        auto* pSrc = static_cast<CKivPToolbarButton*>(m_OrigButtons.GetNext(pos));
        auto* pButton = static_cast<CKivPToolbarButton*>(pSrc->GetRuntimeClass()->CreateObject());
        if (pButton == nullptr) continue;
        pButton->CopyFrom(*pSrc);
        // Done after CopyFrom, so that m_pWndParentBar ends up as this page, from which the button
        // takes its text colour and highlight style.
        pButton->OnChangeParentWnd(this);
        m_Buttons.AddTail(pButton);
    }
    m_iScrollOffset = m_iFirstVisibleButton = 0;
    AdjustLocations();
    if (GetSafeHwnd() != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return TRUE;
}

// Undoes one ScrollDown. The offset is the sum of the heights of the buttons scrolled away: after
// buttons of 60 and 70 the state is offset 130, first 2; one step up subtracts 70 and gives 60 and
// 1, the next gives 0 and 0.
void CKivPOutlookBarPane::ScrollUp() {
    if (m_iScrollOffset <= 0 || m_iFirstVisibleButton <= 0) {
        m_iScrollOffset = 0;
        m_iFirstVisibleButton = 0;
        // At the top there is nothing left to repeat, so the held arrow's timer ends here.
        if (GetSafeHwnd() != nullptr) KillTimer(IdScrollUp);
        return;
    }
    CKivPToolbarButton* pButton = GetButton(m_iFirstVisibleButton - 1);
    if (pButton == nullptr) {
        KillTimer(IdScrollUp);
        return;
    }
    m_iFirstVisibleButton--;
    m_iScrollOffset -= pButton->Rect().Height();
    // Heights can have changed since the way down, through new text or width; at the first button
    // the offset is forced to 0 so that no remainder stays.
    if (m_iFirstVisibleButton == 0 || m_iScrollOffset < 0) m_iScrollOffset = 0;
    AdjustLocations();
    Invalidate();
    UpdateWindow();
}

void CKivPOutlookBarPane::ScrollDown() {
    // The last button is never scrolled away, even when it is taller than the page.
    if (!m_bScrollDown || m_iFirstVisibleButton + 1 >= GetCount()) {
        if (GetSafeHwnd() != nullptr) KillTimer(IdScrollDown);
        return;
    }
    CKivPToolbarButton* pButton = GetButton(m_iFirstVisibleButton);
    if (pButton == nullptr) {
        KillTimer(IdScrollDown);
        return;
    }
    m_iFirstVisibleButton++;
    // The height of the button just passed, read before AdjustLocations can change it.
    m_iScrollOffset += pButton->Rect().Height();
    AdjustLocations();
    Invalidate();
    UpdateWindow();
}

// The arrows are child windows, so their clicks do not reach this page's own handlers; MFC offers
// the messages to the parent here first.
BOOL CKivPOutlookBarPane::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_LBUTTONUP) {
        // Either timer may be running, and the release can come to a window other than the arrow,
        // so both are stopped for any button-up seen here.
        KillTimer(IdScrollUp);
        KillTimer(IdScrollDown);
    }
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP) {
        CPoint pt;
        ::GetCursorPos(&pt);
        if (pMsg->hwnd == m_btnUp.GetSafeHwnd() || pMsg->hwnd == m_btnDown.GetSafeHwnd()) {
            const BOOL bUp = pMsg->hwnd == m_btnUp.GetSafeHwnd();
            if (pMsg->message == WM_LBUTTONDOWN) {
                // The press itself scrolls one step at once; the timer repeats it every
                // ScrollDelay milliseconds while the arrow is held.
                SetTimer(bUp ? IdScrollUp : IdScrollDown, ScrollDelay, nullptr);
                if (bUp) ScrollUp();
                else ScrollDown();
            }
        }
    }
    return CKivPToolBar::PreTranslateMessage(pMsg);
}

void CKivPOutlookBarPane::OnTimer(UINT_PTR nIDEvent) {
    // If the mouse slides off a held arrow the timer keeps running but scrolls nothing, and the
    // scrolling goes on when the mouse returns.
    auto held = [](CKivPButton& button) {
        if (!button.IsWindowVisible() || !button.IsPressed()) return false;
        CPoint pt;
        ::GetCursorPos(&pt);
        CRect rect;
        button.GetWindowRect(rect);
        return rect.PtInRect(pt) != FALSE;
    };
    if (nIDEvent == IdScrollUp) {
        if (held(m_btnUp)) ScrollUp();
        return;
    }
    if (nIDEvent == IdScrollDown) {
        if (held(m_btnDown)) ScrollDown();
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

void CKivPOutlookBarPane::OnSize(UINT nType, int cx, int cy) {
    CKivPToolBar::OnSize(nType, cx, cy);
    // The new width can wrap labels differently, so heights are renewed before the loop below
    // reads the last button's bottom.
    AdjustLocations();
    // A page made larger scrolls back until its last button touches the
    // bottom or nothing is scrolled away.
    const int nCount = GetCount();
    // Each ScrollUp lays the column out again, so the test reads fresh rectangles. The guard
    // allows at most one pass more than there are buttons.
    for (int nGuard = 0; nCount > 0 && m_iScrollOffset > 0 && nGuard <= nCount; nGuard++) {
        if (GetButton(nCount - 1)->Rect().bottom >= cy) break;
        const int nOld = m_iScrollOffset;
        ScrollUp();
        // An unchanged offset means no further step is possible.
        if (m_iScrollOffset == nOld) break;
    }
}

void CKivPOutlookBarPane::OnLButtonUp(UINT nFlags, CPoint point) {
    // The command run by the base handler may destroy this window, so the handle is copied first
    // and no member is read until it proves to be alive.
    HWND hWnd = m_hWnd;
    CKivPToolBar::OnLButtonUp(nFlags, point);
    if (::IsWindow(hWnd)) OnMouseLeave();
}

// Goes straight to CWnd, leaving out whatever the tool bar does on focus.
void CKivPOutlookBarPane::OnSetFocus(CWnd* pOldWnd) { CWnd::OnSetFocus(pOldWnd); }

// DoPaint fills the full client area through a memory DC; erasing first would only flicker.
BOOL CKivPOutlookBarPane::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CKivPOutlookBarPane::OnSendCommand(const CKivPToolbarButton* pButton) {
    // In a plain window (no frame to route to) the owner hears the click.
    if (GetTopLevelFrame() != nullptr || pButton == nullptr || pButton->m_nID == 0) return FALSE;
    CWnd* pOwner = GetOwner() != nullptr ? GetOwner() : GetParent();
    // Sent with lParam 0, as a menu command would be, so the owner sees no control handle.
    if (pOwner != nullptr) pOwner->SendMessage(WM_COMMAND, pButton->m_nID);
    return TRUE;
}

DROPEFFECT CKivPOutlookBarPane::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    // The button rebuilt from the drag data serves only for the type check and is freed on return.
    std::unique_ptr<CKivPToolbarButton> pButton(KivPButtonFromOleData(pDataObject));
    if (pButton == nullptr || !pButton->IsKindOf(RUNTIME_CLASS(CKivPOutlookButton))) return DROPEFFECT_NONE;
    CRect rect;
    if (m_btnUp.IsWindowVisible()) {
        m_btnUp.GetWindowRect(rect);
        ScreenToClient(rect);
        if (rect.PtInRect(point)) {
            // A drag has no mouse press to start the timer, so each drag-over call on an arrow
            // scrolls one step. DROPEFFECT_NONE keeps the arrow from taking the drop.
            ScrollUp();
            return DROPEFFECT_NONE;
        }
    }
    if (m_btnDown.IsWindowVisible()) {
        m_btnDown.GetWindowRect(rect);
        ScreenToClient(rect);
        if (rect.PtInRect(point)) {
            ScrollDown();
            return DROPEFFECT_NONE;
        }
    }
    return CKivPToolBar::OnDragOver(pDataObject, dwKeyState, point);
}

void CKivPOutlookBarPane::DoPaint(CDC* pDCPaint) {
    CRect rectClip;
    // Read from the real DC, so that only buttons touching the area to repaint are drawn.
    pDCPaint->GetClipBox(&rectClip);
    CKivPMemDC memDC(*pDCPaint, this);
    CDC* pDC = &memDC.GetDC();
    CRect rectClient;
    GetClientRect(rectClient);
    FillBackground(pDC, rectClient);
    if (GetCount() == 0) return;

    pDC->SetTextColor(KivGlobalData().buttonTextColor);
    pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(&KivGlobalData().regularFont);
    CKivPButtonImagesDrawState ds;
    g_images.SetTransparentColor(RGB(255, 0, 255));
    const BOOL bPrepared = g_images.GetCount() > 0 && g_images.PrepareDraw(ds, g_sizeImage);
    // Buttons may have been removed since the mouse was last over one.
    if (m_iHighlighted >= GetCount()) m_iHighlighted = -1;
    const BOOL bCustomize = IsCustomizeMode() && !m_bLocked;
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        CRect rect = pButton->Rect();
        CRect rectInter;
        if (!rectInter.IntersectRect(rect, rectClip)) continue;
        // While a button is captured only that one can light up: with 2 captured and the mouse
        // over 4, button 2 is highlighted and 4 is not.
        const BOOL bHighlight = !bCustomize && (i == m_iHighlighted || i == m_iButtonCapture) &&
                                (m_iButtonCapture == -1 || m_iButtonCapture == i);
        pButton->OnDraw(pDC, rect, bPrepared ? &g_images : nullptr, FALSE, bCustomize, bHighlight, TRUE, TRUE);
    }
    // Only a strip that was successfully prepared may be ended.
    if (bPrepared) g_images.EndDraw(ds);
    pDC->SelectObject(pOldFont);
}

// ---- The large button

IMPLEMENT_SERIAL(CKivPOutlookButton, CKivPToolbarButton, 1)

CKivPOutlookButton::CKivPOutlookButton() = default;
CKivPOutlookButton::~CKivPOutlookButton() = default;

BOOL CKivPOutlookButton::IsOutlookPane(CWnd* pWnd) const {
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CKivPOutlookBarPane));
}

void CKivPOutlookButton::OnChangeParentWnd(CWnd* pWndParent) {
    CKivPToolbarButton::OnChangeParentWnd(pWndParent);
    // Null on any other tool bar; OnDraw then uses the theme's look and text colour.
    m_pWndParentBar = IsOutlookPane(pWndParent) ? static_cast<CKivPOutlookBarPane*>(pWndParent) : nullptr;
}

BOOL CKivPOutlookButton::CanBeDropped(CKivPToolBar* pToolbar) {
    return pToolbar != nullptr && IsOutlookPane(pToolbar);
}

// In a column the height is the default height, the text and 10: a default of 98 by 32, a 32-wide
// picture and text of 60 by 26 give 68 high. The width is max(36, min(98, 60)) = 60.
CSize CKivPOutlookButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
    const int nBlanks = pDC->GetTextExtent("   ").cx;
    CRect rectText(0, 0, sizeDefault.cx - nBlanks, 1);
    int nTextHeight = 0;
    // DT_CALCRECT changes rectText: it shrinks to the widest line, or grows when a single word is
    // wider than the space.
    if (!m_strText.IsEmpty()) nTextHeight = pDC->DrawText(m_strText, rectText, DT_CALCRECT | DT_WORDBREAK);
    if (!m_bTextBelow && !m_bText) nTextHeight = 0;
    // FALSE when a word is too wide for the column; OnDraw then ends the text with an ellipsis
    // instead of centring it.
    m_bIsWholeText = rectText.Width() <= sizeDefault.cx;
    m_bWholeText = m_bIsWholeText;
    if (!bHorz) {
        const int cy = sizeDefault.cy + nTextHeight + 10;
        const int cx = std::max<int>(m_sizeImage.cx + 4, std::min<int>(sizeDefault.cx, rectText.Width()));
        return CSize(cx, cy);
    }
    return CSize(m_sizeImage.cx + 10 + rectText.Width() + 5, std::max<int>(m_sizeImage.cy + 10, nTextHeight + 6));
}

void CKivPOutlookButton::OnDraw(CDC* pDC, const CRect& rectIn, CKivPButtonImages* pImages, BOOL bHorz,
                                BOOL bCustomizeMode, BOOL bHighlight, BOOL /*bDrawBorder*/, BOOL /*bGray*/) {
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    CRect rect = rectIn;
    // A pressed button looks pressed only while highlighted, so it pops up again when the mouse is
    // dragged off it.
    const BOOL bPressed = !bCustomizeMode && bHighlight && (m_nStyle & TBBS_PRESSED_BIT) != 0;
    const BOOL bChecked = (m_nStyle & TBBS_CHECKED_BIT) != 0;
    const BOOL bDisabled = (m_nStyle & TBBS_DISABLED_BIT) != 0;
    CSize sizeExtra(0, 0);
    pTheme->GetButtonExtraBorder(sizeExtra);
    if (sizeExtra != CSize(0, 0)) rect.DeflateRect(sizeExtra.cx / 2 + 1, sizeExtra.cy / 2 + 1);

    const CSize sizeImage = m_sizeImage;
    CRect rectImage;
    CRect rectText = rect;
    if (!bHorz) {
        // Centred in the column: in a button 60 wide starting at 10, a 32-wide picture starts at
        // 24.
        rectImage = CRect(CPoint(rect.left + (rect.Width() - sizeImage.cx) / 2, rect.top + 5), sizeImage);
        rectText.top = rectImage.bottom + 7;
    } else {
        rectImage = CRect(CPoint(rect.left + 5, rect.top + (rect.Height() - sizeImage.cy) / 2), sizeImage);
        rectText.left = rectImage.right + 10;
    }
    // Makes room for the frame around the picture; the 2 is added back where the picture is drawn,
    // and a pressed one moves 1 pixel further right and down.
    rectImage.InflateRect(2, 2);
    // Over a background bitmap the theme's fill would cover the tiles, so a hovered button is only
    // shaded and the others are left transparent.
    const BOOL bBackImage = m_pWndParentBar != nullptr && m_pWndParentBar->m_bDrawShadedHighlight;
    if (!bBackImage) {
        const int nState = bCustomizeMode ? 0 : bHighlight ? 2 : (bPressed || bChecked) ? 1 : 0;
        pTheme->OnFillButtonInterior(pDC, this, rectImage, nState);
    } else if (bHighlight && !bPressed) {
        CKivPDrawHelper(pDC).HighlightRect(rectImage, 85);
    }
    if (pImages != nullptr && GetImage() >= 0) {
        const int x = rectImage.left + 2 + (bPressed ? 1 : 0);
        const int y = rectImage.top + 2 + (bPressed ? 1 : 0);
        pImages->Draw(pDC, x, y, GetImage(), FALSE, bDisabled);
    }
    if (!bCustomizeMode && (bHighlight || bPressed || bChecked)) {
        const int nState = (bChecked || bPressed) ? 1 : 2;
        pTheme->OnDrawButtonBorder(pDC, this, rectImage, nState);
    }
    if ((m_bTextBelow || m_bText) && !m_strText.IsEmpty()) {
        COLORREF clr;
        // Disabled comes first, so the text colour set for the page never hides that a button
        // cannot be used.
        if (bDisabled) {
            clr = bBackImage ? KivGlobalData().grayTextColor : pTheme->GetToolbarButtonTextColor(this, 3);
        } else if (m_pWndParentBar != nullptr && m_pWndParentBar->m_clrRegText != (COLORREF)-1) {
            clr = m_pWndParentBar->m_clrRegText;
        } else {
            clr = bBackImage ? KivGlobalData().windowTextColor : pTheme->GetToolbarButtonTextColor(this, 0);
        }
        pDC->SetTextColor(clr);
        // Measured in the library's font: drawn in it whatever the theme
        // left selected.
        CFont* pOldFont = pDC->SelectObject(&KivGlobalData().regularFont);
        if (bHorz) {
            // DT_CALCRECT overwrites the rectangle, so a copy is measured. Wrapped text is not
            // centred vertically by DrawText: in 40 pixels, text 26 high is moved down by 7.
            CRect rectCalc = rectText;
            const int h = pDC->DrawText(m_strText, rectCalc, DT_CALCRECT | DT_WORDBREAK);
            rectText.top += (rectText.Height() - h) / 2;
        }
        CString strText = m_strText;
        if (m_bIsWholeText) {
            pDC->DrawText(strText, rectText, DT_CENTER | DT_WORDBREAK);
        } else {
            // The four spare characters are the most DrawText can add to a string for an ellipsis.
            pDC->DrawText(strText.GetBuffer(strText.GetLength() + 4), -1, rectText, DT_WORDBREAK | DT_END_ELLIPSIS);
            strText.ReleaseBuffer();
        }
        pDC->SelectObject(pOldFont);
    }
}

// ---- Torn off and docked back ------------------------------------------------------------------

CKivPOutlookBar* CKivPOutlookBarPane::GetOriginOutlookBar() const {
    // The bar may be destroyed while the page floats, so its window handle is kept instead of a
    // pointer and tested at each use. The cast then turns away a handle that now belongs to some
    // other window.
    if (m_hRecentOutlookWnd == nullptr || !::IsWindow(m_hRecentOutlookWnd)) return nullptr;
    return DYNAMIC_DOWNCAST(CKivPOutlookBar, CWnd::FromHandlePermanent(m_hRecentOutlookWnd));
}

void CKivPOutlookBarPane::SetOriginOutlookBar(CKivPOutlookBar* pBar) {
    m_hRecentOutlookWnd = pBar != nullptr ? pBar->GetSafeHwnd() : nullptr;
}

BOOL CKivPOutlookBarPane::Dock(CKivPDockBar*, LPCRECT, int nDockMethod) {
    // A frame's dock bar is never the target of a page: its own outlook bar
    // takes it back on a double click; the one it is dragged onto takes it
    // when the drag ends (its floating frame hands it over).
    if (nDockMethod != KIVP_DM_DBL_CLICK) return FALSE;
    // Floating in its docking pane, the pane goes with it.
    if (auto* pHolder = DYNAMIC_DOWNCAST(CKivPOutlookBarDockingPane, GetParent())) return pHolder->DockToRecentPos();
    // Not held by a docking pane: the page moves by itself. A missing origin bar gives FALSE and
    // nothing moves.
    return DockToOutlookBar(GetOriginOutlookBar());
}

namespace {

// Passed by address through both enumerations; pFound stays null until a bar is found.
struct OutlookBarSearch {
    CPoint pt;
    HWND hSkip;  // the page's own floating frame
    CKivPOutlookBar* pFound;
};

// TRUE goes on to the next child window, FALSE ends the search with pFound set.
BOOL CALLBACK FindOutlookBarIn(HWND hWnd, LPARAM lParam) {
    auto* s = reinterpret_cast<OutlookBarSearch*>(lParam);
    if (!::IsWindowVisible(hWnd)) return TRUE;
    // FromHandlePermanent makes no temporary object, so windows without a lasting MFC object give
    // null and are passed over.
    auto* pBar = DYNAMIC_DOWNCAST(CKivPOutlookBar, CWnd::FromHandlePermanent(hWnd));
    RECT rect;
    if (pBar == nullptr || !::GetWindowRect(hWnd, &rect) || !::PtInRect(&rect, s->pt)) return TRUE;
    s->pFound = pBar;
    return FALSE;
}

BOOL CALLBACK FindOutlookBarInTopLevel(HWND hWnd, LPARAM lParam) {
    auto* s = reinterpret_cast<OutlookBarSearch*>(lParam);
    RECT rect;
    // The dragged page's own frame lies under the cursor and would otherwise be searched first.
    if (hWnd == s->hSkip || !::IsWindowVisible(hWnd) || !::GetWindowRect(hWnd, &rect) || !::PtInRect(&rect, s->pt))
        return TRUE;
    ::EnumChildWindows(hWnd, FindOutlookBarIn, lParam);
    // A window under the point without an outlook bar there does not end the search; the next one
    // below it is tried.
    return s->pFound == nullptr;
}

}  // namespace

CKivPOutlookBar* CKivPOutlookBarPane::OutlookBarFromPoint(CPoint ptScreen) const {
    CWnd* pMiniFrame = GetParentMiniFrame();
    // A page outside any mini frame gives a null hSkip, which matches no window.
    OutlookBarSearch search{ptScreen, pMiniFrame != nullptr ? pMiniFrame->GetSafeHwnd() : nullptr, nullptr};
    // The windows of this thread from the top of the Z order down: the
    // first one under the point that holds an outlook bar there.
    ::EnumThreadWindows(::GetCurrentThreadId(), FindOutlookBarInTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.pFound;
}

BOOL CKivPOutlookBarPane::DockToOutlookBar(CKivPOutlookBar* pBar) {
    // Tested before anything is changed, so on FALSE the page is still where it was; HandPageTo
    // counts on that when it takes the page back.
    if (pBar == nullptr || pBar->GetUnderlinedWindow() == nullptr) return FALSE;
    CString strName;
    // The window text becomes the tab label, so a caller has to set it beforehand.
    GetWindowText(strName);
    // The page has to be a child of the bar before AddTab takes it.
    ChangeParent(pBar, KIVP_DM_DBL_CLICK);  // out of the mini frame, which goes once empty
    SetBarStyle(GetBarStyle() & ~CBRS_FLOATING);
    pBar->AddTab(this, strName, (UINT)-1, TRUE);
    CKivPOutlookWnd* pWnd = pBar->GetUnderlinedWindow();
    // AddTab puts the page last, so the highest index is its tab.
    pWnd->SetActiveTab(pWnd->GetTabsNum() - 1);
    return TRUE;
}
