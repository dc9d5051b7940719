// CPropertySheet and CPropertyPage over the system's property sheet.
//
// The sheet is always created modeless (PSH_MODELESS); a modal sheet then
// runs the window's own modal loop, like CDialog, until the system reports
// that the sheet has ended (no current page). The sheet window is bound to
// its object by the sheet callback as the system initialises it, and each
// page window to its object by the page's dialog procedure; from then on
// both pass their messages through their message maps.
//
// How the sheet ended is learnt from what its pages are told: PSN_APPLY for
// OK (lParam TRUE) and PSN_RESET for Cancel, whichever way the button was
// pressed (click, keyboard, PSM_PRESSBUTTON).
#include "afxdlgs.h"

#include "dlg/dialog_util.h"

#include <cstring>

#ifndef ID_WIZFINISH
#define ID_WIZFINISH 0x3025
#endif

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The sheet whose window the system is creating on this thread (the sheet
// callback gets the window but no pointer of ours).
thread_local CPropertySheet* t_pSheetInit = nullptr;

// The tab strip of a sheet window (NULL when it has none: a wizard).
HWND SheetTabControl(HWND hSheet) {
    return reinterpret_cast<HWND>(::SendMessageA(hSheet, PSM_GETTABCONTROL, 0, 0));
}

}  // namespace

// ---- CPropertyPage ------------------------------------------------------------------------

void CPropertyPage::CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption) {
    std::memset(&m_psp, 0, sizeof m_psp);
    m_psp.dwSize = sizeof m_psp;
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    m_strCaption.Empty();
    if (nIDCaption != 0) m_strCaption.LoadString(nIDCaption);
    m_bFirstSetActive = TRUE;
}

CPropertyPage::CPropertyPage() { CommonConstruct(nullptr, 0); }

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD) {
    CommonConstruct(MAKEINTRESOURCEA(nIDTemplate), nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption, DWORD) {
    CommonConstruct(lpszTemplateName, nIDCaption);
}

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
    CommonConstruct(MAKEINTRESOURCEA(nIDTemplate), nIDCaption);
}

void CPropertyPage::Construct(LPCTSTR lpszTemplateName, UINT nIDCaption) {
    CommonConstruct(lpszTemplateName, nIDCaption);
}

void CPropertyPage::ConstructIndirect(LPCDLGTEMPLATE lpDialogTemplate, LPCTSTR lpszCaption) {
    CommonConstruct(nullptr, 0);
    m_lpDialogTemplate = lpDialogTemplate;
    if (lpszCaption) m_strCaption = lpszCaption;
}

void CPropertyPage::PrepareForSheet() {
    // A page that has help (PSP_HASHELP set before the sheet is created)
    // keeps the sheet's Help button enabled while it is active.
    const DWORD dwHasHelp = m_psp.dwFlags & PSP_HASHELP;
    std::memset(&m_psp, 0, sizeof m_psp);
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags = PSP_DEFAULT | dwHasHelp;
    m_psp.hInstance = AfxGetResourceHandle();
    if (m_lpszTemplateName != nullptr) {
        // A page whose template is in the program rather than in the
        // resource module (a language library) still opens.
        if (::FindResourceA(m_psp.hInstance, m_lpszTemplateName, RT_DIALOG) == nullptr)
            m_psp.hInstance = ::GetModuleHandleA(nullptr);
        m_psp.pszTemplate = m_lpszTemplateName;
    } else {
        m_psp.dwFlags |= PSP_DLGINDIRECT;
        m_psp.pResource = m_lpDialogTemplate;
    }
    if (!m_strCaption.IsEmpty()) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = m_strCaption;
    }
    m_psp.pfnDlgProc = AfxPropPageDlgProc;
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    m_bFirstSetActive = TRUE;
}

CPropertySheet* CPropertyPage::GetParentSheet() const {
    HWND hWndSheet = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    CWnd* pWnd = hWndSheet ? CWnd::FromHandlePermanent(hWndSheet) : nullptr;
    return (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet))) ? static_cast<CPropertySheet*>(pWnd) : nullptr;
}

void CPropertyPage::SetModified(BOOL bChanged) {
    HWND hWndSheet = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (hWndSheet == nullptr) return;
    ::SendMessageA(hWndSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
    HWND hWndSheet = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return hWndSheet ? ::SendMessageA(hWndSheet, PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive() {
    // The first activation follows OnInitDialog, which filled the controls.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndSheet = ::GetParent(m_hWnd);
    if (pHdr == nullptr || pHdr->hwndFrom != hWndSheet) return CDialog::OnNotify(wParam, lParam, pResult);
    CPropertySheet* pSheet = GetParentSheet();
    LRESULT result = 0;
    switch (pHdr->code) {
        case PSN_SETACTIVE:
            result = OnSetActive() ? 0 : -1;
            break;
        case PSN_KILLACTIVE:
            result = OnKillActive() ? FALSE : TRUE;
            break;
        case PSN_APPLY:
            if (OnApply()) {
                result = PSNRET_NOERROR;
                if (pSheet && reinterpret_cast<PSHNOTIFY*>(lParam)->lParam) pSheet->m_nLastButton = IDOK;
            } else {
                result = PSNRET_INVALID_NOCHANGEPAGE;
            }
            break;
        case PSN_RESET:
            OnReset();
            if (pSheet) pSheet->m_nLastButton = IDCANCEL;
            break;
        case PSN_QUERYCANCEL:
            result = OnQueryCancel() ? FALSE : TRUE;
            break;
        case PSN_WIZBACK:
            result = OnWizardBack();
            break;
        case PSN_WIZNEXT:
            result = OnWizardNext();
            break;
        case PSN_WIZFINISH:
            result = OnWizardFinish() ? FALSE : TRUE;
            if (!result && pSheet) pSheet->m_nLastButton = ID_WIZFINISH;
            break;
        default:
            return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // The sheet reads a page's answer from the dialog's result slot.
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    *pResult = result;
    return TRUE;
}

LRESULT CPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // However the sheet changes page (a tab, Ctrl+Tab, a program's
    // PSM_SETCURSEL), it hides the page it leaves before it shows this one,
    // and the focus, handed back to the sheet as its page hid, goes to the
    // control the sheet remembered there: out of the user's sight, where
    // typed keys go unseen and a mnemonic sends the system's search round
    // the sheet for ever. The page shown takes it to its first control.
    if (message == WM_WINDOWPOSCHANGED && lParam != 0 &&
        (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) != 0) {
        HWND hSheet = ::GetParent(m_hWnd);
        if (AfxHiddenInside(hSheet, ::GetFocus())) AfxBringFocusOutOfHiding(hSheet, m_hWnd, SheetTabControl(hSheet));
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
    // The sheet does the dialog keyboard handling for its pages.
    return CWnd::PreTranslateMessage(pMsg);
}

INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    // The page's object rides in the lParam of its PROPSHEETPAGE.
    const PROPSHEETPAGEA* psp = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
    return AfxInitDialogObject(psp ? reinterpret_cast<CPropertyPage*>(psp->lParam) : nullptr, hWnd);
}

// ---- CPropertySheet -----------------------------------------------------------------------

int CALLBACK AfxPropSheetCallback(HWND hWnd, UINT message, LPARAM lParam) {
    CPropertySheet* pSheet = t_pSheetInit;
    if (message == PSCB_PRECREATE && lParam != 0) {
        // The sheet is shown once its OnInitDialog has run, not before.
        // The template is either form: DLGTEMPLATEEX (signature 0xFFFF in
        // its second word) keeps the style after the help id and ex-style.
        BYTE* pTemplate = reinterpret_cast<BYTE*>(lParam);
        WORD signature;
        std::memcpy(&signature, pTemplate + 2, sizeof signature);
        BYTE* pStyle = pTemplate + (signature == 0xFFFF ? 12 : 0);
        BYTE* pExStyle = pTemplate + (signature == 0xFFFF ? 8 : 4);
        DWORD style, exStyle;
        std::memcpy(&style, pStyle, sizeof style);
        std::memcpy(&exStyle, pExStyle, sizeof exStyle);
        if (pSheet != nullptr && pSheet->m_dwCreateStyle != static_cast<DWORD>(-1)) {
            // A sheet placed inside another window (WS_CHILD) must be made
            // one: a popup cannot become a child afterwards.
            // The low word holds the template's own DS_ bits (its font among
            // them: without DS_SETFONT the rest of the template reads wrong).
            style = (style & 0xFFFFu) | (pSheet->m_dwCreateStyle & 0xFFFF0000u);
            if (style & WS_CHILD) style = (style & ~static_cast<DWORD>(WS_POPUP)) | DS_CONTROL;
        }
        if (pSheet != nullptr) exStyle |= pSheet->m_dwCreateExStyle;
        style &= ~static_cast<DWORD>(WS_VISIBLE);
        std::memcpy(pStyle, &style, sizeof style);
        std::memcpy(pExStyle, &exStyle, sizeof exStyle);
    } else if (message == PSCB_INITIALIZED && pSheet != nullptr && hWnd != nullptr) {
        if (CWnd::FromHandlePermanent(hWnd) == nullptr) pSheet->SubclassWindow(hWnd);
    }
    return 0;
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage) {
    std::memset(&m_psh, 0, sizeof m_psh);
    m_psh.dwSize = sizeof m_psh;
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
    m_bStacked = TRUE;
    m_bModeless = FALSE;
    m_nLastButton = IDCANCEL;
}

CPropertySheet::CPropertySheet() { CommonConstruct(nullptr, 0); }

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
    Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet() {
    if (m_hWnd != nullptr) DestroyWindow();
    FreePageArray();
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption.LoadString(nIDCaption);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption = AfxTextOrResource(pszCaption);
}

void CPropertySheet::FreePageArray() {
    delete[] m_pPageArray;
    m_pPageArray = nullptr;
}

void CPropertySheet::BuildPropPageArray() {
    FreePageArray();
    const int n = GetPageCount();
    m_pPageArray = new PROPSHEETPAGEA[n > 0 ? n : 1];
    for (int i = 0; i < n; ++i) {
        CPropertyPage* pPage = GetPage(i);
        pPage->PrepareForSheet();
        m_pPageArray[i] = pPage->m_psp;
    }
    m_psh.ppsp = m_pPageArray;
    m_psh.nPages = static_cast<UINT>(n);
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (pPage == nullptr) return;
    m_pages.Add(pPage);
    if (m_hWnd == nullptr) return;
    pPage->PrepareForSheet();
    HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&pPage->m_psp);
    if (hPage == nullptr || !::SendMessageA(m_hWnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hPage))) {
        if (hPage) ::DestroyPropertySheetPage(hPage);
        m_pages.RemoveAt(m_pages.GetSize() - 1);
        AfxThrowMemoryException();
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
    int n = GetPageIndex(pPage);
    if (n >= 0) RemovePage(n);
}

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    if (m_hWnd != nullptr) ::SendMessageA(m_hWnd, PSM_REMOVEPAGE, static_cast<WPARAM>(nPage), 0);
    m_pages.RemoveAt(nPage);
}

int CPropertySheet::GetPageCount() const { return static_cast<int>(m_pages.GetSize()); }

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    if (nPage < 0 || nPage >= GetPageCount()) return nullptr;
    return static_cast<CPropertyPage*>(m_pages.GetAt(nPage));
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i) == pPage) return i;
    return -1;
}

int CPropertySheet::GetActiveIndex() const {
    if (m_hWnd == nullptr) return static_cast<int>(m_psh.nStartPage);
    HWND hWndPage = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (hWndPage == nullptr) return -1;
    return static_cast<int>(::SendMessageA(m_hWnd, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(hWndPage), 0));
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (m_hWnd == nullptr) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return static_cast<BOOL>(::SendMessageA(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
    m_strCaption = AfxTextOrResource(lpszText);
    m_psh.dwFlags = (m_psh.dwFlags & ~static_cast<DWORD>(PSH_PROPTITLE)) | (nStyle & PSH_PROPTITLE);
    if (m_hWnd != nullptr) ::SendMessageA(m_hWnd, PSM_SETTITLEA, nStyle, reinterpret_cast<LPARAM>(lpszText));
}

CTabCtrl* CPropertySheet::GetTabControl() const {
    if (m_hWnd == nullptr) return nullptr;
    HWND hWndTab = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0));
    // The tab control wrapper adds no data to CWnd, as the class library's own.
    return reinterpret_cast<CTabCtrl*>(CWnd::FromHandle(hWndTab));
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
    if (m_hWnd != nullptr) ::PostMessageA(m_hWnd, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(dwFlags));
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText) {
    if (m_hWnd != nullptr) ::SendMessageA(m_hWnd, PSM_SETFINISHTEXTA, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CPropertySheet::PressButton(int nButton) {
    if (m_hWnd != nullptr) ::SendMessageA(m_hWnd, PSM_PRESSBUTTON, static_cast<WPARAM>(nButton), 0);
}

void CPropertySheet::EndDialog(int nEndID) {
    m_nLastButton = nEndID;
    if (m_nFlags & WF_CONTINUEMODAL)
        EndModalLoop(nEndID);
    else if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CPropertySheet::CreateSheet(HWND hWndParent, BOOL bModeless) {
    if (m_hWnd != nullptr || GetPageCount() == 0) return FALSE;
    BuildPropPageArray();
    m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
    if (m_psh.nStartPage >= m_psh.nPages) m_psh.nStartPage = 0;
    m_psh.hwndParent = hWndParent;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    m_psh.pfnCallback = AfxPropSheetCallback;
    m_bModeless = bModeless;
    m_nLastButton = IDCANCEL;

    CPropertySheet* pOuter = t_pSheetInit;  // a sheet opened from a page's initialisation
    t_pSheetInit = this;
    HWND hWnd = reinterpret_cast<HWND>(::PropertySheetA(&m_psh));
    t_pSheetInit = pOuter;
    if (hWnd == nullptr || hWnd == reinterpret_cast<HWND>(-1)) return FALSE;
    if (m_hWnd != hWnd) {
        // The callback did not bind it (a system without PSCB_INITIALIZED).
        if (CWnd::FromHandlePermanent(hWnd) != nullptr || !SubclassWindow(hWnd)) {
            ::DestroyWindow(hWnd);
            return FALSE;
        }
    }
    CRect rcBefore;
    GetWindowRect(&rcBefore);
    try {
        OnInitDialog();
    } catch (CException* e) {
        AfxReportDialogException(e);
    }
    // The system leaves a sheet at the corner of its owner (the screen's,
    // when the owner is maximised): it opens over the middle of the window
    // it belongs to, unless its own initialisation placed it.
    CRect rcAfter;
    GetWindowRect(&rcAfter);
    if (rcAfter.TopLeft() == rcBefore.TopLeft() && !(GetStyle() & WS_CHILD) &&
        ::GetWindow(m_hWnd, GW_OWNER) != nullptr)
        CenterWindow();
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
    if (!m_bStacked) {
        // One row of tabs that scrolls, instead of rows that stack.
        HWND hWndTab = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0));
        if (hWndTab) ModifyStyle(hWndTab, TCS_MULTILINE, 0, 0);
    }
    return TRUE;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    m_pParentWnd = pParentWnd;
    m_dwCreateStyle = dwStyle;
    m_dwCreateExStyle = dwExStyle;
    BOOL ok = CreateSheet(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, TRUE);
    m_dwCreateStyle = static_cast<DWORD>(-1);
    m_dwCreateExStyle = 0;
    if (!ok) return FALSE;
    if (dwStyle == static_cast<DWORD>(-1) || (dwStyle & WS_VISIBLE)) ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
    HWND hWndOwner = AfxModalOwner(m_pParentWnd);
    BOOL bEnableOwner = FALSE;
    if (hWndOwner != nullptr && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        bEnableOwner = TRUE;
    }
    INT_PTR result = -1;
    try {
        if (CreateSheet(hWndOwner, FALSE)) {
            ShowWindow(SW_SHOWNORMAL);
            m_nFlags |= WF_CONTINUEMODAL;
            RunModalLoop(MLF_NOIDLEMSG);
            m_nFlags &= ~WF_CONTINUEMODAL;
            result = m_nLastButton;
        }
    } catch (CException* e) {
        AfxReportDialogException(e);
        result = -1;
    }
    if (bEnableOwner) ::EnableWindow(hWndOwner, TRUE);
    if (hWndOwner != nullptr && m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndOwner);
    if (m_hWnd != nullptr) DestroyWindow();
    FreePageArray();
    return result;
}

BOOL CPropertySheet::ContinueModal() {
    // The system ends a modeless sheet by leaving it without a current page.
    if (m_hWnd == nullptr || ::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) == 0) return FALSE;
    return CWnd::ContinueModal();
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd != nullptr &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        // A page shown takes the focus from the page put away; a key still
        // meant for a control out of sight (posted there by a program) would
        // send the system's search for mnemonics round the sheet for ever.
        if (AfxHiddenInside(m_hWnd, pMsg->hwnd)) {
            HWND hPage = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
            AfxKeepKeyInSight(m_hWnd, pMsg, hPage, SheetTabControl(m_hWnd));
        }
        return static_cast<BOOL>(::SendMessageA(m_hWnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)));
    }
    return FALSE;
}
