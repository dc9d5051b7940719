// CDialog: modal and modeless dialogs over the system's dialog manager.
//
// The system creates the window from the template and runs its dialog
// procedure (AfxDlgProc); on WM_INITDIALOG the window is subclassed to the
// object, so from then on every message passes through the object's
// message map before the dialog manager's own handling (Default). A modal
// dialog runs in the window's own modal loop (RunModalLoop), not in the
// system's DialogBox loop, so that PreTranslateMessage of the dialog and of
// the windows in it sees every message, as it does in frames.
#include "afxdlgs.h"

#include "afxdisp.h"
#include "dlg/dialog_util.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

void CDialog::CommonConstruct() {
    m_lpszTemplateName = nullptr;
    m_nIDHelp = 0;
    m_lpDialogTemplate = nullptr;
    m_hDialogTemplate = nullptr;
    m_lpDialogInit = nullptr;
    m_pParentWnd = nullptr;
    m_hWndTop = nullptr;
}

CDialog::CDialog() { CommonConstruct(); }

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    CommonConstruct();
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) {
    CommonConstruct();
    m_lpszTemplateName = nIDTemplate != 0 ? MAKEINTRESOURCEA(nIDTemplate) : nullptr;
    m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() {
    // A modeless dialog destroyed with its object: the window goes first.
    if (m_hWnd != nullptr) DestroyWindow();
}

LPCDLGTEMPLATE CDialog::LoadTemplate(LPCTSTR lpszTemplateName, HINSTANCE* phInst) {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = ::FindResourceA(hInst, lpszTemplateName, RT_DIALOG);
    if (hRes == nullptr) {
        // Not in the resource module (a language library): the program's own.
        hInst = ::GetModuleHandleA(nullptr);
        hRes = ::FindResourceA(hInst, lpszTemplateName, RT_DIALOG);
    }
    if (hRes == nullptr) return nullptr;
    HGLOBAL hTemplate = ::LoadResource(hInst, hRes);
    if (phInst) *phInst = hInst;
    return hTemplate ? static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate)) : nullptr;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATE lpTemplate = LoadTemplate(lpszTemplateName, &hInst);
    if (lpTemplate == nullptr) return FALSE;
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpTemplate, pParentWnd, hInst);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
    m_lpDialogInit = lpDialogInit;
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, AfxGetResourceHandle());
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
    LPCDLGTEMPLATE lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hDialogTemplate));
    if (lpTemplate == nullptr) return FALSE;
    BOOL ok = CreateIndirect(lpTemplate, pParentWnd);
    ::GlobalUnlock(hDialogTemplate);
    return ok;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    m_lpDialogInit = lpDialogInit;
    return lpDialogTemplate != nullptr;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
    m_hDialogTemplate = hDialogTemplate;
    m_pParentWnd = pParentWnd;
    return hDialogTemplate != nullptr;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
    if (lpDialogTemplate == nullptr || m_hWnd != nullptr) return FALSE;
    if (hInst == nullptr) hInst = AfxGetResourceHandle();
    HWND hWndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // ActiveX control items are created by us, not by the system.
    CAfxOccDialogScope occ(lpDialogTemplate);
    if (occ.Template() != nullptr) lpDialogTemplate = occ.Template();
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpDialogTemplate, hWndParent, AfxDlgProc,
                                             reinterpret_cast<LPARAM>(this));
    if (occ.Failed()) {
        // A control of the template could not be made: no dialog.
        if (hWnd != nullptr && ::IsWindow(hWnd)) DestroyWindow();
        m_hWnd = nullptr;
        return FALSE;
    }
    // A dialog that ended itself in OnInitDialog may already be gone.
    if (hWnd == nullptr || !::IsWindow(hWnd)) {
        if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) m_hWnd = nullptr;
        return hWnd != nullptr && m_bModal;
    }
    return m_hWnd == hWnd;
}

HWND CDialog::PreModal() {
    // The owner's last active popup: a dialog opened from a dialog is
    // owned by that dialog, not by the frame under it.
    HWND hWnd = AfxModalOwner(m_pParentWnd);
    if (hWnd != nullptr) hWnd = ::GetLastActivePopup(hWnd);
    m_hWndTop = hWnd;
    return hWnd;
}

void CDialog::PostModal() { m_hWndTop = nullptr; }

INT_PTR CDialog::DoModal() {
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
    bool unlock = false;
    if (m_lpszTemplateName != nullptr) {
        lpTemplate = LoadTemplate(m_lpszTemplateName, &hInst);
    } else if (m_hDialogTemplate != nullptr) {
        lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(m_hDialogTemplate));
        unlock = lpTemplate != nullptr;
    }
    if (lpTemplate == nullptr) return -1;

    HWND hWndOwner = PreModal();
    BOOL bEnableOwner = FALSE;
    if (hWndOwner != nullptr && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        bEnableOwner = TRUE;
    }
    m_nModalResult = -1;
    m_bModal = TRUE;
    m_nFlags |= WF_CONTINUEMODAL;
    try {
        if (CreateDlgIndirect(lpTemplate, CWnd::FromHandle(hWndOwner), hInst) && (m_nFlags & WF_CONTINUEMODAL)) {
            if (m_hWnd != nullptr && !::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
            RunModalLoop(MLF_NOIDLEMSG);
        }
    } catch (CException* e) {
        AfxReportDialogException(e);
        m_nModalResult = -1;
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    m_bModal = FALSE;
    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // The owner is enabled before the dialog goes, so that the activation
    // returns to it and not to some other program's window.
    if (bEnableOwner) ::EnableWindow(hWndOwner, TRUE);
    if (hWndOwner != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndOwner);
    if (m_hWnd != nullptr) DestroyWindow();
    PostModal();
    if (unlock) ::GlobalUnlock(m_hDialogTemplate);
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    if (m_bModal) {
        if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
        m_nModalResult = nResult;
        m_nFlags &= ~WF_CONTINUEMODAL;
    } else if (m_hWnd != nullptr) {
        ::EndDialog(m_hWnd, nResult);
    }
}

void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl != nullptr && pWndCtrl->GetSafeHwnd() != nullptr)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), 1);
}

void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

BOOL CDialog::CheckAutoCenter() {
    // The system places these itself.
    return (GetStyle() & (WS_CHILD | DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) == 0;
}

BOOL CDialog::OnInitDialog() {
    // A failed exchange here has shown its message; the dialog opens anyway.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() {
    // The close box of a modal dialog is its Cancel.
    if (m_bModal)
        OnCancel();
    else
        Default();
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // Tab, arrows, Enter, Escape and mnemonics work as in any dialog.
    if ((pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) && m_hWnd != nullptr &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        // A key for a control in a hidden part of the dialog (a focus left
        // there, a key posted there) would send the system's search for
        // mnemonics round the dialog for ever.
        AfxKeepKeyInSight(m_hWnd, pMsg, m_hWnd, nullptr);
        return ::IsDialogMessageA(m_hWnd, pMsg);
    }
    return FALSE;
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    return AfxInitDialogObject(reinterpret_cast<CDialog*>(lParam), hWnd);
}
