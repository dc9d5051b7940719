/*
 * Gives an edit a button by taking a strip off its client area, and runs the calculator, file or
 * folder action when it is used. The Enable methods set the mode, load the glyphs and call
 * OnChangeLayout, which makes Windows recompute the frame and stores the button rectangle for the
 * hit tests. Button messages arrive as non-client ones at first and as client ones under capture,
 * so the handlers bring points to window coordinates before testing them. A release over the
 * button and the Alt keys both end in OnBrowse.
 */
#include "KivPCalcEdit.h"

#include "KivPCalculatorPopup.h"
#include "KivPShellHelper.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

#include "afxdlgs.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CKivPCalcEdit, CEdit)

BEGIN_MESSAGE_MAP(CKivPCalcEdit, CEdit)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCMOUSEMOVE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace {

constexpr UINT kGlyphResource = 17032;
// Pixels of this colour become transparent in the image list, so no glyph may use it for its
// drawing.
constexpr COLORREF kTransparent = RGB(255, 0, 255);
// The order of the 16 pixel images in the strip, used as image list indexes; a strip from the
// resources must follow it too.
enum { GlyphFolder = 0, GlyphFile = 1, GlyphCalculator = 2 };

// Rectangle leaves out the right and bottom coordinates, so a box from 1, 3 to 7, 6 fills columns
// 1 to 6 and rows 3 to 5.
void Box(HDC hDC, int l, int t, int r, int b, COLORREF clrFill, COLORREF clrLine) {
    HBRUSH hBrush = ::CreateSolidBrush(clrFill);
    HPEN hPen = ::CreatePen(PS_SOLID, 1, clrLine);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, hBrush), hOldPen = ::SelectObject(hDC, hPen);
    ::Rectangle(hDC, l, t, r, b);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hBrush);
    ::DeleteObject(hPen);
}

// The folder, file and calculator glyphs, drawn when the program carries
// no strip of its own.
HBITMAP DrawGlyphStrip() {
    HDC hScreen = ::GetDC(nullptr);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    // Made from the screen's context: a fresh memory context holds a monochrome bitmap, and one
    // compatible with it would have no colours.
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, 48, 16);
    ::ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hBmp);
    RECT rc{0, 0, 48, 16};
    HBRUSH hBack = ::CreateSolidBrush(kTransparent);
    ::FillRect(hDC, &rc, hBack);
    ::DeleteObject(hBack);
    const COLORREF clrLine = RGB(0, 0, 0);
    // Folder: a tab and a body.
    Box(hDC, 1, 3, 7, 6, RGB(255, 215, 80), RGB(128, 96, 0));
    // Starts at row 5, over the last row of the tab, so that the two join into one shape.
    Box(hDC, 1, 5, 15, 14, RGB(255, 215, 80), RGB(128, 96, 0));
    // File: a page with lines.
    Box(hDC, 16 + 3, 1, 16 + 13, 15, RGB(255, 255, 255), clrLine);
    // Three lines, at rows 4, 7 and 10.
    for (int y = 4; y <= 11; y += 3) Box(hDC, 16 + 5, y, 16 + 11, y + 1, RGB(0, 0, 128), RGB(0, 0, 128));
    // Calculator: a body, a display and keys.
    Box(hDC, 32 + 2, 0, 32 + 14, 16, RGB(192, 192, 192), clrLine);
    Box(hDC, 32 + 4, 2, 32 + 12, 6, RGB(255, 255, 255), clrLine);
    // Two rows of three keys: y is 8 and 11, x is 4, 7 and 10, each key 2 pixels square.
    for (int y = 8; y <= 12; y += 3)
        for (int x = 4; x <= 10; x += 3) Box(hDC, 32 + x, y, 32 + x + 2, y + 2, RGB(0, 0, 0), clrLine);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    // The caller owns the bitmap and must delete it.
    return hBmp;
}

}  // namespace

CKivPCalcEdit::CKivPCalcEdit() { m_rectBtn.SetRectEmpty(); }

// The pop-up was given a pointer to this edit, so it goes first. The edit's own window is
// destroyed here while the members that its message handlers use still exist.
CKivPCalcEdit::~CKivPCalcEdit() {
    if (m_pCalcPopup != nullptr && ::IsWindow(m_pCalcPopup->GetSafeHwnd())) m_pCalcPopup->DestroyWindow();
    DestroyWindow();
}

// Loads once and serves all modes, since the strip holds the three glyphs. If no bitmap can be
// had, the image list stays without a handle and the button shows its text instead.
void CKivPCalcEdit::LoadGlyphs() {
    if (m_ImageBrowse.GetSafeHandle() != nullptr) return;
    HBITMAP hBmp = static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kGlyphResource),
                                                     IMAGE_BITMAP, 0, 0, 0));
    if (hBmp == nullptr) hBmp = DrawGlyphStrip();
    if (hBmp == nullptr) return;
    // ILC_MASK is needed for the transparent colour. The list takes a copy of the images, which is
    // why the bitmap can be deleted afterwards.
    m_ImageBrowse.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 3);
    ::ImageList_AddMasked(m_ImageBrowse.GetSafeHandle(), hBmp, kTransparent);
    ::DeleteObject(hBmp);
    m_sizeImage = CSize(16, 16);
}

// The commands are copied, so the caller's list need not live on; they reach the calculator each
// time it is opened.
void CKivPCalcEdit::EnableCalculatorButton(const CStringList* plstAdditionalCommands) {
    m_nMode = BrowseMode_Calculator;
    m_lstCalcAdditionalCommands.RemoveAll();
    if (plstAdditionalCommands != nullptr)
        for (POSITION pos = plstAdditionalCommands->GetHeadPosition(); pos != nullptr;)
            m_lstCalcAdditionalCommands.AddTail(plstAdditionalCommands->GetNext(pos));
    LoadGlyphs();
    OnChangeLayout();
}

// Null and empty mean the same here: both are stored as empty and passed to the file dialog as
// null.
void CKivPCalcEdit::EnableFileBrowseButton(LPCTSTR lpszDefExt, LPCTSTR lpszFilter) {
    m_nMode = BrowseMode_File;
    m_strDefFileExt = lpszDefExt ? lpszDefExt : "";
    m_strFileFilter = lpszFilter ? lpszFilter : "";
    LoadGlyphs();
    OnChangeLayout();
}

void CKivPCalcEdit::EnableFolderBrowseButton() {
    m_nMode = BrowseMode_Folder;
    LoadGlyphs();
    OnChangeLayout();
}

void CKivPCalcEdit::SetBrowseButtonText(LPCTSTR lpszText) {
    m_strLabel = lpszText ? lpszText : "";
    if (::IsWindow(m_hWnd)) RedrawFrame();
}

void CKivPCalcEdit::OnChangeLayout() {
    // A 16 pixel glyph gives a width of 24; 20 is the least.
    m_nBrowseButtonWidth = std::max(static_cast<int>(m_sizeImage.cx) + 8, 20);
    if (!::IsWindow(m_hWnd)) return;
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although nothing moves. Mode and width
    // must be set by then, as OnNcCalcSize reads both.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_nMode != BrowseMode_None) {
        CRect rectWindow;
        GetWindowRect(rectWindow);
        // In window coordinates: a window of 120 by 22 with a 24 pixel button gives 96, 0, 120,
        // 22.
        m_rectBtn = CRect(rectWindow.Width() - m_nBrowseButtonWidth, 0, rectWindow.Width(), rectWindow.Height());
    } else {
        m_rectBtn.SetRectEmpty();
    }
}

// Posted, not sent, so the owner handles the messages after the current handler has returned to
// the message loop.
void CKivPCalcEdit::OnAfterUpdate() {
    CWnd* pTarget = GetOwner() != nullptr ? GetOwner() : GetParent();
    if (pTarget == nullptr) return;
    const int nId = GetDlgCtrlID();
    pTarget->PostMessage(WM_COMMAND, MAKEWPARAM(nId, EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    pTarget->PostMessage(WM_COMMAND, MAKEWPARAM(nId, EN_UPDATE), reinterpret_cast<LPARAM>(m_hWnd));
}

void CKivPCalcEdit::OnCalculatorUserCommand(CKivPCalculator*, UINT) {}

BOOL CKivPCalcEdit::IsValidCalcChar(UINT nChar) {
    if (nChar < 0x20 || nChar == 0x7F) return TRUE;  // Backspace, clipboard keys
    if (nChar >= '0' && nChar <= '9') return TRUE;
    CString strText;
    GetWindowText(strText);
    // Point and comma count as the same separator and only one is allowed: after "1,5" both are
    // refused.
    if (nChar == '.' || nChar == ',') return strText.Find('.') < 0 && strText.Find(',') < 0;
    if (nChar == '-') {
        int nStart = 0, nEnd = 0;
        GetSel(nStart, nEnd);
        // One minus sign, and only where the caret or the selection begins at the front.
        return strText.Find('-') < 0 && nStart == 0;
    }
    return FALSE;
}

// Every way out but one ends in SetFocus, which brings the focus back after a dialog or a closed
// calculator. Opening the calculator returns early, or the edit would take the focus from it.
void CKivPCalcEdit::OnBrowse() {
    switch (m_nMode) {
        case BrowseMode_Calculator: {
            // A second press closes the open calculator. The member is cleared before WM_CLOSE is
            // sent, so the edit already counts as having no pop-up while it closes.
            if (m_pCalcPopup != nullptr) {
                CKivPCalculatorPopup* pPopup = m_pCalcPopup;
                m_pCalcPopup = nullptr;
                pPopup->SendMessage(WM_CLOSE);
                break;
            }
            CString strText;
            GetWindowText(strText);
            // The scan below expects a point: "3,75" is read as 3.75. Text that does not start
            // with a number opens the calculator at 0.
            strText.Replace(',', '.');
            double dblValue = 0.0;
            if (!strText.IsEmpty() && std::sscanf(strText, "%lf", &dblValue) != 1) dblValue = 0.0;
            CRect rectWindow;
            GetWindowRect(rectWindow);
            CKivPCalculatorPopup* pPopup = new CKivPCalculatorPopup(dblValue, 0, this);
            pPopup->GetCalculator().SetAdditionalCommands(m_lstCalcAdditionalCommands);
            // Set before the window is made, so that the member is already valid during creation.
            m_pCalcPopup = pPopup;
            if (pPopup->CreatePopup(this, rectWindow.left, rectWindow.bottom)) {
                pPopup->GetCalculator().SetFocus();
                pPopup->SetParentEditRect(rectWindow);
            } else {
                m_pCalcPopup = nullptr;  // the pop-up deleted itself
            }
            return;  // the calculator keeps the focus
        }
        case BrowseMode_File: {
            CString strText;
            GetWindowText(strText);
            CFileDialog dlg(TRUE, m_strDefFileExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strDefFileExt), strText,
                            0, m_strFileFilter.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strFileFilter), GetParent());
            if (dlg.DoModal() == IDOK) {
                // Cancelling skips both calls, leaving the text as it was and the owner
                // unnotified.
                SetWindowText(dlg.GetPathName());
                OnAfterUpdate();
            }
            if (GetParent() != nullptr)
                GetParent()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
            break;
        }
        case BrowseMode_Folder: {
            CString strText, strFolder;
            GetWindowText(strText);
            CKivPShellHelper shell;
            if (shell.BrowseForFolder(strFolder, this, strText)) {
                SetWindowText(strFolder);
                OnAfterUpdate();
            }
            break;
        }
        default: break;
    }
    SetFocus();
}

// ---- Non-client area

void CKivPCalcEdit::RedrawFrame() { RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW); }

// Client coordinates would not do, as the button lies outside the client area. With the window's
// left edge at 300, a screen x of 410 becomes 110.
CPoint CKivPCalcEdit::ToWindow(CPoint ptScreen) const {
    CRect rectWindow;
    GetWindowRect(rectWindow);
    return CPoint(ptScreen.x - rectWindow.left, ptScreen.y - rectWindow.top);
}

// After the base class call the first rectangle holds the client area; what is cut from its right
// becomes non-client and is painted by OnNcPaint.
void CKivPCalcEdit::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    CEdit::OnNcCalcSize(bCalcValidRects, lpncsp);
    if (m_nMode != BrowseMode_None) lpncsp->rgrc[0].right -= m_nBrowseButtonWidth;
}

void CKivPCalcEdit::OnNcPaint() {
    CEdit::OnNcPaint();
    if (m_nMode == BrowseMode_None) return;
    // A window context is needed, because a client one cannot draw on the frame; its origin is the
    // window's top left corner.
    CWindowDC dc(this);
    CRect rectWindow;
    GetWindowRect(rectWindow);
    CRect rect(rectWindow.Width() - m_nBrowseButtonWidth, 0, rectWindow.Width(), rectWindow.Height());
    // Keeps the button one pixel off the border at the top, right and bottom.
    if ((GetStyle() & WS_BORDER) || (GetExStyle() & (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE))) {
        rect.top += 1;
        rect.right -= 1;
        rect.bottom -= 1;
    }
    OnDrawBrowseButton(&dc, rect, m_bIsButtonPressed, m_bIsButtonHighlighted);
}

void CKivPCalcEdit::OnDrawBrowseButton(CDC* pDC, CRect rect, BOOL bIsButtonPressed, BOOL bIsButtonHot) {
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    const int nState = bIsButtonPressed ? 1 : (bIsButtonHot ? 2 : 0);
    // FALSE from the visual manager ends the drawing here, with neither glyph nor text.
    if (!pTheme->OnDrawBrowseButton(pDC, rect, nState)) return;
    // The content moves a pixel down and right to look pushed in.
    if (bIsButtonPressed) rect.OffsetRect(1, 1);
    if (m_ImageBrowse.GetSafeHandle() != nullptr) {
        const int nGlyph = m_nMode == BrowseMode_Calculator ? GlyphCalculator
                           : m_nMode == BrowseMode_File     ? GlyphFile
                                                            : GlyphFolder;
        ::ImageList_Draw(m_ImageBrowse.GetSafeHandle(), nGlyph, pDC->GetSafeHdc(),
                         rect.left + (rect.Width() - m_sizeImage.cx) / 2,
                         rect.top + (rect.Height() - m_sizeImage.cy) / 2, ILD_NORMAL);
        return;
    }
    if (!m_strLabel.IsEmpty()) {
        HGDIOBJ hOld = pDC->SelectObject(static_cast<HGDIOBJ>(KivGlobalData().regularFont.m_hObject));
        pDC->SetTextColor(KivGlobalData().buttonTextColor);
        pDC->SetBkMode(TRANSPARENT);
        pDC->DrawText(m_strLabel, rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        pDC->SelectObject(hOld);
    }
}

LRESULT CKivPCalcEdit::OnNcHitTest(CPoint point) {
    // As a caption hit, the button's mouse input arrives as non-client messages, which the
    // handlers below take.
    if (m_nMode != BrowseMode_None && m_rectBtn.PtInRect(ToWindow(point))) return HTCAPTION;
    return CEdit::OnNcHitTest(point);
}

// Not passed on, since the default action for a double click on a caption is to maximize the
// window.
void CKivPCalcEdit::OnNcLButtonDblClk(UINT, CPoint) {}

// For the button the base class is skipped, as a press on a caption would start moving the window.
// The capture turns the following moves and the release into client messages, so OnMouseMove and
// OnLButtonUp finish the press.
void CKivPCalcEdit::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    if (m_nMode == BrowseMode_None || !m_rectBtn.PtInRect(ToWindow(point))) {
        CEdit::OnNcLButtonDown(nHitTest, point);
        return;
    }
    SetFocus();
    m_bIsButtonPressed = m_bIsButtonCaptured = TRUE;
    SetCapture();
    RedrawFrame();
}

void CKivPCalcEdit::OnLButtonDown(UINT nFlags, CPoint point) {
    // While the hot button holds the capture, its press arrives here.
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    if (m_nMode != BrowseMode_None && m_rectBtn.PtInRect(ToWindow(ptScreen))) {
        OnNcLButtonDown(HTCAPTION, ptScreen);
        return;
    }
    CEdit::OnLButtonDown(nFlags, point);
}

// Capture is taken for the hot look alone, because otherwise nothing would tell the edit that the
// cursor has left; OnMouseMove gives it back then.
void CKivPCalcEdit::OnNcMouseMove(UINT nHitTest, CPoint point) {
    if (m_nMode != BrowseMode_None && !m_bIsButtonCaptured && m_rectBtn.PtInRect(ToWindow(point)) &&
        !m_bIsButtonHighlighted) {
        m_bIsButtonHighlighted = TRUE;
        SetCapture();
        RedrawFrame();
    }
    CEdit::OnNcMouseMove(nHitTest, point);
}

void CKivPCalcEdit::OnMouseMove(UINT nFlags, CPoint point) {
    // While captured, moves arrive in client coordinates.
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    const BOOL bInside = m_rectBtn.PtInRect(ToWindow(ptScreen));
    // During a press the button only follows the cursor, looking released outside and pressed
    // again inside, while the capture stays until the mouse button goes up.
    if (m_bIsButtonCaptured) {
        if (bInside != m_bIsButtonPressed) {
            m_bIsButtonPressed = bInside;
            RedrawFrame();
        }
        return;
    }
    if (m_bIsButtonHighlighted && !bInside) {
        m_bIsButtonHighlighted = FALSE;
        ::ReleaseCapture();
        RedrawFrame();
        return;
    }
    CEdit::OnMouseMove(nFlags, point);
}

void CKivPCalcEdit::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_bIsButtonCaptured) {
        CEdit::OnLButtonUp(nFlags, point);
        return;
    }
    ::ReleaseCapture();
    // State and capture are cleared before OnBrowse, which may run a modal dialog and not return
    // for a long time.
    m_bIsButtonPressed = m_bIsButtonCaptured = m_bIsButtonHighlighted = FALSE;
    RedrawFrame();
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // Letting go outside the button cancels the press.
    if (m_rectBtn.PtInRect(ToWindow(ptScreen))) OnBrowse();
}

// Drops both the hot and the pressed state without running OnBrowse, as the system has ended the
// mouse operation.
void CKivPCalcEdit::OnCancelMode() {
    CEdit::OnCancelMode();
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
    m_bIsButtonPressed = m_bIsButtonCaptured = m_bIsButtonHighlighted = FALSE;
    RedrawFrame();
}

// ---- Keyboard

BOOL CKivPCalcEdit::PreTranslateMessage(MSG* pMsg) {
    // Messages for other windows pass through untouched. Returning TRUE swallows a refused
    // character before the edit sees it.
    if (pMsg->hwnd == m_hWnd) {
        if (m_nMode == BrowseMode_Calculator && pMsg->message == WM_CHAR &&
            !IsValidCalcChar(static_cast<UINT>(pMsg->wParam)))
            return TRUE;
        // With Alt held, the arrow keys come as WM_SYSKEYDOWN; this works in each mode that has a
        // button.
        if (m_nMode != BrowseMode_None && pMsg->message == WM_SYSKEYDOWN &&
            (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_RIGHT)) {
            OnBrowse();
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}
