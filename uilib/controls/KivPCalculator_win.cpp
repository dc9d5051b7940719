/*
 * Draws and drives a calculator whose display and keys are not windows but entries of one list,
 * m_Buttons. Mouse clicks, key presses and characters are each resolved to a key in that list and
 * end in OnKeyCommand, which feeds m_engine and then refreshes the display. Rebuild fills the
 * list, AdjustLayout stores a rectangle in each entry, and painting and hit testing read those
 * rectangles, so that order matters. Inside a pop-up the window holds the mouse capture while open
 * and closes itself through a posted message; with an edit attached, "=" hands the result over
 * first.
 */
#include "KivPCalculator.h"

#include "KivPCalcEdit.h"
#include "KivPMemDC.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

#include <cmath>

IMPLEMENT_SERIAL(CCalculatorButton, CKivPToolbarButton, 1)
IMPLEMENT_SERIAL(CCalculatorDisplay, CKivPToolbarButton, 1)
IMPLEMENT_DYNCREATE(CKivPCalculator, CWnd)

namespace {


struct KeyDef {
    const char* text;
    // -1 marks a command key; from 0 up it is the digit to enter and command is not used.
    short digit;
    int command;
    // Virtual-key codes when keyDown is TRUE, characters otherwise; 0 in key2 means there is no
    // second code.
    UINT key, key2;
    BOOL keyDown, ctrl;
};

// The keys in the order they are laid out and looked up.
const KeyDef kKeys[] = {
    {"<-", -1, CKivPCalcEngine::CmdBackspace, VK_BACK, 0, TRUE, FALSE},
    {"MC", -1, CKivPCalcEngine::CmdMemClear, 0x4C, 0x6C, TRUE, TRUE},
    {"MR", -1, CKivPCalcEngine::CmdMemRecall, 0x52, 0x72, TRUE, TRUE},
    {"M+", -1, CKivPCalcEngine::CmdMemAdd, 0x50, 0x70, TRUE, TRUE},
    {"C", -1, CKivPCalcEngine::CmdClear, VK_ESCAPE, 0, TRUE, FALSE},
    {"CE", -1, CKivPCalcEngine::CmdClearEntry, VK_DELETE, 0, TRUE, FALSE},
    {"7", 7, 0, '7', 0, FALSE, FALSE},
    {"8", 8, 0, '8', 0, FALSE, FALSE},
    {"9", 9, 0, '9', 0, FALSE, FALSE},
    {"/", -1, CKivPCalcEngine::CmdDivide, '/', 0, FALSE, FALSE},
    {"*", -1, CKivPCalcEngine::CmdMultiply, '*', 0, FALSE, FALSE},
    {"4", 4, 0, '4', 0, FALSE, FALSE},
    {"5", 5, 0, '5', 0, FALSE, FALSE},
    {"6", 6, 0, '6', 0, FALSE, FALSE},
    {"+/-", -1, CKivPCalcEngine::CmdSign, VK_F9, 0, TRUE, FALSE},
    {"-", -1, CKivPCalcEngine::CmdSubtract, '-', 0, FALSE, FALSE},
    {"1", 1, 0, '1', 0, FALSE, FALSE},
    {"2", 2, 0, '2', 0, FALSE, FALSE},
    {"3", 3, 0, '3', 0, FALSE, FALSE},
    {"Sqrt", -1, CKivPCalcEngine::CmdSqrt, '@', 0, FALSE, FALSE},
    {"+", -1, CKivPCalcEngine::CmdAdd, '+', 0, FALSE, FALSE},
    {"0", 0, 0, '0', 0, FALSE, FALSE},
    {".", -1, CKivPCalcEngine::CmdPoint, '.', ',', FALSE, FALSE},
    {"=", -1, CKivPCalcEngine::CmdEquals, VK_RETURN, 0, TRUE, FALSE},
    {"%", -1, CKivPCalcEngine::CmdPercent, '%', 0, FALSE, FALSE},
    {"1/x", -1, CKivPCalcEngine::CmdInverse, 'R', 'r', FALSE, FALSE},
};

int TextHeight() {
    if (KivGlobalData().textHeight > 0) return KivGlobalData().textHeight;
    // Reached while no positive height is cached: the text is measured on a screen DC in the font
    // that RegularFont would also pick.
    TEXTMETRICA tm{};
    HDC hDC = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, KivGlobalData().regularFont.m_hObject ? KivGlobalData().regularFont.m_hObject
                                                               : ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetricsA(hDC, &tm);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    return tm.tmHeight;
}

HGDIOBJ RegularFont() {
    return KivGlobalData().regularFont.m_hObject ? KivGlobalData().regularFont.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT);
}

}  // namespace

// ---- Keys

CCalculatorButton::CCalculatorButton() = default;

CCalculatorButton::CCalculatorButton(LPCTSTR lpszText, short nDigit, int nCommand, UINT uiKey, UINT uiKey2,
                                     BOOL bKeyDown, BOOL bNeedCtrl, BOOL bExtra)
    : CKivPToolbarButton(0, -1, lpszText),
      m_nDigit(nDigit),
      m_nCommand(nCommand),
      m_uiKey(uiKey),
      m_uiKey2(uiKey2),
      m_bKeyDown(bKeyDown),
      m_bNeedCtrl(bNeedCtrl),
      m_bExtra(bExtra) {
    m_strText = lpszText;
}

void CCalculatorButton::Serialize(CArchive& ar) {
    CKivPToolbarButton::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_nDigit) << m_nCommand << m_uiKey << m_uiKey2 << m_bKeyDown << m_bNeedCtrl << m_bExtra;
    } else {
        // The digit is written as an int, so it has to be read as an int and narrowed afterwards;
        // reading a short here would shift every field that follows.
        int nDigit = -1;
        ar >> nDigit >> m_nCommand >> m_uiKey >> m_uiKey2 >> m_bKeyDown >> m_bNeedCtrl >> m_bExtra;
        m_nDigit = static_cast<short>(nDigit);
    }
}

BOOL CCalculatorButton::Matches(UINT uiCode, BOOL bKeyDown, BOOL bCtrlHeld) const {
    // The negations reduce both BOOLs to 0 or 1 before comparing. The two kinds of code must be
    // kept apart because they overlap: VK_DELETE and the character '.' are both 0x2E, yet one is
    // "CE" and the other the decimal point.
    if (!m_bKeyDown != !bKeyDown) return FALSE;
    if (uiCode != m_uiKey && (m_uiKey2 == 0 || uiCode != m_uiKey2)) return FALSE;
    // Ctrl is demanded where the key needs it but not refused elsewhere, so a plain key also
    // matches while Ctrl is held.
    return !m_bNeedCtrl || bCtrlHeld;
}

void CCalculatorDisplay::Serialize(CArchive& ar) {
    CKivPToolbarButton::Serialize(ar);
    if (ar.IsStoring()) ar << m_bMem;
    else ar >> m_bMem;
}

// ---- Calculator

BEGIN_MESSAGE_MAP(CKivPCalculator, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSELEAVE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SYSKEYDOWN()
    ON_WM_CONTEXTMENU()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CKivPCalculator::CKivPCalculator() { ResetState(); }

CKivPCalculator::CKivPCalculator(double dblValue, UINT uiID, CKivPCalcEdit* pEdit)
    : m_engine(dblValue), m_uiCmd(uiID), m_pEdit(pEdit) {
    ResetState();  // keeps the value and formats it onto the display
}

CKivPCalculator::~CKivPCalculator() {
    // The window goes before the buttons, so that no message handler can run over deleted entries.
    // The list owns its buttons, which are freed next.
    DestroyWindow();
    while (!m_Buttons.IsEmpty()) delete m_Buttons.RemoveHead();
}

void CKivPCalculator::ResetState() {
    m_engine.Reset();
    m_nVertMargin = m_nHorzMargin = 3;
    // 25 cells hold the 25 fixed keys that follow "<-", which sits in the display's row instead of
    // the grid.
    m_nRows = m_nColumns = 5;
}

void CKivPCalculator::SetValue(double dblValue) {
    // The engine is replaced as a whole, so a half-finished calculation does not carry over into
    // the new value.
    m_engine = CKivPCalcEngine(dblValue);
    UpdateDisplay();
}

void CKivPCalculator::SetAdditionalCommands(const CStringList& lstCommands) {
    m_lstExtCommands.RemoveAll();
    for (POSITION pos = lstCommands.GetHeadPosition(); pos != nullptr;) m_lstExtCommands.AddTail(lstCommands.GetNext(pos));
    // Without a window storing the captions is enough, since OnCreate calls Rebuild and picks them
    // up.
    if (::IsWindow(m_hWnd)) {
        Rebuild();
        AdjustLayout();
        RedrawWindow();
    }
}

// Replaces all entries in a fixed order: display, built-in keys, extra commands. UpdateDisplay
// expects the display at the head, and AdjustLayout puts the first key after it beside the
// display, so neither may move.
void CKivPCalculator::Rebuild() {
    while (!m_Buttons.IsEmpty()) delete m_Buttons.RemoveHead();
    CCalculatorDisplay* pDisplay = new CCalculatorDisplay;
    pDisplay->m_strText = CString(m_engine.GetDisplay());
    pDisplay->m_bMem = m_engine.IsMemoryIndicator();
    m_Buttons.AddTail(pDisplay);
    for (const KeyDef& k : kKeys) {
        CCalculatorButton* p = new CCalculatorButton(k.text, k.digit, k.command, k.key, k.key2, k.keyDown, k.ctrl);
        p->m_pCalculator = this;
        m_Buttons.AddTail(p);
    }
    // Extra commands get consecutive ids in the order of their captions: the first is
    // CmdFirstExtra, the third CmdFirstExtra + 2.
    int nCmd = CKivPCalcEngine::CmdFirstExtra;
    for (POSITION pos = m_lstExtCommands.GetHeadPosition(); pos != nullptr; ++nCmd) {
        const CString& str = m_lstExtCommands.GetNext(pos);
        // "&x" before the last character names the key's character.
        UINT uiKey = 0;
        const int nAmp = str.Find('&');
        if (nAmp >= 0 && nAmp < str.GetLength() - 1) {
            CString strKey(str[nAmp + 1]);
            strKey.MakeUpper();
            // The cast stops a character above 0x7F from being sign-extended to a huge UINT.
            uiKey = static_cast<unsigned char>(strKey[0]);
        }
        CCalculatorButton* p = new CCalculatorButton(str, -1, nCmd, uiKey, 0, FALSE, FALSE, TRUE);
        p->m_pCalculator = this;
        m_Buttons.AddTail(p);
    }
    if (m_lstExtCommands.IsEmpty()) {
        m_nRows = m_nColumns = 5;
    } else {
        m_nColumns = 5;
        // The count includes the display and "<-", which take no grid cell, and the rounding makes
        // up for them. One extra command gives 28 entries, 5.6, so 6 rows for 26 grid keys; five
        // give 32, 6.4, still 6 rows for 30 keys.
        m_nRows = static_cast<int>(std::lround(m_Buttons.GetCount() * 0.2));
    }
    // Both are positions in the list just replaced, so they would point at unrelated keys.
    m_iHighlighted = m_iPressed = -1;
}

// The index counts the display as 0, as in HitTest and OnPaint; one past the end gives nullptr.
CKivPToolbarButton* CKivPCalculator::GetButton(int i) const {
    POSITION pos = m_Buttons.FindIndex(i);
    return pos ? static_cast<CKivPToolbarButton*>(m_Buttons.GetAt(pos)) : nullptr;
}

CSize CKivPCalculator::CalcSize() {
    // The pop-up asks for the size before the calculator has a window, so the list may not have
    // been built by OnCreate yet.
    if (m_Buttons.IsEmpty()) Rebuild();
    HDC hDC = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, RegularFont());
    const int nText = TextHeight();
    // All keys share one size: at least 25 pixels plus margins, grown below to fit the largest
    // caption with 8 pixels to spare.
    int cxKey = 25 + 2 * m_nHorzMargin, cyKey = 25 + 2 * m_nVertMargin;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        CObject* p = m_Buttons.GetNext(pos);
        CCalculatorButton* pKey = dynamic_cast<CCalculatorButton*>(p);
        // The display is left out, so the size does not depend on the number shown.
        if (pKey == nullptr) continue;
        SIZE size{};
        ::GetTextExtentPoint32A(hDC, pKey->m_strText, pKey->m_strText.GetLength(), &size);
        cxKey = std::max(cxKey, static_cast<int>(size.cx) + 8 + 2 * m_nHorzMargin);
        cyKey = std::max(cyKey, static_cast<int>(size.cy) + 8 + 2 * m_nVertMargin);
    }
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    // With 3-pixel margins, a text height of 13 and captions no larger than 17 pixels, a key is 31
    // by 31 and the result 5 * 31 + 6 = 161 by 5 * 31 + 13 + 18 = 186.
    return CSize(m_nColumns * cxKey + 2 * m_nHorzMargin, m_nRows * cyKey + nText + 6 * m_nVertMargin);
}

void CKivPCalculator::AdjustLayout() {
    if (!::IsWindow(m_hWnd)) return;
    CRect rectClient;
    GetClientRect(rectClient);
    // Below 150 pixels in either direction the margins shrink to 1, leaving more of each cell to
    // the key.
    m_nVertMargin = m_nHorzMargin = (rectClient.Width() < 150 || rectClient.Height() < 150) ? 1 : 3;
    const int cyDisplay = TextHeight() + 2 + 4 * m_nVertMargin;
    const int cxKey = std::max(25, rectClient.Width() / m_nColumns);
    // For a client area of 161 by 186 and a text height of 13 the display row takes 27, which
    // leaves (186 - 27 - 3) / 5 = 31 per key row. Keys do not go below 25 pixels, so in a very
    // small window the last ones run past the edge.
    const int cyKey = std::max(25, (rectClient.Height() - cyDisplay - m_nVertMargin) / m_nRows);
    int nKey = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        CKivPToolbarButton* p = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        CRect rect;
        if (dynamic_cast<CCalculatorDisplay*>(p) != nullptr) {
            rect = CRect(rectClient.left, rectClient.top, rectClient.right - cxKey, rectClient.top + cyDisplay);
            // The deflated copy matches the rectangle the display entry gets below; UpdateDisplay
            // repaints just this area.
            m_rectDisplay = rect;
            m_rectDisplay.DeflateRect(m_nHorzMargin, m_nVertMargin);
        } else if (nKey++ == 0) {  // "<-" ends the display's row
            rect = CRect(rectClient.right - cxKey, rectClient.top, rectClient.right, rectClient.top + cyDisplay);
        } else {
            // nKey was already raised by the test above, so the second key, "MC", has 2 here and
            // becomes cell 0. "7" is the seventh key: cell 5, hence row 1, column 0.
            const int i = nKey - 2;
            const int x = rectClient.left + (i % m_nColumns) * cxKey;
            const int y = rectClient.top + cyDisplay + (i / m_nColumns) * cyKey;
            rect = CRect(x, y, x + cxKey, y + cyKey);
        }
        rect.DeflateRect(m_nHorzMargin, m_nVertMargin);
        p->m_rect = KivPRc{rect.left, rect.top, rect.right, rect.bottom};
    }
}

// Returns a list index that GetButton understands. The display and the gaps between keys give -1,
// so they are neither highlighted nor pressed.
int CKivPCalculator::HitTest(CPoint point) const {
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; ++i) {
        const CKivPToolbarButton* p = static_cast<const CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        const CRect rect(p->m_rect.left, p->m_rect.top, p->m_rect.right, p->m_rect.bottom);
        if (rect.PtInRect(point)) return dynamic_cast<const CCalculatorButton*>(p) ? i : -1;
    }
    return -1;
}

BOOL CKivPCalculator::CreateControl(CWnd* pParentWnd, const CRect& rect, UINT uiID) {
    m_uiCmd = uiID;
    if (!CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                  rect, pParentWnd, uiID))
        return FALSE;
    SetOwner(pParentWnd);
    return TRUE;
}

BOOL CKivPCalculator::CreatePopupChild(CWnd* pPopup, CWnd* pOwner, const CRect& rect) {
    // Set before CreateEx because OnCreate runs inside that call and already asks IsPopup whether
    // to take the capture.
    m_pPopupWnd = pPopup;
    if (!CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), "", WS_CHILD | WS_VISIBLE, rect,
                  pPopup, 1)) {
        m_pPopupWnd = nullptr;
        return FALSE;
    }
    SetOwner(pOwner);
    return TRUE;
}

int CKivPCalculator::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    Rebuild();
    AdjustLayout();
    // With the capture, clicks outside the calculator arrive here too, which is how the button
    // handlers notice that they should close the pop-up.
    if (IsPopup()) SetCapture();
    return 0;
}

void CKivPCalculator::OnDestroy() {
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
    CWnd::OnDestroy();
    if (m_pEdit != nullptr) {
        // The edit's pointer is cleared before it gets the focus back, so whatever its focus
        // handling does, it no longer sees a calculator that is going away.
        m_pEdit->m_pCalcPopup = nullptr;
        if (::IsWindow(m_pEdit->m_hWnd)) m_pEdit->SetFocus();
        m_pEdit = nullptr;
    }
}

void CKivPCalculator::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    AdjustLayout();
}

void CKivPCalculator::ClosePopup() {
    // Posted: the calculator is usually inside one of its own handlers.
    if (m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->m_hWnd)) m_pPopupWnd->PostMessage(WM_CLOSE);
}

// ---- Drawing

BOOL CKivPCalculator::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CKivPCalculator::OnDrawButton(CDC* pDC, CRect rect, CCalculatorButton*, int nState) {
    return CKivPVisualManager::GetInstance()->OnDrawCalculatorButton(pDC, rect, nState);
}

BOOL CKivPCalculator::OnDrawDisplay(CDC* pDC, CRect rect, CCalculatorDisplay*) {
    return CKivPVisualManager::GetInstance()->OnDrawCalculatorDisplay(pDC, rect);
}

void CKivPCalculator::OnPaint() {
    CPaintDC dcPaint(this);
    // Everything is drawn into a memory bitmap; together with OnEraseBkgnd, which erases nothing,
    // this avoids flicker.
    CKivPMemDC memDC(dcPaint, this);
    CDC* pDC = &memDC.GetDC();
    CRect rectClient;
    GetClientRect(rectClient);
    ::FillRect(pDC->GetSafeHdc(), &rectClient, static_cast<HBRUSH>(KivGlobalData().buttonFaceBrush.m_hObject));
    HGDIOBJ hOldFont = pDC->SelectObject(RegularFont());
    pDC->SetBkMode(TRANSPARENT);
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; ++i) {
        CKivPToolbarButton* p = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        CRect rect(p->m_rect.left, p->m_rect.top, p->m_rect.right, p->m_rect.bottom);
        if (CCalculatorDisplay* pDisplay = dynamic_cast<CCalculatorDisplay*>(p)) {
            // FALSE from either drawing hook suppresses the text of that entry, so an override can
            // draw it all by itself.
            if (!OnDrawDisplay(pDC, rect, pDisplay)) continue;
            CRect rectText = rect;
            rectText.DeflateRect(4, 2);
            pDC->SetTextColor(KivGlobalData().windowTextColor);
            if (pDisplay->m_bMem) {
                CRect rectMem = rectText;
                pDC->DrawText("M", 1, rectMem, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
                // The number's area starts to the right of the memory mark, so that a long number
                // cannot be drawn over it.
                rectText.left += pDC->GetTextExtent("M ").cx;
            }
            pDC->DrawText(pDisplay->m_strText, rectText, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
            continue;
        }
        CCalculatorButton* pKey = static_cast<CCalculatorButton*>(p);
        int nState = 0;
        // A key looks pressed while the pointer is still over it; dragged off, it falls back to
        // the normal state, just as releasing there does nothing.
        if (i == m_iPressed && i == m_iHighlighted) nState = 1;
        else if (i == m_iHighlighted) nState = 2;
        if (!OnDrawButton(pDC, rect, pKey, nState)) continue;
        COLORREF clr = RGB(255, 0, 0);
        // Digits and the point are blue, extra commands magenta, and the remaining commands keep
        // the red set above.
        if (pKey->m_nDigit >= 0 || pKey->m_nCommand == CKivPCalcEngine::CmdPoint) clr = RGB(0, 0, 255);
        else if (pKey->m_bExtra) clr = RGB(255, 0, 255);
        pDC->SetTextColor(clr);
        pDC->DrawText(pKey->m_strText, rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    pDC->SelectObject(hOldFont);
}

void CKivPCalculator::UpdateDisplay() {
    // Before Rebuild there is nothing to update; Rebuild takes the engine's text itself when it
    // makes the display.
    if (m_Buttons.IsEmpty()) return;
    CCalculatorDisplay* pDisplay = dynamic_cast<CCalculatorDisplay*>(m_Buttons.GetHead());
    if (pDisplay == nullptr) return;
    pDisplay->m_strText = CString(m_engine.GetDisplay());
    pDisplay->m_bMem = m_engine.IsMemoryIndicator();
    if (::IsWindow(m_hWnd)) RedrawWindow(m_rectDisplay, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- Keys

void CKivPCalculator::PushDigit(short nDigit) {
    m_engine.Digit(nDigit);
    UpdateDisplay();
}

// The first match in list order wins, so a built-in key takes precedence over an extra command
// with the same character.
CCalculatorButton* CKivPCalculator::FindKey(UINT uiCode, BOOL bKeyDown) {
    const BOOL bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        CCalculatorButton* p = dynamic_cast<CCalculatorButton*>(m_Buttons.GetNext(pos));
        if (p != nullptr && p->Matches(uiCode, bKeyDown, bCtrl)) return p;
    }
    return nullptr;
}

void CKivPCalculator::PressButton(int i) {
    // The cast also filters out the display and an index without a button, for which GetButton
    // returns nullptr.
    if (CCalculatorButton* p = dynamic_cast<CCalculatorButton*>(GetButton(i))) OnKeyCommand(p);
}

// The one place where keyboard and mouse input meet. Digits go to the engine through PushDigit;
// the rest are engine commands, some of which need more work after the engine has seen them.
void CKivPCalculator::OnKeyCommand(CCalculatorButton* pButton) {
    if (pButton->m_nDigit >= 0) {
        PushDigit(pButton->m_nDigit);
        return;
    }
    const int nCmd = pButton->m_nCommand;
    m_engine.Command(nCmd);
    UpdateDisplay();
    if (nCmd >= CKivPCalcEngine::CmdFirstExtra) {
        // The engine hears of the extra command first, then the attached edit or, without one,
        // OnUserCommand handles it. EndExtraCommand has to come after that handler returns.
        if (m_pEdit != nullptr) m_pEdit->OnCalculatorUserCommand(this, static_cast<UINT>(nCmd));
        else OnUserCommand(static_cast<UINT>(nCmd));
        m_engine.EndExtraCommand();
        return;
    }
    // On an error the pop-up stays open and the edit keeps its text. Without an edit "=" merely
    // calculates.
    if (nCmd == CKivPCalcEngine::CmdEquals && m_pEdit != nullptr && !m_engine.IsError()) {
        m_pEdit->SetWindowText(CString(m_engine.GetDisplayText()));
        m_pEdit->OnAfterUpdate();
        ClosePopup();
    }
}

void CKivPCalculator::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Must precede FindKey, since Escape is also the key of "C": it closes a pop-up but clears a
    // calculator placed in a window.
    if (nChar == VK_ESCAPE && IsPopup()) {
        ClosePopup();
        return;
    }
    if (CCalculatorButton* p = FindKey(nChar, TRUE)) {
        OnKeyCommand(p);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CKivPCalculator::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (CCalculatorButton* p = FindKey(nChar, FALSE)) {
        OnKeyCommand(p);
        return;
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CKivPCalculator::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Alt combinations and F10 arrive as system keys, so reaching for a menu closes the pop-up.
    if (IsPopup()) {
        ClosePopup();
        return;
    }
    CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CKivPCalculator::OnContextMenu(CWnd*, CPoint) {
    if (IsPopup()) ClosePopup();
}

// Within a dialog this brings Enter, Escape and the characters here instead of to the default
// button or the dialog's mnemonics.
UINT CKivPCalculator::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTCHARS; }

// ---- Mouse

void CKivPCalculator::OnMouseMove(UINT nFlags, CPoint point) {
    const int nHit = HitTest(point);
    if (nHit != m_iHighlighted) {
        m_iHighlighted = nHit;
        RedrawWindow();
    }
    // Windows reports the mouse leaving once per request, so OnMouseLeave clears the flag and the
    // next move asks again. A pop-up needs no request: its capture delivers moves outside as well,
    // where HitTest gives -1.
    if (!m_bTracked && !IsPopup()) {
        m_bTracked = TRUE;
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CKivPCalculator::OnMouseLeave() {
    m_bTracked = FALSE;
    if (m_iHighlighted >= 0) {
        m_iHighlighted = -1;
        RedrawWindow();
    }
}

void CKivPCalculator::OnLButtonDown(UINT nFlags, CPoint point) {
    CRect rectClient;
    GetClientRect(rectClient);
    if (IsPopup() && !rectClient.PtInRect(point)) {
        ClosePopup();
        return;
    }
    m_iPressed = m_iHighlighted = HitTest(point);
    // A pop-up already has the capture; a plain control takes it until the button is released, so
    // that a release outside is noticed too.
    if (!IsPopup()) {
        SetFocus();
        SetCapture();
    }
    RedrawWindow();
}

// The window class has CS_DBLCLKS, so the second of two quick clicks comes as a double click;
// without this, fast repeated digits would be lost.
void CKivPCalculator::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CKivPCalculator::OnRButtonDown(UINT nFlags, CPoint point) {
    CRect rectClient;
    GetClientRect(rectClient);
    if (IsPopup() && !rectClient.PtInRect(point)) ClosePopup();
}

void CKivPCalculator::OnLButtonUp(UINT nFlags, CPoint point) {
    // Kept in a local because the pressed state is cleared and repainted before the command runs.
    const int nPressed = m_iPressed;
    m_iPressed = -1;
    if (!IsPopup() && CWnd::GetCapture() == this) ::ReleaseCapture();
    RedrawWindow();
    // The key acts when the button is released over the same key it was pressed on; moving off
    // before releasing cancels it.
    if (nPressed >= 0 && HitTest(point) == nPressed) PressButton(nPressed);
}
