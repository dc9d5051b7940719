/*
 * Builds a modal dialog from an in-memory template and lets the user act on the MDI children
 * picked in its list. Each row keeps its child's HWND as item data, and the commands read the
 * selection back through it. Filling the list also works out which commands the children allow, so
 * it has to run before the buttons are updated. Commands that may change the set or order of
 * children rebuild the list afterwards, while arranging keeps the rows and selection and only
 * updates the buttons.
 */
#include "KivPWindowsDialog.h"

#include "KivPFrameStrings.h"

#include "KivPLibrary.h"
#include "KivPSystemData.h"

#include "afxdocview.h"
#include "afxres.h"

#include <vector>

namespace {

// A dialog template written item by item (the layout of DLGTEMPLATE and
// DLGITEMTEMPLATE, each item on a 4-byte boundary).
class TemplateWriter {
public:
    void Word(WORD w) { m_words.push_back(w); }
    // The low word goes first, which gives the little-endian DWORD the template expects.
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    // A text of the program's code page, as the template's UTF-16.
    void Text(const char* s) {
        // With length -1 the count includes the terminator. The loop below drops zeros and exactly
        // one is written at the end, so an empty text or a failed conversion still yields a valid
        // empty string of one zero word.
        const int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
        std::vector<wchar_t> wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
        if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, -1, wide.data(), n);
        for (wchar_t c : wide)
            if (c != L'\0') Word(static_cast<WORD>(c));
        Word(0);
    }
    // Pads to an even number of words, counted from the start of the template: after 11 words one
    // zero is added and the next item starts at word 12, byte 24.
    void Align() {
        if (m_words.size() % 2 != 0) Word(0);
    }
    void Item(DWORD dwStyle, short x, short y, short cx, short cy, WORD id, WORD wClassAtom, const char* text) {
        // Texts have any length, so the previous item or the header may end on an odd word.
        // Without the padding the dialog manager would read this item's fields shifted by one
        // word.
        Align();
        Dword(dwStyle | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(id);
        // 0xFFFF announces that the class follows as an ordinal instead of a name string.
        Word(0xFFFF);
        Word(wClassAtom);
        Text(text);
        Word(0);  // no creation data
    }
    std::vector<WORD> m_words;
};

const WORD kButton = 0x0080, kStatic = 0x0082, kListBox = 0x0083;

std::vector<WORD> BuildTemplate() {
    // The texts in the application's language where its string table has
    // them.
    struct Button {
        WORD id;
        CString text;
    } buttons[] = {
        {CKivPWindowsDialog::IdActivate, KivPFrameString(KIVP_IDS_WINDOWS_ACTIVATE)},
        {IDOK, KivPFrameString(KIVP_IDS_WINDOWS_OK)},
        {CKivPWindowsDialog::IdSave, KivPFrameString(KIVP_IDS_WINDOWS_SAVE)},
        {CKivPWindowsDialog::IdClose, KivPFrameString(KIVP_IDS_WINDOWS_CLOSE)},
        {CKivPWindowsDialog::IdCascade, KivPFrameString(KIVP_IDS_WINDOWS_CASCADE)},
        {CKivPWindowsDialog::IdTileHorz, KivPFrameString(KIVP_IDS_WINDOWS_TILE_HORZ)},
        {CKivPWindowsDialog::IdTileVert, KivPFrameString(KIVP_IDS_WINDOWS_TILE_VERT)},
        {CKivPWindowsDialog::IdMinimize, KivPFrameString(KIVP_IDS_WINDOWS_MINIMIZE)},
        {ID_HELP, KivPFrameString(KIVP_IDS_WINDOWS_HELP)},
    };
    // Taken from the array, so that the item count in the header follows when a button is added or
    // removed.
    const WORD nButtons = static_cast<WORD>(sizeof buttons / sizeof buttons[0]);
    TemplateWriter w;
    w.Dword(DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    w.Dword(0);
    // The static text and the list plus the buttons, here 2 + 9 = 11. It must equal the number of
    // Item calls below, because the dialog manager reads that many items.
    w.Word(static_cast<WORD>(2 + nButtons));
    w.Word(0);
    w.Word(0);
    w.Word(270);
    w.Word(166);
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.Text(KivPFrameString(KIVP_IDS_WINDOWS_CAPTION));
    // Point size and typeface are present because of DS_SETFONT, and they must come directly after
    // the caption.
    w.Word(8);
    w.Text("MS Shell Dlg");
    w.Item(SS_LEFT, 7, 7, 180, 9, 0xFFFF, kStatic, KivPFrameString(KIVP_IDS_WINDOWS_SELECT));
    w.Item(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER |
               WS_VSCROLL | WS_TABSTOP,
           7, 18, 182, 141, CKivPWindowsDialog::IdList, kListBox, "");
    // The buttons form one column, 14 units high with a gap of 3. The ninth starts at 7 + 8 * 17 =
    // 143 and ends at 157, inside the dialog's 166; a tenth would end at 174 and need a taller
    // dialog.
    short y = 7;
    for (const Button& b : buttons) {
        const DWORD dwStyle = (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP;
        w.Item(dwStyle, 196, y, 67, 14, b.id, kButton, b.text);
        y = static_cast<short>(y + 17);
    }
    return w.m_words;
}

}  // namespace

LPCDLGTEMPLATE CKivPWindowsDialog::GetTemplate() {
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid. The button texts are therefore those in effect at that first call.
    static const std::vector<WORD> words = BuildTemplate();
    return reinterpret_cast<LPCDLGTEMPLATE>(words.data());
}

BEGIN_MESSAGE_MAP(CKivPWindowsDialog, CDialog)
ON_BN_CLICKED(CKivPWindowsDialog::IdActivate, OnActivate)
ON_BN_CLICKED(CKivPWindowsDialog::IdSave, OnSave)
ON_BN_CLICKED(CKivPWindowsDialog::IdClose, OnCloseWindows)
ON_BN_CLICKED(CKivPWindowsDialog::IdCascade, OnCascade)
ON_BN_CLICKED(CKivPWindowsDialog::IdTileHorz, OnTileHorz)
ON_BN_CLICKED(CKivPWindowsDialog::IdTileVert, OnTileVert)
ON_BN_CLICKED(CKivPWindowsDialog::IdMinimize, OnMinimize)
ON_BN_CLICKED(ID_HELP, OnHelp)
ON_LBN_SELCHANGE(CKivPWindowsDialog::IdList, OnSelChange)
END_MESSAGE_MAP()

CKivPWindowsDialog::CKivPWindowsDialog(CMDIFrameWnd* pMDIFrame, BOOL bHelpButton)
    : m_pMDIFrame(pMDIFrame), m_bShowHelp(bHelpButton) {
    // Only hands over the template; the window is created in DoModal, so the template has to
    // outlive the constructor.
    InitModalIndirect(GetTemplate(), pMDIFrame);
}

INT_PTR KivPShowWindowsDialog(CMDIFrameWnd* pMDIFrame, BOOL bShowHelp) {
    CKivPWindowsDialog dlg(pMDIFrame, bShowHelp);
    return dlg.DoModal();
}

HWND CKivPWindowsDialog::MDIClient() const {
    return m_pMDIFrame != nullptr ? m_pMDIFrame->m_hWndMDIClient : nullptr;
}

BOOL CKivPWindowsDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Must come before any use of m_wndList, which has no window until then. It also routes the
    // row drawing to CKivPWindowsList::DrawItem.
    m_wndList.SubclassDlgItem(IdList, this);
    // Room for the small icon in every row.
    const int cyIcon = ::GetSystemMetrics(SM_CYSMICON);
    // The list asked for its row height while being created, before it was subclassed, so the
    // height is set here. A 16-pixel icon needs at least 18; a taller row is left alone.
    if (m_wndList.GetItemHeight(0) < cyIcon + 2) m_wndList.SetItemHeight(0, static_cast<UINT>(cyIcon + 2));
    FillWindowList();
    if (!m_bMDIActions) {
        // A child without a system menu cannot be arranged: the arranging
        // buttons stay off for the life of the dialog.
        for (int id : {IdTileHorz, IdTileVert, IdCascade, IdMinimize})
            if (CWnd* pButton = GetDlgItem(id)) pButton->EnableWindow(FALSE);
    }
    SelectActiveWindow();
    UpdateButtons();
    if (CWnd* pHelp = GetDlgItem(ID_HELP)) pHelp->ShowWindow(m_bShowHelp > 0 ? SW_SHOW : SW_HIDE);
    return TRUE;
}

// Walks the MDI client's children in Z-order, topmost first. The list is not sorted, so its rows
// keep that order. The selection is lost, and m_bMDIActions and m_lstCloseDisabled are computed
// anew; without a client window the list ends up empty.
void CKivPWindowsDialog::FillWindowList() {
    m_wndList.SendMessage(WM_SETREDRAW, FALSE);
    m_wndList.SendMessage(LB_RESETCONTENT);
    m_bMDIActions = TRUE;
    m_lstCloseDisabled.RemoveAll();
    HWND hClient = MDIClient();
    for (HWND hChild = hClient != nullptr ? ::GetWindow(hClient, GW_CHILD) : nullptr; hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        // One more than the limit for the terminator; a longer title is cut to 256 characters.
        char text[nMaxTextLength + 1] = {};
        ::GetWindowTextA(hChild, text, static_cast<int>(sizeof text));
        const int nIndex = static_cast<int>(m_wndList.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
        // A negative result means the row could not be added, so there is no index to attach the
        // handle to.
        if (nIndex < 0) continue;
        m_wndList.SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(hChild));

        HMENU hSysMenu = nullptr;
        if (::GetWindowLongPtrA(hChild, GWL_STYLE) & WS_SYSMENU) hSysMenu = ::GetSystemMenu(hChild, FALSE);
        // A single child without a system menu is enough to switch off arranging for the whole
        // list.
        if (hSysMenu == nullptr) m_bMDIActions = FALSE;
        MENUITEMINFOA mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_STATE;
        // The query is by command, so it also fails when the menu has no SC_CLOSE at all; such a
        // child counts as not closable, just like one whose command is greyed.
        if (hSysMenu == nullptr || !::GetMenuItemInfoA(hSysMenu, SC_CLOSE, FALSE, &mii) ||
            (mii.fState & (MFS_GRAYED | MFS_DISABLED)) != 0)
            m_lstCloseDisabled.AddTail(hChild);
    }
    m_wndList.SendMessage(WM_SETREDRAW, TRUE);
    m_wndList.Invalidate();
}

void CKivPWindowsDialog::SelectActiveWindow() {
    const int nCount = m_wndList.GetCount();
    if (nCount <= 0) return;
    // A first index not below the last one clears the range instead of selecting it: with three
    // rows this sends 2 and 0 and deselects all of them.
    m_wndList.SendMessage(LB_SELITEMRANGEEX, static_cast<WPARAM>(nCount - 1), 0);
    HWND hClient = MDIClient();
    HWND hActive = hClient != nullptr ? reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0)) : nullptr;
    // With no active child no row matches, and nothing stays selected.
    for (int i = 0; i < nCount; i++)
        if (reinterpret_cast<HWND>(m_wndList.GetItemData(i)) == hActive) {
            m_wndList.SetSel(i, TRUE);
            break;
        }
}

std::vector<HWND> CKivPWindowsDialog::GetListedWindows() const {
    std::vector<HWND> windows;
    for (int i = 0; i < m_wndList.GetCount(); i++) windows.push_back(reinterpret_cast<HWND>(m_wndList.GetItemData(i)));
    return windows;
}

// Returns a copy of the handles in row order, so callers can go on using it while the list or the
// windows change. GetSel is compared with > 0 because its error value is negative.
std::vector<HWND> CKivPWindowsDialog::GetSelectedWindows() const {
    std::vector<HWND> windows;
    for (int i = 0; i < m_wndList.GetCount(); i++)
        if (m_wndList.GetSel(i) > 0) windows.push_back(reinterpret_cast<HWND>(m_wndList.GetItemData(i)));
    return windows;
}

// Derives the button states from the current selection and from what FillWindowList found. With
// arranging allowed and all selected children closable, one selected row enables Activate,
// Minimize and Close; two or more enable Minimize, Close, Cascade and both Tile buttons, but not
// Activate.
void CKivPWindowsDialog::UpdateButtons() {
    const int nSel = m_wndList.GetSelCount();
    BOOL bClose = nSel > 0;
    // One selected child that cannot be closed disables Close for the entire selection.
    for (HWND hWnd : GetSelectedWindows())
        if (m_lstCloseDisabled.Find(hWnd) != nullptr) bClose = FALSE;
    auto enable = [this](int id, BOOL bEnable) {
        if (CWnd* p = GetDlgItem(id)) p->EnableWindow(bEnable);
    };
    enable(IdClose, bClose);
    enable(IdSave, FALSE);
    enable(IdTileHorz, m_bMDIActions && nSel >= 2);
    enable(IdTileVert, m_bMDIActions && nSel >= 2);
    enable(IdCascade, m_bMDIActions && nSel >= 2);
    enable(IdMinimize, m_bMDIActions && nSel >= 1);
    enable(IdActivate, nSel == 1);
}

// The order matters: refilling drops the selection and the handles of destroyed children, then the
// active child is selected, and the buttons are set from both results.
void CKivPWindowsDialog::RefreshAfterChange() {
    FillWindowList();
    SelectActiveWindow();
    UpdateButtons();
}

void CKivPWindowsDialog::OnSelChange() { UpdateButtons(); }

void CKivPWindowsDialog::OnActivate() {
    HWND hClient = MDIClient();
    // Painting is held back so that restoring and activating show as one change; the full redraw
    // at the end makes up for what was not painted.
    m_pMDIFrame->SetRedraw(FALSE);
    const std::vector<HWND> selected = GetSelectedWindows();
    if (selected.size() == 1) {
        HWND hWnd = selected[0];
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        // A minimised child is restored first, since activation alone would leave it an icon.
        if (::GetWindowPlacement(hWnd, &wp) && wp.showCmd == SW_SHOWMINIMIZED) ::ShowWindow(hWnd, SW_RESTORE);
        ::SendMessageA(hClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd), 0);
        // Only marks the dialog as ending, so the lines below still run and switch the frame's
        // painting back on.
        EndDialog(IDOK);
    }
    m_pMDIFrame->SetRedraw(TRUE);
    ::RedrawWindow(m_pMDIFrame->GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

namespace {

// The minimise animation is off while the dialog shows and hides children
// in a batch, and back as it was afterwards.
class NoMinAnimation {
public:
    NoMinAnimation() {
        m_info.cbSize = sizeof m_info;
        // The setting is system-wide. The last argument 0 in these calls keeps the change out of
        // the user profile.
        m_bRead = ::SystemParametersInfoA(SPI_GETANIMATION, sizeof m_info, &m_info, 0) != 0;
        if (m_bRead && m_info.iMinAnimate != 0) {
            ANIMATIONINFO off = m_info;
            off.iMinAnimate = 0;
            ::SystemParametersInfoA(SPI_SETANIMATION, sizeof off, &off, 0);
        }
    }
    ~NoMinAnimation() {
        // Restores only what the constructor switched off; if the animation was already off or
        // could not be read, nothing is changed.
        if (m_bRead && m_info.iMinAnimate != 0) ::SystemParametersInfoA(SPI_SETANIMATION, sizeof m_info, &m_info, 0);
    }

private:
    ANIMATIONINFO m_info{};
    bool m_bRead = false;
};

}  // namespace

// Minimised children are left out of cascading and tiling, which is how the selection takes
// effect: with two of five children selected, three become icons and the two share the client
// area. Rows are handled from the bottom up, so the topmost selected child is the last one
// restored.
void CKivPWindowsDialog::Arrange(UINT uiMessage, WPARAM wParam) {
    HWND hClient = MDIClient();
    if (hClient == nullptr) return;
    NoMinAnimation noAnimation;
    ::LockWindowUpdate(hClient);
    // Only the selected windows take part: the others go to icons first.
    for (int i = m_wndList.GetCount() - 1; i >= 0; i--) {
        HWND hWnd = reinterpret_cast<HWND>(m_wndList.GetItemData(i));
        ::ShowWindow(hWnd, m_wndList.GetSel(i) > 0 ? SW_RESTORE : SW_MINIMIZE);
    }
    ::SendMessageA(hClient, uiMessage, wParam, 0);
    ::LockWindowUpdate(nullptr);
    // The rows and their selection are kept, so the same windows can be arranged another way
    // straight away.
    UpdateButtons();
}

void CKivPWindowsDialog::OnCascade() { Arrange(WM_MDICASCADE, 0); }
void CKivPWindowsDialog::OnTileHorz() { Arrange(WM_MDITILE, MDITILE_HORIZONTAL); }
void CKivPWindowsDialog::OnTileVert() { Arrange(WM_MDITILE, MDITILE_VERTICAL); }

void CKivPWindowsDialog::OnMinimize() {
    NoMinAnimation noAnimation;
    m_wndList.SendMessage(WM_SETREDRAW, FALSE);
    // Copied before the first ShowWindow, since minimising can change activation and Z-order.
    const std::vector<HWND> selected = GetSelectedWindows();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) ::ShowWindow(*it, SW_MINIMIZE);
    m_wndList.SendMessage(WM_SETREDRAW, TRUE);
    RefreshAfterChange();
}

void CKivPWindowsDialog::OnCloseWindows() {
    m_wndList.SendMessage(WM_SETREDRAW, FALSE);
    const std::vector<HWND> selected = GetSelectedWindows();
    // SendMessage returns only after the child has handled WM_CLOSE. A child may refuse to close,
    // so the list is refilled from the windows that still exist rather than by removing the
    // selected rows.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) ::SendMessageA(*it, WM_CLOSE, 0, 0);
    m_wndList.SendMessage(WM_SETREDRAW, TRUE);
    RefreshAfterChange();
}

void CKivPWindowsDialog::OnSave() {
    for (HWND hWnd : GetSelectedWindows()) {
        // FromHandlePermanent gives null for a window without a permanent MFC object, and the cast
        // gives null for one that is not a CFrameWnd; both are skipped.
        auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hWnd));
        if (pFrame == nullptr) continue;
        if (CDocument* pDoc = pFrame->GetActiveDocument()) pDoc->DoFileSave();
    }
    RefreshAfterChange();
}

void CKivPWindowsDialog::OnHelp() {
    // The message is sent, not posted, so the dialog behind the pointer is still alive while the
    // main window handles it.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(KIVM_WINDOW_HELP, 0, reinterpret_cast<LPARAM>(this));
}

void CKivPWindowsList::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // An item ID of -1 means the list is empty and there is no row to draw.
    if (lpDIS == nullptr || lpDIS->itemID == static_cast<UINT>(-1)) return;
    CKivPSystemData& g = KivGlobalData();
    HDC hDC = lpDIS->hDC;
    const CRect rect = lpDIS->rcItem;
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    if (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
        ::FillRect(hDC, &rect, ::GetSysColorBrush(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const COLORREF clrOld = ::SetTextColor(hDC, bSelected ? g.highlightTextColor : g.windowTextColor);
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);

    char text[CKivPWindowsDialog::nMaxTextLength + 1] = {};
    // LB_GETTEXT takes no buffer size, so the length is checked first. The length excludes the
    // terminator, so 256 characters still fit into the 257 of the buffer; a longer text is drawn
    // as empty.
    if (::SendMessageA(lpDIS->hwndItem, LB_GETTEXTLEN, lpDIS->itemID, 0) <= CKivPWindowsDialog::nMaxTextLength)
        ::SendMessageA(lpDIS->hwndItem, LB_GETTEXT, lpDIS->itemID, reinterpret_cast<LPARAM>(text));
    const int cyItem = rect.Height();
    CRect rectText = rect;
    // Leaves room for an icon as wide as the row is high, with 2 pixels on either side: in an
    // 18-pixel row the icon spans 2 to 20 and the text starts at 22.
    rectText.left += cyItem + 4;
    ::DrawTextA(hDC, text, -1, &rectText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

    HWND hChild = reinterpret_cast<HWND>(lpDIS->itemData);
    // A row can outlive its child until the next refill, so the handle is checked first. Without a
    // small class icon the text keeps its indent and titles stay aligned.
    HICON hIcon = ::IsWindow(hChild) ? reinterpret_cast<HICON>(::GetClassLongPtrA(hChild, GCLP_HICONSM)) : nullptr;
    if (hIcon != nullptr) ::DrawIconEx(hDC, rect.left + 2, rect.top, hIcon, cyItem, cyItem, 0, nullptr, DI_NORMAL);

    ::SetTextColor(hDC, clrOld);
    ::SetBkMode(hDC, nOldMode);
    // DrawFocusRect inverts the pixels, so the same call draws the rectangle when focus arrives
    // and removes it when focus leaves.
    if (lpDIS->itemAction & ODA_FOCUS) ::DrawFocusRect(hDC, &rect);
}
