// The options tree's editors for date, IP address and multi-line values:
// the system's date picker and address field, and a bordered frame with a
// multi-line edit below the entry.
#include "TreeOptionsCtrl.h"

#include <commctrl.h>

IMPLEMENT_DYNCREATE(CTreeOptionsDateCtrl, CWnd)
IMPLEMENT_DYNCREATE(CTreeOptionsIPAddressCtrl, CWnd)
IMPLEMENT_DYNCREATE(CMultiLineEditFrameWnd, CWnd)

namespace {

void EnsureDateAndAddressClasses() {
    // InitCommonControlsEx registers the window classes of the date picker and the address field.
    // Both Create methods call this first, since CreateEx fails on a class that is not registered
    // yet. Calling it again for a later editor does no harm.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_DATE_CLASSES | ICC_INTERNET_CLASSES};
    ::InitCommonControlsEx(&icc);
}

}  // namespace

// ---- CTreeOptionsDateCtrl -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTreeOptionsDateCtrl, CWnd)
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CTreeOptionsDateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    EnsureDateAndAddressClasses();
    return CWnd::CreateEx(0, DATETIMEPICK_CLASSA, "", dwStyle, rect, pParent, nID);
}

// Copies the date out only when the picker reports GDT_VALID. With any other answer, such as
// GDT_NONE from a picker whose check box is cleared, st keeps what the caller had in it.
BOOL CTreeOptionsDateCtrl::GetDate(SYSTEMTIME& st) const {
    SYSTEMTIME t{};
    if (::SendMessageA(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)) != GDT_VALID) return FALSE;
    st = t;
    return TRUE;
}

void CTreeOptionsDateCtrl::SetDate(const SYSTEMTIME& st) {
    // A record that was never set (year 0) leaves today's date.
    if (st.wYear == 0) return;
    ::SendMessageA(m_hWnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

// Inside a dialog, Enter, Escape and Tab would go to the dialog's own handling. Asking for all
// keys brings them to OnKeyDown.
UINT CTreeOptionsDateCtrl::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void CTreeOptionsDateCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Enter ends the edit with TRUE, Escape with FALSE. Nothing of this object is touched after
    // the call: if the tree destroys the window in it, PostNcDestroy has already deleted the
    // object.
    if (m_pTree != nullptr && (nChar == VK_RETURN || nChar == VK_ESCAPE)) {
        m_pTree->EndEditFromEditor(nChar == VK_RETURN);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTreeOptionsDateCtrl::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    // Comes last for the same reason as in OnKeyDown. The tree gets the handle of the window
    // taking the focus, or null when there is none.
    if (m_pTree != nullptr) m_pTree->OnEditorKillFocus(pNewWnd != nullptr ? pNewWnd->GetSafeHwnd() : nullptr);
}

// The object owns itself: it must be created with new, and pointers to it are dead once its window
// is destroyed.
void CTreeOptionsDateCtrl::PostNcDestroy() { delete this; }

// ---- CTreeOptionsIPAddressCtrl ------------------------------------------------------------

BOOL CTreeOptionsIPAddressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    EnsureDateAndAddressClasses();
    return CWnd::CreateEx(0, WC_IPADDRESSA, "", dwStyle, rect, pParent, nID);
}

int CTreeOptionsIPAddressCtrl::GetAddress(DWORD& dwAddress) const {
    DWORD dw = 0;
    const int nFilled = static_cast<int>(::SendMessageA(m_hWnd, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&dw)));
    dwAddress = dw;
    return nFilled;
}

void CTreeOptionsIPAddressCtrl::SetAddress(DWORD dwAddress) {
    ::SendMessageA(m_hWnd, IPM_SETADDRESS, 0, static_cast<LPARAM>(dwAddress));
}

void CTreeOptionsIPAddressCtrl::PostNcDestroy() { delete this; }

// ---- CMultiLineEditFrameWnd ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMultiLineEditFrameWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BOOL CMultiLineEditFrameWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID, HFONT hFont) {
    if (!CWnd::CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                        "", dwStyle, rect, pParent, nID))
        return FALSE;
    CRect rClient;
    GetClientRect(&rClient);
    // ES_WANTRETURN lets plain Enter start a new line, even in a dialog, which is why
    // PreTranslateMessage asks for Ctrl with Enter to finish.
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, rClient,
                       this, 1)) {
        // Destroying the frame leads to PostNcDestroy and so deletes this object. Only the return
        // may follow, and the caller must not use the pointer after FALSE.
        DestroyWindow();
        return FALSE;
    }
    // The edit uses the font without owning it, so hFont must stay valid as long as the edit does.
    m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
    return TRUE;
}

CString CMultiLineEditFrameWnd::GetText() const {
    CString s;
    if (m_edit.GetSafeHwnd() != nullptr) m_edit.GetWindowText(s);
    return s;
}

void CMultiLineEditFrameWnd::SetText(const CString& sText) {
    if (m_edit.GetSafeHwnd() != nullptr) m_edit.SetWindowText(sText);
}

void CMultiLineEditFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // WM_SIZE already arrives while the frame is being created, before the edit exists, hence the
    // check.
    if (m_edit.GetSafeHwnd() != nullptr) m_edit.MoveWindow(0, 0, cx, cy);
}

void CMultiLineEditFrameWnd::OnSetFocus(CWnd*) {
    if (m_edit.GetSafeHwnd() != nullptr) m_edit.SetFocus();
}

// The keys go to the edit's own window procedure, so the frame catches them here, before they are
// dispatched. TRUE stops the dispatch to an edit that may be gone by then.
BOOL CMultiLineEditFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_edit.GetSafeHwnd() && m_pTree != nullptr) {
        if (pMsg->wParam == VK_ESCAPE) {
            m_pTree->EndEditFromEditor(FALSE);
            return TRUE;
        }
        // The high bit of GetKeyState means that Ctrl is down. Enter without it falls through and
        // reaches the edit as a line break.
        if (pMsg->wParam == VK_RETURN && (::GetKeyState(VK_CONTROL) & 0x8000)) {
            m_pTree->EndEditFromEditor(TRUE);
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CMultiLineEditFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The edit lost the focus: the tree ends the edit unless the focus
    // went to another of its editors.
    if (HIWORD(wParam) == EN_KILLFOCUS && m_pTree != nullptr) m_pTree->OnEditorKillFocus(nullptr);
    return CWnd::OnCommand(wParam, lParam);
}

void CMultiLineEditFrameWnd::PostNcDestroy() { delete this; }
