// ActiveX controls inside the layer's windows: a control made by
// CWnd::CreateControl or from a dialog template item whose class is
// "{CLSID}", activated in place in its parent window, and driven through its
// dispatch interface (CWnd::InvokeHelper, GetProperty, SetProperty).
// Windows builds only; OLE must be initialised on the thread (AfxOleInit)
// and containment switched on (AfxEnableControlContainer) before a dialog
// template with controls is used.
//
// The container is our own (COleControlSite) rather than the system's
// "AtlAxWin" host window from atl.dll: that host puts a window of its own
// between the parent and the control, so the control's window would not be
// the CWnd of the control id, the dialog's own message maps and a derived
// wrapper class (double clicks, context menus) would see the host instead
// of the control, and the ambient properties would be the host's, not the
// dialog's. A windowed in-place site is a few interfaces with fixed
// answers; windowless controls are not supported (no control here is one).
#pragma once

#include "afxole.h"
#include "afxwin.h"

#ifdef _WIN32

#include <ole2.h>
#include <olectl.h>

// InvokeHelper's parameter lists: one byte per argument, the variant type
// of the value passed in "..." (VT_MFCBYREF: a pointer to one).
#define VT_MFCBYREF 0x40
#define VTS_NONE ""
#define VTS_I2 "\x02"       // short
#define VTS_I4 "\x03"       // long
#define VTS_R4 "\x04"       // float
#define VTS_R8 "\x05"       // double
#define VTS_BSTR "\x08"     // LPCTSTR
#define VTS_BOOL "\x0B"     // BOOL
#define VTS_COLOR "\x03"    // OLE_COLOR
#define VTS_PI2 "\x42"      // short*
#define VTS_PI4 "\x43"      // long*
#define VTS_PR4 "\x44"      // float*
#define VTS_PR8 "\x45"      // double*

// Switches on the containment of controls in dialog templates.
void AFXAPI AfxEnableControlContainer();
BOOL AFXAPI AfxControlContainerEnabled();

// What a failed call of a control reports.
class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = E_FAIL) : m_sc(sc) {}
    // The system's description of the code.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    using CException::GetErrorMessage;
    SCODE m_sc;
};

// An error the control described itself (DISP_E_EXCEPTION).
class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    using CException::GetErrorMessage;
    WORD m_wCode;
    SCODE m_scError;
    CString m_strDescription;
    CString m_strSource;
    CString m_strHelpFile;
    DWORD m_dwHelpContext;
};

[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);
[[noreturn]] void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID = 0);

// The container side of one control: its client site, in-place site,
// control site and ambient properties. It lives from the control's
// creation until the control's window is destroyed (then the control is
// closed and released) or DestroyControl is called.
class COleControlSite {
public:
    COleControlSite();
    virtual ~COleControlSite();
    COleControlSite(const COleControlSite&) = delete;
    COleControlSite& operator=(const COleControlSite&) = delete;

    // Creates the control of clsid in place in pWndParent at rect (client
    // coordinates) with id nID; the WS_VISIBLE, WS_DISABLED, WS_TABSTOP and
    // WS_GROUP bits of dwStyle go to its window. pWndCtrl (may be NULL) is
    // attached to the control's own window. The failure's code is kept in
    // m_hrCreate.
    BOOL CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       HWND hWndParent, UINT nID);
    // Closes and releases the control, then destroys its window if the
    // control left it; the site is deleted.
    void DestroyControl();

    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                       va_list argList);
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp);
    void SetPropertyV(DISPID dwDispID, VARTYPE vtProp, va_list argList);

    // The value of an ambient property as the control asks for it; FALSE
    // for one the container does not know (the control uses its default).
    virtual BOOL GetAmbientProperty(DISPID dwDispID, VARIANT* pvar);

    // The site of a control window, or NULL.
    static COleControlSite* PASCAL FromHandle(HWND hWnd);

    HWND m_hWnd;
    HWND m_hWndParent;
    UINT m_nID;
    CRect m_rect;
    CLSID m_clsid;
    CString m_strWindowName;
    LPOLEOBJECT m_pObject;
    LPOLEINPLACEOBJECT m_pInPlaceObject;
    LPDISPATCH m_pDispatch;
    DWORD m_dwMiscStatus;
    HRESULT m_hrCreate;

private:
    class XSite;
    friend class XSite;
    XSite* m_xSite;
    static LRESULT CALLBACK ControlSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void Release();
};

// Controls of a dialog template: CDialog (and any class that creates a
// window from a template) calls these around the system's creation.
// AfxOccPrepareTemplate answers the template to give the system (a copy
// without the control items when there are any, else lpTemplate) and
// remembers the controls for the next dialog this thread initialises;
// AfxOccCreateDialogControls, called on WM_INITDIALOG before anything else
// looks at the controls, creates them in their places, ids and tab order.
// It answers FALSE when one could not be created (the dialog must not
// open without it).
struct AFX_OCC_DIALOG_INFO;
class CAfxOccDialogScope {
public:
    explicit CAfxOccDialogScope(LPCDLGTEMPLATE lpTemplate);
    ~CAfxOccDialogScope();
    CAfxOccDialogScope(const CAfxOccDialogScope&) = delete;
    CAfxOccDialogScope& operator=(const CAfxOccDialogScope&) = delete;
    LPCDLGTEMPLATE Template() const;
    // TRUE when the controls' creation failed on WM_INITDIALOG.
    BOOL Failed() const;

private:
    AFX_OCC_DIALOG_INFO* m_pInfo;
    AFX_OCC_DIALOG_INFO* m_pOuter;
};
BOOL AFXAPI AfxOccCreateDialogControls(HWND hWndDlg);

#endif  // _WIN32
