// One graph of a simulation: axis and colour settings and its curves.
#pragma once

#include "afx.h"
#include "afxcoll.h"

class CSimpleGraph;

class CGraph : public CObject {
    DECLARE_SERIAL(CGraph)
public:
    CGraph();
    ~CGraph() override;
    void Serialize(CArchive& ar) override;

    // A new curve of the file, edited in the curve columns dialog: appended
    // and answered on OK, deleted (null) on cancel.
    CSimpleGraph* AddCurve(LPCTSTR lpszPath);
    bool UsesFile(LPCTSTR lpszPath) const;
    bool RemoveCurve(CSimpleGraph* pCurve);
    void RemoveMissingCurves();
    void DeleteAllCurves();

    CString m_strName;
    int m_nSettingA;
    int m_nSettingB;
    bool m_bFlag1, m_bFlag2, m_bFlag3, m_bFlag4;
    COLORREF m_cr1, m_cr2, m_cr3, m_cr4, m_cr5;
    double m_dXMin, m_dXMax, m_dYMin, m_dYMax;
    bool m_bFlag5;
    // A graph just made takes its axes from its data when it is first shown
    // (not stored: a stored graph keeps the axes it was given).
    bool m_bFitRange = false;
    CString m_strXTitle;
    CString m_strYTitle;
    CString m_strXFormat;
    CString m_strYFormat;
    CObList m_Curves;  // of owned CSimpleGraph
};
