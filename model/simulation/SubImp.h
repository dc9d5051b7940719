// One sub-implant: a block of ions shot with one set of conditions.
#pragma once

#include <vector>

#include "afx.h"

class CSubImp : public CObject {
    DECLARE_SERIAL(CSubImp)
public:
    explicit CSubImp(int nProjectiles = 0, int nRS0 = 0, int nDoseDist = 0);
    CSubImp(const CSubImp& src);
    ~CSubImp() override;
    void Serialize(CArchive& ar) override;

    std::vector<int> m_Projectiles;      // element positions
    std::vector<double> m_DoseDist;
    std::vector<double> m_RS0;
    double m_dEnergy;
    bool m_bMiller;
    double m_dDirX, m_dDirY, m_dDirZ;
    double m_dTha;
    double m_dPhi;
    double m_dDivergence;
    int m_nImplants;
    double m_dDose;
    double m_dTemperature;
    int m_nRareEvent;
    bool m_bDoseSplitting;
    double m_dDoseDistResult;
};
