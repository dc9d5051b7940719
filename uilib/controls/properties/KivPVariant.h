// The typed values of property rows. Windows builds use the system's
// VARIANT and its helpers (oleaut32); every other build gets a stand-in
// with the same names, members and behaviour for the types the rows use,
// so that the row logic builds and is tested everywhere.
#pragma once

#include "afx.h"

#ifdef _WIN32
#include <oleauto.h>
#else

typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef wchar_t OLECHAR;
typedef OLECHAR* BSTR;
typedef long HRESULT;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)
#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057L)
#endif
#ifndef E_OUTOFMEMORY
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#endif

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
};

struct tagVARIANT {
    VARTYPE vt;
    unsigned short wReserved1, wReserved2, wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
    };
};
typedef tagVARIANT VARIANT;
typedef tagVARIANT VARIANTARG;

void VariantInit(VARIANT* pvarg);
HRESULT VariantClear(VARIANT* pvarg);
HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc);
BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* pch, unsigned int cch);
void SysFreeString(BSTR bstr);
unsigned int SysStringLen(BSTR bstr);

#endif  // _WIN32

// Values of the types rows hold, for building rows (a row copies its value).
VARIANT KivPLongValue(LONG nValue);
VARIANT KivPBoolValue(BOOL bValue);
// A VT_BSTR value that owns its string.
class CKivPTextValue {
public:
    explicit CKivPTextValue(LPCTSTR lpszText);
    ~CKivPTextValue();
    CKivPTextValue(const CKivPTextValue&) = delete;
    CKivPTextValue& operator=(const CKivPTextValue&) = delete;
    operator const VARIANT&() const { return m_var; }

private:
    VARIANT m_var;
};

// A BSTR holding the Windows-1252 text (the caller frees it).
BSTR KivPAllocBstr(LPCTSTR lpszText);
// The text of a BSTR in Windows-1252 ('?' for what it cannot hold).
CString KivPBstrText(BSTR bstr);
