// One isotope of an element: a name and a mass in atomic mass units.
#pragma once

#include "afx.h"

class CIsotop : public CObject {
    DECLARE_SERIAL(CIsotop)
public:
    CIsotop();
    CIsotop(LPCTSTR lpszName, float fMass);
    CIsotop(const CIsotop& src);
    ~CIsotop() override;
    void Serialize(CArchive& ar) override;

    CString m_strName;
    float m_fMass;
};
