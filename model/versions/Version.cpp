/*
 * Keeps a list of engine versions and moves it to and from an MFC archive. The list owns its
 * objects: Add takes them over, Remove and the destructor delete them. Loading and saving go
 * through the same list macro, which relies on CVersion::Serialize for each entry, and failures
 * while loading are reported to the user and returned as false.
 */
#include "Version.h"

#include "ModelServices.h"
#include "SafeSave.h"
#include "SerializeHelpers.h"

IMPLEMENT_SERIAL(CVersion, CObject, 1)

CVersion::CVersion() = default;

CVersion::CVersion(const CVersion& src) : CObject() { *this = src; }

CVersion& CVersion::operator=(const CVersion& src) {
    m_strName = src.m_strName;
    m_strDescription = src.m_strDescription;
    m_strNumber = src.m_strNumber;
    m_strArchitecture = src.m_strArchitecture;
    m_strExecutable = src.m_strExecutable;
    return *this;
}

CVersion::~CVersion() = default;

// The order of the strings is the file format. Nothing in the file names the fields, so both
// branches must change together, and a new order would put old files' text into the wrong fields.
void CVersion::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_strName << m_strDescription << m_strNumber << m_strArchitecture << m_strExecutable;
    else
        ar >> m_strName >> m_strDescription >> m_strNumber >> m_strArchitecture >> m_strExecutable;
}

bool CVersion::Equals(const CVersion& a, const CVersion& b) {
    return a.m_strName.CompareNoCase(b.m_strName) == 0 && a.m_strDescription.CompareNoCase(b.m_strDescription) == 0 &&
           a.m_strNumber.CompareNoCase(b.m_strNumber) == 0 &&
           a.m_strArchitecture.CompareNoCase(b.m_strArchitecture) == 0 &&
           a.m_strExecutable.CompareNoCase(b.m_strExecutable) == 0;
}

CVersionList::CVersionList() : m_Versions(10) {}

CVersionList::~CVersionList() { RemoveAll(); }

void CVersionList::RemoveAll() { ZorDeleteAll<CVersion>(m_Versions); }

// Compares by content through Equals, so a separate object with the same five strings counts as
// contained.
bool CVersionList::Contains(const CVersion* pVersion) const {
    if (pVersion == nullptr) return false;
    for (POSITION pos = m_Versions.GetHeadPosition(); pos != nullptr;)
        if (CVersion::Equals(*static_cast<const CVersion*>(m_Versions.GetNext(pos)), *pVersion)) return true;
    return false;
}

// Null is refused silently, a duplicate with a message. In both cases nothing is stored and
// ownership does not move.
bool CVersionList::Add(CVersion* pVersion, bool bForce) {
    if (pVersion == nullptr) return false;
    if (!bForce && Contains(pVersion)) {
        ZorMessageBox(ZorLoadString(IDS_VERSION_TWICE), ZOR_MB_ICONEXCLAMATION);
        return false;
    }
    m_Versions.AddTail(pVersion);
    return true;
}

// Searches by address, not by content, so one of two equal versions can be removed without
// touching the other.
void CVersionList::Remove(CVersion* pVersion) {
    POSITION pos = m_Versions.Find(pVersion);
    if (pos == nullptr) return;
    m_Versions.RemoveAt(pos);
    delete pVersion;
}

CString CVersionList::GetVersionsPath() { return ZorDataPath("versions.dat"); }

bool CVersionList::LoadVersions() { return LoadVersions(GetVersionsPath()); }

bool CVersionList::SaveVersions() { return SaveVersions(GetVersionsPath()); }

bool CVersionList::LoadVersions(LPCTSTR lpszPath) {
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ZorReportException(lpszPath, &fe);
        return false;
    }
    try {
        CArchive ar(&file, CArchive::load, 4096);
        ar.SetBackReferencesAllowed(FALSE);
        // Versions read before an error stay listed.
        ZOR_SERIALIZE_OBLIST(ar, m_Versions, CVersion);
        // The archive is closed while its file is still open, then the file itself.
        ar.Close();
        file.Close();
    } catch (CException* e) {
        ZorReportException(lpszPath, e);
        e->Delete();
        // Abort closes the file without throwing, so a second error cannot escape the handler.
        file.Abort();
        return false;
    }
    return true;
}

bool CVersionList::SaveVersions(LPCTSTR lpszPath) {
    return ZorSafeSave(lpszPath, [this](CArchive& ar) { ZOR_SERIALIZE_OBLIST(ar, m_Versions, CVersion); });
}
