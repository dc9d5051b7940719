// The text forms of property values: how each VARIANT type a row holds is
// shown, and how edited text is read back into it. A value is only ever
// replaced by a value the text really holds: text that is no number of the
// row's type (or is out of its range, or is no finite number) is refused
// and the old value stays.
#pragma once

#include "afx.h"
#include "afxcoll.h"

#include "KivPVariant.h"

// Shown for a value of a type the rows cannot show.
extern const char kivPropErrorText[];

// Whether rows show and edit values of this type (the integer types, the
// two floating types, text and switches).
BOOL KivPIsPropValueType(VARTYPE vt);

// The text of a value: "%c" of a byte (nothing for 0), the integer and
// floating formats of the library, the text itself, or the list's texts
// for a switch. Other types give kivPropErrorText and FALSE.
BOOL KivPFormatPropValue(const VARIANT& var, LPCTSTR lpszTrue, LPCTSTR lpszFalse, CString& strText);

// Reads text into the value, keeping its type: a byte takes the first
// character; integers take a decimal number (leading blanks and a sign
// allowed, reading stops at the first character that is no digit) within
// the type's range; floating values take what "%f" / "%lf" read, when it is
// finite; text is taken as it stands; a switch is true exactly when the text
// is lpszTrue. FALSE, with the value unchanged, when the text holds no such
// value or the type is not one of the rows' types.
BOOL KivPScanPropValue(VARIANT& var, const CString& strText, LPCTSTR lpszTrue);

// The pieces of a composite row's text, cut at each delimiter and trimmed of
// blanks at both ends ("4,5" -> "4", "5"; "" -> one empty piece).
void KivPSplitCompositeText(const CString& strText, TCHAR chDelimiter, CStringArray& pieces);
