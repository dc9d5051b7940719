/*
 * Turns mouse clicks and key presses into commands for the arithmetic engine and paints the
 * outcome as a bar of buttons. Rebuild fills the bar with the display first, then the keys of the
 * table, then the extra keys, and AdjustLocations places them relying on that order. A click goes
 * through OnLButtonDown and OnLButtonUp to PressButton, a key press through WindowProc and
 * FindKey, and both end in OnKeyCommand. That method runs the engine, refreshes the display and
 * hands extra commands and the result of "=" to the owning edit, if there is one. Whether
 * m_pPopupWnd is set decides about mouse capture, focus and closing.
 */
#include "KivPCalculator.h"

#include "KivPCalcEdit.h"
#include "KivPPopupMenu.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

#include <cmath>

IMPLEMENT_SERIAL(CCalculatorButton, CKivPToolbarButton, 1)
IMPLEMENT_SERIAL(CCalculatorDisplay, CKivPToolbarButton, 1)
IMPLEMENT_SERIAL(CKivPCalculator, CKivPPopupMenuBar, 1)

namespace {


// One row of the key table. A digit of -1 means that the command counts; a key2 of 0 means no
// second code. keyDown tells whether the codes are compared with WM_KEYDOWN or WM_CHAR, which lets
// one code serve two keys: 0x52 is MR as a key-down with Ctrl, and 1/x as the character 'R'.
struct KeyDef {
    const char* text;
    short digit;
    int command;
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

// Uses the library's stored height when there is one, otherwise measures the same font that
// RegularFont returns. The measured height is not stored, so until the library has one each call
// measures again.
int TextHeight() {
    if (KivGlobalData().textHeight > 0) return KivGlobalData().textHeight;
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

// The base class gets 0 for its command, because the key's meaning is kept in m_nCommand and is
// run by the calculator itself.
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

// Reading must follow the order of writing exactly. m_pCalculator is not stored; OnChangeParentWnd
// sets it again.
void CCalculatorButton::Serialize(CArchive& ar) {
    CKivPToolbarButton::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_nDigit) << m_nCommand << m_uiKey << m_uiKey2 << m_bKeyDown << m_bNeedCtrl << m_bExtra;
    } else {
        // The digit travels as an int although the member is a short, so it has to be read into an
        // int and narrowed.
        int nDigit = -1;
        ar >> nDigit >> m_nCommand >> m_uiKey >> m_uiKey2 >> m_bKeyDown >> m_bNeedCtrl >> m_bExtra;
        m_nDigit = static_cast<short>(nDigit);
    }
}

BOOL CCalculatorButton::Matches(UINT uiCode, BOOL bKeyDown, BOOL bCtrlHeld) const {
    // The negations reduce both flags to 0 or 1, so different nonzero values count as equal. The
    // kind of message must agree because codes overlap: VK_DELETE and the character '.' are both
    // 0x2E, yet mean CE and the decimal point.
    if (!m_bKeyDown != !bKeyDown) return FALSE;
    // A second code of 0 means none; without that test a message with code 0 would match nearly
    // every key.
    if (uiCode != m_uiKey && (m_uiKey2 == 0 || uiCode != m_uiKey2)) return FALSE;
    // A key that does not need Ctrl also accepts the code while Ctrl is held.
    return !m_bNeedCtrl || bCtrlHeld;
}

void CCalculatorButton::OnChangeParentWnd(CWnd* pWndParent) {
    CKivPToolbarButton::OnChangeParentWnd(pWndParent);
    // The pointer becomes NULL when the new parent is no calculator.
    m_pCalculator = DYNAMIC_DOWNCAST(CKivPCalculator, pWndParent);
}

void CCalculatorDisplay::Serialize(CArchive& ar) {
    CKivPToolbarButton::Serialize(ar);
    if (ar.IsStoring()) ar << m_bMem;
    else ar >> m_bMem;
}

// ---- Calculator

BEGIN_MESSAGE_MAP(CKivPCalculator, CKivPPopupMenuBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CKivPCalculator::CKivPCalculator() { ResetState(); }

CKivPCalculator::CKivPCalculator(double dblValue, UINT uiID, CKivPCalcEdit* pEdit)
    : m_engine(dblValue), m_uiCmd(uiID), m_pEdit(pEdit) {
    ResetState();  // keeps the value and formats it onto the display
}

CKivPCalculator::~CKivPCalculator() {
    // A calculator on the stack goes before its window: the window goes
    // first, while this class's destroy handler can still tell the edit.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

void CKivPCalculator::ResetState() {
    m_engine.Reset();
    m_nVertMargin = m_nHorzMargin = 3;
    m_nRows = m_nColumns = 5;
}

void CKivPCalculator::SetValue(double dblValue) {
    // The whole engine is replaced, so the memory and a pending operation go as well as the old
    // value.
    m_engine = CKivPCalcEngine(dblValue);
    UpdateDisplay();
}

void CKivPCalculator::SetAdditionalCommands(const CStringList& lstCommands) {
    m_lstExtCommands.RemoveAll();
    for (POSITION pos = lstCommands.GetHeadPosition(); pos != nullptr;) m_lstExtCommands.AddTail(lstCommands.GetNext(pos));
    // Without a window the list is only stored; OnCreate calls Rebuild later and picks it up.
    if (GetSafeHwnd() != nullptr) {
        Rebuild();
        AdjustLocations();
        RedrawWindow();
    }
}

// Makes all buttons afresh from the key table and the extra commands. The display must come first,
// since UpdateDisplay looks for it at index 0, and "<-" must be the first key, since
// AdjustLocations puts that one beside the display. Button pointers and indexes from before the
// call must not be used after it.
void CKivPCalculator::Rebuild() {
    RemoveAllButtons();
    CCalculatorDisplay* pDisplay = new CCalculatorDisplay;
    pDisplay->m_strText = CString(m_engine.GetDisplay());
    pDisplay->m_bMem = m_engine.IsMemoryIndicator();
    // A negative index means that the bar did not take the button, so it is still ours to delete.
    if (InsertButtonPtr(pDisplay) < 0) delete pDisplay;
    auto add = [this](CCalculatorButton* p) {
        if (InsertButtonPtr(p) < 0) delete p;
    };
    for (const KeyDef& k : kKeys) add(new CCalculatorButton(k.text, k.digit, k.command, k.key, k.key2, k.keyDown, k.ctrl));
    // Extra commands are numbered by their place in the list: the first is 100, the second 101.
    // Reordering the list therefore changes what a command number means to its handler.
    int nCmd = CKivPCalcEngine::CmdFirstExtra;
    for (POSITION pos = m_lstExtCommands.GetHeadPosition(); pos != nullptr; ++nCmd) {
        const CString& str = m_lstExtCommands.GetNext(pos);
        // "&x" before the last character names the key's character.
        UINT uiKey = 0;
        const int nAmp = str.Find('&');
        // In "Ta&x" the mark is at 2, below 3, so the character after it is the key. In "Tax&" it
        // is at 3, nothing follows it, and the code stays 0.
        if (nAmp >= 0 && nAmp < str.GetLength() - 1) {
            CString strKey(str[nAmp + 1]);
            strKey.MakeUpper();
            uiKey = static_cast<unsigned char>(strKey[0]);
        }
        add(new CCalculatorButton(str, -1, nCmd, uiKey, 0, FALSE, FALSE, TRUE));
    }
    if (m_lstExtCommands.IsEmpty()) {
        m_nRows = m_nColumns = 5;
    } else {
        m_nColumns = 5;
        // The count includes the display and "<-", which are outside the grid, and those two make
        // the rounding come out as rounding up. One extra key gives 28 buttons, 5.6 and so 6 rows
        // for 26 grid keys; five give 32, 6.4 and still 6 rows for 30; six give 33, 6.6 and so 7
        // rows for 31.
        m_nRows = static_cast<int>(std::lround(GetCount() * 0.2));
    }
}

// Finds one cell size that fits the widest and the highest key text, then multiplies it by the
// columns and rows. It uses the margins last set by ResetState or AdjustLocations, so the answer
// can change after a layout. With margins of 3 and short texts a cell is 31 by 31, and five
// columns need 5 * 31 + 6 = 161 pixels.
CSize CKivPCalculator::CalcSize() {
    // The size may be asked for before the window exists, when no keys have been made yet.
    if (GetCount() == 0) Rebuild();
    HDC hDC = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, RegularFont());
    const int nText = TextHeight();
    int cxKey = 25 + 2 * m_nHorzMargin, cyKey = 25 + 2 * m_nVertMargin;
    for (POSITION pos = GetAllButtons().GetHeadPosition(); pos != nullptr;) {
        CCalculatorButton* pKey = DYNAMIC_DOWNCAST(CCalculatorButton, GetAllButtons().GetNext(pos));
        // The display is left out, so a long number does not widen the keys.
        if (pKey == nullptr) continue;
        SIZE size{};
        ::GetTextExtentPoint32A(hDC, pKey->m_strText, pKey->m_strText.GetLength(), &size);
        cxKey = std::max(cxKey, static_cast<int>(size.cx) + 8 + 2 * m_nHorzMargin);
        cyKey = std::max(cyKey, static_cast<int>(size.cy) + 8 + 2 * m_nVertMargin);
    }
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    return CSize(m_nColumns * cxKey + 2 * m_nHorzMargin, m_nRows * cyKey + nText + 6 * m_nVertMargin);
}

void CKivPCalculator::AdjustLocations() {
    if (GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(rectClient);
    // A client area under 150 pixels in either direction gets thin margins, leaving more room for
    // the key texts.
    m_nVertMargin = m_nHorzMargin = (rectClient.Width() < 150 || rectClient.Height() < 150) ? 1 : 3;
    const int cyDisplay = TextHeight() + 2 + 4 * m_nVertMargin;
    const int cxKey = std::max(25, rectClient.Width() / m_nColumns);
    // What the display row leaves is shared among the rows. A height of 186 with a text height of
    // 13 and margins of 3 gives a display of 27 and keys of (186 - 27 - 3) / 5 = 31. Cells do not
    // go below 25 pixels, so in a very small window the last keys run past the edge.
    const int cyKey = std::max(25, (rectClient.Height() - cyDisplay - m_nVertMargin) / m_nRows);
    int nKey = 0;
    for (POSITION pos = GetAllButtons().GetHeadPosition(); pos != nullptr;) {
        CKivPToolbarButton* p = static_cast<CKivPToolbarButton*>(GetAllButtons().GetNext(pos));
        CRect rect;
        if (p->IsKindOf(RUNTIME_CLASS(CCalculatorDisplay))) {
            rect = CRect(rectClient.left, rectClient.top, rectClient.right - cxKey, rectClient.top + cyDisplay);
            // Deflated here by the same margins that every button gets below, so it equals the
            // display button's own rectangle.
            m_rectDisplay = rect;
            m_rectDisplay.DeflateRect(m_nHorzMargin, m_nVertMargin);
        } else if (nKey++ == 0) {  // "<-" ends the display's row
            rect = CRect(rectClient.right - cxKey, rectClient.top, rectClient.right, rectClient.top + cyDisplay);
        } else {
            // nKey already counts this key and "<-", hence the 2. "MC" is the second key and gets
            // cell 0; "7" is the seventh and gets 5, the first column of the second row.
            const int i = nKey - 2;
            const int x = rectClient.left + (i % m_nColumns) * cxKey;
            const int y = rectClient.top + cyDisplay + (i / m_nColumns) * cyKey;
            rect = CRect(x, y, x + cxKey, y + cyKey);
        }
        rect.DeflateRect(m_nHorzMargin, m_nVertMargin);
        p->m_bIsHidden = FALSE;
        p->SetRect(rect);
    }
    // The tools hold copies of the key rectangles, so they have to be made again after each
    // layout.
    UpdateKeyTips();
}

void CKivPCalculator::UpdateKeyTips() {
    // The keys carry no commands of their own, so the tool bar's tools (one
    // per command button) leave them out: a bar with tips gets one tool per
    // key, its text asked for when shown.
    if (m_wndToolTip.GetSafeHwnd() == nullptr) return;
    // Deletes the tool at index 0 until none is left. The enumeration fills in the window and
    // identifier that the deletion needs; if it fails, the loop ends instead of running forever.
    while (m_wndToolTip.GetToolCount() > 0) {
        TOOLINFOA ti = {};
        ti.cbSize = sizeof(ti);
        if (!m_wndToolTip.SendMessage(TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&ti))) break;
        m_wndToolTip.SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    // Tested only after the old tools are gone, so a bar whose tips were switched off keeps none.
    if (!(GetBarStyle() & CBRS_TOOLTIPS)) return;
    int nTool = 1;
    for (POSITION pos = GetAllButtons().GetHeadPosition(); pos != nullptr;) {
        auto* pKey = DYNAMIC_DOWNCAST(CCalculatorButton, GetAllButtons().GetNext(pos));
        if (pKey == nullptr) continue;
        TOOLINFOA ti = {};
        ti.cbSize = sizeof(ti);
        ti.hwnd = m_hWnd;
        ti.uId = static_cast<UINT_PTR>(nTool++);
        ti.rect = pKey->Rect();
        ti.lpszText = LPSTR_TEXTCALLBACKA;
        m_wndToolTip.SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void CKivPCalculator::AdjustLayout() {
    if (GetSafeHwnd() == nullptr) return;
    AdjustLocations();
    Invalidate();
}

// The index counts the display as 0 and so fits GetButton and PressButton. The gaps between keys
// give -1 too, as the rectangles have been shrunk by the margins.
int CKivPCalculator::HitTest(CPoint point) {
    int i = 0;
    for (POSITION pos = GetAllButtons().GetHeadPosition(); pos != nullptr; ++i) {
        const CKivPToolbarButton* p = static_cast<const CKivPToolbarButton*>(GetAllButtons().GetNext(pos));
        if (p->Rect().PtInRect(point)) return p->IsKindOf(RUNTIME_CLASS(CCalculatorButton)) ? i : -1;
    }
    return -1;
}

BOOL CKivPCalculator::CreateControl(CWnd* pParentWnd, const CRect& rect, UINT uiID) {
    // Set before the window is made, so that OnCreate already finds the command.
    m_uiCmd = uiID;
    if (!CKivPToolBar::CreateEx(pParentWnd, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(1, 1, 1, 1),
                                uiID))
        return FALSE;
    SetBarStyle(GetBarStyle() & ~(CBRS_BORDER_ANY | CBRS_GRIPPER));
    // The size is the caller's; CalcSize is not consulted here.
    MoveWindow(rect);
    SetOwner(pParentWnd);
    return TRUE;
}

int CKivPCalculator::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPPopupMenuBar::OnCreate(lpCreateStruct) == -1) return -1;
    // Made as a bar of a frame or dialog without a command of its own: its
    // control identifier is its command, for the status-bar prompt.
    if ((m_uiCmd == 0 || m_uiCmd == (UINT)-1) && m_pEdit == nullptr && (lpCreateStruct->style & WS_CHILD) &&
        lpCreateStruct->hMenu != nullptr)
        m_uiCmd = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpCreateStruct->hMenu));
    // The buttons must exist before AdjustLocations, which only places those already in the bar.
    Rebuild();
    AdjustLocations();
    // With the capture, clicks outside the pop-up arrive at the calculator as well, which is how
    // it knows to close.
    if (IsPopup()) SetCapture();
    return 0;
}

// Cuts the link with the edit in both directions. The edit's pointer is cleared before the focus
// goes back, so its focus handling no longer finds a pop-up. The edit's window may already be
// gone, hence the IsWindow test.
void CKivPCalculator::OnDestroy() {
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
    CKivPPopupMenuBar::OnDestroy();
    if (m_pEdit != nullptr) {
        m_pEdit->m_pCalcPopup = nullptr;
        if (::IsWindow(m_pEdit->m_hWnd)) m_pEdit->SetFocus();
        m_pEdit = nullptr;
    }
}

void CKivPCalculator::ClosePopup() {
    // Posted: the calculator is usually inside one of its own handlers.
    if (m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->m_hWnd)) m_pPopupWnd->PostMessage(WM_CLOSE);
}

void CKivPCalculator::Serialize(CArchive& ar) {
    CKivPPopupMenuBar::Serialize(ar);
    // The keys are the calculator's own: a loaded bar makes them afresh.
    if (ar.IsLoading()) {
        // The engine's value and the extra commands are not read here, so the new buttons show
        // what this object already holds.
        Rebuild();
        AdjustLocations();
    }
}

// ---- Prompts and tips

BOOL CKivPCalculator::OnUserToolTip(CKivPToolbarButton* pButton, CString& strText) const {
    const CCalculatorButton* pKey = DYNAMIC_DOWNCAST(CCalculatorButton, pButton);
    // FALSE for the display: only keys have tips.
    if (pKey == nullptr || !m_bShowTooltips) return FALSE;
    strText = pKey->m_strText;
    // The mark of the key's character is not part of its name: "Ta&x" shows as "Tax".
    strText.Replace("&", "");
    return TRUE;
}

void CKivPCalculator::ShowCommandMessageString(UINT uiCmdId) {
    // Both 0 and -1 count as having no command.
    const BOOL bHasCommand = m_uiCmd != 0 && m_uiCmd != (UINT)-1;
    CKivPPopupMenuBar::ShowCommandMessageString(uiCmdId != (UINT)-1 && bHasCommand ? m_uiCmd : (UINT)-1);
}

// ---- Drawing

BOOL CKivPCalculator::OnDrawButton(CDC* pDC, CRect rect, CCalculatorButton*, int nState) {
    // The result decides whether DrawButton adds the text, so an override that paints the whole
    // key itself returns FALSE.
    return CKivPVisualManager::GetInstance()->OnDrawCalculatorButton(pDC, rect, nState);
}

BOOL CKivPCalculator::OnDrawDisplay(CDC* pDC, CRect rect, CCalculatorDisplay*) {
    return CKivPVisualManager::GetInstance()->OnDrawCalculatorDisplay(pDC, rect);
}

BOOL CKivPCalculator::DrawButton(CDC* pDC, CKivPToolbarButton* pButton, CKivPButtonImages*, BOOL bHighlighted, BOOL) {
    if (pButton->m_bIsHidden) return TRUE;
    const CRect rect = pButton->Rect();
    HGDIOBJ hOldFont = pDC->SelectObject(RegularFont());
    pDC->SetBkMode(TRANSPARENT);
    if (CCalculatorDisplay* pDisplay = DYNAMIC_DOWNCAST(CCalculatorDisplay, pButton)) {
        if (OnDrawDisplay(pDC, rect, pDisplay)) {
            CRect rectText = rect;
            rectText.DeflateRect(4, 2);
            pDC->SetTextColor(KivGlobalData().windowTextColor);
            if (pDisplay->m_bMem) {
                CRect rectMem = rectText;
                pDC->DrawText("M", 1, rectMem, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
                // The number's area starts after the indicator, so a long right-aligned number
                // does not run over the "M".
                rectText.left += pDC->GetTextExtent("M ").cx;
            }
            pDC->DrawText(pDisplay->m_strText, rectText, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        }
    } else if (CCalculatorButton* pKey = DYNAMIC_DOWNCAST(CCalculatorButton, pButton)) {
        int nState = 0;
        // While customising, keys keep the plain look. Otherwise pressed or checked (1) goes
        // before highlighted (2).
        if (!IsCustomizeMode()) {
            if (pKey->m_nStyle & (TBBS_PRESSED_BIT | TBBS_CHECKED_BIT)) nState = 1;
            else if (bHighlighted) nState = 2;
        }
        if (OnDrawButton(pDC, rect, pKey, nState)) {
            COLORREF clr = RGB(255, 0, 0);
            // Digits and the point are blue, extra keys magenta, and the remaining keys keep the
            // red set above.
            if (pKey->m_nDigit >= 0 || pKey->m_nCommand == CKivPCalcEngine::CmdPoint) clr = RGB(0, 0, 255);
            else if (pKey->m_bExtra) clr = RGB(255, 0, 255);
            pDC->SetTextColor(clr);
            CRect rectText = rect;
            // DT_NOPREFIX is not given, so an "&" is not drawn but underlines the character after
            // it.
            pDC->DrawText(pKey->m_strText, rectText, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        }
    }
    pDC->SelectObject(hOldFont);
    return TRUE;
}

void CKivPCalculator::UpdateDisplay() {
    // Before Rebuild there is nothing to refresh; Rebuild reads the engine itself.
    if (GetCount() == 0) return;
    CCalculatorDisplay* pDisplay = DYNAMIC_DOWNCAST(CCalculatorDisplay, GetButton(0));
    if (pDisplay == nullptr) return;
    pDisplay->m_strText = CString(m_engine.GetDisplay());
    pDisplay->m_bMem = m_engine.IsMemoryIndicator();
    if (GetSafeHwnd() != nullptr) {
        const CRect rect = pDisplay->Rect();
        // Painted at once and not with the next WM_PAINT, so the new number is visible before an
        // extra command's handler starts.
        RedrawWindow(rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

// ---- Keys

void CKivPCalculator::PushDigit(short nDigit) {
    m_engine.Digit(nDigit);
    UpdateDisplay();
}

CCalculatorButton* CKivPCalculator::FindKey(UINT uiCode, BOOL bKeyDown) {
    // The sign bit of GetKeyState means held down, as of the message being handled and not of this
    // instant.
    const BOOL bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    for (POSITION pos = GetAllButtons().GetHeadPosition(); pos != nullptr;) {
        CCalculatorButton* p = DYNAMIC_DOWNCAST(CCalculatorButton, GetAllButtons().GetNext(pos));
        if (p != nullptr && p->Matches(uiCode, bKeyDown, bCtrl)) return p;
    }
    return nullptr;
}

void CKivPCalculator::PressButton(int i) {
    // The display at index 0 fails the cast, so pressing it does nothing.
    if (CCalculatorButton* p = DYNAMIC_DOWNCAST(CCalculatorButton, GetButton(i))) OnKeyCommand(p);
}

BOOL CKivPCalculator::OnSendCommand(const CKivPToolbarButton* pButton) {
    // A key runs in the calculator: no menu command, and the pop-up stays.
    if (CCalculatorButton* pKey = DYNAMIC_DOWNCAST(CCalculatorButton, const_cast<CKivPToolbarButton*>(pButton)))
        OnKeyCommand(pKey);
    return TRUE;
}

// The one place where a key takes effect, whether clicked or typed. Digits go through PushDigit,
// so an override of it sees them all; other keys go to the engine, and then extra commands and "="
// have their further steps.
void CKivPCalculator::OnKeyCommand(CCalculatorButton* pButton) {
    if (pButton->m_nDigit >= 0) {
        PushDigit(pButton->m_nDigit);
        return;
    }
    // Copied because a handler called below may rebuild the keys; pButton is not used after it.
    const int nCmd = pButton->m_nCommand;
    // For an extra command this evaluates the pending operation first, so the handler finds the
    // finished value in the engine.
    m_engine.Command(nCmd);
    UpdateDisplay();
    if (nCmd >= CKivPCalcEngine::CmdFirstExtra) {
        if (m_pEdit != nullptr) m_pEdit->OnCalculatorUserCommand(this, static_cast<UINT>(nCmd));
        else OnUserCommand(static_cast<UINT>(nCmd));
        // Makes the next digit start a new number instead of extending the one the handler left.
        // As the engine is used here after the handler, the handler must not destroy the
        // calculator; a posted close is fine.
        m_engine.EndExtraCommand();
        return;
    }
    // After an error nothing is written to the edit and the pop-up stays open, so the user can
    // clear it and go on.
    if (nCmd == CKivPCalcEngine::CmdEquals && m_pEdit != nullptr && !m_engine.IsError()) {
        m_pEdit->SetWindowText(CString(m_engine.GetDisplayText()));
        m_pEdit->OnAfterUpdate();
        ClosePopup();
    }
}

BOOL CKivPCalculator::PreTranslateMessage(MSG* pMsg) {
    // Escape is a key of the calculator ("C", or closing its pop-up), not
    // the tool bar's leaving of its highlight.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return FALSE;
    return CKivPPopupMenuBar::PreTranslateMessage(pMsg);
}

BOOL CKivPCalculator::IgnoresMouse() const { return !IsPopup() && IsCustomizeMode(); }

LRESULT CKivPCalculator::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // In a dialog, Enter and Escape would otherwise go to its default and cancel buttons and never
    // reach "=" and "C".
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        // Has to come before FindKey, because VK_ESCAPE is also the code of "C".
        if (wParam == VK_ESCAPE && IsPopup()) {
            ClosePopup();
            return 0;
        }
        if (CCalculatorButton* p = FindKey(static_cast<UINT>(wParam), TRUE)) OnKeyCommand(p);
        // Keys without a match end here too and do not reach the tool bar's handling.
        return 0;
    case WM_CHAR:
        // Enter and Backspace send a WM_CHAR after their WM_KEYDOWN. Their keys are marked as
        // key-down ones, so the character does not run them a second time.
        if (CCalculatorButton* p = FindKey(static_cast<UINT>(wParam), FALSE)) OnKeyCommand(p);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_CONTEXTMENU:
        if (IsPopup()) {
            ClosePopup();
            return 0;
        }
        break;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        CRect rectClient;
        GetClientRect(rectClient);
        // With the capture the point can lie left of or above the window, so the halves are read
        // as signed: -5 arrives as 0xFFFB and would otherwise become 65531.
        const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (IsPopup() && !rectClient.PtInRect(pt)) ClosePopup();
        return 0;
    }
    default: break;
    }
    // Passes over the message map and the tool bar's own handling, so keys neither light up nor
    // react while tool bars are being customised.
    if (IgnoresMouse() && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        return CWnd::DefWindowProc(message, wParam, lParam);
    return CKivPPopupMenuBar::WindowProc(message, wParam, lParam);
}

// ---- Mouse

void CKivPCalculator::OnMouseMove(UINT nFlags, CPoint point) {
    // The tool bar's hot tracking: the highlight, the prompt, and the
    // pressed look of a held key following the pointer.
    CKivPToolBar::OnMouseMove(nFlags, point);
}

void CKivPCalculator::OnMouseLeave() {
    if (!IsPopup()) {
        CKivPToolBar::OnMouseLeave();
        return;
    }
    m_bTracked = FALSE;
    m_ptLastMouse = CPoint(-1, -1);
    if (m_iHighlighted >= 0) {
        const int iOld = m_iHighlighted;
        // Cleared before the key is invalidated, so it is repainted plain; its old index is kept
        // for that call.
        m_iHot = m_iHighlighted = -1;
        InvalidateButton(iOld);
        UpdateWindow();
    }
    ShowCommandMessageString((UINT)-1);
}

void CKivPCalculator::OnLButtonDown(UINT, CPoint point) {
    CRect rectClient;
    GetClientRect(rectClient);
    if (IsPopup() && !rectClient.PtInRect(point)) {
        ClosePopup();
        return;
    }
    const int iHit = HitTest(point);
    CKivPToolbarButton* pKey = GetButton(iHit);
    // A control needs the focus to receive typed keys. A pop-up does not take it here.
    if (!IsPopup()) SetFocus();
    // The display and the gaps give index -1 and so no button; nothing is pressed then.
    if (pKey == nullptr) return;
    // m_iButtonCapture remembers the pressed key until OnLButtonUp compares it with the key under
    // the pointer.
    m_iButtonCapture = m_iHot = m_iHighlighted = iHit;
    pKey->m_nStyle |= TBBS_PRESSED_BIT;
    if (!IsPopup()) SetCapture();  // a pop-up holds the mouse all along
    InvalidateButton(iHit);
    UpdateWindow();
}

// The second of two quick clicks arrives as a double-click; without this, clicking "1" twice
// quickly would enter a single 1.
void CKivPCalculator::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CKivPCalculator::OnLButtonUp(UINT, CPoint point) {
    const int iPressed = m_iButtonCapture;
    // Cleared at once, so a further button-up without a press finds -1 and does nothing.
    m_iButtonCapture = -1;
    if (!IsPopup() && CWnd::GetCapture() == this) ::ReleaseCapture();
    CKivPToolbarButton* pKey = GetButton(iPressed);
    if (pKey == nullptr) return;
    // The key is shown released before its command runs, so it does not look pressed while a
    // handler works.
    pKey->m_nStyle &= ~TBBS_PRESSED_BIT;
    InvalidateButton(iPressed);
    UpdateWindow();
    // Letting go over another key or outside cancels the press. This comes last because the
    // command may rebuild the keys, after which pKey would no longer be valid.
    if (HitTest(point) == iPressed) PressButton(iPressed);  // "=" may close the pop-up (posted)
}
