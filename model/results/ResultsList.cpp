/*
 * Keeps the list of result files a simulation has, owning each entry and checking names before
 * they are listed or deleted. The supervisor thread of a local run passes names to AddResult,
 * which either appends an entry or reports that a listed one changed. Files are located by joining
 * m_strFolder and the entry's name, so the folder must be set before RemoveMissing or a file
 * deletion.
 */
#include "ResultsList.h"

#include "ModelServices.h"
#include "SerializeHelpers.h"
#include "SimMessages.h"
#include "SimResult.h"

IMPLEMENT_SERIAL(CResultsList, CObject, 1)

CResultsList::CResultsList(CSimulation* pOwner) : m_Results(10), m_pOwner(pOwner) {}

CResultsList::~CResultsList() { RemoveAll(); }

bool CResultsList::IsSafeName(LPCTSTR lpszName) {
    if (lpszName == nullptr || *lpszName == '\0') return false;
    CString name(lpszName);
    if (name.FindOneOf("\\/:") >= 0) return false;
    // Two dots are refused anywhere, so "a..b" fails as well as "..", while "a.b" passes.
    return name.Find("..") < 0 && name != ".";
}

CSimResult* CResultsList::FindResult(LPCTSTR lpszName) const {
    for (POSITION pos = m_Results.GetHeadPosition(); pos != nullptr;) {
        CSimResult* p = static_cast<CSimResult*>(m_Results.GetNext(pos));
        // Case is ignored: "Out.dat" finds an entry listed as "out.dat".
        if (p->m_strFileName.CompareNoCase(lpszName) == 0) return p;
    }
    return nullptr;
}

bool CResultsList::AddResult(LPCTSTR lpszName) {
    if (!IsSafeName(lpszName)) return false;
    // The engine's own files (its lock, its partial histograms) are hidden
    // ones: collected with the rest, but no result the user opens or plots.
    if (lpszName[0] == '.') return false;
    // False here means no new entry, not an error: the file is known and its content is announced
    // as changed.
    if (CSimResult* p = FindResult(lpszName)) {
        ZorSendToMainFrame(WM_SIM_RESULTCHANGED, reinterpret_cast<WPARAM>(m_pOwner), reinterpret_cast<LPARAM>(p));
        return false;
    }
    m_Results.AddTail(new CSimResult(lpszName));
    ZorSendToMainFrame(WM_SIM_RESULTS, reinterpret_cast<WPARAM>(m_pOwner), 0);
    return true;
}

bool CResultsList::RemoveResult(CSimResult* pResult, bool bDeleteFile) {
    POSITION pos = pResult != nullptr ? m_Results.Find(pResult) : nullptr;
    if (pos == nullptr) return false;
    m_Results.RemoveAt(pos);
    // Sent before the delete below, while pResult still points to a live object.
    ZorSendToMainFrame(WM_SIM_RESULTREMOVED, reinterpret_cast<WPARAM>(m_pOwner), reinterpret_cast<LPARAM>(pResult));
    if (bDeleteFile && IsSafeName(pResult->m_strFileName)) {
        // A file that can't be removed doesn't bring the entry back: it is already off the list,
        // and the result is still true.
        try {
            CFile::Remove(m_strFolder + pResult->m_strFileName);
        } catch (CException* e) {
            e->Delete();
        }
    }
    delete pResult;
    return true;
}

void CResultsList::RemoveMissing() {
    for (POSITION pos = m_Results.GetHeadPosition(); pos != nullptr;) {
        POSITION at = pos;
        CSimResult* p = static_cast<CSimResult*>(m_Results.GetNext(pos));
        CFileStatus status;
        if (!CFile::GetStatus(m_strFolder + p->m_strFileName, status)) {
            m_Results.RemoveAt(at);
            delete p;
        }
    }
}

void CResultsList::RemoveAll() { ZorDeleteAll<CSimResult>(m_Results); }

void CResultsList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ZOR_SERIALIZE_OBLIST(ar, m_Results, CSimResult);
        ar << m_strFolder;
        return;
    }
    // Read into a list of its own, so that names are checked before they reach m_Results and a
    // failed read can free what it had loaded.
    CObList loaded;
    try {
        ZOR_SERIALIZE_OBLIST(ar, loaded, CSimResult);
        ar >> m_strFolder;
    } catch (...) {
        ZorDeleteAll<CSimResult>(loaded);
        throw;
    }
    // A stored name that could reach outside the folder is dropped: it must
    // never be opened or deleted.
    while (!loaded.IsEmpty()) {
        CSimResult* p = static_cast<CSimResult*>(loaded.RemoveHead());
        if (IsSafeName(p->m_strFileName))
            m_Results.AddTail(p);
        else
            delete p;
    }
    // Needs the folder read above; entries whose file has since gone are dropped.
    RemoveMissing();
}
