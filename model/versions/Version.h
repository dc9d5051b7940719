// Engine versions: the builds of the engine a user keeps, stored in
// "versions.dat" in the data folder.
#pragma once

#include "afx.h"
#include "afxcoll.h"

class CVersion : public CObject {
    DECLARE_SERIAL(CVersion)
public:
    CVersion();
    CVersion(const CVersion& src);
    CVersion& operator=(const CVersion& src);
    ~CVersion() override;
    void Serialize(CArchive& ar) override;

    // All five strings equal, ignoring letter case.
    static bool Equals(const CVersion& a, const CVersion& b);

    CString m_strName;
    CString m_strDescription;
    CString m_strNumber;
    CString m_strArchitecture;
    CString m_strExecutable;
};

class CVersionList {
public:
    CVersionList();
    virtual ~CVersionList();

    bool Contains(const CVersion* pVersion) const;
    // Takes the object when it returns true; otherwise the caller keeps it.
    bool Add(CVersion* pVersion, bool bForce);
    void Remove(CVersion* pVersion);
    void RemoveAll();

    bool LoadVersions();
    bool SaveVersions();
    // The same on a named file (what the two above use with the data folder's
    // "versions.dat").
    bool LoadVersions(LPCTSTR lpszPath);
    bool SaveVersions(LPCTSTR lpszPath);

    static CString GetVersionsPath();

    CObList m_Versions;  // of owned CVersion
};
