// Win32 base types, macros and constants for code written in the MFC manner.
//
// Windows builds take them from <windows.h> itself; every other build gets
// definitions of the same names and sizes, so that model code (and the
// archive format it writes) is the same everywhere: DWORD and LONG are 32 bits
// on every platform, pointer-sized types follow the pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#if defined(UNICODE) || defined(_UNICODE)
#error "the afx layer is single-byte: build without UNICODE"
#endif
#include <windows.h>
#include <tchar.h>
// The 16-bit alias of GetTickCount would rename CTime::GetCurrentTime.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

#else  // !_WIN32

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
typedef double DOUBLE;
// long long, not int64_t (which is long here): archives write long as 4
// bytes, like LONG, and 64-bit values must not take that overload.
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
typedef long long __int64;
typedef long long __time64_t;
typedef wchar_t WCHAR;
typedef char TCHAR;

typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef std::size_t SIZE_T;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;
typedef UINT* PUINT;
typedef int* LPINT;

typedef void* HANDLE;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD COLORREF;

#define TRUE 1
#define FALSE 0
#define CONST const
#define VOID void
#define PASCAL
#define WINAPI
#define CALLBACK
#define APIENTRY

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INFINITE 0xFFFFFFFFu
#define MAX_PATH 260

#define _T(x) x
#define TEXT(x) x
#define _TEXT(x) x

#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#endif  // _WIN32

static_assert(sizeof(TCHAR) == 1, "the afx layer is single-byte");
static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4 &&
                  sizeof(LONGLONG) == 8 && sizeof(ULONGLONG) == 8,
              "Win32 scalar sizes");
static_assert(sizeof(INT_PTR) == sizeof(void*) && sizeof(DWORD_PTR) == sizeof(void*),
              "pointer-sized integers");

// Calling-convention and linkage decorations of the class library.
#ifndef AFXAPI
#define AFXAPI
#endif
#ifndef AFX_CDECL
#define AFX_CDECL
#endif
#ifndef AFX_INLINE
#define AFX_INLINE inline
#endif
#ifndef AFX_NOVTABLE
#define AFX_NOVTABLE
#endif

// Diagnostics in the MFC manner. Release builds compile ASSERT away; VERIFY
// always evaluates its expression.
#if defined(_DEBUG)
#include <cassert>
#define ASSERT(f) assert(f)
#else
#define ASSERT(f) ((void)0)
#endif
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)0)
#define ASSERT_POINTER(p, type) ((void)0)
#define ASSERT_NULL_OR_POINTER(p, type) ((void)0)
#define TRACE(...) ((void)0)
#define TRACE0(s) ((void)0)
#define TRACE1(s, a) ((void)0)
#define TRACE2(s, a, b) ((void)0)
#define TRACE3(s, a, b, c) ((void)0)
#define DEBUG_NEW new
#define UNUSED(x) ((void)(x))
#define UNUSED_ALWAYS(x) ((void)(x))

// MFC's GetSafe... members (GetSafeHwnd, GetSafeHdc, GetSafeHandle,
// GetSafeHmenu) may be called through a null pointer. The compiler assumes
// that `this` is never null and drops a plain test once the member is inlined
// (a whole library compiled as one unit inlines across files), so the test
// goes through a value it cannot see through.
inline bool AfxIsNullObject(const void* p) noexcept {
    asm("" : "+r"(p));
    return p == nullptr;
}
