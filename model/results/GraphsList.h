// The graphs of one simulation, stored in its ".sim" file. The window layer
// creates and edits graphs; the model keeps and stores them.
#pragma once

#include "afx.h"
#include "afxcoll.h"

class CGraph;
class CSimulation;

class CGraphsList : public CObject {
    DECLARE_SERIAL(CGraphsList)
public:
    explicit CGraphsList(CSimulation* pOwner = nullptr);
    ~CGraphsList() override;
    void Serialize(CArchive& ar) override;

    // A graph named after the count of graphs (string 8251, "Gráfica %04i"), with a first
    // curve of the file; null, adding nothing, when that curve is cancelled.
    CGraph* NewGraph(LPCTSTR lpszPath);
    bool RemoveGraph(CGraph* pGraph);
    void RemoveAll();

    CObList m_Graphs;  // of owned CGraph
    CSimulation* m_pOwner;

private:
    void RemoveEmptyGraphs();
};
