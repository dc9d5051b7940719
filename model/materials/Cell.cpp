/*
 * Holds one atom site and archives its numbers; the symbols are reset on loading.
 */
#include "Cell.h"

#include "ModelServices.h"

// The schema number belongs to the field list in Serialize; a changed list needs a new number to
// tell old archives apart.
IMPLEMENT_SERIAL(CCell, CObject, 1)

CCell::CCell()
    : m_nFirst(0), m_nSecond(0), m_strFirst(kZorNoElementSymbol), m_strSecond(kZorNoElementSymbol),
      m_dRatio(1.0), m_nType(0), m_dX(0.0), m_dY(0.0), m_dZ(0.0), m_dEd1(15.0), m_dEd2(15.0) {}

CCell::CCell(double x, double y, double z, double dRatio, LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nType)
    : m_nFirst(0), m_nSecond(0), m_strFirst(lpszFirst), m_strSecond(lpszSecond), m_dRatio(dRatio),
      m_nType(nType), m_dX(x), m_dY(y), m_dZ(z), m_dEd1(15.0), m_dEd2(15.0) {
    // An empty symbol becomes the placeholder, so a cell built here never carries an empty one.
    if (m_strFirst.IsEmpty()) m_strFirst = kZorNoElementSymbol;
    if (m_strSecond.IsEmpty()) m_strSecond = kZorNoElementSymbol;
}

// CObject cannot be copied, so the base is default-constructed and each field is copied by hand.
CCell::CCell(const CCell& src)
    : CObject(), m_nFirst(src.m_nFirst), m_nSecond(src.m_nSecond), m_strFirst(src.m_strFirst),
      m_strSecond(src.m_strSecond), m_dRatio(src.m_dRatio), m_nType(src.m_nType), m_dX(src.m_dX), m_dY(src.m_dY),
      m_dZ(src.m_dZ), m_dEd1(src.m_dEd1), m_dEd2(src.m_dEd2) {}

CCell::~CCell() = default;

void CCell::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nFirst << m_nSecond << m_dRatio << m_nType << m_dX << m_dY << m_dZ << m_dEd1 << m_dEd2;
    } else {
        // Must read the same fields in the same order as the storing branch, since the archive
        // holds no field names.
        ar >> m_nFirst >> m_nSecond >> m_dRatio >> m_nType >> m_dX >> m_dY >> m_dZ >> m_dEd1 >> m_dEd2;
        m_strFirst = kZorNoElementSymbol;
        m_strSecond = kZorNoElementSymbol;
    }
}
