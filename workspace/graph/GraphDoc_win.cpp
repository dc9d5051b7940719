#include "GraphDoc.h"

#include "Graph.h"
#include "GraphText.h"
#include "graph_ids.h"

IMPLEMENT_DYNCREATE(CGraphDoc, CDocument)

CGraphDoc::CGraphDoc() : m_pGraph(nullptr), m_pSimulation(nullptr) {}

BOOL CGraphDoc::Bind(CGraph* pGraph, CSimulation* pSimulation) {
    m_pGraph = pGraph;
    m_pSimulation = pSimulation;
    if (pGraph != nullptr) SetPathName(pGraph->m_strName, FALSE);
    return TRUE;
}

void CGraphDoc::SetPathName(LPCTSTR lpszPathName, BOOL) {
    // A graph's name is no file: nothing to qualify, nothing for the
    // recent-file list.
    m_strPathName = lpszPathName != nullptr ? lpszPathName : "";
    SetTitle(m_strPathName);
}

BOOL CGraphDoc::FileChanged(LPCTSTR lpszPath) {
    if (m_pGraph == nullptr || lpszPath == nullptr || !m_pGraph->UsesFile(lpszPath)) return FALSE;
    m_strChangedFile = lpszPath;
    UpdateAllViews(nullptr, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_strChangedFile)), nullptr);
    return TRUE;
}

void CGraphDoc::SetEarlierRun(bool bEarlier) {
    if (bEarlier == m_bEarlierRun) return;
    m_bEarlierRun = bEarlier;
    SetTitle(m_strTitleGiven);
}

void CGraphDoc::SetTitle(LPCTSTR lpszTitle) {
    // A title made from the shown one (a renamed simulation's) comes with
    // the mark already.
    const CString mark = GraphString(IDS_GRAPH_EARLIER_RUN);
    m_strTitleGiven = lpszTitle != nullptr ? lpszTitle : "";
    if (!mark.IsEmpty() && m_strTitleGiven.Right(mark.GetLength()) == mark)
        m_strTitleGiven = m_strTitleGiven.Left(m_strTitleGiven.GetLength() - mark.GetLength());
    CDocument::SetTitle(m_bEarlierRun ? m_strTitleGiven + mark : m_strTitleGiven);
}

void CGraphDoc::Refresh(BOOL bScroll) { UpdateAllViews(nullptr, bScroll ? kHintRefreshScroll : kHintRefreshScale); }

// The graph is saved with its simulation.
BOOL CGraphDoc::OnSaveDocument(LPCTSTR) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CGraphDoc::SaveModified() { return TRUE; }
