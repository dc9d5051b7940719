// One element of a simulation (an ion or a target atom), also an entry of
// the element table. The first isotope's mass is the element's mass.
#pragma once

#include "afx.h"
#include "afxcoll.h"

class CIsotop;

class CElem : public CObject {
    DECLARE_SERIAL(CElem)
public:
    CElem();
    CElem(int nZ, LPCTSTR lpszSymbol);
    // Copies symbol, Z, Debye temperature and the first isotope only.
    CElem(const CElem& src);
    ~CElem() override;
    void Serialize(CArchive& ar) override;

    void DeleteIsotopes();
    // The mass of the first isotope, 0 when there is none.
    double GetMass() const;

    CString m_strSymbol;
    int m_nZ;
    double m_dDebyeTemp;
    CObArray m_Isotopes;  // of owned CIsotop
};
