// One target layer (also the record of a catalogue material) with its unit
// cell sites.
#pragma once

#include "afx.h"
#include "afxcoll.h"

class CCell;

class CLayer : public CObject {
    DECLARE_SERIAL(CLayer)
public:
    explicit CLayer(int nCells = 0);
    CLayer(double a, double b, double c, double alpha, double beta, double gamma);
    // A deep copy, cells included.
    CLayer(const CLayer& src);
    ~CLayer() override;
    void Serialize(CArchive& ar) override;

    void DeleteCells();

    CString m_strName;
    int m_nState;  // 0 crystalline, 1 polycrystalline, 2 amorphous
    double m_dXMin;
    double m_dXMax;
    double m_dAlpha, m_dBeta, m_dGamma;
    double m_dA, m_dB, m_dC;
    bool m_bEDTCreate;
    CString m_strEDTFile;
    CObList m_Cells;  // of owned CCell

private:
    void InitCommon();
};
