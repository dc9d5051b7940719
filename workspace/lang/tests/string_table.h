// The string tables of the program and of its English library, read as
// resources of a module loaded as data.
#ifndef ZOR_LANG_TESTS_STRING_TABLE_H
#define ZOR_LANG_TESTS_STRING_TABLE_H

#include <windows.h>

#include <string>

inline constexpr WORD kEnglishLang = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
inline constexpr WORD kSpanishLang = MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN);

// The string's text in one language, in code page 1252; "" when the module
// has no such string.
inline std::string StringIn(HMODULE h, UINT id, WORD lang) {
    HRSRC res = h != nullptr ? ::FindResourceExA(h, RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), lang) : nullptr;
    if (res == nullptr) return std::string();
    const WCHAR* p = static_cast<const WCHAR*>(::LockResource(::LoadResource(h, res)));
    for (UINT i = 0; i < id % 16; i++) p += *p + 1;
    if (*p == 0) return std::string();
    std::wstring w(p + 1, *p);
    char buf[2048] = "";
    int n = ::WideCharToMultiByte(1252, 0, w.c_str(), static_cast<int>(w.size()), buf, sizeof buf, nullptr, nullptr);
    return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

#endif
