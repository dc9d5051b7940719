/*
 * Holds one target layer: its name, state, extent, lattice and a list of heap-allocated cell sites
 * that it owns. Two constructors start from defaults or from a given lattice, and both pass
 * through InitCommon for the rest; the copy constructor clones every cell, so no two layers share
 * one. The destructor and DeleteCells release the cells.
 */
#include "Layer.h"

#include "Cell.h"
#include "ModelServices.h"
#include "SerializeHelpers.h"

IMPLEMENT_SERIAL(CLayer, CObject, 1)

void CLayer::InitCommon() {
    m_strName = ZorLoadString(IDS_SILICON);
    m_nState = 0;
    m_dXMin = 0.0;
    m_dXMax = 1e10;
    m_bEDTCreate = false;
    m_strEDTFile.Empty();
}

// The default lattice, 5.431 with right angles, matches the silicon name that InitCommon loads.
CLayer::CLayer(int nCells)
    : m_dAlpha(90.0), m_dBeta(90.0), m_dGamma(90.0), m_dA(5.431), m_dB(5.431), m_dC(5.431) {
    InitCommon();
    for (int i = 0; i < nCells; ++i) m_Cells.AddTail(new CCell);
}

CLayer::CLayer(double a, double b, double c, double alpha, double beta, double gamma)
    : m_dAlpha(alpha), m_dBeta(beta), m_dGamma(gamma), m_dA(a), m_dB(b), m_dC(c) {
    InitCommon();
}

// Members are copied by hand, so a new field must be added here as well as in Serialize.
CLayer::CLayer(const CLayer& src)
    : CObject(), m_strName(src.m_strName), m_nState(src.m_nState), m_dXMin(src.m_dXMin), m_dXMax(src.m_dXMax),
      m_dAlpha(src.m_dAlpha), m_dBeta(src.m_dBeta), m_dGamma(src.m_dGamma), m_dA(src.m_dA), m_dB(src.m_dB),
      m_dC(src.m_dC), m_bEDTCreate(src.m_bEDTCreate), m_strEDTFile(src.m_strEDTFile) {
    for (POSITION pos = src.m_Cells.GetHeadPosition(); pos != nullptr;)
        m_Cells.AddTail(new CCell(*static_cast<const CCell*>(src.m_Cells.GetNext(pos))));
}

CLayer::~CLayer() { DeleteCells(); }

void CLayer::DeleteCells() { ZorDeleteAll<CCell>(m_Cells); }

// Cells come first, then the fields in one fixed order; both branches must list them identically,
// or old and new archives are misread.
void CLayer::Serialize(CArchive& ar) {
    ZOR_SERIALIZE_OBLIST(ar, m_Cells, CCell);
    if (ar.IsStoring()) {
        ar << m_nState << m_dXMin << m_dXMax << m_bEDTCreate << m_strEDTFile << m_dAlpha << m_dBeta << m_dGamma
           << m_dA << m_dB << m_dC << m_strName;
    } else {
        ar >> m_nState >> m_dXMin >> m_dXMax >> m_bEDTCreate >> m_strEDTFile >> m_dAlpha >> m_dBeta >> m_dGamma >>
            m_dA >> m_dB >> m_dC >> m_strName;
    }
}
