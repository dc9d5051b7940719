// The document of one result graph. A graph has no file of its own: it is
// stored with its simulation, so the document saves nothing and its path is
// the graph's name. Its view (the graph view) plots the graph's curves.
#pragma once

#include "afxwin.h"

class CGraph;
class CSimulation;

class CGraphDoc : public CDocument {
    DECLARE_DYNCREATE(CGraphDoc)
public:
    // Hints of UpdateAllViews that the graph view answers: replot the curves
    // of a file (the hint object is null, lHint the file's path as text) and
    // lay the graph out again (scroll bars sized to its form, or scaled to
    // the window).
    enum : LPARAM { kHintRefreshScroll = 1, kHintRefreshScale = 2 };

    CGraphDoc();

    BOOL Bind(CGraph* pGraph, CSimulation* pSimulation);
    CGraph* GetGraph() const { return m_pGraph; }
    CSimulation* GetSimulation() const { return m_pSimulation; }

    // When the graph plots the file, every view replots that file's curves
    // (lHint the path) and the answer is TRUE.
    BOOL FileChanged(LPCTSTR lpszPath);
    void Refresh(BOOL bScroll);
    // A run of the graph's simulation has started: the files it plots are
    // an earlier run's until the run has finished (a stopped run may leave
    // them, or bring an earlier run's copies again), and its title says so
    // meanwhile.
    void SetEarlierRun(bool bEarlier);
    bool IsEarlierRun() const { return m_bEarlierRun; }
    // The title as given, with the earlier run's mark when it applies.
    void SetTitle(LPCTSTR lpszTitle) override;
    // The path the last FileChanged passed to the views.
    LPCTSTR GetChangedFile() const { return m_strChangedFile; }

    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    BOOL SaveModified() override;
    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;

protected:
    CGraph* m_pGraph;
    CSimulation* m_pSimulation;
    CString m_strChangedFile;
    bool m_bEarlierRun = false;
    CString m_strTitleGiven;
};
