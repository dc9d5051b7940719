/*
 * Stores a hot spot in an archive as four rectangle edges and then the id as a DWORD, read back in
 * that order.
 */
#include "KivPHotSpot.h"

#include "afxarch.h"

IMPLEMENT_SERIAL(CKivPHotSpot, CObject, 1)

void CKivPHotSpot::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom << static_cast<DWORD>(m_nID);
    } else {
        DWORD nID = 0;
        ar >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom >> nID;
        m_nID = nID;
    }
}
