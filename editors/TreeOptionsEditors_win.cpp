// The in-place editors of the options tree: edit boxes (plain and
// numeric), the drop-down list, the spin beside an edit, and the browse
// button with its choosers (file, folder, colour, font).
#include "TreeOptionsCtrl.h"

#include <shlobj.h>

// Each editor here works on behalf of a tree held in m_pTree. Keys and loss of focus come in as
// window messages, pass through the shared EditorKey or OnKillFocus, and end up in the tree's
// EndEditFromEditor or OnEditorKillFocus. A click on the browse button either runs a chooser of
// its neighbouring edit, which puts the path in the edit's text, or writes a colour or font
// straight to the entry. While an edit's chooser is open, its m_bBrowsing flag keeps focus changes
// from reaching the tree.
IMPLEMENT_DYNCREATE(CTreeOptionsEdit, CEdit)
IMPLEMENT_DYNCREATE(CNumTreeOptionsEdit, CTreeOptionsEdit)
IMPLEMENT_DYNCREATE(CTreeOptionsCombo, CComboBox)
IMPLEMENT_DYNCREATE(CTreeOptionsSpinCtrl, CSpinButtonCtrl)
IMPLEMENT_DYNCREATE(CTreeOptionsBrowseButton, CButton)
IMPLEMENT_DYNAMIC(CTreeOptionsFileDialog, CFileDialog)

namespace {

// Enter stores the value, Escape leaves the entry as it was, Tab hands the
// focus on; each ends the edit through the tree. True when the key was one
// of them.
bool EditorKey(CTreeOptionsCtrl* pTree, CWnd* pNextOnTab, UINT nChar) {
    // False with no tree lets the caller hand the key to its base class. After true, callers touch
    // no member, because ending the edit may have taken the editor away.
    if (pTree == nullptr) return false;
    switch (nChar) {
    case VK_RETURN:
        pTree->EndEditFromEditor(TRUE);
        return true;
    case VK_ESCAPE:
        pTree->EndEditFromEditor(FALSE);
        return true;
    case VK_TAB:
        // Tab only moves the focus; the tree hears of it from the OnKillFocus of the editor being
        // left.
        if (pNextOnTab != nullptr && pNextOnTab->GetSafeHwnd() != nullptr) pNextOnTab->SetFocus();
        else pTree->SetFocus();
        return true;
    default:
        return false;
    }
}

// The keys EditorKey acts on at key-down come again as WM_CHAR, so this list must match its cases.
bool IsEditorKeyChar(UINT nChar) { return nChar == VK_RETURN || nChar == VK_ESCAPE || nChar == VK_TAB; }

}  // namespace

// ---- CTreeOptionsEdit ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTreeOptionsEdit, CEdit)
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CTreeOptionsEdit::CTreeOptionsEdit() = default;

DWORD CTreeOptionsEdit::GetWindowStyle() { return WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL; }

int CTreeOptionsEdit::GetWidth(int nAvailable) { return OptionsTreeRules::EditorWidth(nAvailable); }

CString CTreeOptionsEdit::GetBrowseForFolderCaption() { return "Please specify a folder"; }
CString CTreeOptionsEdit::GetBrowseForFileCaption() { return "Please specify a file"; }
// MFC filter format: a description and its pattern parted by a bar, with two bars closing the
// list.
CString CTreeOptionsEdit::GetFileExtensionFilter() { return "All Files (*.*)|*.*||"; }
CString CTreeOptionsEdit::FormatText(const CString& sText) { return OptionsTreeRules::ShortenText(sText); }

namespace {

int CALLBACK FolderStart(HWND hWnd, UINT uMsg, LPARAM, LPARAM lpData) {
    // The start folder can be selected only once the dialog exists, hence the wait for
    // BFFM_INITIALIZED. TRUE says that lpData is a path string and not an item list.
    if (uMsg == BFFM_INITIALIZED && lpData != 0) ::SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, lpData);
    return 0;
}

}  // namespace

void CTreeOptionsEdit::BrowseForFolder(const CString& sInitial) {
    // Set before the dialog takes the focus; otherwise OnKillFocus would report the edit as left
    // while the user is still choosing.
    m_bBrowsing = TRUE;
    CString caption = GetBrowseForFolderCaption();
    char display[MAX_PATH] = {};
    BROWSEINFOA bi = {};
    bi.hwndOwner = m_pTree != nullptr ? m_pTree->GetSafeHwnd() : m_hWnd;
    bi.pszDisplayName = display;
    bi.lpszTitle = caption;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = FolderStart;
    // The dialog keeps bare pointers to sInitial, caption and display, so all three must live
    // until the modal call returns.
    bi.lParam = reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(sInitial));
    LPITEMIDLIST pidl = ::SHBrowseForFolderA(&bi);
    // Null means the user cancelled, and the edit keeps its text. A returned list belongs to the
    // caller and is freed even when it has no file system path.
    if (pidl != nullptr) {
        char path[MAX_PATH] = {};
        if (::SHGetPathFromIDListA(pidl, path)) SetWindowText(path);
        ::CoTaskMemFree(pidl);
    }
    m_bBrowsing = FALSE;
}

void CTreeOptionsEdit::BrowseForFile(const CString& sInitial) {
    m_bBrowsing = TRUE;
    CString filter = GetFileExtensionFilter();
    CString title = GetBrowseForFileCaption();
    CTreeOptionsFileDialog dlg(TRUE, nullptr, sInitial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, m_pTree);
    // The structure stores only the pointer, so title has to outlive DoModal.
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() == IDOK) SetWindowText(dlg.GetPathName());
    m_bBrowsing = FALSE;
}

// Claims Enter, Escape and Tab from a surrounding dialog, which would otherwise use them for its
// default button, cancel and navigation.
UINT CTreeOptionsEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS; }

void CTreeOptionsEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Tab goes to the browse button if there is one, else to the tree.
    if (!EditorKey(m_pTree, nChar == VK_TAB ? m_pButton : nullptr, nChar)) CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTreeOptionsEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!IsEditorKeyChar(nChar)) CEdit::OnChar(nChar, nRepCnt, nFlags);  // no beep for the keys above
}

void CTreeOptionsEdit::OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    if (m_pTree != nullptr && !m_bBrowsing) m_pTree->OnEditorKillFocus(pNewWnd != nullptr ? pNewWnd->GetSafeHwnd() : nullptr);
}

// The last call a window gets, so the object frees itself here. It must be created with new and
// not deleted by anyone else.
void CTreeOptionsEdit::PostNcDestroy() { delete this; }

// ---- CNumTreeOptionsEdit ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNumTreeOptionsEdit, CTreeOptionsEdit)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

DWORD CNumTreeOptionsEdit::GetWindowStyle() { return CTreeOptionsEdit::GetWindowStyle() | ES_NUMBER; }

// Tells the tree's parent of each text change, with the entry in wParam and EN_CHANGE in lParam.
// m_bCreating holds this back while the editor is being set up.
BOOL CNumTreeOptionsEdit::OnChange() {
    if (!m_bCreating && m_pTree != nullptr) {
        CWnd* pParent = m_pTree->GetParent();
        if (pParent != nullptr) pParent->SendMessage(WM_TOC_ITEMCHANGED, reinterpret_cast<WPARAM>(m_hItem), EN_CHANGE);
    }
    // FALSE lets the reflected notification go on to the parent as well.
    return FALSE;
}

// ---- CTreeOptionsCombo --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTreeOptionsCombo, CComboBox)
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

DWORD CTreeOptionsCombo::GetWindowStyle() { return WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST; }
int CTreeOptionsCombo::GetDropDownHeight() { return 100; }

UINT CTreeOptionsCombo::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS; }

void CTreeOptionsCombo::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!EditorKey(m_pTree, nullptr, nChar)) CComboBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTreeOptionsCombo::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!IsEditorKeyChar(nChar)) CComboBox::OnChar(nChar, nRepCnt, nFlags);
}

// A CBS_DROPDOWNLIST combo has no inner edit, so it holds the focus itself and this one handler is
// enough.
void CTreeOptionsCombo::OnKillFocus(CWnd* pNewWnd) {
    CComboBox::OnKillFocus(pNewWnd);
    if (m_pTree != nullptr) m_pTree->OnEditorKillFocus(pNewWnd != nullptr ? pNewWnd->GetSafeHwnd() : nullptr);
}

void CTreeOptionsCombo::PostNcDestroy() { delete this; }

// ---- CTreeOptionsSpinCtrl -----------------------------------------------------------------

DWORD CTreeOptionsSpinCtrl::GetWindowStyle() {
    // UDS_SETBUDDYINT writes the position into the buddy's text; UDS_NOTHOUSANDS keeps 1000 from
    // becoming "1,000", which a digits-only edit could not take as typed input.
    return WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
}

void CTreeOptionsSpinCtrl::GetDefaultRange(int& nLower, int& nUpper) {
    nLower = 0;
    nUpper = 100;
}

void CTreeOptionsSpinCtrl::PostNcDestroy() { delete this; }

// ---- CTreeOptionsBrowseButton -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTreeOptionsBrowseButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

DWORD CTreeOptionsBrowseButton::GetWindowStyle() { return WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON; }

UINT CTreeOptionsBrowseButton::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_BUTTON; }

void CTreeOptionsBrowseButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Kept away from EditorKey, where Enter would store the value and end the edit.
    if (nChar == VK_RETURN || nChar == VK_SPACE) {
        CButton::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (!EditorKey(m_pTree, nullptr, nChar)) CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTreeOptionsBrowseButton::OnKillFocus(CWnd* pNewWnd) {
    CButton::OnKillFocus(pNewWnd);
    // The chooser was started from this button but runs in the edit, so the edit's flag is the one
    // to ask.
    if (m_pTree != nullptr && (m_pEdit == nullptr || !m_pEdit->IsBrowsing()))
        m_pTree->OnEditorKillFocus(pNewWnd != nullptr ? pNewWnd->GetSafeHwnd() : nullptr);
}

// The entry's kind picks the chooser; other kinds do nothing. TRUE stops the reflected click from
// going on to the parent.
BOOL CTreeOptionsBrowseButton::OnClicked() {
    if (m_pTree == nullptr) return TRUE;
    const CTreeOptionsItemData* p = m_pTree->GetOptionData(m_hItem);
    if (p == nullptr) return TRUE;
    CTreeOptionsCtrl* pTree = m_pTree;
    if ((p->m_nKind == kOptionFile || p->m_nKind == kOptionFolder) && m_pEdit != nullptr) {
        CString text;
        m_pEdit->GetWindowText(text);
        if (p->m_nKind == kOptionFile) m_pEdit->BrowseForFile(text);
        else m_pEdit->BrowseForFolder(text);
        // The focus returns to the edit even after a cancel, so the path can be corrected by hand
        // before it is stored.
        m_pEdit->SetFocus();
        return TRUE;
    }
    if (p->m_nKind == kOptionColour) {
        // Static because the dialog writes the user's custom colours back here; they are shared by
        // all browse buttons until the program ends.
        static COLORREF custom[16] = {};
        CHOOSECOLORA cc = {};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = pTree->GetSafeHwnd();
        cc.rgbResult = m_Colour;
        cc.lpCustColors = custom;
        cc.Flags = CC_FULLOPEN | CC_RGBINIT;
        if (::ChooseColorA(&cc)) {
            m_Colour = cc.rgbResult;
            m_bChosen = TRUE;
            // The entry shows the choice at once; the button stays open on it.
            pTree->SetColor(m_hItem, m_Colour);
        }
        return TRUE;
    }
    if (p->m_nKind == kOptionFont) {
        // The dialog works on a copy, so a cancel leaves m_Font untouched.
        LOGFONTA lf = m_Font;
        CHOOSEFONTA cf = {};
        cf.lStructSize = sizeof cf;
        cf.hwndOwner = pTree->GetSafeHwnd();
        cf.lpLogFont = &lf;
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
        if (::ChooseFontA(&cf)) {
            m_Font = lf;
            m_bChosen = TRUE;
            pTree->SetFont(m_hItem, m_Font);
        }
    }
    return TRUE;
}

void CTreeOptionsBrowseButton::PostNcDestroy() { delete this; }

// ---- CTreeOptionsFileDialog ---------------------------------------------------------------

CTreeOptionsFileDialog::CTreeOptionsFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                                               DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd) {}
