// The program's lookup of a text, for tests that set it as the string
// hook: the chosen language's module first, then the program's Spanish.
#ifndef ZOR_LANG_TESTS_LANGUAGE_HOOK_H
#define ZOR_LANG_TESTS_LANGUAGE_HOOK_H

#include <string>

#include "afx.h"
#include "string_table.h"

// The modules the lookup reads, and which language is chosen.
inline HMODULE g_hProgram = nullptr;
inline HMODULE g_hEnglish = nullptr;
inline bool g_bEnglish = false;

inline CString LanguageHook(UINT nID) {
    std::string text = g_bEnglish ? StringIn(g_hEnglish, nID, kEnglishLang) : std::string();
    if (text.empty()) text = StringIn(g_hProgram, nID, kSpanishLang);
    return CString(text.c_str());
}

#endif
