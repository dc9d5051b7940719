/*
 * Keeps the settings of one sub-implant: three value lists, whose starting lengths the constructor
 * takes, and scalars with fixed defaults. Copies are independent because the lists are held by
 * value, and CSimulation owns the objects through its m_SubImps list.
 */
#include "SubImp.h"

#include "SerializeHelpers.h"

IMPLEMENT_SERIAL(CSubImp, CObject, 1)

CSubImp::CSubImp(int nProjectiles, int nRS0, int nDoseDist)
    : m_dEnergy(2000.0), m_bMiller(false), m_dDirX(1.0), m_dDirY(0.0), m_dDirZ(0.0), m_dTha(0.0), m_dPhi(0.0),
      m_dDivergence(0.0), m_nImplants(200), m_dDose(1e15), m_dTemperature(300.0), m_nRareEvent(0),
      m_bDoseSplitting(false), m_dDoseDistResult(1e15) {
    // Negative counts become 0, since a cast of -1 to size_t would ask for an enormous list.
    // CSubImp(1, 1, 0), as CSimulation makes it, gives one projectile of 0, one RS0 of 1.85 and no
    // dose-distribution place.
    m_Projectiles.assign(static_cast<size_t>(nProjectiles > 0 ? nProjectiles : 0), 0);
    m_RS0.assign(static_cast<size_t>(nRS0 > 0 ? nRS0 : 0), 1.85);
    m_DoseDist.assign(static_cast<size_t>(nDoseDist > 0 ? nDoseDist : 0), 0.0);
}

CSubImp::CSubImp(const CSubImp& src)
    : CObject(), m_Projectiles(src.m_Projectiles), m_DoseDist(src.m_DoseDist), m_RS0(src.m_RS0),
      m_dEnergy(src.m_dEnergy), m_bMiller(src.m_bMiller), m_dDirX(src.m_dDirX), m_dDirY(src.m_dDirY),
      m_dDirZ(src.m_dDirZ), m_dTha(src.m_dTha), m_dPhi(src.m_dPhi), m_dDivergence(src.m_dDivergence),
      m_nImplants(src.m_nImplants), m_dDose(src.m_dDose), m_dTemperature(src.m_dTemperature),
      m_nRareEvent(src.m_nRareEvent), m_bDoseSplitting(src.m_bDoseSplitting),
      m_dDoseDistResult(src.m_dDoseDistResult) {}

CSubImp::~CSubImp() = default;

void CSubImp::Serialize(CArchive& ar) {
    // Loading appends to the lists, so they must be empty beforehand or the old values stay in
    // front.
    ZorSerializeValues(ar, m_Projectiles);
    ZorSerializeValues(ar, m_DoseDist);
    ZorSerializeValues(ar, m_RS0);
    if (ar.IsStoring()) {
        ar << m_nRareEvent << m_nImplants << m_bMiller << m_bDoseSplitting << m_dDirX << m_dDirY << m_dDirZ << m_dTha
           << m_dPhi << m_dDivergence << m_dDose << m_dTemperature << m_dEnergy << m_dDoseDistResult;
    } else {
        ar >> m_nRareEvent >> m_nImplants >> m_bMiller >> m_bDoseSplitting >> m_dDirX >> m_dDirY >> m_dDirZ >>
            m_dTha >> m_dPhi >> m_dDivergence >> m_dDose >> m_dTemperature >> m_dEnergy >> m_dDoseDistResult;
    }
}
