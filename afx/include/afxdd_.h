// Dialog data exchange: the DDX_ functions move values between a dialog's
// member variables and its controls, the DDV_ functions check them as they
// leave the controls. A DoDataExchange override lists them; UpdateData(TRUE)
// runs it to read and validate, UpdateData(FALSE) to fill the controls.
//
// A value the user typed that cannot be taken (not a number, out of range,
// too long) is reported in a message box, the focus goes back to the control
// with its text selected, and the exchange stops by throwing CUserException,
// which UpdateData turns into FALSE: the dialog stays open. A text that is
// not a number leaves the member as it was; a number that a DDV_ check then
// refuses has already been stored (the check looks at the member), as code
// written for the class library expects.
//
// Windows builds only (included by afxdlgs.h).
#pragma once

#include "afxwin.h"

#ifdef _WIN32

// <windowsx.h> names a macro after the CWnd member.
#ifdef SubclassWindow
#undef SubclassWindow
#endif

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;  // TRUE: controls -> members (and validate)
    CWnd* m_pDlgWnd;          // the dialog (or window) whose controls are exchanged
    HWND m_hWndLastControl;   // the control the next DDV_ call reports about
    BOOL m_bEditLastControl;  // that control is an edit box (its text is selected on failure)

    // The control nIDC of the dialog, remembered for DDV_ calls; a missing
    // control is a programming error reported by CNotSupportedException.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Gives the focus back to the last control and ends the exchange.
    [[noreturn]] void Fail();
};

// Text of edit boxes and other controls.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);

// Buttons: a check box's state (0, 1, 2 indeterminate); the index of the
// checked radio button of the group that starts at nIDC (-1: none).
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

// List and combo boxes: the selected index (-1: none) or the selected text.
// Loading a string selects the first item that begins with it (the Exact
// forms: the item that equals it, case aside); a combo box with an edit part
// that has no such item shows the text itself.
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);

// Scroll bars: the position.
void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);

// Binds a control of the dialog to a CWnd object (subclassing it) the first
// time; later exchanges leave the binding alone.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Range checks, on the value just exchanged (when reading only).
void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void AFXAPI DDV_MinMaxLongLong(CDataExchange* pDX, LONGLONG value, LONGLONG minVal, LONGLONG maxVal);
void AFXAPI DDV_MinMaxULongLong(CDataExchange* pDX, ULONGLONG value, ULONGLONG minVal, ULONGLONG maxVal);
void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
// A string no longer than nChars; when filling an edit box, also limits what
// the user can type into it.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);

#endif  // _WIN32
