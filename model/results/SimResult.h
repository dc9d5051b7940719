// One result file that a run brought into the simulation's results folder.
#pragma once

#include "afx.h"

class CSimResult : public CObject {
    DECLARE_SERIAL(CSimResult)
public:
    CSimResult();
    explicit CSimResult(LPCTSTR lpszFileName);
    ~CSimResult() override;
    void Serialize(CArchive& ar) override;

    CString m_strFileName;  // without folder
};
