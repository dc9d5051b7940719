// Texts copied into the fixed character fields of the SSH library's
// connection records.
#pragma once

#include <cstddef>
#include <cstring>

#include "afx.h"

// Copies `text` into `field`, cut to fit and always terminated.
template <size_t N>
void CopyField(char (&field)[N], const CString& text) {
    size_t n = static_cast<size_t>(text.GetLength());
    if (n > N - 1) n = N - 1;
    std::memcpy(field, static_cast<LPCTSTR>(text), n);
    field[n] = '\0';
}
