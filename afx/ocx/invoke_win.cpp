// Calls into a control's dispatch interface: arguments described by a VTS_
// byte string and passed in "...", the result converted to the C++ type the
// caller asked for, failures thrown as COleException or
// COleDispatchException.
#include "afxdisp.h"
#include "ocx/occ_strings.h"

#include <cstring>
#include <vector>

// Carries a C++ call through to IDispatch::Invoke and brings the answer back. The CWnd methods
// find the control's site and forward to it, and the site's own entry points end in InvokeHelperV.
// That method packs the arguments into VARIANTs, makes the call, frees what it packed, and then
// either throws or lets StoreResult convert the result. Failures travel as heap-allocated
// exception objects, whose GetErrorMessage turns the stored code or description into text.
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

// The text is cut to fit: lstrcpynA counts the terminator in nMaxError, so "Error" with room for 4
// arrives as "Err".
BOOL CopyText(const CString& text, LPTSTR lpszError, UINT nMaxError) {
    if (lpszError == nullptr || nMaxError == 0) return FALSE;
    lstrcpynA(lpszError, text, static_cast<int>(nMaxError));
    return TRUE;
}

// Copies the value a control gave back into the caller's variable.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet) {
    // A result nobody wants stays in the VARIANT, and InvokeHelperV clears it.
    if (vtRet == VT_EMPTY || pvRet == nullptr) return;
    if (vtRet == VT_VARIANT) {
        *static_cast<VARIANT*>(pvRet) = result;  // the caller owns it now
        ::VariantInit(&result);
        return;
    }
    // Colours come back unsigned; their bits fit a long as they are.
    if (vtRet == VT_I4 && result.vt == VT_UI4) {
        *static_cast<long*>(pvRet) = static_cast<long>(result.ulVal);
        return;
    }
    // Converts in place, so a control may answer with a VT_I2 of 7 where VT_I4 was asked for. An
    // unsigned value above 0x7FFFFFFF would be refused here as an overflow, which is why the
    // VT_UI4 case has already returned.
    HRESULT hr = ::VariantChangeType(&result, &result, 0, vtRet);
    if (FAILED(hr)) AfxThrowOleException(hr);
    switch (vtRet) {
        case VT_I2: *static_cast<short*>(pvRet) = result.iVal; break;
        case VT_I4: *static_cast<long*>(pvRet) = result.lVal; break;
        case VT_R4: *static_cast<float*>(pvRet) = result.fltVal; break;
        case VT_R8: *static_cast<double*>(pvRet) = result.dblVal; break;
        // VARIANT_TRUE is -1, so the comparison is what gives the caller a plain 1 or 0.
        case VT_BOOL: *static_cast<BOOL*>(pvRet) = result.boolVal != VARIANT_FALSE; break;
        // Only the converted text goes to the caller; the BSTR stays in result and is freed by
        // InvokeHelperV.
        case VT_BSTR: *static_cast<CString*>(pvRet) = AfxBstrToAnsi(result.bstrVal); break;
        case VT_DISPATCH:
            *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal;
            ::VariantInit(&result);  // the reference passes to the caller
            break;
        case VT_UNKNOWN:
            *static_cast<LPUNKNOWN*>(pvRet) = result.punkVal;
            ::VariantInit(&result);
            break;
        default: AfxThrowOleException(DISP_E_TYPEMISMATCH);
    }
}

}  // namespace

// ---- Exceptions

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    char* text = nullptr;
    // The system allocates the buffer and writes its address to text, hence the LocalFree below.
    // Inserts are ignored because no arguments for them are supplied.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, static_cast<DWORD>(m_sc), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    CString msg;
    if (n != 0 && text != nullptr) {
        msg = text;
        // System messages end in a line break, which would show in a message box.
        msg.TrimRight();
    } else {
        // For codes the system has no text for, such as 0x80040200, which gives "OLE error
        // 0x80040200."
        msg.Format("OLE error 0x%08lX.", static_cast<unsigned long>(m_sc));
    }
    if (text) ::LocalFree(text);
    return CopyText(msg, lpszError, nMaxError);
}

// m_scError stays 0 for exceptions made directly; InvokeHelperV fills it in when a control
// reported the failure.
COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_scError(0), m_dwHelpContext(nHelpID) {
    if (lpszDescription) m_strDescription = lpszDescription;
}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = m_dwHelpContext;
    // Without a description the text comes from the error code. The help context is not passed on,
    // since COleException would overwrite the one just stored with 0.
    if (m_strDescription.IsEmpty()) return COleException(m_scError ? m_scError : E_FAIL).GetErrorMessage(lpszError, nMaxError);
    return CopyText(m_strDescription, lpszError, nMaxError);
}

void AFXAPI AfxThrowOleException(SCODE sc) { throw new COleException(sc); }

void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID) {
    throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

// ---- Calls

void COleControlSite::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                    const BYTE* pbParamInfo, va_list argList) {
    if (m_pDispatch == nullptr) AfxThrowOleException(E_NOINTERFACE);
    // A zero byte ends the description, so VT_EMPTY (0) cannot describe an argument.
    const size_t count = pbParamInfo ? std::strlen(reinterpret_cast<const char*>(pbParamInfo)) : 0;
    // The interface takes the arguments last first.
    std::vector<VARIANT> args(count);
    for (size_t i = 0; i < count; i++) {
        // With three arguments, the first goes to args[2] and the third to args[0].
        VARIANT& v = args[count - 1 - i];
        ::VariantInit(&v);
        const BYTE type = pbParamInfo[i];
        if (type & VT_MFCBYREF) {
            // Swaps the one-byte flag for the real VT_BYREF bit: a by-reference VT_I4 becomes
            // 0x4003. The control then writes straight into the caller's variable.
            v.vt = static_cast<VARTYPE>(VT_BYREF | (type & ~VT_MFCBYREF));
            v.byref = va_arg(argList, void*);
            switch (type & ~VT_MFCBYREF) {
                case VT_I2:
                case VT_I4:
                case VT_R4:
                case VT_R8: break;
                default:
                    // Slots not reached yet are still zeroed by the vector, which means VT_EMPTY,
                    // so the whole array can be cleared. This frees the BSTRs made so far.
                    for (VARIANT& a : args) ::VariantClear(&a);
                    AfxThrowOleException(DISP_E_BADVARTYPE);
            }
            continue;
        }
        v.vt = type;
        switch (type) {
            // Passing through "..." widens short to int and float to double, so those are the
            // types to read before narrowing again.
            case VT_I2: v.iVal = static_cast<SHORT>(va_arg(argList, int)); break;
            case VT_I4: v.lVal = va_arg(argList, long); break;
            case VT_R4: v.fltVal = static_cast<float>(va_arg(argList, double)); break;
            case VT_R8: v.dblVal = va_arg(argList, double); break;
            case VT_BOOL: v.boolVal = va_arg(argList, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; break;
            case VT_BSTR:
                v.bstrVal = AfxAnsiToBstr(va_arg(argList, LPCTSTR));
                if (v.bstrVal == nullptr) {
                    for (VARIANT& a : args) ::VariantClear(&a);
                    AfxThrowMemoryException();
                }
                break;
            default:
                // The slot has a type but no value; resetting it keeps VariantClear from acting on
                // a type that was never filled in.
                v.vt = VT_EMPTY;
                for (VARIANT& a : args) ::VariantClear(&a);
                AfxThrowOleException(DISP_E_BADVARTYPE);
        }
    }
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params = {count ? args.data() : nullptr, nullptr, static_cast<UINT>(count), 0};
    // A property put must name its new value DISPID_PROPERTYPUT. Named arguments come first in the
    // array, and the reversed order has already put the last one passed, the value, at args[0].
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    ::VariantInit(&result);
    EXCEPINFO excep{};
    UINT argErr = 0;
    HRESULT hr = m_pDispatch->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &params,
                                     vtRet != VT_EMPTY ? &result : nullptr, &excep, &argErr);
    // Done before the result is examined, so that none of the throws below leaks a BSTR.
    // By-reference entries leave the caller's variables alone.
    for (VARIANT& a : args) ::VariantClear(&a);
    if (hr == DISP_E_EXCEPTION) {
        // A control may postpone filling in the strings until somebody wants them, so this has to
        // run before they are read.
        if (excep.pfnDeferredFillIn) excep.pfnDeferredFillIn(&excep);
        // The exception keeps its own ANSI copies, which lets the BSTRs be freed before the throw.
        auto* e = new COleDispatchException(AfxBstrToAnsi(excep.bstrDescription), excep.dwHelpContext, excep.wCode);
        // Controls may fill in wCode and leave scode 0; E_FAIL then stands in, so the error code
        // is never 0 here.
        e->m_scError = excep.scode ? excep.scode : E_FAIL;
        e->m_strSource = AfxBstrToAnsi(excep.bstrSource);
        e->m_strHelpFile = AfxBstrToAnsi(excep.bstrHelpFile);
        ::SysFreeString(excep.bstrDescription);
        ::SysFreeString(excep.bstrSource);
        ::SysFreeString(excep.bstrHelpFile);
        ::VariantClear(&result);
        throw e;
    }
    if (FAILED(hr)) {
        ::VariantClear(&result);
        AfxThrowOleException(hr);
    }
    // StoreResult throws when the conversion fails, and result must be cleared on that path too.
    // Where it handed ownership to the caller it has emptied result, so the final clear releases
    // nothing twice.
    try {
        StoreResult(result, vtRet, pvRet);
    } catch (...) {
        ::VariantClear(&result);
        throw;
    }
    ::VariantClear(&result);
}

void COleControlSite::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                                   ...) {
    va_list args;
    va_start(args, pbParamInfo);
    try {
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        // The list has to be closed on the exception path as well, since InvokeHelperV reports its
        // failures by throwing.
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleControlSite::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) {
    InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}

void COleControlSite::SetPropertyV(DISPID dwDispID, VARTYPE vtProp, va_list argList) {
    // A description of one argument and its terminator. The type must fit in a byte, as the VT_
    // values that InvokeHelperV accepts do.
    BYTE params[2] = {static_cast<BYTE>(vtProp), 0};
    InvokeHelperV(dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, argList);
}

// ---- Through the control's CWnd

namespace {
COleControlSite* SiteOrThrow(const CWnd* pWnd) {
    COleControlSite* pSite = pWnd->GetControlSite();
    if (pSite == nullptr) AfxThrowOleException(E_NOINTERFACE);  // not a control's window
    return pSite;
}
}  // namespace

void AFX_CDECL CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                                  ...) {
    // Looked up before va_start, so a throw from here leaves no open argument list.
    COleControlSite* pSite = SiteOrThrow(this);
    va_list args;
    va_start(args, pbParamInfo);
    try {
        pSite->InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void AFX_CDECL CWnd::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...) {
    COleControlSite* pSite = SiteOrThrow(this);
    va_list args;
    va_start(args, vtProp);
    try {
        pSite->SetPropertyV(dwDispID, vtProp, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
    SiteOrThrow(this)->GetProperty(dwDispID, vtProp, pvProp);
}
