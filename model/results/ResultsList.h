// The result files of a simulation's runs, in the order they first arrived.
// Every change is announced to the main frame.
#pragma once

#include "afx.h"
#include "afxcoll.h"

class CSimResult;
class CSimulation;

class CResultsList : public CObject {
    DECLARE_SERIAL(CResultsList)
public:
    explicit CResultsList(CSimulation* pOwner = nullptr);
    ~CResultsList() override;
    void Serialize(CArchive& ar) override;

    CSimResult* FindResult(LPCTSTR lpszName) const;
    bool AddResult(LPCTSTR lpszName);
    bool RemoveResult(CSimResult* pResult, bool bDeleteFile);
    void RemoveMissing();
    void RemoveAll();

    // A result name is a plain file name: no folder separators, no drive,
    // not "." or "..". Others are never listed and never deleted.
    static bool IsSafeName(LPCTSTR lpszName);

    CObList m_Results;  // of owned CSimResult
    CSimulation* m_pOwner;
    CString m_strFolder;  // ends in a separator; empty until a run prepares it
};
