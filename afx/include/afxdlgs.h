// Dialogs: CDialog (modal and modeless, from a template resource or from a
// template in memory), the common file dialog, and property sheets with
// their pages. Data exchange (DDX_/DDV_) is in afxdd_.h, included here.
//
// Windows builds only.
#pragma once

#include "afxwin.h"

#ifdef _WIN32

#include <commdlg.h>
#include <prsht.h>

#include "afxdd_.h"

// <windowsx.h> names a macro after the CWnd member.
#ifdef SubclassWindow
#undef SubclassWindow
#endif

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    // TRUE when a modal dialog may be centred over its owner once its
    // initialisation is over: its style leaves the placing to the program.
    virtual BOOL CheckAutoCenter();
    CDialog();
    // A modal dialog made from the template resource (DoModal creates it).
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless dialogs: the window exists when these answer TRUE. The
    // template comes from the resource module (AfxGetResourceHandle), or
    // from memory, where it stays owned by the caller.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr,
                                void* lpDialogInit = nullptr);
    virtual BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = nullptr);

    // Modal dialogs from a template in memory (the default constructor,
    // then one of these, then DoModal).
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr,
                           void* lpDialogInit = nullptr);
    BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog until EndDialog: its owner is disabled meanwhile, the
    // window is destroyed before this returns. The result is EndDialog's
    // argument, or -1 when the dialog could not be created.
    virtual INT_PTR DoModal();
    // Ends a modal dialog with nResult (DoModal's result); hides a
    // modeless one (its owner destroys it).
    void EndDialog(int nResult);

    // Controls (their data exchange is CWnd's UpdateData).
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;
    BOOL IsDialogMessage(LPMSG lpMsg) { return ::IsDialogMessageA(m_hWnd, lpMsg); }
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }

    // Called once the dialog and its controls exist: fills the controls
    // (UpdateData(FALSE)). TRUE gives the focus to the first control.
    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont);

    BOOL PreTranslateMessage(MSG* pMsg) override;

    LPCTSTR m_lpszTemplateName;  // a resource name or MAKEINTRESOURCE id
    UINT m_nIDHelp;
    LPCDLGTEMPLATE m_lpDialogTemplate;
    HGLOBAL m_hDialogTemplate;
    void* m_lpDialogInit;
    CWnd* m_pParentWnd;
    HWND m_hWndTop;

protected:
    // OK reads and validates the controls and ends the dialog with IDOK
    // only when that succeeds; Cancel ends it with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    // Creates the window from the template (modal or modeless) and attaches
    // it to this object before OnInitDialog runs.
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
    // The window a modal dialog disables and is owned by.
    HWND PreModal();
    void PostModal();

    afx_msg void OnClose();

    DECLARE_MESSAGE_MAP()

private:
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    friend class CPropertyPage;
    void CommonConstruct();
    static LPCDLGTEMPLATE LoadTemplate(LPCTSTR lpszTemplateName, HINSTANCE* phInst);
    BOOL m_bModal = FALSE;
};

// The dialog procedure of CDialog windows: binds the window to its object on
// WM_INITDIALOG and calls OnInitDialog; every other message reaches the
// object through its message map first.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Common dialogs -----------------------------------------------------------------------

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd) : CDialog(static_cast<UINT>(0), pParentWnd) {}

protected:
    void OnOK() override {}
    void OnCancel() override {}
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // The filter is the class library's form: pairs "text|pattern|" ended
    // by "||" (patterns may list several with ';').
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0);
    ~CFileDialog() override;

    // IDOK with the chosen file(s), IDCANCEL when the user cancelled or the
    // system dialog failed (CommDlgExtendedError tells which).
    INT_PTR DoModal() override;

    CString GetPathName() const;  // the whole path of the (first) chosen file
    CString GetFileName() const;  // its name with extension
    CString GetFileExt() const;   // its extension without the dot
    CString GetFileTitle() const; // its name without extension
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // Walks the chosen files (several with OFN_ALLOWMULTISELECT).
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    OPENFILENAMEA m_ofn;
    BOOL m_bOpenFileDialog;

protected:
    CString m_strFilter;      // the filter with '|' turned into NUL
    CString m_strDefExt;
    CString m_strInitialDir;
    CString m_strTitle;
    char* m_pszFile;          // the file name buffer m_ofn.lpstrFile points to
    DWORD m_nFileBuf;
};

// ---- Property sheets ----------------------------------------------------------------------

// The system's print dialog: which printer, which pages, how many copies.
// The device context of the chosen printer is in m_pd.hDC after DoModal
// (or CreatePrinterDC) and is deleted with the object.
class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    INT_PTR DoModal() override;
    // The default printer's settings without a dialog; FALSE when the
    // system has no printer.
    BOOL GetDefaults();
    // A device context of the printer the settings name (nullptr when none).
    HDC CreatePrinterDC();

    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : 0; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    CString GetDeviceName() const;

    PRINTDLGA m_pd;

private:
    void FreeSettings();
};

class CPropertySheet;
class CTabCtrl;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGEA));
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGEA));
    ~CPropertyPage() override;

    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
    void Construct(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    // A page from a template in memory (kept by the caller).
    void ConstructIndirect(LPCDLGTEMPLATE lpDialogTemplate, LPCTSTR lpszCaption = nullptr);

    // Marks the page changed (enables the sheet's Apply button) or not.
    void SetModified(BOOL bChanged = TRUE);
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    // Page notifications. OnSetActive fills the controls the first time the
    // page is shown; OnKillActive reads and validates them, and FALSE keeps
    // the page (and the sheet) where it is; OnOK and OnCancel run when the
    // sheet closes; OnApply calls OnOK and answers TRUE.
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual void OnOK();
    virtual void OnCancel();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    PROPSHEETPAGEA m_psp;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The sheet this page is in (NULL before the page window exists).
    CPropertySheet* GetParentSheet() const;

    CString m_strCaption;
    BOOL m_bFirstSetActive;

private:
    friend class CPropertySheet;
    friend INT_PTR CALLBACK AfxPropPageDlgProc(HWND, UINT, WPARAM, LPARAM);
    void CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption);
    void PrepareForSheet();  // fills m_psp before the sheet creates the page
};

INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    // Pages are kept by pointer; the caller owns them and keeps them alive
    // as long as the sheet.
    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // FALSE when the current page refuses to be left.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CTabCtrl* GetTabControl() const;
    void EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    void SetWizardButtons(DWORD dwFlags);
    void SetFinishText(LPCTSTR lpszText);
    void PressButton(int nButton);
    void EndDialog(int nEndID);

    // Runs the sheet until OK or Cancel: IDOK or IDCANCEL (-1 when it could
    // not be created). The window is destroyed before this returns.
    virtual INT_PTR DoModal();
    // A modeless sheet (its owner destroys it).
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);

    // Called once the sheet and its first page exist.
    virtual BOOL OnInitDialog();
    // Modeless sheets created from a hidden page; the framework's hook.
    virtual void BuildPropPageArray();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL ContinueModal() override;

    PROPSHEETHEADERA m_psh;

protected:
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);

    CPtrArray m_pages;
    CString m_strCaption;
    CWnd* m_pParentWnd;
    BOOL m_bStacked;
    BOOL m_bModeless;
    // How the sheet was closed: IDOK once its pages were told to apply
    // for OK, IDCANCEL when they were reset (and until then).
    int m_nLastButton;

private:
    friend class CPropertyPage;
    friend int CALLBACK AfxPropSheetCallback(HWND, UINT message, LPARAM lParam);
    // The window styles Create asks for ((DWORD)-1: the system's own),
    // put into the sheet's template before the window is made.
    DWORD m_dwCreateStyle = static_cast<DWORD>(-1);
    DWORD m_dwCreateExStyle = 0;
    PROPSHEETPAGEA* m_pPageArray = nullptr;
    BOOL CreateSheet(HWND hWndParent, BOOL bModeless);
    void FreePageArray();
};

#endif  // _WIN32
