/*
 * Keeps a simulation's graphs in a list that owns them, so a graph that leaves the list is deleted
 * too. A new graph joins only once its first curve was confirmed, which keeps a cancelled one out
 * of the list. Loading ends by dropping the graphs that came back without curves.
 */
#include "GraphsList.h"

#include "Graph.h"
#include "ModelServices.h"
#include "SerializeHelpers.h"

IMPLEMENT_SERIAL(CGraphsList, CObject, 1)

CGraphsList::CGraphsList(CSimulation* pOwner) : m_Graphs(10), m_pOwner(pOwner) {}

CGraphsList::~CGraphsList() { RemoveAll(); }

void CGraphsList::RemoveAll() { ZorDeleteAll<CGraph>(m_Graphs); }

CGraph* CGraphsList::NewGraph(LPCTSTR lpszPath) {
    auto* pGraph = new CGraph;
    // The count is taken before the graph is added, so the first graph gets number 0.
    pGraph->m_strName.Format(ZorLoadString(IDS_NEW_GRAPH_NAME), static_cast<int>(m_Graphs.GetCount()));
    if (pGraph->AddCurve(lpszPath) == nullptr) {
        delete pGraph;
        return nullptr;
    }
    pGraph->m_bFitRange = true;
    m_Graphs.AddTail(pGraph);
    return pGraph;
}

bool CGraphsList::RemoveGraph(CGraph* pGraph) {
    POSITION pos = pGraph != nullptr ? m_Graphs.Find(pGraph) : nullptr;
    if (pos == nullptr) return false;
    m_Graphs.RemoveAt(pos);
    delete pGraph;
    return true;
}

void CGraphsList::RemoveEmptyGraphs() {
    for (POSITION pos = m_Graphs.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on first, so removing the node at the saved position leaves the loop's
        // position valid.
        POSITION at = pos;
        CGraph* p = static_cast<CGraph*>(m_Graphs.GetNext(pos));
        if (p->m_Curves.IsEmpty()) {
            m_Graphs.RemoveAt(at);
            delete p;
        }
    }
}

void CGraphsList::Serialize(CArchive& ar) {
    ZOR_SERIALIZE_OBLIST(ar, m_Graphs, CGraph);
    // A graph without curves is written as it is and dropped when read back:
    // after storing it stays listed, since a graph window may still show it.
    if (ar.IsLoading()) RemoveEmptyGraphs();
}
