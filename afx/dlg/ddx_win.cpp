// Dialog data exchange and validation (see afxdd_.h).
#include "afxdd_.h"
#include "dlg/dialog_util.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// The framework's prompts. They are the texts users of the class library
// see everywhere, so they are kept as they stand.
const char kParseInt[] = "Please enter an integer.";
const char kParseUInt[] = "Please enter a positive integer.";
const char kParseReal[] = "Please enter a number.";
// The limits arrive as text already formatted by CheckRange, so one prompt serves signed and
// unsigned types of any width.
const char kIntRange[] = "Please enter an integer between %s and %s.";
const char kRealRange[] = "Please enter a number between %s and %s.";
const char kMaxChars[] = "Please enter no more than %d characters.";

// The reported length may exceed the real one, so the string is cut to what GetWindowText actually
// copied. An empty window or a failure gives an empty string.
CString WindowText(HWND hWnd) {
    CString text;
    int n = ::GetWindowTextLengthA(hWnd);
    if (n > 0) {
        n = ::GetWindowTextA(hWnd, text.GetBuffer(n + 1), n + 1);
        text.ReleaseBuffer(n > 0 ? n : 0);
    }
    return text;
}

// Does not return, because Fail throws. Callers rely on this: the assignment after a failed parse
// is never reached, and the member keeps its old value.
[[noreturn]] void FailWith(CDataExchange* pDX, LPCTSTR prompt) {
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// The text as a whole number: blanks around it are allowed, anything else
// after it is not (so "12abc" is refused instead of read as 12), and a value
// outside [lo, hi] is refused instead of wrapping.
bool ParseSigned(const CString& text, LONGLONG lo, LONGLONG hi, LONGLONG& out) {
    const char* s = text;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // refuse a good number.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    // With end still at s no digit was read, which refuses an empty field as well as "abc".
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Follows the rules of ParseSigned, but skips leading blanks itself so that a minus sign behind
// them is seen.
bool ParseUnsigned(const CString& text, ULONGLONG hi, ULONGLONG& out) {
    const char* s = text;
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == '-') return false;  // strtoull would wrap "-1" to the largest value
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s, &end, 10);
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0' || v > hi) return false;
    out = v;
    return true;
}

// Accepts what strtod reads, such as "1.5e3", with blanks around it.
bool ParseReal(const CString& text, double lo, double hi, double& out) {
    const char* s = text;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s, &end);
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Written as a negated in-range test so that "nan", which strtod accepts, is refused: every
    // comparison with NaN is false. "inf" fails against the finite upper limit.
    if (*end != '\0' || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

// Moves a signed integer between control and member. The type's own limits go to the parser, so a
// short refuses 40000 with the prompt and the cast below cannot lose digits.
template <typename T>
void TextSigned(CDataExchange* pDX, int nIDC, T& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        LONGLONG v = 0;
        if (!ParseSigned(WindowText(hWnd), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v))
            FailWith(pDX, kParseInt);
        value = static_cast<T>(v);
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
        ::SetWindowTextA(hWnd, buf);
    }
}

// The unsigned counterpart: a BYTE takes 255 and refuses 256 or "-1".
template <typename T>
void TextUnsigned(CDataExchange* pDX, int nIDC, T& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        ULONGLONG v = 0;
        if (!ParseUnsigned(WindowText(hWnd), std::numeric_limits<T>::max(), v)) FailWith(pDX, kParseUInt);
        value = static_cast<T>(v);
    } else {
        char buf[32];
        // The widening also makes a BYTE print as a number: 65 appears as "65", not as the letter
        // A.
        std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(value));
        ::SetWindowTextA(hWnd, buf);
    }
}

// Floating-point values are shown with the fewest digits (from the type's
// usual precision up) that read back as the same value, so that a dialog
// opened and closed with OK leaves a member exactly as it was: 0.1 shows as
// "0.1", 1/3 with 17 digits.
template <typename T>
void FormatReal(T value, int digits, char* buf, size_t size) {
    // Tries 15 to 18 digits for a double and 6 to 9 for a float. The double sum 0.1 + 0.2 reads
    // back differently as "0.3" with 15 and 16 digits, so it is shown as 0.30000000000000004 with
    // 17.
    for (int d = digits; d <= digits + 3; ++d) {
        std::snprintf(buf, size, "%.*g", d, static_cast<double>(value));
        // Compared in type T, so a float stops as soon as it matches in float precision, without
        // showing the digits of its double expansion.
        if (static_cast<T>(std::strtod(buf, nullptr)) == value) return;
    }
}

template <typename T>
void TextReal(CDataExchange* pDX, int nIDC, T& value, int digits) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        // The lower limit is the negated max(), because min() of a floating type is its smallest
        // positive normal value. Checking as double catches numbers too large for a float before
        // the cast.
        if (!ParseReal(WindowText(hWnd), -static_cast<double>(std::numeric_limits<T>::max()),
                       static_cast<double>(std::numeric_limits<T>::max()), v))
            FailWith(pDX, kParseReal);
        value = static_cast<T>(v);
    } else {
        char buf[64];
        FormatReal(value, digits, buf, sizeof buf);
        ::SetWindowTextA(hWnd, buf);
    }
}

// Only checks on the way from the dialog to the members; loading a value that is out of range
// raises no prompt. Both limits are inclusive. The bound format must suit the widened type used
// below: %lld, %llu or %g.
template <typename T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal, const char* fmt, const char* bound) {
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    char lo[64], hi[64];
    // Each branch widens to exactly the type its format expects, as a variadic call cannot check
    // this. Limits 1 and 10 for an int give "Please enter an integer between 1 and 10."
    if constexpr (std::numeric_limits<T>::is_integer) {
        if constexpr (std::numeric_limits<T>::is_signed) {
            std::snprintf(lo, sizeof lo, bound, static_cast<long long>(minVal));
            std::snprintf(hi, sizeof hi, bound, static_cast<long long>(maxVal));
        } else {
            std::snprintf(lo, sizeof lo, bound, static_cast<unsigned long long>(minVal));
            std::snprintf(hi, sizeof hi, bound, static_cast<unsigned long long>(maxVal));
        }
    } else {
        std::snprintf(lo, sizeof lo, bound, static_cast<double>(minVal));
        std::snprintf(hi, sizeof hi, bound, static_cast<double>(maxVal));
    }
    CString prompt;
    prompt.Format(fmt, lo, hi);
    FailWith(pDX, prompt);
}

// A class name too long for the buffer is cut, but still cannot equal "Edit". The comparison
// ignores case, as window class names do.
bool IsEdit(HWND hWnd) {
    char cls[16] = {};
    ::GetClassNameA(hWnd, cls, sizeof cls);
    return lstrcmpiA(cls, "Edit") == 0;
}

// A combo box whose text can be typed in (simple or drop-down, not a
// drop-down list).
bool ComboHasEdit(HWND hWnd) {
    // The two lowest style bits hold the combo type: 1 simple, 2 drop-down, 3 drop-down list.
    DWORD type = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE)) & 0x3;
    return type != CBS_DROPDOWNLIST;
}

// Serves list boxes and combo boxes alike, the caller passing the matching pair of messages. The
// length excludes the terminator, hence the added 1; an error or an empty item gives an empty
// string.
CString ListItemText(HWND hWnd, UINT lenMsg, UINT textMsg, int index) {
    CString text;
    LRESULT n = ::SendMessageA(hWnd, lenMsg, static_cast<WPARAM>(index), 0);
    if (n > 0) {
        LRESULT got = ::SendMessageA(hWnd, textMsg, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.GetBuffer(static_cast<int>(n) + 1)));
        text.ReleaseBuffer(got > 0 ? static_cast<int>(got) : 0);
    }
    return text;
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(nullptr), m_bEditLastControl(FALSE) {}

// Finds the control and records it as the one a later Fail points to. The edit flag is reset, so
// that Fail does not send edit messages to a control of another kind.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND hWnd = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (hWnd == nullptr) AfxThrowNotSupportedException();
    m_hWndLastControl = hWnd;
    m_bEditLastControl = FALSE;
    return hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND hWnd = PrepareCtrl(nIDC);
    // Must come after PrepareCtrl, which clears the flag. Asking for the real class matters
    // because text can be exchanged with a static control as well.
    m_bEditLastControl = IsEdit(hWnd);
    return hWnd;
}

// Puts the user back into the offending field with all its text selected, so that typing replaces
// it. It then throws in either direction, and UpdateData catches the exception.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl != nullptr) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

// The overloads only choose the helper: unsigned types refuse a minus sign, signed ones accept it.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { TextUnsigned(pDX, nIDC, value); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value) { TextSigned(pDX, nIDC, value); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TextSigned(pDX, nIDC, value); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { TextUnsigned(pDX, nIDC, value); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value) { TextSigned(pDX, nIDC, value); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) { TextUnsigned(pDX, nIDC, value); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value) { TextSigned(pDX, nIDC, value); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value) { TextUnsigned(pDX, nIDC, value); }
// FLT_DIG and DBL_DIG are the digits FormatReal starts with, not a limit on what is shown.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value) { TextReal(pDX, nIDC, value, FLT_DIG); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value) { TextReal(pDX, nIDC, value, DBL_DIG); }

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowText(hWnd);
    else
        ::SetWindowTextA(hWnd, value);
}

// nMaxLen counts the terminator, so a buffer of 10 receives at most 9 characters and longer text
// is cut without a prompt.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    // Tested after the control has been prepared, so a check that follows still refers to this
    // control.
    if (nMaxLen <= 0) return;
    if (pDX->m_bSaveAndValidate) {
        int n = ::GetWindowTextA(hWnd, value, nMaxLen);
        value[n > 0 ? n : 0] = '\0';
    } else {
        ::SetWindowTextA(hWnd, value);
    }
}

// The value is the button state itself: 0 unchecked, 1 checked, 2 indeterminate for three-state
// buttons.
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(hWnd, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(hWnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// nIDC names the first button of the group and value is the zero-based position of the checked
// one, or -1 if none is checked. Loading -1 therefore clears every button.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) value = -1;
    // The group runs from nIDC up to the next control with WS_GROUP; only
    // radio buttons count towards the index.
    int index = 0;
    // The test comes at the end because the first control usually carries WS_GROUP itself and
    // would stop the loop at once.
    do {
        LRESULT code = ::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
            } else {
                ::SendMessageA(hWnd, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            // In a group of radio button, static text, radio button, the second button gets index
            // 1, since the text is not counted.
            ++index;
        }
        hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
    } while (hWnd != nullptr && !(::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_GROUP));
}

// LB_ERR is -1, so "nothing selected" is read as -1, and writing -1 removes the selection.
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(hWnd, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Matches by whole text or by beginning, as exact says; reading is the same for both. If nothing
// matches on loading, the list ends up without a selection.
static void LBString(CDataExchange* pDX, int nIDC, CString& value, bool exact) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int sel = static_cast<int>(::SendMessageA(hWnd, LB_GETCURSEL, 0, 0));
        value = sel >= 0 ? ListItemText(hWnd, LB_GETTEXTLEN, LB_GETTEXT, sel) : CString();
    } else if (exact) {
        // Searches the whole list from the top. A failed search returns LB_ERR, which is -1, and
        // passing it on to LB_SETCURSEL clears the selection.
        LRESULT i = ::SendMessageA(hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
        ::SendMessageA(hWnd, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    } else {
        // Selects the first item that begins with the value, so "App" can pick "Apple".
        LRESULT found = ::SendMessageA(hWnd, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
        // A failed LB_SELECTSTRING leaves the old selection standing, which would not match the
        // member, so it is removed.
        if (found == LB_ERR) ::SendMessageA(hWnd, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) { LBString(pDX, nIDC, value, false); }
void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) { LBString(pDX, nIDC, value, true); }

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(hWnd, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Like LBString, except that a combo with an edit field may hold text that is in no list item,
// both when read and when shown.
static void CBString(CDataExchange* pDX, int nIDC, CString& value, bool exact) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    const bool hasEdit = ComboHasEdit(hWnd);
    if (pDX->m_bSaveAndValidate) {
        if (hasEdit) {
            value = WindowText(hWnd);
        } else {
            int sel = static_cast<int>(::SendMessageA(hWnd, CB_GETCURSEL, 0, 0));
            value = sel >= 0 ? ListItemText(hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, sel) : CString();
        }
        return;
    }
    LRESULT found;
    if (exact) {
        found = ::SendMessageA(hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
        // Unlike in LBString, a failed search is not passed on here; the common code below deals
        // with it.
        if (found != CB_ERR) ::SendMessageA(hWnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    } else {
        found = ::SendMessageA(hWnd, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    }
    // With an edit field the value is still shown as typed text; a drop-down list can only show
    // its items, so its selection is cleared.
    if (found == CB_ERR) {
        if (hasEdit)
            ::SetWindowTextA(hWnd, value);
        else
            ::SendMessageA(hWnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) { CBString(pDX, nIDC, value, false); }
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) { CBString(pDX, nIDC, value, true); }

// Exchanges only the position; the scroll range has to be set elsewhere.
void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ::GetScrollPos(hWnd, SB_CTL);
    else
        ::SetScrollPos(hWnd, SB_CTL, value, TRUE);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Makes repeated UpdateData calls harmless, since an attached control is not subclassed again.
    // The last-control record also stays as it was, so a check must follow the data call for its
    // own field, not this one.
    if (rControl.GetSafeHwnd() != nullptr) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    // Subclassing routes the control's messages through rControl, which must therefore outlive its
    // use by the dialog.
    if (!rControl.SubclassWindow(hWnd)) AfxThrowNotSupportedException();
}

// Like the other checks, has to come directly after the exchange of the same field, because Fail
// puts the focus on the control prepared last.
void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
    CheckRange(pDX, value, minVal, maxVal, kIntRange, "%llu");
}
void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
    CheckRange(pDX, value, minVal, maxVal, kIntRange, "%lld");
}
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    CheckRange(pDX, value, minVal, maxVal, kIntRange, "%lld");
}
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    CheckRange(pDX, value, minVal, maxVal, kIntRange, "%llu");
}
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    CheckRange(pDX, value, minVal, maxVal, kIntRange, "%lld");
}
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    CheckRange(pDX, value, minVal, maxVal, kIntRange, "%llu");
}
void AFXAPI DDV_MinMaxLongLong(CDataExchange* pDX, LONGLONG value, LONGLONG minVal, LONGLONG maxVal) {
    CheckRange(pDX, value, minVal, maxVal, kIntRange, "%lld");
}
void AFXAPI DDV_MinMaxULongLong(CDataExchange* pDX, ULONGLONG value, ULONGLONG minVal, ULONGLONG maxVal) {
    CheckRange(pDX, value, minVal, maxVal, kIntRange, "%llu");
}
void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
    CheckRange(pDX, value, minVal, maxVal, kRealRange, "%g");
}
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
    CheckRange(pDX, value, minVal, maxVal, kRealRange, "%g");
}

// Works in both directions: on saving, text longer than nChars is refused while exactly nChars
// passes; on loading, the edit control itself is told to take no more typing than that.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString prompt;
            prompt.Format(kMaxChars, nChars);
            FailWith(pDX, prompt);
        }
    } else if (pDX->m_hWndLastControl != nullptr && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

// TRUE reads the controls into the members, FALSE fills the controls from them. A failed check
// stops the exchange midway and gives FALSE; members handled before it keep their new values.
// CUserException is caught first so that the user does not see a second message.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        // The user has been told already (the check's message box).
        e->Delete();
    } catch (CException* e) {
        AfxReportDialogException(e);
    }
    return FALSE;
}

// Without an override there is nothing to exchange, and UpdateData returns TRUE.
void CWnd::DoDataExchange(CDataExchange*) {}
