// One atom site of a layer's unit cell: up to two species (element
// positions, 1-based, 0 for none) sharing the site by a ratio.
#pragma once

#include "afx.h"

class CCell : public CObject {
    DECLARE_SERIAL(CCell)
public:
    CCell();
    CCell(double x, double y, double z, double dRatio, LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nType);
    CCell(const CCell& src);
    ~CCell() override;
    void Serialize(CArchive& ar) override;

    int m_nFirst;
    int m_nSecond;
    // Symbols, for catalogue materials only; not archived. No element:
    // kZorNoElementSymbol, in every language.
    CString m_strFirst;
    CString m_strSecond;
    double m_dRatio;
    int m_nType;          // centring type, 0-based
    double m_dX, m_dY, m_dZ;
    double m_dEd1;
    double m_dEd2;
};
