// A specific interatomic potential for a pair of elements.
#pragma once

#include "afx.h"

class CSpecPot : public CObject {
    DECLARE_SERIAL(CSpecPot)
public:
    CSpecPot();
    CSpecPot(const CSpecPot& src);
    ~CSpecPot() override;
    void Serialize(CArchive& ar) override;

    int m_nFirst;   // element positions, 1-based, 0 for none
    int m_nSecond;
    int m_nType;    // screening type
};
