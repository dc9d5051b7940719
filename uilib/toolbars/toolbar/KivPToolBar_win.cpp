// The tool bar window: creation, the button list, layout, painting, hit
// testing, mouse and keyboard tracking, tool tips and command update.
#include "KivPToolBar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "KivPBarGlobals.h"
#include "KivPBarNcHelper.h"
#include "KivPButtonText.h"
#include "KivPCustomizeStrings.h"
#include "KivPDockBar.h"
#include "KivPDockBarRow.h"
#include "KivPFrameDocking.h"
#include "KivPFrameCore.h"
#include "KivPKeyboardManager.h"
#include "KivPMdiChildButtons.h"
#include "KivPMemDC.h"
#include "KivPMenuBar.h"
#include "KivPMenuImages.h"
#include "KivPMouseLeave.h"
#include "KivPPopupMenu.h"
#include "KivPSystemData.h"
#include "KivPToolbarLayout.h"
#include "KivPToolbarClipboard.h"
#include "KivPToolbarMenuButton.h"
#include "KivPUserToolsManager.h"
#include "KivPVisualManager.h"
#include "afxres.h"

// Customise mode forgets the bar that took its last click (KivPToolBarCustomize_win.cpp).
void KivPForgetCustomizeBar();

// These macros give the classes run-time type information and creation by class. InsertButtonCopy
// and SetButtons depend on it: they clone a button through its runtime class, so a new button
// class that lacks such a macro could not be copied onto a bar.
IMPLEMENT_DYNCREATE(CKivPBaseToolBar, CKivPControlBar)
IMPLEMENT_SERIAL(CKivPToolBar, CKivPBaseToolBar, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CCustomizeButton, CKivPToolbarMenuButton, VERSIONABLE_SCHEMA | 1)

BEGIN_MESSAGE_MAP(CKivPBaseToolBar, CKivPControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

void CKivPBaseToolBar::OnSize(UINT nType, int cx, int cy) {
    CKivPControlBar::OnSize(nType, cx, cy);
    // A bar whose width changed is painted afresh, since its rows move.
    CRect rectClient;
    GetClientRect(&rectClient);
    if (rectClient.Width() != m_rectBar.Width()) {
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

// The TB_ entries answer messages of the common tool-bar control, so code that questions a tool
// bar through them gets this bar's own button list. The registered message is looked up through
// its variable, since its number is known only at run time.
BEGIN_MESSAGE_MAP(CKivPToolBar, CKivPBaseToolBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_CANCELMODE()
ON_WM_SYSCOLORCHANGE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSELEAVE()
ON_WM_CTLCOLOR()
ON_WM_SETTINGCHANGE()
ON_REGISTERED_MESSAGE(KIVTOOLBAR_RESETRPROMPT, OnResetPrompt)
ON_MESSAGE(TB_BUTTONCOUNT, OnButtonCount)
ON_MESSAGE(TB_GETITEMRECT, OnGetItemRectMsg)
ON_MESSAGE(TB_GETBUTTON, OnGetButtonMsg)
ON_MESSAGE(TB_GETBUTTONTEXTA, OnGetButtonTextMsg)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTestMsg)
END_MESSAGE_MAP()

namespace {

int Max(long a, long b) { return static_cast<int>(a > b ? a : b); }

// The name is made of the module instance, class style, cursor and background brush in
// hexadecimal. Bars of one module thus arrive at the same name, and CreateEx can tell whether the
// class has been registered already.
CString ToolBarClassName() {
    CString strName;
    strName.Format("KivToolBar:%x:%x:%x:%x", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(AfxGetInstanceHandle())),
                   static_cast<unsigned>(CS_DBLCLKS),
                   static_cast<unsigned>(reinterpret_cast<UINT_PTR>(::LoadCursor(nullptr, IDC_ARROW))),
                   static_cast<unsigned>(COLOR_BTNFACE + 1));
    return strName;
}

// Separators carry id 0, and -1 marks an entry without a command. Neither may be sent, looked up
// as a string or given a tip.
BOOL IsValidCommand(UINT nID) { return nID != 0 && nID != (UINT)-1; }

CWnd* BarOwnerOrParent(const CWnd* pWnd) {
    CWnd* pOwner = pWnd->GetOwner();
    return pOwner != nullptr ? pOwner : pWnd->GetParent();
}

// One mode for all bars. SetCustomizeMode changes it only after the bars have been told, so during
// OnCustomizeMode it still holds the old value.
BOOL g_bCustomizeMode = FALSE;

}  // namespace

// ---- Construction ----------------------------------------------------------------------------

CKivPToolBar::CKivPToolBar() {
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 1;
    m_rectDrag.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
}

CKivPToolBar::~CKivPToolBar() {
    // A bar deleted while its window still exists is destroyed later, by
    // the window base, where our destroy handler no longer runs: it must
    // not stay on the list of all tool bars.
    if (POSITION pos = GetAllToolbars().Find(this); pos != nullptr) GetAllToolbars().RemoveAt(pos);
    while (!m_Buttons.IsEmpty()) delete m_Buttons.RemoveHead();
    while (!m_OrigButtons.IsEmpty()) delete m_OrigButtons.RemoveHead();
    while (!m_OrigResetButtons.IsEmpty()) delete m_OrigResetButtons.RemoveHead();
}

BOOL CKivPToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID);
}

BOOL CKivPToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
    // A gripper is added whatever the caller asked for, and the left and top borders are raised to
    // at least 1. The right and bottom borders are taken as given.
    dwStyle |= CBRS_GRIPPER;
    rcBorders.left = Max(rcBorders.left, 1);
    rcBorders.top = Max(rcBorders.top, 1);
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    // The style is split in two: the CBRS bits go to the bar style, and the rest goes to the
    // window, where those bits would mean something else.
    DWORD dwBarStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_TOOLBAR) dwBarStyle |= CBRS_HIDE_INPLACE;
    SetBarStyle(dwBarStyle);
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | 0x4E;
    dwWndStyle &= ~static_cast<DWORD>(CCS_NOMOVEY);

    const CString strClass = ToolBarClassName();
    WNDCLASSA wc = {};
    // The class is registered by the first bar of a module and found again by the later ones. If
    // registration fails, the function throws a resource exception and does not return FALSE.
    if (!::GetClassInfoA(AfxGetInstanceHandle(), strClass, &wc)) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = strClass;
        if (!::RegisterClassA(&wc)) AfxThrowResourceException();
    }
    return CKivPControlBar::CreateEx(0, strClass, nullptr, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID,
                                     KIVP_CBRS_FLOAT);
}

// ---- Buttons ---------------------------------------------------------------------------------

CKivPToolbarButton* CKivPToolBar::GetButton(int iIndex) const {
    // A bad index, -1 included, gives null. Many callers build on that and pass HitTest's answer
    // or a member such as m_iHighlighted without checking it. Each call walks the list from its
    // head.
    if (iIndex < 0 || iIndex >= GetCount()) return nullptr;
    POSITION pos = m_Buttons.FindIndex(iIndex);
    return pos != nullptr ? static_cast<CKivPToolbarButton*>(m_Buttons.GetAt(pos)) : nullptr;
}

// iIndexFirst allows a search to go on: passing the last hit plus 1 finds the next button with the
// same command.
int CKivPToolBar::CommandToIndex(UINT nIDFind, int iIndexFirst) const {
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        if (i >= iIndexFirst && pButton->m_nID == nIDFind) return i;
    }
    return -1;
}

int CKivPToolBar::ButtonToIndex(const CKivPToolbarButton* pButton) const {
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++)
        if (m_Buttons.GetNext(pos) == pButton) return i;
    return -1;
}

// Puts the button on the bar and answers its index. Ownership passes only on success; after -1 the
// button still belongs to the caller, who has to delete it. The refusals are a null pointer, a
// command that is not permitted and an index out of range.
int CKivPToolBar::InsertButtonPtr(CKivPToolbarButton* pButton, int iInsertAt) {
    if (pButton == nullptr) return -1;
    if (!pButton->IsSeparator() && !IsCommandPermitted(pButton->m_nID)) return -1;
    const int nCount = GetCount();
    if (iInsertAt == -1 || iInsertAt == nCount) {
        // The chevron stays last.
        if (m_pCustomizeBtn != nullptr && nCount > 0 && GetButton(nCount - 1) == m_pCustomizeBtn) {
            // Appending means going in front of the chevron. On a bar of 5 whose last button is
            // the chevron, the new button gets index 4 and the chevron moves to 5.
            m_Buttons.InsertBefore(m_Buttons.GetTailPosition(), pButton);
            iInsertAt = nCount - 1;
        } else {
            m_Buttons.AddTail(pButton);
            iInsertAt = nCount;
        }
    } else if (iInsertAt >= 0 && iInsertAt < nCount) {
        m_Buttons.InsertBefore(m_Buttons.FindIndex(iInsertAt), pButton);
    } else {
        return -1;
    }
    // The button hears of its bar only once it is in the list, so a button that looks itself up
    // there finds its place.
    pButton->OnChangeParentWnd(this);
    return iInsertAt;
}

int CKivPToolBar::InsertButton(const CKivPToolbarButton& button, int iInsertAt) {
    return InsertButtonCopy(button, iInsertAt);
}

int CKivPToolBar::InsertButtonCopy(const CKivPToolbarButton& button, int iInsertAt) {
    // The copy is made from the runtime class of the given button, so a menu button or a button
    // with a hosted window keeps its type, where a plain copy would cut it down to the base class.
    CObject* pObj = button.GetRuntimeClass()->CreateObject();
    auto* pButton = DYNAMIC_DOWNCAST(CKivPToolbarButton, pObj);
    if (pButton == nullptr) {
        // Reached when the created object is no tool-bar button. pObj is deleted through the
        // CObject pointer, because pButton is null here.
        delete pObj;
        return -1;
    }
    pButton->CopyFrom(button);
    const int iIndex = InsertButtonPtr(pButton, iInsertAt);
    if (iIndex < 0) delete pButton;
    return iIndex;
}

int CKivPToolBar::InsertSeparator(int iInsertAt) {
    // A separator has to part something, so none is put on an empty bar or in first place.
    if (GetCount() == 0 || iInsertAt == 0) return -1;
    auto* pButton = new CKivPToolbarButton;
    pButton->m_nStyle = TBBS_SEPARATOR_BIT;
    const int iIndex = InsertButtonPtr(pButton, iInsertAt);
    if (iIndex < 0) delete pButton;
    return iIndex;
}

BOOL CKivPToolBar::RemoveButton(int iIndex) {
    CKivPToolbarButton* pButton = GetButton(iIndex);
    // The chevron cannot be removed this way; EnableCustomizeButton does that, as it must clear
    // m_pCustomizeBtn too.
    if (pButton == nullptr || pButton == m_pCustomizeBtn) return FALSE;
    m_Buttons.RemoveAt(m_Buttons.FindIndex(iIndex));
    // The button first gives up what it has open, such as a dropped-down menu, since that would
    // otherwise refer to a deleted button.
    pButton->OnCancelMode();
    delete pButton;
    // Moves an index along with the list. After the removal of index 3, an index of 3 becomes -1,
    // 5 becomes 4, and 2 stays.
    auto fix = [iIndex](int& i) {
        if (i == iIndex) i = -1;
        else if (i > iIndex) i--;
    };
    fix(m_iSelected);
    fix(m_iButtonCapture);
    int iHot = m_iHighlighted;
    fix(iHot);
    // If the lit button moved or went, the hot one is dropped too, because m_iHot would now point
    // at a neighbour.
    if (iHot != m_iHighlighted) {
        m_iHighlighted = iHot;
        m_iHot = -1;
    }
    // Trailing separators go, looking past the chevron.
    for (;;) {
        int iLast = GetCount() - 1;
        if (iLast >= 0 && GetButton(iLast) == m_pCustomizeBtn) iLast--;
        CKivPToolbarButton* p = GetButton(iLast);
        if (p == nullptr || !p->IsSeparator()) break;
        m_Buttons.RemoveAt(m_Buttons.FindIndex(iLast));
        delete p;
    }
    // Two separators that now meet become one.
    CKivPToolbarButton* pPrev = GetButton(iIndex - 1);
    CKivPToolbarButton* pNext = GetButton(iIndex);
    // For buttons A, separator, B, separator, C the removal of B at index 2 leaves separators at 1
    // and 2, and the second of them goes. Trailing separators are already gone by now, so this
    // concerns the middle of the bar.
    if (pPrev != nullptr && pNext != nullptr && pPrev->IsSeparator() && pNext->IsSeparator()) {
        m_Buttons.RemoveAt(m_Buttons.FindIndex(iIndex));
        delete pNext;
    }
    // The accelerator map may still hold the pointer of the deleted button, so it is rebuilt
    // before a key can be looked up.
    RebuildAccelerators();
    return TRUE;
}

// Deletes every button, the chevron included. Callers who want to keep the chevron take it out of
// the list first, as ApplyLoadedState does, or copy it, as SetButtons does. The hidden list and
// the accelerators refer to the old buttons and go with them.
void CKivPToolBar::RemoveAllButtons() {
    m_iButtonCapture = m_iHighlighted = m_iSelected = m_iHot = -1;
    while (!m_Buttons.IsEmpty()) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.RemoveHead());
        pButton->OnCancelMode();
        delete pButton;
    }
    m_pCustomizeBtn = nullptr;
    m_lstHidden.RemoveAll();
    m_AcellKeys.clear();
}

UINT CKivPToolBar::GetButtonStyle(int nIndex) const {
    CKivPToolbarButton* pButton = GetButton(nIndex);
    return pButton != nullptr ? pButton->m_nStyle : 0;
}

void CKivPToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    CKivPToolbarButton* pButton = GetButton(nIndex);
    if (pButton == nullptr) return;
    const UINT nOldStyle = pButton->m_nStyle;
    // Command updates come here over and over with the same style. Leaving at once spares a
    // repaint, and with it flicker, on each pass.
    if (nOldStyle == nStyle) return;
    // A disabled button cannot stay pressed.
    if (nStyle & TBBS_DISABLED_BIT) nStyle &= ~TBBS_PRESSED_BIT;
    pButton->SetStyle(nStyle);
    // Nothing is repainted if the button was pressed and remains so. Disabling clears the pressed
    // bit above, so that change is always shown.
    if (!((nOldStyle & TBBS_PRESSED_BIT) && (nStyle & TBBS_PRESSED_BIT))) InvalidateButton(nIndex);
}

CString CKivPToolBar::GetButtonText(int iIndex) const {
    CKivPToolbarButton* pButton = GetButton(iIndex);
    return pButton != nullptr ? pButton->m_strText : CString();
}

void CKivPToolBar::SetButtonText(int iIndex, LPCTSTR lpszText) {
    if (CKivPToolbarButton* pButton = GetButton(iIndex)) pButton->m_strText = lpszText;
}

// A null text together with bShowText takes the command's own text from the resources. The bar is
// not laid out here, so a caller who changes widths has to call AdjustLayout afterwards.
void CKivPToolBar::SetButtonTextAt(int iIndex, LPCTSTR lpszText, BOOL bShowText, BOOL bShowImage) {
    CKivPToolbarButton* pButton = GetButton(iIndex);
    if (pButton == nullptr) return;
    if (lpszText != nullptr) pButton->m_strText = lpszText;
    else if (bShowText) SetDefaultText(pButton);
    pButton->m_bText = bShowText;
    pButton->m_bImage = bShowImage;
}

// Finds the first button whose menu is open. Without one, the index is set to -1 and the result is
// null; StepMenu and SetHot start from this.
CKivPToolbarMenuButton* CKivPToolBar::GetDroppedDownMenu(int* pIndex) const {
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++) {
        auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(m_Buttons.GetNext(pos)));
        if (pMenu != nullptr && pMenu->IsDroppedDown()) {
            if (pIndex != nullptr) *pIndex = i;
            return pMenu;
        }
    }
    if (pIndex != nullptr) *pIndex = -1;
    return nullptr;
}

BOOL CKivPToolBar::SetDefaultText(CKivPToolbarButton* pButton) {
    if (pButton == nullptr || !IsValidCommand(pButton->m_nID)) return FALSE;
    char szText[257] = {};
    if (::LoadStringA(AfxGetResourceHandle(), pButton->m_nID, szText, 256) <= 0) return FALSE;
    // A command string holds the prompt and, after a line feed, the short text: "Opens a
    // file\nOpen" gives "Open". A string without the second part answers FALSE and leaves the
    // button's text alone.
    const char* pNewLine = std::strchr(szText, '\n');
    if (pNewLine == nullptr) return FALSE;
    pButton->m_strText = pNewLine + 1;
    return TRUE;
}

void CKivPToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    CKivPToolbarButton* pButton = GetButton(nIndex);
    *lpRect = pButton != nullptr ? pButton->Rect() : CRect(0, 0, 0, 0);
}

void CKivPToolBar::GetInvalidateItemRect(int nIndex, LPRECT lpRect) const {
    CKivPToolbarButton* pButton = GetButton(nIndex);
    *lpRect = pButton != nullptr ? pButton->GetInvalidateRect() : CRect(0, 0, 0, 0);
}

void CKivPToolBar::EnableTextLabels(BOOL bEnable) {
    if (m_bMenuMode) return;
    m_bTextLabels = bEnable;
    AdjustLayout();
}

// May be called again for a bar that already has a chevron: the button then stays and only its
// command and text change. Switching off takes it out of the list before deleting it and clears
// the member, which much of the layout code tests.
void CKivPToolBar::EnableCustomizeButton(BOOL bEnable, UINT uiCustomizeCmd, const CString& strCustomizeText,
                                         BOOL bQuickCustomize) {
    if (bEnable) {
        if (m_pCustomizeBtn != nullptr) {
            static_cast<CCustomizeButton*>(m_pCustomizeBtn)->m_uiCustomizeCmd = uiCustomizeCmd;
            m_pCustomizeBtn->m_strText = strCustomizeText;
        } else {
            auto* pChevron = new CCustomizeButton(uiCustomizeCmd, strCustomizeText);
            m_Buttons.AddTail(pChevron);
            pChevron->OnChangeParentWnd(this);
            m_pCustomizeBtn = pChevron;
        }
        m_bQuickCustomize = bQuickCustomize;
        // Remembered apart from the button, because layout uses it to decide about the chevron's
        // room even when no button is hidden.
        m_bHasChevronCommand = uiCustomizeCmd != 0;
    } else if (m_pCustomizeBtn != nullptr) {
        POSITION pos = m_Buttons.Find(m_pCustomizeBtn);
        if (pos != nullptr) m_Buttons.RemoveAt(pos);
        delete m_pCustomizeBtn;
        m_pCustomizeBtn = nullptr;
        m_bHasChevronCommand = FALSE;
    }
    // A bar already laid out makes room for the chevron (or gives it back)
    // now, not at its next change: a bar that is never changed would show
    // it only from the start after its state was saved.
    if (GetSafeHwnd() != nullptr) AdjustLayout();
    AdjustDockingLayout();
}

CCustomizeButton::CCustomizeButton(UINT uiCmd, const CString& strText) {
    m_uiCustomizeCmd = uiCmd;
    m_strText = strText;
    m_bText = FALSE;
    m_bImage = FALSE;
}

int CCustomizeButton::GlyphStrip() {
    // The strip is one glyph with a margin on both sides: a glyph 9 wide with a margin of 2 gives
    // 13. Drawing uses the same figure, so the glyphs fit the room that layout reserved.
    return CKivPMenuImages::Size().cx + 2 * CKivPVisualManager::GetInstance()->GetToolBarCustomizeButtonMargin();
}

CSize CCustomizeButton::OnCalculateSize(CDC*, const CSize& sizeDefault, BOOL bHorz) {
    // AdjustLocations sets this flag when it finds no use for the chevron and clears it before
    // measuring again. Were it not cleared, the chevron would go on measuring 0 and could not come
    // back.
    if (m_bCollapsed) return CSize(0, 0);
    // A floating bar shows every button: no chevron there.
    if (m_pParentBar != nullptr && m_pParentBar->IsFloating()) return CSize(0, 0);
    // A strip across the bar as wide as a glyph and its margins.
    return bHorz ? CSize(GlyphStrip(), sizeDefault.cy) : CSize(sizeDefault.cx, GlyphStrip());
}

void CCustomizeButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages*, BOOL bHorz, BOOL bCustomizeMode,
                              BOOL bHighlight, BOOL, BOOL) {
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    // The chevron looks pressed for as long as its menu is open, and not just while the mouse
    // button is held.
    const BOOL bDown = IsDroppedDown() || (m_nStyle & (TBBS_PRESSED_BIT | TBBS_CHECKED_BIT)) != 0;
    DrawButtonInterior(pDC, rect, bCustomizeMode, bHighlight || bDown);
    // Two glyphs, each in a strip of its own: the arrow of the customise
    // entries (below on a horizontal bar, left on a vertical one) and the
    // double chevron of the hidden buttons (above, or right).
    const int nStrip = GlyphStrip();
    // Both glyphs shift by one pixel when the button is down, which gives the sunken look. In
    // customise mode they stay where they are.
    const CPoint offset = bDown && !bCustomizeMode ? CPoint(1, 1) : CPoint(0, 0);
    // The arrow stands for the customise entries and is drawn only if there is a command for them.
    // The double chevron below depends on buttons being hidden, so either, both or neither can
    // appear.
    if (m_uiCustomizeCmd > 0) {
        CRect rectArrow = rect;
        if (bHorz) rectArrow.top = rectArrow.bottom - nStrip;
        else rectArrow.right = rectArrow.left + nStrip;
        rectArrow.OffsetRect(offset);
        CKivPMenuImages::DrawCentred(pDC, bHorz ? CKivPMenuImages::IdCustomizeArowDown
                                                : CKivPMenuImages::IdCustomizeArowLeft,
                                     rectArrow);
    }
    if (m_pParentBar != nullptr && !m_pParentBar->GetHiddenIndexes().IsEmpty()) {
        CRect rectMore = rect;
        if (bHorz) rectMore.bottom = rectMore.top + nStrip;
        else rectMore.left = rectMore.right - nStrip;
        rectMore.OffsetRect(offset);
        CKivPMenuImages::DrawCentred(pDC, bHorz ? CKivPMenuImages::IdCustomizeMoreButtonsHorz
                                                : CKivPMenuImages::IdCustomizeMoreButtonsVert,
                                     rectMore);
    }
    if (!bCustomizeMode && (bHighlight || bDown)) pTheme->OnDrawButtonBorder(pDC, this, rect, bDown ? 1 : 2);
}

// ---- Sizes and layout ------------------------------------------------------------------------

CSize CKivPToolBar::GetImageSize() const {
    // Large icons take effect only on a bar that has them enabled. A bar with
    // m_bLargeIconsAreEnbaled off keeps the base size even while the global option doubles the
    // current one.
    if (m_bLocked) return m_bLargeIconsAreEnbaled ? m_sizeCurImageLocked : m_sizeImageLocked;
    return m_bLargeIconsAreEnbaled ? m_sizeCurImage : m_sizeImage;
}

CSize CKivPToolBar::GetButtonSize() const {
    CSize size;
    if (m_bLocked) size = m_bLargeIconsAreEnbaled ? m_sizeCurButtonLocked : m_sizeButtonLocked;
    else size = m_bLargeIconsAreEnbaled ? m_sizeCurButton : m_sizeButton;
    // The look may ask for extra room around buttons: with an extra of 2x2, a button of 23x22
    // becomes 25x24. The addition is made here so that row height and column width both include
    // it.
    if (IsButtonExtraSizeAvailable()) {
        CSize extra(0, 0);
        CKivPVisualManager::GetInstance()->GetButtonExtraBorder(extra);
        size += extra;
    }
    return size;
}

int CKivPToolBar::GetRowHeight() const {
    // A height fixed by CalcMaxButtonHeight wins over the rest. Without one the row is as high as
    // the button or the text, whichever is more, so a large font is not cut off: a button of 22
    // with text of 25 gives 25.
    if (m_bFixedRowHeight) return m_nFixedRowHeight;
    int nButton;
    if (m_bMenuMode) nButton = m_sizeMenuButton.cy >= 1 ? m_sizeMenuButton.cy : m_sizeButton.cy;
    else nButton = GetButtonSize().cy;
    const CKivPSystemData& g = KivGlobalData();
    const int nText = (GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) ? g.textHeight : g.verticalTextHeight;
    return nText > nButton ? nText : nButton;
}

int CKivPToolBar::GetColumnWidth() const {
    if (m_bMenuMode) return m_sizeMenuButton.cx >= 1 ? m_sizeMenuButton.cx : m_sizeButton.cx;
    return GetButtonSize().cx;
}

// The counterpart of SetSizes for one locked bar: it writes only the bar's own sizes and
// collections, so other bars are not affected. It must run before the strips are loaded.
void CKivPToolBar::SetLockedSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButtonLocked = m_sizeCurButtonLocked = sizeButton;
    m_sizeImageLocked = m_sizeCurImageLocked = sizeImage;
    CKivPButtonImages* normal[] = {&m_ImagesLocked, &m_ColdImagesLocked, &m_DisabledImagesLocked};
    CKivPButtonImages* large[] = {&m_LargeImagesLocked, &m_LargeColdImagesLocked, &m_LargeDisabledImagesLocked};
    for (CKivPButtonImages* p : normal) p->SetImageSize(sizeImage);
    for (CKivPButtonImages* p : large) p->SetImageSize(CSize(sizeImage.cx * 2, sizeImage.cy * 2));
    if (m_bLargeIcons) {
        m_sizeCurButtonLocked = CSize(sizeButton.cx * 2, sizeButton.cy * 2);
        m_sizeCurImageLocked = CSize(sizeImage.cx * 2, sizeImage.cy * 2);
    }
}

// Returns the font that was selected before. The caller has to select it back before the device
// context goes, since the bar's fonts are shared.
CFont* CKivPToolBar::SelectBarFont(CDC* pDC) const {
    CKivPSystemData& g = KivGlobalData();
    return pDC->SelectObject(IsHorizontal() ? &g.regularFont : &g.verticalFont);
}

CSize CKivPToolBar::ButtonLayoutSize(CDC* pDC, CKivPToolbarButton* pButton, BOOL bHorz) {
    // The button says how large it wants to be, and its height is then overruled where the row
    // dictates it. With text below the pictures the buttons of a horizontal bar come out equally
    // high and their labels line up.
    CSize size = pButton->OnCalculateSize(pDC, CSize(GetColumnWidth(), GetRowHeight()), bHorz);
    if (pButton->m_bTextBelow && bHorz) size.cy = GetRowHeight();
    if (m_bFixedRowHeight && bHorz) size.cy = m_nFixedRowHeight;
    return size;
}

// Gives each button its rectangle for the present window size. It measures the buttons, lets
// KivPPlaceButtons arrange them, copies the result back and then renews the tips and the
// accelerators, which depend on what is visible. It does nothing without a window or without
// buttons, and it does not change the window's size; AdjustLayout does that.
void CKivPToolBar::AdjustLocations() {
    if (GetSafeHwnd() == nullptr || m_Buttons.IsEmpty()) return;
    CRect rectClient;
    GetClientRect(&rectClient);
    CClientDC dc(this);
    CFont* pOldFont = SelectBarFont(&dc);
    const BOOL bHorz = IsHorizontal();

    // A floating bar shows its buttons in full and a bar being customised must let the user reach
    // them, so neither gets a chevron.
    const BOOL bChevron = m_pCustomizeBtn != nullptr && !IsFloating() && !g_bCustomizeMode;
    KivPLayoutParams params;
    params.client = {rectClient.left, rectClient.top, rectClient.right, rectClient.bottom};
    params.horz = bHorz != FALSE;
    params.floating = IsFloating() != FALSE;
    params.textLabels = m_bTextLabels != FALSE;
    params.rowHeight = GetRowHeight();
    params.chevron = bChevron != FALSE;
    params.chevronHasCustomizeCommand = m_bHasChevronCommand != FALSE;
    m_lstHidden.RemoveAll();
    // Cleared before the measurement below, because a collapsed chevron reports a size of 0.
    if (m_pCustomizeBtn != nullptr) static_cast<CCustomizeButton*>(m_pCustomizeBtn)->m_bCollapsed = FALSE;
    if (bChevron) {
        const CSize size = m_pCustomizeBtn->OnCalculateSize(
            &dc, bHorz ? CSize(GetColumnWidth(), rectClient.Height()) : CSize(rectClient.Width(), GetRowHeight()),
            bHorz);
        params.chevronSize = {size.cx, size.cy};
    }
    // Two arrays in step: items[i] is the layout data of buttons[i]. The chevron is in neither, so
    // i is no index into m_Buttons, and the hidden list has to translate it with ButtonToIndex.
    std::vector<KivPLayoutButton> items;
    std::vector<CKivPToolbarButton*> buttons;
    CollectLayoutItems(&dc, bHorz, items, buttons);
    const KivPLayoutResult result = KivPPlaceButtons(items, params);
    // A button that moves, shows or hides (the chevron too) is drawn again
    // where it was and where it is: the bar's window may not have changed
    // at all (docked back at the size it floated at), and then nothing
    // else paints it.
    BOOL bMoved = FALSE;
    for (size_t i = 0; i < items.size(); i++) {
        CKivPToolbarButton* pButton = buttons[i];
        const BOOL bHidden = items[i].hidden;
        // OnShow and OnMove are called only on a real change, so a hosted window is not shown or
        // moved again at each layout.
        if (pButton->m_bIsHidden != bHidden) {
            pButton->m_bIsHidden = bHidden;
            pButton->OnShow(!bHidden);
            bMoved = TRUE;
        }
        const CRect rect(items[i].rect.left, items[i].rect.top, items[i].rect.right, items[i].rect.bottom);
        if (pButton->Rect() != rect) {
            pButton->SetRect(rect);
            pButton->OnMove();
            bMoved = TRUE;
        }
    }
    for (int i : result.hiddenInChevron) m_lstHidden.AddTail(ButtonToIndex(buttons[static_cast<size_t>(i)]));
    if (m_pCustomizeBtn != nullptr) {
        const CRect rectChevronWas = m_pCustomizeBtn->Rect();
        const BOOL bChevronWasHidden = m_pCustomizeBtn->m_bIsHidden;
        if (result.chevronShown) {
            m_pCustomizeBtn->SetRect(CRect(result.chevronRect.left, result.chevronRect.top, result.chevronRect.right,
                                           result.chevronRect.bottom));
            m_pCustomizeBtn->m_bIsHidden = FALSE;
        } else {
            // Without need for the chevron its rectangle is emptied as well as hidden, so a click
            // or a repaint cannot find it at its old place.
            m_pCustomizeBtn->SetRect(CRect(0, 0, 0, 0));
            m_pCustomizeBtn->m_bIsHidden = TRUE;
            static_cast<CCustomizeButton*>(m_pCustomizeBtn)->m_bCollapsed = TRUE;
        }
        if (m_pCustomizeBtn->Rect() != rectChevronWas || m_pCustomizeBtn->m_bIsHidden != bChevronWasHidden)
            bMoved = TRUE;
    }
    dc.SelectObject(pOldFont);
    if (bMoved) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);

    // One tool per visible button with a command.
    if (m_wndToolTip.GetSafeHwnd() != nullptr) {
        // Tool 0 is asked for each time, since the list closes up after each deletion. The break
        // ends the loop if the control cannot name a tool, as the count would then not go down.
        while (m_wndToolTip.GetToolCount() > 0) {
            TOOLINFOA ti = {};
            ti.cbSize = sizeof(ti);
            if (!m_wndToolTip.SendMessage(TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&ti))) break;
            m_wndToolTip.SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        }
        int nTool = 1;
        int iButton = -1;
        for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
            auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
            iButton++;
            // Hidden buttons, separators and entries without a command get no tip area, so the
            // pointer can rest there without a tip.
            if (pButton->m_bIsHidden || !IsValidCommand(pButton->m_nID) || pButton->IsSeparator()) continue;
            // A hosted window gets the mouse itself: its tip is its own tool.
            if (pButton->GetHwnd() != nullptr && m_bShowTooltips) {
                CString strTip = GetToolTipText(iButton);
                if (!strTip.IsEmpty() && pButton->OnUpdateToolTip(this, iButton, m_wndToolTip, strTip)) continue;
            }
            TOOLINFOA ti = {};
            ti.cbSize = sizeof(ti);
            ti.hwnd = m_hWnd;
            // The tool ids are just running numbers from 1 and no command ids. OnNotify therefore
            // finds the button from the mouse position.
            ti.uId = static_cast<UINT_PTR>(nTool++);
            ti.rect = pButton->Rect();
            // The text is fetched when the tip is about to appear, so a changed label or shortcut
            // needs no new layout.
            ti.lpszText = LPSTR_TEXTCALLBACKA;
            m_wndToolTip.SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
    // Runs on every layout, because the label text and its visibility may have changed since the
    // last one.
    RebuildAccelerators();
}

void CKivPToolBar::CollectLayoutItems(CDC* pDC, BOOL bHorz, std::vector<KivPLayoutButton>& items,
                                      std::vector<CKivPToolbarButton*>& buttons) {
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        // The chevron is placed by the layout's own parameters and not as an ordinary item.
        if (pButton == m_pCustomizeBtn) continue;
        KivPLayoutButton item;
        // A button switched off in the quick customisation takes no room.
        const CSize size = pButton->IsVisible() ? ButtonLayoutSize(pDC, pButton, bHorz) : CSize(0, 0);
        item.size = {size.cx, size.cy};
        // A switched-off separator is passed on as a plain item of size 0, so it does not act as a
        // gap or a break in the row.
        item.separator = pButton->IsSeparator() && pButton->IsVisible();
        item.textBelow = pButton->m_bTextBelow && bHorz;
        item.wrap = pButton->m_bWrap != FALSE;
        items.push_back(item);
        buttons.push_back(pButton);
    }
}

int CKivPToolBar::WrapButtons(int nWidth, int nHeightLimit) {
    const BOOL bHorz = IsHorizontal();
    // Keeps back the same 12 pixels that CalcSize adds for the chevron, so that the wrapped rows
    // and the computed size agree.
    if (bHorz && m_pCustomizeBtn != nullptr && !IsFloating()) nWidth -= 12;
    // A floating bar may grow downwards as far as it has to, so its height sets no limit to the
    // number of rows.
    if (IsFloating()) nHeightLimit = 32767;
    CClientDC dc(this);
    CFont* pOldFont = SelectBarFont(&dc);
    std::vector<KivPLayoutButton> items;
    std::vector<CKivPToolbarButton*> buttons;
    CollectLayoutItems(&dc, TRUE, items, buttons);
    dc.SelectObject(pOldFont);
    const int nRows = KivPWrapButtons(items, nWidth, nHeightLimit);
    // The line breaks are kept on the buttons themselves. CalcSize and AdjustLocations read them
    // there, so this has to run before either of them when the width changes.
    for (size_t i = 0; i < items.size(); i++) buttons[i]->m_bWrap = items[i].wrap;
    return nRows;
}

// Adds up the size the bar needs with its present line breaks, from the buttons out to the window
// edge. Three buttons of 23x22 in one row make 69x22; the running start adds 2 in length, giving
// 71x22, and the borders and gripper come on top.
CSize CKivPToolBar::CalcSize(BOOL bVertDock) {
    CClientDC dc(this);
    CFont* pOldFont = SelectBarFont(&dc);
    const BOOL bHorz = !bVertDock;
    CSize sizeResult(0, 0);
    int x = 0, rowTop = 0, rowMax = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        if (pButton == m_pCustomizeBtn) continue;
        CSize size = ButtonLayoutSize(&dc, pButton, bHorz);
        if (bHorz) {
            // A separator at the start of a row parts nothing and takes no room.
            if (pButton->IsSeparator() && x == 0) size = CSize(0, 0);
            x += size.cx;
            rowMax = Max(rowMax, size.cy);
            sizeResult.cx = Max(sizeResult.cx, x);
            sizeResult.cy = Max(sizeResult.cy, rowTop + rowMax);
            if (pButton->m_bWrap) {
                // The next row begins one row height and one gap further down. The step uses the
                // general row height, while the total uses the tallest button actually met in the
                // row.
                rowTop += GetRowHeight() + KIVP_ROW_GAP;
                x = 0;
                rowMax = 0;
            }
        } else {
            if (pButton->IsSeparator() && rowTop == 0) size = CSize(0, 0);
            rowTop += size.cy;
            sizeResult.cy = Max(sizeResult.cy, rowTop);
            sizeResult.cx = Max(sizeResult.cx, size.cx);
        }
    }
    dc.SelectObject(pOldFont);
    // A bar without buttons (a new user tool bar) keeps the room of one, so
    // that it can be seen and a command dropped onto it.
    if (sizeResult.cx == 0 && sizeResult.cy == 0) sizeResult = GetButtonSize();
    // Goes by the hidden list of the last AdjustLocations, or by the presence of a customise
    // command. A chevron with neither adds nothing.
    if (m_pCustomizeBtn != nullptr && !IsFloating() && (!m_lstHidden.IsEmpty() || m_bHasChevronCommand)) {
        if (bHorz) sizeResult.cx += 12;
        else sizeResult.cy += 12;
    }
    // The running position starts one pixel inside the client area.
    if (bHorz) sizeResult.cx += 2;
    else sizeResult.cy += 2;
    // The non-client part: borders and gripper.
    CRect rectWindow(0, 0, 1000, 1000), rectClient = rectWindow;
    CKivPBarNcHelper nc(this);
    // The helper shrinks a trial rectangle of 1000x1000 to its client part, and the difference is
    // the frame: a client width of 990 means 10 pixels of border and gripper. This way the sum
    // follows the helper if its frame changes.
    nc.CalcNcSize(&rectClient);
    sizeResult.cx += rectWindow.Width() - rectClient.Width();
    sizeResult.cy += rectWindow.Height() - rectClient.Height();
    return sizeResult;
}

int CKivPToolBar::CalcMaxButtonHeight() {
    if (!IsHorizontal() || !m_bTextLabels) return 0;
    // The old fixed height is forgotten before measuring, so a bar can become lower again when its
    // labels get shorter or fewer.
    m_bFixedRowHeight = FALSE;
    CClientDC dc(this);
    CFont* pOldFont = SelectBarFont(&dc);
    int nMax = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        if (pButton->m_bTextBelow && pButton->m_strText.IsEmpty()) SetDefaultText(pButton);
        const CSize size = pButton->OnCalculateSize(&dc, GetButtonSize(), TRUE);
        nMax = Max(nMax, size.cy);
    }
    dc.SelectObject(pOldFont);
    // Only labels that make a button higher than usual fix the row: with buttons of 22 and a
    // tallest one of 38, rows are 38 high from now on. ButtonLayoutSize and GetRowHeight then take
    // that figure.
    if (nMax > GetButtonSize().cy) {
        m_bFixedRowHeight = TRUE;
        m_nFixedRowHeight = nMax;
    }
    return nMax;
}

// Answers the window size for a mode and, on the way, sets the line breaks on the buttons. It does
// not move the window, but the breaks last, so a trial calculation has to be followed by one for
// the real width.
CSize CKivPToolBar::CalcLayout(DWORD dwMode, int nLength) {
    const BOOL bHorz = (dwMode & LM_HORZ) != 0;
    CalcMaxButtonHeight();
    if (GetSafeHwnd() == nullptr) return CSize(0, 0);
    CSize size;
    if (bHorz) {
        // 32767 stands for a row without limit. In order of preference the width is the last
        // floating one if asked for, then a given length unless the bar is docked, then the last
        // floating one for a floating bar.
        int nWidth = 32767;
        if (dwMode & LM_MRUWIDTH) nWidth = m_nMRUWidth;
        else if (!(dwMode & LM_HORZDOCK) && nLength > 0) nWidth = nLength;
        else if (IsFloating()) nWidth = m_nMRUWidth;
        WrapButtons(nWidth);
        size = CalcSize(FALSE);
        // The width is remembered only when the caller commits it on a floating bar, so trial
        // sizes during a drag do not change what is restored later.
        if ((dwMode & LM_COMMIT) && IsFloating()) m_nMRUWidth = nWidth;
    } else {
        // A vertical bar is one column. Breaks left over from a horizontal layout are cleared,
        // since they would mark separators as row ends.
        for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;)
            static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos))->m_bWrap = FALSE;
        size = CalcSize(TRUE);
    }
    if (dwMode & LM_STRETCH) {
        if (bHorz) size.cx = Max(size.cx, 32767);
        else size.cy = Max(size.cy, 32767);
    }
    return size;
}

CSize CKivPToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    DWORD dwMode = bStretch ? LM_STRETCH : 0;
    if (bHorz) dwMode |= LM_HORZ | LM_HORZDOCK;
    else dwMode |= LM_VERTDOCK;
    return CalcLayout(dwMode);
}

void CKivPToolBar::AdjustLayout() {
    const BOOL bHorz = IsHorizontal();
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        // The label position is settled before anything is measured, because it decides the height
        // of a button. Vertical bars do not put labels below.
        pButton->m_bTextBelow = !pButton->IsSeparator() && m_bTextLabels && bHorz;
    }
    if (GetSafeHwnd() != nullptr) {
        const CSize size = CalcFixedLayout(FALSE, bHorz);
        // Docked, this is the bar's full size: the length its row gives
        // back to it after a frame too small for it squeezed it.
        if (GetParentDockBar() != nullptr && !IsFloating()) StoreSizedRect(size.cx, size.cy);
        CRect rectWindow;
        GetWindowRect(&rectWindow);
        // The bar takes its computed size both ways: across, a bar that
        // grew for large icons must shrink again when they go.
        if (size.cx != rectWindow.Width() || size.cy != rectWindow.Height()) {
            // A changed size brings OnSize, which lays the buttons out as well. The
            // AdjustLocations call below is still needed for the case where the size stays and
            // only labels or buttons changed.
            CWnd::SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            AdjustDockingLayout();
        }
        AdjustLocations();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    }
}

// ---- Hit testing, hot and pressed ------------------------------------------------------------

int CKivPToolBar::HitTest(CPoint point) {
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        // Hidden buttons may keep a rectangle from earlier, so they must not be found. The answer
        // is an index into m_Buttons, in which the chevron counts too, and a separator gives -1
        // like empty ground.
        if (pButton->m_bIsHidden) continue;
        if (pButton->Rect().PtInRect(point)) return pButton->IsSeparator() ? -1 : i;
    }
    return -1;
}

BOOL CKivPToolBar::IsButtonHighlighted(int iButton) const {
    if (g_bCustomizeMode && !m_bLocked) return FALSE;
    if (m_bMenuMode) return iButton == m_iHighlighted;
    // With no button held, the lit one is highlighted. While one is held, that one alone is: with
    // button 3 held and the pointer on 5, 3 is drawn as highlighted and 5 is not.
    return (iButton == m_iHighlighted || iButton == m_iButtonCapture) &&
           (m_iButtonCapture == -1 || iButton == m_iButtonCapture);
}

void CKivPToolBar::SetHot(int iHot) {
    // Asking for the button that is already hot switches it off. Callers who only want to keep the
    // state must not call again, and MoveHot returns early for that reason.
    if (iHot >= 0 && iHot == m_iHot) iHot = -1;
    // A menu open on this bar gives way to the menu of the button the
    // pointer or the keys move to.
    int iDropped = -1;
    CKivPToolbarMenuButton* pDropped = GetDroppedDownMenu(&iDropped);
    if (pDropped != nullptr && iHot >= 0 && iHot != iDropped) {
        auto* pNew = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(GetButton(iHot)));
        if (pNew != nullptr &&
            !(g_bCustomizeMode && pNew->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton)))) {
            // The old menu is closed before the new one opens, so that only one is down on this
            // bar.
            pDropped->OnCancelMode();
            pNew->OnClick(this, TRUE);
        }
    }
    // While customising, the keys move the selection with them.
    if (g_bCustomizeMode && !m_bLocked && m_pDragButton == nullptr) {
        CKivPToolbarButton* pButton = GetButton(iHot);
        if (pButton != nullptr && !pButton->IsSeparator() && iHot != m_iSelected) {
            const int iOldSelected = m_iSelected;
            // Only the old selection is invalidated here; the new one is repainted with the hot
            // button further down.
            m_iSelected = iHot;
            InvalidateButton(iOldSelected);
        }
    }
    const int iOld = m_iHighlighted;
    m_iHot = iHot;
    m_iHighlighted = iHot;
    InvalidateButton(iOld);
    InvalidateButton(m_iHighlighted);
    // Painted at once and not at the next idle moment, so the highlight keeps up with the mouse.
    if (GetSafeHwnd() != nullptr) UpdateWindow();
}

void CKivPToolBar::InvalidateButton(int nIndex) {
    CKivPToolbarButton* pButton = GetButton(nIndex);
    if (pButton == nullptr || GetSafeHwnd() == nullptr) return;
    CRect rect = pButton->GetInvalidateRect();
    if (pButton == m_pCustomizeBtn) {
        // The chevron's look reaches past its rectangle, so a larger area is renewed, frame
        // included.
        rect.right += 10;
        rect.bottom += 10;
        const CSize sizeExtra = static_cast<CCustomizeButton*>(pButton)->GetExtraSize();
        rect.InflateRect(sizeExtra);
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_FRAME);
        return;
    }
    InvalidateRect(&rect, TRUE);
}

// Ends keyboard or mouse highlighting: the button goes dark, the status line returns to its idle
// text and the focus goes back. Without a lit button it does nothing, so it may be called freely,
// as from OnKillFocus.
void CKivPToolBar::Deactivate() {
    if (m_iHighlighted < 0) return;
    const int iOld = m_iHighlighted;
    m_iHot = m_iHighlighted = -1;
    InvalidateButton(iOld);
    if (CWnd* pTarget = BarOwnerOrParent(this)) pTarget->SendMessage(WM_SETMESSAGESTRING, KIVP_IDS_IDLEMESSAGE);
    RestoreFocus();
}

CWnd* CKivPToolBar::RestoreFocus() {
    HWND hWnd = m_hwndLastFocus;
    // The member is cleared before SetFocus, which sends its focus messages at once: OnKillFocus
    // leads through Deactivate back into this function, and the empty member ends that second
    // round. A handle is kept instead of a CWnd pointer, since the window may have gone and
    // IsWindow can tell.
    m_hwndLastFocus = nullptr;
    if (hWnd != nullptr && ::IsWindow(hWnd)) return CWnd::FromHandle(::SetFocus(hWnd));
    return nullptr;
}

BOOL CKivPToolBar::AnyButtonDroppedDown() const {
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;)
        if (static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos))->IsDroppedDown()) return TRUE;
    return FALSE;
}

void CKivPToolBar::ShowCommandMessageString(UINT uiCmdId) {
    // The help hook shows the prompts while context help is asked for.
    if (IsHelpModeHookInstalled()) return;
    SendCommandPrompt(uiCmdId);
}

void CKivPToolBar::SendCommandPrompt(UINT uiCmdId) {
    CWnd* pTarget = BarOwnerOrParent(this);
    if (pTarget == nullptr) return;
    if (CFrameWnd* pFrame = pTarget->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pTarget)
                                                                        : pTarget->GetParentFrame())
        pTarget = pFrame;
    pTarget->SendMessage(WM_SETMESSAGESTRING, KivPPromptId(uiCmdId));
}

BOOL CKivPToolBar::IsUserDefinedToolbar() const {
    // The main window's frame core keeps the ids of the bars the user made.
    CKivPFrameCore* pCore = KivPGetFrameCore(AfxGetMainWnd());
    return pCore != nullptr && pCore->IsUserDefinedToolbar(this);
}

CWnd* CKivPToolBar::GetParentFrameWnd() const {
    CWnd* pWnd = BarOwnerOrParent(this);
    // The owner or parent is taken if it is a frame itself. Otherwise the frame the bar docks in
    // is used, and the top-level frame only as a last resort.
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return pWnd;
    return GetDockSiteFrame() != nullptr ? GetDockSiteFrame() : GetTopLevelFrame();
}

void CKivPToolBar::MoveHot(CPoint point) {
    int iHot = HitTest(point);
    // While the bar has the keyboard, moving the pointer off the buttons must not put out the
    // button that the keys have reached.
    if (m_bSaveFocus && iHot < 0 && CWnd::GetFocus() == this) iHot = m_iHighlighted;
    CKivPToolbarButton* pButton = GetButton(iHot);
    if (pButton != nullptr && (pButton->IsSeparator() ||
                               ((pButton->m_nStyle & TBBS_DISABLED_BIT) && !IsDisabledButtonHot())))
        iHot = -1;
    // One request covers one stay of the pointer over the bar. OnMouseLeave clears the flag, and
    // the next move asks again.
    if (!m_bTracked) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        m_bTracked = TrackMouseLeave(&tme);
    }
    // Nothing more happens while the pointer stays on the same button, so neither the prompt nor
    // the highlight is renewed for every pixel.
    if (iHot == m_iHighlighted) return;
    if (iHot < 0 || (m_iButtonCapture >= 0 && iHot != m_iButtonCapture))
        ShowCommandMessageString((UINT)-1);
    else
        ShowCommandMessageString(GetButton(iHot)->m_nID);
    // While a button is held its pressed look follows the mouse.
    if (CKivPToolbarButton* pCaptured = GetButton(m_iButtonCapture)) {
        const BOOL bOver = iHot == m_iButtonCapture;
        // Flips the bit only if the look and the pointer disagree: leaving the held button lifts
        // it, and coming back presses it again.
        if (bOver != ((pCaptured->m_nStyle & TBBS_PRESSED_BIT) != 0)) {
            pCaptured->m_nStyle ^= TBBS_PRESSED_BIT;
            InvalidateButton(m_iButtonCapture);
        }
    }
    // While another button is held, only the step off the held button needs SetHot and its
    // repaint. Further moves over other buttons are merely recorded, since those are not drawn as
    // lit.
    if (m_bMenuMode || m_iButtonCapture == -1 || m_iButtonCapture == iHot || m_iButtonCapture == m_iHighlighted)
        SetHot(iHot);
    else {
        m_iHot = m_iHighlighted = iHot;
    }
}

// ---- Mouse -----------------------------------------------------------------------------------

void CKivPToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    // During a drag of the bar itself the mouse belongs to the base class, and the buttons must
    // not light up under it.
    if (IsDragging() || m_bCaptured) {
        CKivPControlBar::OnMouseMove(nFlags, point);
        return;
    }
    // Windows can send a move although the pointer stands still, for instance after a menu closes.
    // Ignoring it keeps such a message from undoing a highlight set by the keys.
    if (point == m_ptLastMouse) return;
    m_ptLastMouse = point;
    if (!(g_bCustomizeMode && !m_bLocked)) MoveHot(point);
    CKivPControlBar::OnMouseMove(nFlags, point);
}

void CKivPToolBar::OnMouseLeave() {
    // In context-help mode the help hook owns the lit button; a menu bar
    // keeps the button of its open menu lit.
    if (IsHelpModeHookInstalled()) return;
    if (m_bMenuMode && !g_bCustomizeMode && AnyButtonDroppedDown()) return;
    m_bTracked = FALSE;
    // No real position equals this one, so the first move after the pointer returns is not
    // mistaken for a repeat.
    m_ptLastMouse = CPoint(-1, -1);
    if (m_iHighlighted >= 0 && CWnd::GetFocus() != this) {
        const int iOld = m_iHighlighted;
        m_iHot = m_iHighlighted = -1;
        InvalidateButton(iOld);
        UpdateWindow();
        if (CWnd* pTarget = BarOwnerOrParent(this)) pTarget->SendMessage(WM_SETMESSAGESTRING, KIVP_IDS_IDLEMESSAGE);
    }
}

void CKivPToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    const int iButton = HitTest(point);
    CKivPToolbarButton* pButton = GetButton(iButton);
    // Empty ground and separators go to the base class, which may start dragging the bar. In
    // customise mode such a click also gives up the selection.
    if (pButton == nullptr) {
        m_iButtonCapture = -1;
        if (g_bCustomizeMode) {
            m_iSelected = -1;
            m_iHighlighted = m_iHot = -1;
        }
        CKivPControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    // The command's state is asked for right before the press, so a button that has just become
    // disabled does not react. A disabled button with a drop-down still does.
    UpdateButton(iButton);
    if ((pButton->m_nStyle & TBBS_DISABLED_BIT) && !(pButton->m_nStyle & TBBS_DROPDOWN_BIT)) return;
    m_iButtonCapture = iButton;
    pButton->m_nStyle |= TBBS_PRESSED_BIT;
    InvalidateButton(iButton);
    UpdateWindow();
    ShowCommandMessageString(pButton->m_nID);
    // A FALSE from OnClick means an ordinary button: the mouse is captured and the command waits
    // for the release. TRUE means that the button has dealt with the click, so the press is taken
    // back at once.
    if (!pButton->OnClick(this, FALSE)) {
        // The window that held the capture before is kept so that OnLButtonUp can give it back. If
        // it was this bar, there is nothing to return.
        m_pWndLastCapture = SetCapture();
        if (m_pWndLastCapture == this) m_pWndLastCapture = nullptr;
    } else {
        pButton->m_nStyle &= ~TBBS_PRESSED_BIT;
        m_iButtonCapture = -1;
        m_iHighlighted = m_iHot = -1;
        InvalidateButton(iButton);
    }
}

void CKivPToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
    if (IsDragging() || m_bCaptured) {
        CKivPControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    // Without a held button the release belongs to the base class, but only off the buttons.
    if (m_iButtonCapture < 0) {
        if (HitTest(point) < 0) CKivPControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    const int iButton = m_iButtonCapture;
    if (GetCapture() == this) ::ReleaseCapture();
    if (m_pWndLastCapture != nullptr && ::IsWindow(m_pWndLastCapture->GetSafeHwnd())) m_pWndLastCapture->SetCapture();
    m_pWndLastCapture = nullptr;
    // The command runs only if the button is released over the one that was pressed; sliding off
    // first cancels it.
    const BOOL bOver = HitTest(point) == iButton;
    CKivPToolbarButton* pButton = GetButton(iButton);
    UINT nID = pButton != nullptr ? pButton->m_nID : 0;
    if (bOver && pButton != nullptr) {
        UpdateButton(iButton);
        // A check button changes its tick before the command is sent, so the handler already meets
        // the new look. A third, undecided state is cleared first and so always leaves through the
        // tick.
        if ((pButton->m_nStyle & TBBS_CHECKBOX_BIT) && !(pButton->m_nStyle & TBBS_DISABLED_BIT)) {
            pButton->m_nStyle &= ~TBBS_INDETERMINATE_BIT;
            pButton->m_nStyle ^= TBBS_CHECKED_BIT;
        }
    }
    ShowCommandMessageString((UINT)-1);
    // Capture and highlight are cleared, and the focus is handed back, before the command goes
    // out, because its handler may open a dialog or change this bar.
    m_iButtonCapture = -1;
    m_iHighlighted = m_iHot = -1;
    RestoreFocus();
    // The offers are made in order: OnSendCommand, then the button's own OnClickUp, then the user
    // tools, and WM_COMMAND to the frame only if none of them took it.
    if (bOver && pButton != nullptr && !OnSendCommand(pButton) && IsValidCommand(nID)) {
        InvalidateButton(iButton);
        AddCommandUsage(nID);
        CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
        if (!pButton->OnClickUp() && !(pTools != nullptr && pTools->InvokeTool(nID))) {
            // The command may rebuild or reset this bar, or destroy it: its
            // window, the index and the button are checked again after it.
            HWND hWndThis = m_hWnd;
            if (CWnd* pFrame = GetTopLevelFrame()) pFrame->SendMessage(WM_COMMAND, nID);
            if (!::IsWindow(hWndThis) || CWnd::FromHandlePermanent(hWndThis) != this) return;
            pButton = GetButton(iButton);
            // A button with another command at this place is not the one that was clicked, so the
            // clean-up below leaves it alone.
            if (pButton == nullptr || pButton->m_nID != nID) pButton = nullptr;
        }
    }
    if (pButton != nullptr) {
        SetButtonStyle(iButton, pButton->m_nStyle & ~TBBS_PRESSED_BIT);
        UpdateButton(iButton);
        InvalidateButton(iButton);
    }
    // The forgotten position and the direct call light the button under the pointer again without
    // waiting for the mouse to move.
    m_ptLastMouse = CPoint(-1, -1);
    MoveHot(point);
}

CKivPBaseControlBar* CKivPToolBar::MoveByMouse(BOOL& bDocked) {
    bDocked = FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    CKivPDockBar* pDockBar = KivPDockBarFromPoint(GetDockSiteFrame(), pt, KivPBarGlobals::nDockSensitivity,
                                                  GetEnabledAlignment());
    if (pDockBar == nullptr) return nullptr;  // off every edge: it floats where the outline was let go
    // bDocked becomes TRUE only when the bar really changes to another dock bar. A null result
    // lets the caller float it, and this bar as the result means that its place is settled.
    if (pDockBar != GetParentDockBar() && IsDocked()) bDocked = DockToBar(pDockBar, nullptr, KIVP_DM_MOUSE);
    // Let go over its own dock bar (or one that refuses it): it stays.
    return this;
}

void CKivPToolBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    const int iButton = HitTest(point);
    if (CKivPToolbarButton* pButton = GetButton(iButton)) {
        pButton->OnDblClk(this);
        // The system-menu button's double click closes the child: carrying
        // on into a press would drop the menu of the child that takes its
        // place.
        if (pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton)) && IsKindOf(RUNTIME_CLASS(CKivPMenuBar)))
            return;
        // Windows sends a double click in place of the second press. Passing it on as a press
        // makes quick repeated clicks count one by one.
        OnLButtonDown(nFlags, point);
        return;
    }
    CKivPControlBar::OnLButtonDblClk(nFlags, point);
}

void CKivPToolBar::OnCancelMode() {
    CKivPControlBar::OnCancelMode();
    if (m_iButtonCapture >= 0 || m_iHighlighted >= 0) {
        if (m_iButtonCapture >= 0) {
            // The pressed bit is taken off before the index is cleared, since the index is the
            // only record of which button was held.
            SetButtonStyle(m_iButtonCapture, GetButtonStyle(m_iButtonCapture) & ~TBBS_PRESSED_BIT);
            if (GetCapture() == this) ::ReleaseCapture();
        }
        m_iButtonCapture = m_iHighlighted = -1;
        SetHot(-1);
    }
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;)
        static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos))->OnCancelMode();
    if (GetSafeHwnd() != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

// ---- Keyboard --------------------------------------------------------------------------------

void CKivPToolBar::RebuildAccelerators() {
    m_AcellKeys.clear();
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        // Only a label that can be seen offers its key. If two labels mark the same letter, the
        // later button on the bar wins, because it overwrites the entry. The map holds raw
        // pointers and so has to be rebuilt whenever the button list changes.
        if (pButton->IsSeparator() || !pButton->m_bText) continue;
        const unsigned char ch = KivPAcceleratorKey(pButton->m_strText);
        if (ch != 0) m_AcellKeys[ch] = pButton;
    }
}

UINT CKivPToolBar::KeyToAccelChar(UINT nChar) {
    BYTE keyState[256] = {};
    ::GetKeyboardState(keyState);
    WORD wChar = 0;
    // Any answer but 1 means no single character, as with Alt held or a dead key.
    if (::ToAsciiEx(nChar, ::MapVirtualKey(nChar, 0), keyState, &wChar, 1, ::GetKeyboardLayout(0)) != 1) {
        // Without a character from the layout (Alt held, or no layout at all),
        // letters and digits stand for themselves.
        if ((nChar >= 'A' && nChar <= 'Z') || (nChar >= '0' && nChar <= '9')) wChar = static_cast<WORD>(nChar);
        else return 0;
    }
    // The result is put in upper case, so "f" and "F" find the same entry.
    return KivPCharUpper1252(static_cast<unsigned char>(wChar & 0xFF));
}

BOOL CKivPToolBar::TranslateChar(UINT nChar) {
    const UINT uiKey = KeyToAccelChar(nChar);
    if (uiKey == 0) return FALSE;
    auto it = m_AcellKeys.find(uiKey);
    // FALSE tells the caller that the key means nothing to this bar and may be tried elsewhere.
    if (it == m_AcellKeys.end() || it->second == nullptr) return FALSE;
    CKivPToolbarButton* pButton = it->second;
    if (auto* pMenuButton = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, pButton)) {
        // A menu opened from the keyboard comes at once with its first item
        // lit, so that Enter or the arrows go on from there.
        const int nAnimation = m_nMenuAnimation;
        // The animation setting is shared by all menus, so it is switched off for just this one
        // opening and put back directly after it.
        m_nMenuAnimation = KivPAnimNone;
        pMenuButton->OnClick(this, FALSE);
        m_nMenuAnimation = nAnimation;
        if (CKivPPopupMenu* pPopup = pMenuButton->GetPopupMenu()) pPopup->SendMessage(WM_KEYDOWN, VK_HOME);
        return TRUE;
    }
    if (!IsValidCommand(pButton->m_nID)) return FALSE;
    AddCommandUsage(pButton->m_nID);
    // Posted, so that the key message is finished before the command begins.
    if (CWnd* pTarget = BarOwnerOrParent(this)) pTarget->PostMessage(WM_COMMAND, pButton->m_nID);
    return TRUE;
}

BOOL CKivPToolBar::StepMenu(int nStep) {
    int iOpen = -1;
    CKivPToolbarMenuButton* pOpen = GetDroppedDownMenu(&iOpen);
    const int nCount = GetCount();
    if (pOpen == nullptr) return FALSE;
    for (int n = 1; n < nCount; n++) {
        // Steps around the ring in either direction, and the second addition keeps the index from
        // going negative: with 5 buttons, menu 0 open and a step of -1, the first try is (-1 + 5)
        // % 5 = 4. The loop ends before it would reach the open menu again.
        const int i = ((iOpen + nStep * n) % nCount + nCount) % nCount;
        auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(GetButton(i)));
        // Only a visible, enabled menu button can take over; the others are stepped past. If there
        // is none, the open menu stays and the answer is FALSE.
        if (pMenu == nullptr || pMenu == pOpen || pMenu->m_bIsHidden || (pMenu->m_nStyle & TBBS_DISABLED_BIT)) continue;
        pOpen->OnCancelMode();
        // The neighbour's menu comes at once, as the keys go.
        const int nAnimation = m_nMenuAnimation;
        m_nMenuAnimation = KivPAnimNone;
        const int iOld = m_iHighlighted;
        m_iHot = m_iHighlighted = i;
        InvalidateButton(iOld);
        InvalidateButton(i);
        pMenu->OnClick(this, FALSE);
        m_nMenuAnimation = nAnimation;
        if (CKivPPopupMenu* pPopup = pMenu->GetPopupMenu()) pPopup->SendMessage(WM_KEYDOWN, VK_HOME);
        if (GetSafeHwnd() != nullptr) UpdateWindow();
        return TRUE;
    }
    return FALSE;
}

BOOL CKivPToolBar::PrevMenu() { return StepMenu(-1); }

BOOL CKivPToolBar::NextMenu() { return StepMenu(1); }

BOOL CKivPToolBar::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_iHighlighted >= 0) {
        // Escape is caught here, ahead of the normal dispatch, and only while a button is lit, so
        // otherwise it still reaches the rest of the program.
        Deactivate();
        return TRUE;
    }
    // This function sees only messages taken from the queue, so it catches the prompt when posted.
    // The message map holds the same prompt for the case that it is sent.
    if (pMsg->message == KIVTOOLBAR_RESETRPROMPT) {
        OnPromptReset();
        return TRUE;
    }
    switch (pMsg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The tip window belongs to the bar and gets no mouse messages of its own, so they are
        // passed on to it. Key presses go along too, which lets a tip close when the user types.
        if (m_wndToolTip.GetSafeHwnd() != nullptr) m_wndToolTip.RelayEvent(pMsg);
        break;
    default: break;
    }
    return CKivPBaseToolBar::PreTranslateMessage(pMsg);
}

BOOL CKivPToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (g_bCustomizeMode && !m_bLocked) return CKivPBaseToolBar::OnCommand(wParam, lParam);
    // IDCANCEL without a control comes from Escape pressed in a hosted window: the focus returns
    // to where it was, and no command is sent.
    if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
        RestoreFocus();
        return TRUE;
    }
    // A notification names its control in lParam. IDOK without one comes from the Enter key, and
    // the focused window is then taken as the source.
    HWND hWndCtrl = lParam != 0 ? reinterpret_cast<HWND>(lParam) : (LOWORD(wParam) == IDOK ? ::GetFocus() : nullptr);
    if (hWndCtrl != nullptr) {
        for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
            auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
            HWND hWndButton = pButton->GetHwnd();
            // A hosted control may consist of several windows, such as the edit field within a
            // combo box, so a child of the button's window counts as well.
            if (hWndButton == nullptr || (hWndButton != hWndCtrl && !::IsChild(hWndButton, hWndCtrl))) continue;
            return OnControlCommand(pButton, lParam == 0, HIWORD(wParam), wParam, lParam);
        }
    }
    return CKivPBaseToolBar::OnCommand(wParam, lParam);
}

BOOL CKivPToolBar::OnControlCommand(CKivPToolbarButton* pButton, BOOL bFromKeyboard, int iNotifyCode,
                                    WPARAM /*wParam*/, LPARAM lParam) {
    // Posted, not sent: the owner may rebuild the bar (and destroy the
    // control) while it handles the command.
    if (!bFromKeyboard && !pButton->NotifyCommand(iNotifyCode)) return TRUE;
    if (CWnd* pTarget = BarOwnerOrParent(this))
        pTarget->PostMessage(WM_COMMAND, MAKEWPARAM(pButton->m_nID, iNotifyCode), lParam);
    return TRUE;
}

HBRUSH CKivPToolBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // A hosted window paints with the colours of the button that hosts it.
    HWND hWnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr && hWnd != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        if (!pButton->IsOwnerOf(hWnd)) continue;
        if (HBRUSH hBrush = pButton->OnCtlColor(pDC, nCtlColor)) return hBrush;
        break;
    }
    return CKivPBaseToolBar::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CKivPToolBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    CKivPBaseToolBar::OnSettingChange(uFlags, lpszSection);
    // New menu and caption fonts: the library's fonts are made again (every
    // bar's buttons hear of it) and this bar is laid out with them.
    if (uFlags == SPI_SETNONCLIENTMETRICS) {
        KivGlobalData().RefreshFonts();
        AdjustLayout();
    }
}

// ---- Tool tips -------------------------------------------------------------------------------

CString CKivPToolBar::GetToolTipText(int iButton) const {
    CKivPToolbarButton* pButton = GetButton(iButton);
    if (pButton == nullptr) return CString();
    CString strUser;
    // The text of the application or a derived bar goes before the standard one, for the chevron
    // too.
    if (OnUserToolTip(pButton, strUser)) return strUser;
    // The chevron names what it holds, not its customise entry.
    if (pButton == m_pCustomizeBtn) return KivPCustomizeString(KIVP_IDS_MORE_BUTTONS);
    KivPToolTipInput in;
    in.bShowTooltips = m_bShowTooltips;
    in.bShowShortcutKeys = m_bShowShortcutKeys;
    in.nID = pButton->m_nID;
    in.bUserImage = pButton->m_bUserButton;
    CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
    in.bUserTool = pTools != nullptr && pTools->FindTool(pButton->m_nID) != nullptr;
    in.strButtonText = pButton->m_strText;
    if (IsValidCommand(pButton->m_nID)) {
        char szText[257] = {};
        if (::LoadStringA(AfxGetResourceHandle(), pButton->m_nID, szText, 256) > 0) in.strCommandString = szText;
        if (m_bShowShortcutKeys) {
            auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParentFrameWnd());
            CString strKey;
            // The frame's own keys are searched first. Only if the active frame is another one, as
            // with an MDI child, are its keys tried as well.
            if (CKivPKeyboardManager::FindAcceleratorForCommand(pButton->m_nID, strKey, pFrame, TRUE) ||
                (pFrame != nullptr && pFrame->GetActiveFrame() != pFrame &&
                 CKivPKeyboardManager::FindAcceleratorForCommand(pButton->m_nID, strKey, pFrame->GetActiveFrame(),
                                                                 FALSE)))
                in.strShortcut = strKey;
        }
    }
    return KivPToolTipText(in);
}

INT_PTR CKivPToolBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
    if (!m_bShowTooltips) return -1;
    const int iButton = const_cast<CKivPToolBar*>(this)->HitTest(point);
    if (iButton < 0) return -1;
    const CString strText = GetToolTipText(iButton);
    if (strText.IsEmpty()) return -1;
    CKivPToolbarButton* pButton = GetButton(iButton);
    const UINT nID = pButton->m_nID == (UINT)-1 ? 0 : pButton->m_nID;
    if (pTI != nullptr) {
        pTI->hwnd = m_hWnd;
        pTI->uId = nID;
        pTI->rect = pButton->Rect();
        // The text must come from malloc, because MFC releases it with free once it has taken it
        // over. Id -1 means "no tool" as a result, so an entry with that id is reported as 0.
        pTI->lpszText = static_cast<LPSTR>(::malloc(static_cast<size_t>(strText.GetLength()) + 1));
        if (pTI->lpszText != nullptr) lstrcpyA(pTI->lpszText, strText);
    }
    return nID;
}

BOOL CKivPToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr != nullptr && pHdr->code == TTN_NEEDTEXTA && pHdr->hwndFrom == m_wndToolTip.GetSafeHwnd()) {
        // The tip control reads the text through the pointer after this handler has returned, so
        // the buffer must outlive the call. The next request overwrites it.
        static CString strTipText;
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        // The tools are numbered only by their order in the last layout, so the button is found
        // from where the pointer is now.
        strTipText = GetToolTipText(HitTest(point));
        if (!m_bShowTooltips) strTipText.Empty();
        reinterpret_cast<NMTTDISPINFOA*>(lParam)->lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(strTipText));
        m_wndToolTip.SetFont(&KivGlobalData().regularFont, FALSE);
        *pResult = 0;
        return TRUE;
    }
    return CKivPBaseToolBar::OnNotify(wParam, lParam, pResult);
}

// ---- Drawing ---------------------------------------------------------------------------------

BOOL CKivPToolBar::DrawButton(CDC* pDC, CKivPToolbarButton* pButton, CKivPButtonImages* pImages, BOOL bHighlighted,
                              BOOL bDrawDisabledImages) {
    if (pButton->m_bIsHidden) return TRUE;
    CRect rectClip;
    pDC->GetClipBox(&rectClip);
    CRect rectInter;
    const CRect rect = pButton->Rect();
    // A button outside the area being painted is skipped, which keeps small repaints cheap.
    if (!rectInter.IntersectRect(&rect, &rectClip)) return TRUE;
    // Greying is asked for only if the picture does not come from a disabled strip already;
    // otherwise it would be dimmed twice.
    pButton->OnDraw(pDC, rect, pImages, IsHorizontal(), g_bCustomizeMode, bHighlighted, m_bDrawTextLabels,
                    m_bGrayDisabledButtons && !bDrawDisabledImages);
    return TRUE;
}

void CKivPToolBar::DrawSeparator(CDC* pDC, const CRect& rect, BOOL bHorz) {
    CKivPVisualManager::GetInstance()->OnDrawSeparator(pDC, this, rect, bHorz);
}

CRect* CKivPToolBar::GetSeparatorRect(CKivPToolbarButton* pButton, CRect* rectSeparator, BOOL bHorz) const {
    *rectSeparator = pButton->Rect();
    // A separator at a line break becomes a line across the whole bar under its row: with a bottom
    // edge at 24 it covers 24 to 29. DoPaint turns the direction round for this case.
    if (pButton->m_bWrap && bHorz) {
        CRect rectClient;
        GetClientRect(&rectClient);
        rectSeparator->left = rectClient.left;
        rectSeparator->right = rectClient.right;
        rectSeparator->top = pButton->Rect().bottom;
        rectSeparator->bottom = rectSeparator->top + 5;
    }
    return rectSeparator;
}

void CKivPToolBar::DoPaint(CDC* pDCPaint) {
    CRect rectClip;
    pDCPaint->GetClipBox(&rectClip);
    // Made before the memory DC, so it runs once the bar is on the screen:
    // a menu's shadow over the bar shows the bar as it is now.
    struct ShadowsAfterPaint {
        CWnd* pBar;
        ~ShadowsAfterPaint() { CKivPPopupMenu::RepaintShadowsOver(pBar); }
    } shadows{this};
    CKivPMemDC memDC(*pDCPaint, this);
    CDC* pDC = &memDC.GetDC();
    CRect rectClient;
    GetClientRect(&rectClient);
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    pTheme->OnFillBarBackground(pDC, this, rectClient, rectClip);
    OnFillBackground(pDC);

    const BOOL bHorz = IsHorizontal();
    CKivPButtonImages* pNormal = m_bLocked ? &m_ImagesLocked : &SharedImages(ImgNormal);
    CKivPButtonImages* pCold = m_bLocked ? &m_ColdImagesLocked : &SharedImages(ImgCold);
    CKivPButtonImages* pDisabled = m_bLocked ? &m_DisabledImagesLocked : &SharedImages(ImgDisabled);
    CKivPButtonImages* pLarge = m_bLocked ? &m_LargeImagesLocked : &SharedImages(ImgLarge);
    // Large strips are used only if there are any; otherwise the normal strip stays, and drawing
    // still asks for the larger size. Menu mode has picture sizes of its own and keeps out of
    // this.
    if (m_bLargeIcons && !m_bMenuMode && pLarge->GetCount() > 0) {
        pNormal = pLarge;
        CKivPButtonImages* pLargeCold = m_bLocked ? &m_LargeColdImagesLocked : &SharedImages(ImgLargeCold);
        CKivPButtonImages* pLargeDisabled =
            m_bLocked ? &m_LargeDisabledImagesLocked : &SharedImages(ImgLargeDisabled);
        // A missing large cold or disabled strip becomes null and not the small one, so the large
        // normal pictures stand in and one bar does not mix two resolutions.
        pCold = pLargeCold->GetCount() > 0 ? pLargeCold : nullptr;
        pDisabled = pLargeDisabled->GetCount() > 0 ? pLargeDisabled : nullptr;
    }
    // A menu's items take the menu pictures where there are any: they are
    // drawn for the menus' own picture size and background.
    CKivPButtonImages* pMenu = m_bLocked ? &m_MenuImagesLocked : &SharedImages(ImgMenu);
    CKivPButtonImages* pDisabledMenu = m_bLocked ? &m_DisabledMenuImagesLocked : &SharedImages(ImgDisabledMenu);
    const CSize sizeImage = m_bMenuMode ? GetMenuImageSize() : GetImageSize();
    CKivPButtonImagesDrawState ds;
    CKivPButtonImages* pPrepared = nullptr;
    // Keeps one collection ready for drawing and changes over only when a button needs another.
    // Neighbours mostly share a strip, so the costly preparation is not repeated for each. On
    // failure nothing is left prepared, and the button is drawn without a picture.
    auto prepare = [&](CKivPButtonImages* pImages) {
        if (pImages == pPrepared) return pPrepared != nullptr;
        if (pPrepared != nullptr) pPrepared->EndDraw(ds);
        pPrepared = nullptr;
        if (pImages == nullptr || pImages->GetCount() == 0) return false;
        pImages->SetTransparentColor(KivGlobalData().buttonFaceColor);
        if (!pImages->PrepareDraw(ds, sizeImage)) return false;
        pPrepared = pImages;
        return true;
    };
    CFont* pOldFont = SelectBarFont(pDC);
    pDC->SetBkMode(TRANSPARENT);
    const BOOL bOldDrawDisabled = pTheme->drawDisabledImages;
    // Switched off for the time of this bar's painting and put back at the end. The loop has no
    // return in it, and a new one would have to restore the flag.
    pTheme->drawDisabledImages = FALSE;
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        if (pButton->m_bIsHidden) continue;
        if (pButton->IsSeparator()) {
            CRect rectSeparator;
            GetSeparatorRect(pButton, &rectSeparator, bHorz);
            CRect rectInter;
            if (!rectSeparator.IsRectEmpty() && rectInter.IntersectRect(&rectSeparator, &rectClip))
                DrawSeparator(pDC, rectSeparator, !(pButton->m_bWrap && bHorz) ? bHorz : !bHorz);
            continue;
        }
        const BOOL bHighlighted = IsButtonHighlighted(i);
        const BOOL bDisabled = (pButton->m_nStyle & TBBS_DISABLED_BIT) && !g_bCustomizeMode;
        CKivPButtonImages* pImages = pNormal;
        BOOL bDisabledImages = FALSE;
        // A picture made by the user comes first, then for menus the menu strips, then the
        // disabled strip, then the cold one. Whatever has no strip of its own falls back to
        // pNormal.
        if (pButton->m_bUserButton) {
            pImages = pButton->m_iUserImage >= 0 ? UserImages() : nullptr;
        } else if (m_bMenuMode) {
            if (bDisabled && pDisabledMenu->GetCount() > 0) {
                pImages = pDisabledMenu;
                bDisabledImages = TRUE;
            } else if (pMenu->GetCount() > 0) {
                pImages = pMenu;
            } else if (bDisabled && pDisabled != nullptr && pDisabled->GetCount() > 0) {
                pImages = pDisabled;
                bDisabledImages = TRUE;
            }
        } else if (bDisabled && pDisabled != nullptr && pDisabled->GetCount() > 0) {
            pImages = pDisabled;
            // The cold strip is for a button at rest. One that is lit, pressed or has its menu
            // open is drawn from the normal strip, which thereby serves as the hot one.
            bDisabledImages = TRUE;
        } else if (!bHighlighted && !(pButton->m_nStyle & TBBS_PRESSED_BIT) && !pButton->IsDroppedDown() &&
                   pCold != nullptr && pCold->GetCount() > 0) {
            pImages = pCold;
        }
        const bool bReady = prepare(pImages);
        DrawButton(pDC, pButton, bReady ? pImages : nullptr, bHighlighted, bDisabledImages);
    }
    // The last collection is still open after the loop and has to be closed before the memory
    // context goes.
    if (pPrepared != nullptr) pPrepared->EndDraw(ds);
    if (m_iDragIndex >= 0) DrawDragMarker(pDC);
    if (g_bCustomizeMode && !m_bLocked) {
        // The selected button gets a frame two pixels thick, made of two rectangles one inside the
        // other. An index that no longer names a button is given up here.
        if (CKivPToolbarButton* pSelected = GetButton(m_iSelected)) {
            CRect rect = pSelected->Rect();
            CBrush brush(KivGlobalData().buttonTextColor);
            pDC->FrameRect(&rect, &brush);
            rect.DeflateRect(1, 1);
            pDC->FrameRect(&rect, &brush);
        } else {
            m_iSelected = -1;
        }
    }
    pTheme->drawDisabledImages = bOldDrawDisabled;
    pDC->SelectObject(pOldFont);
}

// ---- Command update --------------------------------------------------------------------------

namespace {

// The command-update object of a tool-bar button.
class CKivPToolCmdUI : public CCmdUI {
public:
    // Must be set before DoUpdate, as the overrides below reach the button through it and
    // m_nIndex.
    CKivPToolBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override {
        // Tells DoUpdate that a handler has decided the state. Without it, a command whose handler
        // only enables it could be disabled again for want of a decision.
        m_bEnableChanged = TRUE;
        CKivPToolbarButton* pButton = m_pBar->GetButton(static_cast<int>(m_nIndex));
        if (pButton == nullptr) return;
        UINT nNewStyle = pButton->m_nStyle & ~TBBS_DISABLED_BIT;
        if (!bOn) nNewStyle |= TBBS_DISABLED_BIT;
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), nNewStyle);
    }
    void SetCheck(int nCheck) override {
        CKivPToolbarButton* pButton = m_pBar->GetButton(static_cast<int>(m_nIndex));
        if (pButton == nullptr) return;
        // Any value above 2 counts as plainly checked, 2 is the undecided state and 0 clears both
        // bits. The check-box bit is added in each case, and from it OnLButtonUp knows that a
        // click flips the tick.
        if (nCheck > 2) nCheck = 1;
        UINT nNewStyle = pButton->m_nStyle & ~(TBBS_CHECKED_BIT | TBBS_INDETERMINATE_BIT);
        if (nCheck == 1) nNewStyle |= TBBS_CHECKED_BIT;
        else if (nCheck == 2) nNewStyle |= TBBS_INDETERMINATE_BIT;
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), nNewStyle | TBBS_CHECKBOX_BIT);
    }
    void SetRadio(BOOL bOn) override {
        SetCheck(bOn ? 1 : 0);
        if (auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, m_pBar->GetButton(static_cast<int>(m_nIndex))))
            pMenu->m_bIsRadio = TRUE;
    }
    void SetText(LPCTSTR lpszText) override {
        if (m_pBar->m_bLockTextUpdate || lpszText == nullptr) return;
        CKivPToolbarButton* pButton = m_pBar->GetButton(static_cast<int>(m_nIndex));
        if (pButton == nullptr) return;
        // A menu text may carry its shortcut after a tab: "Open\tCtrl+O" leaves "Open" for the
        // button. The bar is laid out again only if the text really changed, since updates arrive
        // all the time.
        const CString strText = KivPTextBeforeTab(lpszText);
        if (strText != pButton->m_strText) {
            pButton->m_strText = strText;
            m_pBar->AdjustLayout();
        }
    }
};

BOOL IsUserToolCommand(UINT nID) {
    CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
    return pTools != nullptr && nID >= pTools->GetFirstCmd() && nID <= pTools->GetLastCmd();
}

}  // namespace

void CKivPToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CKivPToolCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    // The count and the button are read anew on each pass, because an update handler may add or
    // remove buttons of this very bar.
    for (int i = 0; i < GetCount(); i++) {
        CKivPToolbarButton* pButton = GetButton(i);
        if (pButton == nullptr || pButton->IsSeparator() || pButton == m_pCustomizeBtn) continue;
        const UINT nID = pButton->m_nID;
        if (nID == 0 || (nID >= 0xF000 && nID <= 0xF1EF) || nID >= 0xFF00) continue;
        // From the first user tool on, a command without a handler stays
        // enabled: the tools manager runs it.
        if (IsUserToolCommand(nID)) bDisableIfNoHndler = FALSE;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = nID;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// Brings a single button up to date, which OnLButtonDown and OnLButtonUp need around a click
// without waiting for idle time. A user tool is not disabled for lack of a handler.
void CKivPToolBar::UpdateButton(int nIndex) {
    CKivPToolbarButton* pButton = GetButton(nIndex);
    CFrameWnd* pTarget = DYNAMIC_DOWNCAST(CFrameWnd, GetParentFrameWnd());
    if (pButton == nullptr || pTarget == nullptr || pButton->IsSeparator() || !IsValidCommand(pButton->m_nID)) return;
    CKivPToolCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndex = static_cast<UINT>(nIndex);
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    state.m_nID = pButton->m_nID;
    state.DoUpdate(pTarget, pTarget->m_bAutoMenuEnable && !IsUserToolCommand(pButton->m_nID));
}

// ---- Customise mode and drops ----------------------------------------------------------------

BOOL CKivPToolBar::IsCustomizeMode() { return g_bCustomizeMode; }

BOOL CKivPToolBar::SetCustomizeMode(BOOL bSet) {
    // Asking for the mode already in force changes nothing, so a repeated call does not disturb
    // the bars.
    if (bSet == g_bCustomizeMode) return TRUE;
    // Bars may come and go while they are told: the walk starts again then.
    CObList& bars = GetAllToolbars();
    std::vector<CKivPToolBar*> told;
    for (bool bRestart = true; bRestart;) {
        bRestart = false;
        const INT_PTR nCount = bars.GetCount();
        for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
            auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
            // The list of those already told keeps a restarted walk from telling a bar twice.
            if (std::find(told.begin(), told.end(), pBar) != told.end()) continue;
            told.push_back(pBar);
            if (pBar->GetSafeHwnd() != nullptr) pBar->OnCustomizeMode(bSet);
            // A changed count means that the position kept for the next step may no longer be
            // valid, so it is dropped and the walk begins at the head again.
            if (bars.GetCount() != nCount) {
                bRestart = true;
                break;
            }
        }
    }
    // From here on the bars see the new mode. The layouts below must come after it, because
    // AdjustLocations reads the flag to decide about the chevron.
    g_bCustomizeMode = bSet;
    KivPBarGlobals::bCustomizeMode = bSet;
    CFrameWnd* pFrame = nullptr;
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
        if (pBar->GetSafeHwnd() == nullptr) continue;
        if (!pBar->m_bLocked) pBar->AdjustLayout();
        // One visible bar is enough to find the frame, whose layout is then calculated once for
        // all bars instead of once for each.
        if (pFrame == nullptr && pBar->IsWindowVisible()) pFrame = pBar->GetParentFrame();
    }
    if (pFrame != nullptr && pFrame->GetSafeHwnd() != nullptr) pFrame->RecalcLayout();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
        if (pBar->GetSafeHwnd() != nullptr && pBar->IsWindowVisible())
            pBar->RedrawWindow(nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
    if (!bSet) KivPForgetCustomizeBar();
    return TRUE;
}

void CKivPToolBar::OnCustomizeMode(BOOL bSet) {
    // Indexes of lit, held, selected and dragged buttons mean different things in the two modes,
    // so none of them is carried over.
    m_iButtonCapture = m_iHighlighted = m_iSelected = m_iHot = m_iDragIndex = -1;
    m_pDragButton = nullptr;
    m_ptStartDrag = CPoint(-1, -1);
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        pButton->OnCancelMode();
        // Hosted windows are disabled while customising, so that a click on a combo box selects or
        // drags the button and does not open it. A window whose command is disabled is left as it
        // is.
        if (!(pButton->m_nStyle & TBBS_DISABLED_BIT)) pButton->EnableWindow(!bSet);
    }
}

// ---- Window handlers -------------------------------------------------------------------------

int CKivPToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPBaseToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    m_DropTarget.Register(this);
    m_penDrag.CreatePen(PS_SOLID, 1, KivGlobalData().buttonTextColor);
    // A bar without a tip window still works: the other functions test its handle before they use
    // it.
    if (m_wndToolTip.Create(this, TTS_ALWAYSTIP)) {
        m_wndToolTip.Activate(TRUE);
        if (KivGlobalData().maxToolTipWidth != -1)
            m_wndToolTip.SendMessage(TTM_SETMAXTIPWIDTH, 0, KivGlobalData().maxToolTipWidth);
    }
    // Entered only once the rest is set up, so a walk over all bars meets one that is ready.
    GetAllToolbars().AddTail(this);
    return 0;
}

void CKivPToolBar::OnDestroy() {
    m_penDrag.DeleteObject();
    if (m_wndToolTip.GetSafeHwnd() != nullptr) m_wndToolTip.DestroyWindow();
    m_DropTarget.Revoke();
    SetLinkedBar(nullptr);
    CKivPBaseToolBar::OnDestroy();
    POSITION pos = GetAllToolbars().Find(this);
    // The destructor looks for the bar again, for the case that this handler did not run; the
    // search makes the second attempt harmless.
    if (pos != nullptr) GetAllToolbars().RemoveAt(pos);
}

void CKivPToolBar::OnSize(UINT nType, int cx, int cy) {
    CKivPBaseToolBar::OnSize(nType, cx, cy);
    // A drag or press in progress refers to positions that the new size makes invalid.
    if (g_bCustomizeMode && !m_bLocked) OnCancelMode();
    AdjustLocations();
}

// DoPaint covers the whole client area from a memory bitmap. Erasing before it would only make the
// bar flicker.
BOOL CKivPToolBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPToolBar::OnSetFocus(CWnd* pOldWnd) {
    CKivPBaseToolBar::OnSetFocus(pOldWnd);
    // Remembers where the focus came from, for RestoreFocus. Another tool bar or a tab window is
    // not recorded, so moving from bar to bar still leads back to the window the user was working
    // in.
    if (m_bSaveFocus && pOldWnd != nullptr && !pOldWnd->IsKindOf(RUNTIME_CLASS(CKivPToolBar)) &&
        !KivPIsKindOfName(pOldWnd, "CKivPBaseTabWnd"))
        m_hwndLastFocus = pOldWnd->GetSafeHwnd();
}

void CKivPToolBar::OnKillFocus(CWnd* pNewWnd) {
    CKivPBaseToolBar::OnKillFocus(pNewWnd);
    // While customising, the highlight must survive the loss of focus to the customise dialog.
    if (!g_bCustomizeMode) Deactivate();
}

void CKivPToolBar::OnSysColorChange() {
    // The new colours are fetched first, since the collections and the repaint below work with
    // them.
    KivGlobalData().RefreshSystemColours();
    for (int i = 0; i < 8; i++)
        if (i != ImgDisabled) SharedImages(i).OnSysColorChange();
    CKivPButtonImages* own[] = {&m_ImagesLocked,      &m_ColdImagesLocked,         &m_DisabledImagesLocked,
                                &m_LargeImagesLocked, &m_LargeColdImagesLocked,    &m_LargeDisabledImagesLocked,
                                &m_MenuImagesLocked,  &m_DisabledMenuImagesLocked};
    for (CKivPButtonImages* p : own) p->OnSysColorChange();
    if (UserImages() != nullptr) UserImages()->OnSysColorChange();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

LRESULT CKivPToolBar::OnResetPrompt(WPARAM, LPARAM) {
    OnPromptReset();
    return 0;
}

LRESULT CKivPToolBar::OnButtonCount(WPARAM, LPARAM) { return GetCount(); }

LRESULT CKivPToolBar::OnGetItemRectMsg(WPARAM wParam, LPARAM lParam) {
    if (lParam == 0) return FALSE;
    GetItemRect(static_cast<int>(wParam), reinterpret_cast<LPRECT>(lParam));
    return TRUE;
}

// Translates a button into the common control's structure. A style whose high word is 0 gives a
// state of just TBSTATE_ENABLED, and one with that same bit set gives it cleared, that is,
// disabled. No picture number is given out.
LRESULT CKivPToolBar::OnGetButtonMsg(WPARAM wParam, LPARAM lParam) {
    CKivPToolbarButton* pButton = GetButton(static_cast<int>(wParam));
    auto* pTB = reinterpret_cast<TBBUTTON*>(lParam);
    if (pButton == nullptr || pTB == nullptr) return FALSE;
    *pTB = TBBUTTON{};
    pTB->idCommand = static_cast<int>(pButton->m_nID);
    pTB->fsStyle = static_cast<BYTE>(pButton->m_nStyle & 0xFF);
    // The common control's meaning: TBSTATE_ENABLED set on an enabled
    // button (the bar style keeps the opposite bit, "disabled").
    pTB->fsState = static_cast<BYTE>(((pButton->m_nStyle >> 16) & 0xFF) ^ TBSTATE_ENABLED);
    pTB->iBitmap = -1;
    return TRUE;
}

LRESULT CKivPToolBar::OnGetButtonTextMsg(WPARAM wParam, LPARAM lParam) {
    CKivPToolbarButton* pButton = GetButton(static_cast<int>(wParam));
    if (pButton == nullptr) return -1;
    // With lParam 0 the caller learns just the length and can make a buffer of that many
    // characters plus one for the closing zero. A bad index gives -1, which an empty text, with
    // its 0, does not.
    if (lParam != 0) lstrcpyA(reinterpret_cast<LPSTR>(lParam), pButton->m_strText);
    return pButton->m_strText.GetLength();
}

LRESULT CKivPToolBar::OnHelpHitTestMsg(WPARAM, LPARAM lParam) {
    // The casts to short keep negative coordinates, which occur left of or above the bar on a
    // screen with several monitors.
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    CKivPToolbarButton* pButton = GetButton(HitTest(point));
    if (pButton != nullptr && IsValidCommand(pButton->m_nID)) return HID_BASE_COMMAND + pButton->m_nID;
    return CKivPBaseToolBar::OnHelpHitTest(0, lParam);
}

LRESULT CKivPToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lCustomize = 0;
    // Customise mode sees each message first and can use it up, so the handlers in the message map
    // need not know of dragging and selecting buttons.
    if (OnCustomizeMessage(message, wParam, lParam, lCustomize)) return lCustomize;
    // The border and the gripper are the non-client helper's.
    switch (message) {
    case WM_NCCALCSIZE: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        // lParam points to a rectangle in both forms of this message, since the larger structure
        // begins with one. The helper shrinks it in place to the client area.
        m_ncHelper.CalcNcSize(pRect);
        return 0;
    }
    case WM_NCPAINT:
        m_ncHelper.OnNcPaint(reinterpret_cast<HRGN>(wParam));
        return 0;
    // The whole window, border and gripper included, counts as client area. A press on the gripper
    // therefore arrives in OnLButtonDown, hits no button and goes on to the base class.
    case WM_NCHITTEST: return HTCLIENT;
    default: break;
    }
    return CKivPBaseToolBar::WindowProc(message, wParam, lParam);
}
