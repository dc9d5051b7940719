/*
 * Holds a graph's axis and display settings together with the curves it owns. A curve enters
 * through AddCurve, tied to a data file, and leaves through RemoveCurve, through
 * RemoveMissingCurves or with the graph. Archives carry the curves before the settings, and
 * loading ends by dropping curves whose files are gone.
 */
#include "Graph.h"

#include "ModelServices.h"
#include "SerializeHelpers.h"
#include "SimpleGraph.h"

IMPLEMENT_SERIAL(CGraph, CObject, 1)

namespace {
enum : UINT { IDS_AXIS_X = 418, IDS_AXIS_Y = 419 };

// The fallback keeps an axis from going untitled when the string resource is missing or empty.
CString AxisTitle(UINT id, LPCTSTR fallback) {
    CString s = ZorLoadString(id);
    return s.IsEmpty() ? CString(fallback) : s;
}
}  // namespace

CGraph::CGraph()
    : m_nSettingA(1), m_nSettingB(0), m_bFlag1(true), m_bFlag2(true), m_bFlag3(false), m_bFlag4(false),
      m_cr1(0xFAE6E6), m_cr2(0xE0FFFF), m_cr3(0x000000), m_cr4(0xC0C0C0), m_cr5(0x000000), m_dXMin(0), m_dXMax(100),
      m_dYMin(0), m_dYMax(100), m_bFlag5(false), m_strXTitle(AxisTitle(IDS_AXIS_X, "Eje X")),
      m_strYTitle(AxisTitle(IDS_AXIS_Y, "Eje Y")), m_strXFormat("%g"), m_strYFormat("%g"), m_Curves(10) {}

CGraph::~CGraph() { DeleteAllCurves(); }

void CGraph::DeleteAllCurves() { ZorDeleteAll<CSimpleGraph>(m_Curves); }

// The path is set before Edit runs, and the curve joins the list only when Edit answers true.
// Otherwise it is deleted and null returned; a returned curve stays the graph's.
CSimpleGraph* CGraph::AddCurve(LPCTSTR lpszPath) {
    auto* pCurve = new CSimpleGraph;
    pCurve->SetFilePath(lpszPath);
    if (!pCurve->Edit(false)) {
        delete pCurve;
        return nullptr;
    }
    m_Curves.AddTail(pCurve);
    return pCurve;
}

// Paths are compared as text with letter case ignored, so a relative and a full path to one file
// count as different.
bool CGraph::UsesFile(LPCTSTR lpszPath) const {
    for (POSITION pos = m_Curves.GetHeadPosition(); pos != nullptr;)
        if (static_cast<const CSimpleGraph*>(m_Curves.GetNext(pos))->m_strFilePath.CompareNoCase(lpszPath) == 0)
            return true;
    return false;
}

bool CGraph::RemoveCurve(CSimpleGraph* pCurve) {
    // Looking the pointer up first means a null or foreign curve is refused and not deleted. After
    // true, the caller's pointer is dangling.
    POSITION pos = pCurve != nullptr ? m_Curves.Find(pCurve) : nullptr;
    if (pos == nullptr) return false;
    m_Curves.RemoveAt(pos);
    delete pCurve;
    return true;
}

void CGraph::RemoveMissingCurves() {
    for (POSITION pos = m_Curves.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on, so the current place is kept for RemoveAt; pos already points at
        // the following node and stays valid.
        POSITION at = pos;
        CSimpleGraph* p = static_cast<CSimpleGraph*>(m_Curves.GetNext(pos));
        CFileStatus status;
        if (!CFile::GetStatus(p->m_strFilePath, status)) {
            m_Curves.RemoveAt(at);
            delete p;
        }
    }
}

// Both branches must keep the same field order, as the archive stores values without names.
void CGraph::Serialize(CArchive& ar) {
    ZOR_SERIALIZE_OBLIST(ar, m_Curves, CSimpleGraph);
    if (ar.IsStoring()) {
        ar << m_strName << m_nSettingA << m_nSettingB << m_bFlag1 << m_bFlag2 << m_bFlag3 << m_bFlag4 << m_cr1 << m_cr2
           << m_cr3 << m_cr4 << m_cr5 << m_dXMin << m_dXMax << m_dYMin << m_dYMax << m_bFlag5 << m_strXTitle
           << m_strYTitle << m_strXFormat << m_strYFormat;
    } else {
        ar >> m_strName >> m_nSettingA >> m_nSettingB >> m_bFlag1 >> m_bFlag2 >> m_bFlag3 >> m_bFlag4 >> m_cr1 >>
            m_cr2 >> m_cr3 >> m_cr4 >> m_cr5 >> m_dXMin >> m_dXMax >> m_dYMin >> m_dYMax >> m_bFlag5 >> m_strXTitle >>
            m_strYTitle >> m_strXFormat >> m_strYFormat;
        // Runs after all fields are read, so dropping curves cannot disturb the archive position.
        RemoveMissingCurves();
    }
}
