// Choosing among a row's option texts from the keyboard and by double
// click, without a window: the option that follows the one shown, and the
// next option whose first letter is the one typed.
#pragma once

#include "afx.h"
#include "afxcoll.h"

// The 0-based index of the option equal to the text, or -1.
int KivPFindOption(const CStringList& options, const CString& strText);

// The option after the one equal to the text (after the last comes the
// first); -1 with fewer than two options or when the text is no option.
int KivPNextOption(const CStringList& options, const CString& strText);

// The first option, searching from the one after the text's option (from the
// first when the text is no option) round to the text's own, whose first
// character is ch ignoring case; -1 when none starts with it or there are
// fewer than two options.
int KivPFindOptionByFirstChar(const CStringList& options, const CString& strText, TCHAR ch);

// The option at a 0-based index (empty out of range).
CString KivPGetOption(const CStringList& options, int nIndex);
