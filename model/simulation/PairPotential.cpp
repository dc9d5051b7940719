/*
 * Starts a pair potential with both element positions at 0, meaning none, and archives its three
 * numbers in one order for both directions.
 */
#include "PairPotential.h"

IMPLEMENT_SERIAL(CSpecPot, CObject, 1)

CSpecPot::CSpecPot() : m_nFirst(0), m_nSecond(0), m_nType(0) {}

CSpecPot::CSpecPot(const CSpecPot& src)
    : CObject(), m_nFirst(src.m_nFirst), m_nSecond(src.m_nSecond), m_nType(src.m_nType) {}

CSpecPot::~CSpecPot() = default;

void CSpecPot::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nFirst << m_nSecond << m_nType;
    else
        ar >> m_nFirst >> m_nSecond >> m_nType;
}
