/*
 * Stores an isotope's mass and name through MFC serialization, mass first, so loading in Serialize
 * must follow the same order as storing.
 */
#include "Isotop.h"

IMPLEMENT_SERIAL(CIsotop, CObject, 1)

CIsotop::CIsotop() : m_fMass(0.0f) {}

CIsotop::CIsotop(LPCTSTR lpszName, float fMass) : m_strName(lpszName), m_fMass(fMass) {}

CIsotop::CIsotop(const CIsotop& src) : CObject(), m_strName(src.m_strName), m_fMass(src.m_fMass) {}

CIsotop::~CIsotop() = default;

void CIsotop::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_fMass << m_strName;
    else
        ar >> m_fMass >> m_strName;
}
