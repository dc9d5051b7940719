/*
 * Keeps an element's symbol, Z, Debye temperature and isotopes, and stores or loads them through
 * an archive. The element owns its isotope objects: loading creates them, copying clones the first
 * so that two elements never share one, and the destructor frees them.
 */
#include "Elem.h"

#include "Isotop.h"
#include "SerializeHelpers.h"

IMPLEMENT_SERIAL(CElem, CObject, 1)

CElem::CElem() : m_nZ(0), m_dDebyeTemp(519.0) {}

CElem::CElem(int nZ, LPCTSTR lpszSymbol) : m_strSymbol(lpszSymbol), m_nZ(nZ), m_dDebyeTemp(519.0) {}

CElem::CElem(const CElem& src)
    : CObject(), m_strSymbol(src.m_strSymbol), m_nZ(src.m_nZ), m_dDebyeTemp(src.m_dDebyeTemp) {
    if (src.m_Isotopes.GetSize() > 0)
        m_Isotopes.Add(new CIsotop(*static_cast<const CIsotop*>(src.m_Isotopes.GetAt(0))));
}

CElem::~CElem() { DeleteIsotopes(); }

void CElem::DeleteIsotopes() {
    for (INT_PTR i = 0; i < m_Isotopes.GetSize(); ++i) delete m_Isotopes.GetAt(i);
    m_Isotopes.RemoveAll();
}

double CElem::GetMass() const {
    if (m_Isotopes.GetSize() == 0) return 0.0;
    return static_cast<const CIsotop*>(m_Isotopes.GetAt(0))->m_fMass;
}

void CElem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The loading branch reads in exactly this order, count first, so a change to one branch
        // needs the same change in the other.
        ar.WriteCount(static_cast<DWORD_PTR>(m_Isotopes.GetSize()));
        for (INT_PTR i = 0; i < m_Isotopes.GetSize(); ++i) ar.WriteObject(m_Isotopes.GetAt(i));
        ar << m_strSymbol << m_nZ << m_dDebyeTemp;
    } else {
        DWORD_PTR n = ar.ReadCount();
        for (DWORD_PTR i = 0; i < n; ++i) m_Isotopes.Add(ZOR_READ_OWNED(ar, CIsotop));
        ar >> m_strSymbol >> m_nZ >> m_dDebyeTemp;
    }
}
