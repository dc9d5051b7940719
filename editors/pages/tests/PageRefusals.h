// The texts with which the pages refuse a value, as the tests expect them.
#pragma once

#include <string>

#include "SimProp.h"

inline constexpr char kPositiveText[] = "El parámetro ha de ser positivo";

// A value below zero (or at zero) is refused naming its row.
inline std::string PositiveRefusal(const CKivPProp* pRow) {
    const CSimProp* p = static_cast<const CSimProp*>(pRow);
    return std::string(p != nullptr ? static_cast<LPCTSTR>(p->GetPathName()) : "") + ": " + kPositiveText;
}
