// The main frame's documents: finding, opening, closing and renaming the
// output, result and graph windows of the simulations.
#include "MainFrame.h"

#include "GraphDoc.h"
#include "GuiApp.h"
#include "PlainTextDoc.h"
#include "ResultsList.h"
#include "SimResult.h"
#include "SimRun.h"
#include "Simulation.h"
#include "afxres.h"

#include <richedit.h>

#include <vector>

namespace {

// Finds, builds and closes the text and graph windows of a simulation, with the document lists of
// the two MFC templates as the record of what is open. Text documents are matched by path, graph
// documents by the graph they show, and a simulation's own documents by their owner pointer.
// OpenOrShowDocument activates a document it finds; otherwise it makes the document, its frame,
// its content and the first view update, in that order. The output window helpers work in pairs:
// one closes a window and keeps its placement, the other reopens it through OnSimShowOutput and
// puts it back.
CMultiDocTemplate* TextTemplate() { return GuiApp().m_pTextTemplate; }
CMultiDocTemplate* GraphTemplate() { return GuiApp().m_pGraphTemplate; }

// Gives null for a document of any other class, so a search for a real simulation passes over it.
CSimulation* SimulationOf(CDocument* pDoc) {
    if (auto* pText = DYNAMIC_DOWNCAST(CPlainTextDoc, pDoc)) return pText->GetSimulation();
    if (auto* pGraph = DYNAMIC_DOWNCAST(CGraphDoc, pDoc)) return pGraph->GetSimulation();
    return nullptr;
}

}  // namespace

CPlainTextDoc* CMainFrame::FindTextDocument(LPCTSTR lpszPath) const {
    CMultiDocTemplate* pTemplate = TextTemplate();
    if (pTemplate == nullptr) return nullptr;
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != nullptr;) {
        auto* pDoc = DYNAMIC_DOWNCAST(CPlainTextDoc, pTemplate->GetNextDoc(pos));
        // Case is ignored, as in Windows file names. The path need not be a file: output windows
        // use made-up ones such as "C:\a.sim - StdOut".
        if (pDoc != nullptr && pDoc->GetPathName().CompareNoCase(lpszPath) == 0) return pDoc;
    }
    return nullptr;
}

// Matches by pointer and not by path, because a graph document's path is only the graph's name,
// which graphs of different simulations may share.
CDocument* CMainFrame::FindGraphDocument(const CGraph* pGraph) const {
    CMultiDocTemplate* pTemplate = GraphTemplate();
    if (pTemplate == nullptr || pGraph == nullptr) return nullptr;
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != nullptr;) {
        auto* pDoc = DYNAMIC_DOWNCAST(CGraphDoc, pTemplate->GetNextDoc(pos));
        if (pDoc != nullptr && pDoc->GetGraph() == pGraph) return pDoc;
    }
    return nullptr;
}

// Keeps no position between calls: each call walks both lists again from the start and skips
// everything up to and including pAfter. So pAfter must still be open; if it is in neither list,
// nothing counts as passed and the result is null.
CDocument* CMainFrame::FindNextDocument(const CSimulation* pSim, const CDocument* pAfter) const {
    bool bPassed = pAfter == nullptr;
    for (CMultiDocTemplate* pTemplate : {TextTemplate(), GraphTemplate()}) {
        if (pTemplate == nullptr) continue;
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != nullptr;) {
            CDocument* pDoc = pTemplate->GetNextDoc(pos);
            if (!bPassed) {
                bPassed = pDoc == pAfter;
                continue;
            }
            if (SimulationOf(pDoc) == pSim) return pDoc;
        }
    }
    return nullptr;
}

// The content comes from the first source that applies: the graph if bText is false, then pBuffer,
// then the followed file, then the file read once. Returns null if any step fails, with nothing
// left open.
CDocument* CMainFrame::OpenOrShowDocument(LPCTSTR lpszPath, LPCTSTR lpszTitle, CSimulation* pSim,
                                          CSafeMemFile* pBuffer, CGraph* pGraph, bool bText, bool bFollowFile) {
    CMultiDocTemplate* pTemplate = bText ? TextTemplate() : GraphTemplate();
    if (pTemplate == nullptr) return nullptr;
    CDocument* pDoc = bText ? static_cast<CDocument*>(FindTextDocument(lpszPath)) : FindGraphDocument(pGraph);
    if (pDoc != nullptr) {
        POSITION pos = pDoc->GetFirstViewPosition();
        if (CView* pView = pos != nullptr ? pDoc->GetNextView(pos) : nullptr) {
            if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->ActivateFrame();
        }
        SetForegroundWindow();
        return pDoc;
    }
    pDoc = pTemplate->CreateNewDocument();
    if (pDoc == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // MFC deletes an auto-delete document when its last view goes, which can happen inside a
    // failing CreateNewFrame. With the flag off the document survives that, and the delete below
    // is the only one.
    const BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (pFrame == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete pDoc;
        return nullptr;
    }
    BOOL bLoaded;
    {
        CWaitCursor wait;
        // The content is loaded before InitialUpdateFrame, so the views find it in place at their
        // first update.
        if (!bText) bLoaded = static_cast<CGraphDoc*>(pDoc)->Bind(pGraph, pSim);
        else if (pBuffer != nullptr) bLoaded = static_cast<CPlainTextDoc*>(pDoc)->LoadBuffer(pBuffer, pSim);
        else if (bFollowFile) bLoaded = static_cast<CPlainTextDoc*>(pDoc)->FollowFile(lpszPath, pSim);
        else bLoaded = static_cast<CPlainTextDoc*>(pDoc)->OpenFile(lpszPath, pSim);
    }
    if (!bLoaded) {
        pFrame->DestroyWindow();  // takes the document with it
        return nullptr;
    }
    // This path is the key FindTextDocument looks for later; FALSE keeps it out of the recent
    // files list. SetPathName also sets a title made from the path, so SetTitle has to come after
    // it.
    pDoc->SetPathName(lpszPath, FALSE);
    pDoc->SetTitle(lpszTitle);
    pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
    return pDoc;
}

// Goes straight to OnCloseDocument, without MFC's question about saving. The document normally
// deletes itself here, so the pointer is dead afterwards.
void CMainFrame::CloseDocument(CDocument* pDoc) {
    if (pDoc != nullptr) pDoc->OnCloseDocument();
}

void CMainFrame::CloseSimulationDocuments(const CSimulation* pSim) {
    // Gathered first: closing a document changes the templates' lists.
    std::vector<CDocument*> docs;
    // FindNextDocument looks for its pAfter in the lists, which works only while that document is
    // still open.
    for (CDocument* pDoc = FindNextDocument(pSim, nullptr); pDoc != nullptr; pDoc = FindNextDocument(pSim, pDoc))
        docs.push_back(pDoc);
    for (CDocument* pDoc : docs) CloseDocument(pDoc);
}

// Only the leading name is exchanged: with "Run1" renamed to "Test", "Run1 - StdOut" keeps what
// follows its first 4 characters and becomes "Test - StdOut". Titles that start otherwise stay,
// and so do the document paths.
void CMainFrame::RenameSimulationDocuments(const CSimulation* pSim, const CString& oldName, const CString& newName) {
    for (CDocument* pDoc = FindNextDocument(pSim, nullptr); pDoc != nullptr; pDoc = FindNextDocument(pSim, pDoc)) {
        CString title = pDoc->GetTitle();
        if (title.Left(oldName.GetLength()) == oldName) pDoc->SetTitle(newName + title.Mid(oldName.GetLength()));
    }
}

void CMainFrame::MarkGraphsOfEarlierRun(const CSimulation* pSim, bool bEarlier) {
    for (CDocument* pDoc = FindNextDocument(pSim, nullptr); pDoc != nullptr; pDoc = FindNextDocument(pSim, pDoc))
        if (auto* pGraph = DYNAMIC_DOWNCAST(CGraphDoc, pDoc)) pGraph->SetEarlierRun(bEarlier);
}

// Offers every result file of the simulation to each graph still marked as showing an earlier run;
// other graphs are skipped. Folder and file name are joined as they are, so the folder must end in
// a separator.
void CMainFrame::RefreshGraphsOfEarlierRun(const CSimulation* pSim) {
    if (pSim == nullptr || pSim->m_pResults == nullptr) return;
    const CResultsList& results = *pSim->m_pResults;
    for (CDocument* pDoc = FindNextDocument(pSim, nullptr); pDoc != nullptr; pDoc = FindNextDocument(pSim, pDoc)) {
        auto* pGraph = DYNAMIC_DOWNCAST(CGraphDoc, pDoc);
        if (pGraph == nullptr || !pGraph->IsEarlierRun()) continue;
        for (POSITION pos = results.m_Results.GetHeadPosition(); pos != nullptr;) {
            const auto* pResult = static_cast<const CSimResult*>(results.m_Results.GetNext(pos));
            pGraph->FileChanged(results.m_strFolder + pResult->m_strFileName);
        }
    }
}

namespace {

// Lines of an output window beyond which it is replaced rather than emptied.
const LRESULT kLongOutputLines = 2000;

// Accepts null, as does FrameOf, so callers can pass on the result of a failed search unchecked.
CView* FirstView(CDocument* pDoc) {
    POSITION pos = pDoc != nullptr ? pDoc->GetFirstViewPosition() : nullptr;
    return pos != nullptr ? pDoc->GetNextView(pos) : nullptr;
}

CFrameWnd* FrameOf(CDocument* pDoc) {
    CView* pView = FirstView(pDoc);
    return pView != nullptr ? pView->GetParentFrame() : nullptr;
}

// The limit itself still counts as short: 2000 lines stay, 2001 are replaced.
bool HasLongText(CDocument* pDoc) {
    CView* pView = FirstView(pDoc);
    return pView != nullptr && pView->m_hWnd != nullptr &&
           ::SendMessageA(pView->m_hWnd, EM_GETLINECOUNT, 0, 0) > kLongOutputLines;
}

// The document path of a simulation's output window: 1 standard output, 2
// standard error (a remote run's is the file fetched from the host).
CString OutputPath(CSimulation* pSim, int nKind) {
    CSimRun* pRun = pSim->m_pRun;
    if (nKind == 1) return pSim->GetPathName() + " - StdOut";
    // These strings must equal the paths OnSimShowOutput opens the windows with, or
    // FindTextDocument will not find them.
    return pRun->m_bLocal ? pSim->GetPathName() + " - StdErr" : pRun->GetStderrPath();
}

}  // namespace

// The document must have a frame, which both callers check first. The placement is read before the
// close because the frame goes with the document.
CMainFrame::ClosedOutput CMainFrame::CloseOutputWindow(CDocument* pDoc, int nKind) {
    ClosedOutput c{nKind, {}};
    // GetWindowPlacement needs the structure's length filled in beforehand.
    c.place.length = sizeof c.place;
    FrameOf(pDoc)->GetWindowPlacement(&c.place);
    CloseDocument(pDoc);
    return c;
}

std::vector<CMainFrame::ClosedOutput> CMainFrame::CloseLongOutputWindows(CSimulation* pSim) {
    std::vector<ClosedOutput> closed;
    for (int nKind = 1; nKind <= 2; ++nKind) {
        const CString path = OutputPath(pSim, nKind);
        CPlainTextDoc* pDoc = path.IsEmpty() ? nullptr : FindTextDocument(path);
        // FrameOf is null when the document was not found, so closed windows are never reopened.
        if (FrameOf(pDoc) != nullptr && HasLongText(pDoc)) closed.push_back(CloseOutputWindow(pDoc, nKind));
    }
    return closed;
}

// Here the local and remote paths are chosen the opposite way to OutputPath: a window found under
// this path was opened when the run had the other setting. It is closed, and the error window of
// the present setting takes its place on the screen.
void CMainFrame::ReplaceErrorWindowOfOtherPlace(CSimulation* pSim) {
    CSimRun* pRun = pSim->m_pRun;
    const CString other = pRun->m_bLocal ? pRun->GetStderrPath() : pSim->GetPathName() + " - StdErr";
    CPlainTextDoc* pDoc = other.IsEmpty() ? nullptr : FindTextDocument(other);
    if (FrameOf(pDoc) != nullptr) ReopenOutputWindows(pSim, {CloseOutputWindow(pDoc, 2)});
}

void CMainFrame::ReopenOutputWindows(CSimulation* pSim, const std::vector<ClosedOutput>& closed) {
    for (const ClosedOutput& c : closed) {
        // Called directly and not posted, so the document already exists when the next line looks
        // for it. If it could not be opened, FrameOf gives null and the placement is dropped.
        OnSimShowOutput(reinterpret_cast<WPARAM>(pSim), c.nKind);
        if (CFrameWnd* pFrame = FrameOf(FindTextDocument(OutputPath(pSim, c.nKind))))
            pFrame->SetWindowPlacement(&c.place);
    }
}
