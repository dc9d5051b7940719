/*
 * Stores one result's file name in the archive; the folder is kept by the list that owns it.
 */
#include "SimResult.h"

IMPLEMENT_SERIAL(CSimResult, CObject, 1)

CSimResult::CSimResult() = default;

CSimResult::CSimResult(LPCTSTR lpszFileName) : m_strFileName(lpszFileName) {}

CSimResult::~CSimResult() = default;

void CSimResult::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_strFileName;
    else
        ar >> m_strFileName;
}
