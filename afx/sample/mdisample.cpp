// The MDI sample's classes.
#include "mdisample.h"

// Supplies the classes of a small MDI program and records which handlers ran. The view, the
// document and the application each add a word to one shared log when the route command reaches
// them; the first two return FALSE, so that the command travels on. SampleCreateMainFrame ties the
// classes together through a document template and then loads the frame. The log is created on
// first use and grows until a caller clears it.
std::vector<std::string>& SampleLog() {
    static std::vector<std::string> log;
    return log;
}

// ---- Document

IMPLEMENT_DYNCREATE(CSampleDoc, CDocument)

BEGIN_MESSAGE_MAP(CSampleDoc, CDocument)
    ON_COMMAND_EX(ID_SAMPLE_ROUTE, OnRoute)
    ON_COMMAND(ID_SAMPLE_MARK, OnMark)
    ON_UPDATE_COMMAND_UI(ID_SAMPLE_MARK, OnUpdateMark)
END_MESSAGE_MAP()

BOOL CSampleDoc::OnRoute(UINT) {
    SampleLog().push_back("doc");
    return FALSE;  // let the application see it too
}

void CSampleDoc::OnMark() {
    // Flips the mark, so running the command twice restores the value but still leaves the
    // document modified.
    m_bMarked = !m_bMarked;
    SetModifiedFlag();
}

void CSampleDoc::Serialize(CArchive& ar) {
    // One value: whether the document is marked.
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_bMarked);
    } else {
        LONG n = 0;
        ar >> n;
        // Checked before the assignment, so a stored 2, for example, throws and leaves m_bMarked
        // as it was.
        if (n != 0 && n != 1) AfxThrowArchiveException(CArchiveException::badSchema);
        m_bMarked = n;
    }
}

void CSampleDoc::OnUpdateMark(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bMarked); }

// ---- View

IMPLEMENT_DYNCREATE(CSampleView, CView)

const COLORREF CSampleView::kBackground = RGB(0, 128, 0);

// ON_COMMAND_EX lets the handler's return value decide whether the route goes on, while an
// ON_COMMAND handler ends it.
BEGIN_MESSAGE_MAP(CSampleView, CView)
    ON_WM_PAINT()
    ON_COMMAND_EX(ID_SAMPLE_ROUTE, OnRoute)
    ON_COMMAND(ID_SAMPLE_EDIT, OnChange)
    ON_COMMAND(ID_SAMPLE_THROW, OnFail)
    ON_COMMAND(ID_SAMPLE_LOCKED, OnLocked)
    ON_UPDATE_COMMAND_UI(ID_SAMPLE_LOCKED, OnUpdateLocked)
END_MESSAGE_MAP()

void CSampleView::Paint(HDC hDC) {
    // BeginPaint can fail and return null, and then nothing is drawn.
    if (hDC == nullptr) return;
    RECT rc;
    GetClientRect(&rc);
    // A new brush is made for each paint and must be deleted again, or every repaint would use up
    // a GDI handle.
    HBRUSH hbr = ::CreateSolidBrush(kBackground);
    ::FillRect(hDC, &rc, hbr);
    ::DeleteObject(hbr);
    CSampleDoc* pDoc = GetDocument();
    if (pDoc != nullptr) {
        ::SetBkMode(hDC, TRANSPARENT);
        ::SetTextColor(hDC, RGB(255, 255, 255));
        ::TextOutA(hDC, 8, 8, pDoc->GetTitle(), pDoc->GetTitle().GetLength());
    }
}

void CSampleView::OnDraw(CDC* pDC) { Paint(AfxHandleFromDC(pDC)); }

// BeginPaint marks the damaged area as painted; without it Windows would keep sending WM_PAINT.
// Each BeginPaint needs its EndPaint.
void CSampleView::OnPaint() {
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    Paint(hDC);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CSampleView::OnRoute(UINT) {
    SampleLog().push_back("view");
    return FALSE;  // the document's turn
}

void CSampleView::OnChange() { GetDocument()->SetModifiedFlag(TRUE); }

// Lets an exception leave a command handler, carrying a file name for the message.
void CSampleView::OnFail() { AfxThrowFileException(CFileException::fileNotFound, -1, "missing.smp"); }

// Since OnUpdateLocked keeps the command disabled, a "locked" entry in the log shows that it was
// run all the same.
void CSampleView::OnLocked() { SampleLog().push_back("locked"); }

void CSampleView::OnUpdateLocked(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// ---- Frames

IMPLEMENT_DYNCREATE(CSampleChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CSampleChildFrame, CMDIChildWnd)
    ON_COMMAND(ID_SAMPLE_CHILDKEY, OnChildKey)
END_MESSAGE_MAP()

void CSampleChildFrame::OnChildKey() { SampleLog().push_back("child-key"); }

IMPLEMENT_DYNCREATE(CSampleMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CSampleMainFrame, CMDIFrameWnd)
    ON_COMMAND(ID_SAMPLE_FRAMEKEY, OnFrameKey)
END_MESSAGE_MAP()

void CSampleMainFrame::OnFrameKey() { SampleLog().push_back("frame-key"); }

// ---- Application commands

BEGIN_MESSAGE_MAP(CSampleCommands, CCmdTarget)
    ON_COMMAND(ID_SAMPLE_ROUTE, OnRoute)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

void CSampleCommands::OnRoute() { SampleLog().push_back("app"); }
void CSampleCommands::OnFileNew() { AfxGetApp()->OnFileNew(); }
void CSampleCommands::OnAppExit() { AfxGetApp()->OnAppExit(); }

CSampleMainFrame* SampleCreateMainFrame(CWinApp* pApp) {
    // Registered before the frame is loaded, so the application already knows its document type
    // when the window appears.
    pApp->AddDocTemplate(new CMultiDocTemplate(IDR_SAMPLETYPE, RUNTIME_CLASS(CSampleDoc),
                                               RUNTIME_CLASS(CSampleChildFrame), RUNTIME_CLASS(CSampleView)));
    auto* pFrame = new CSampleMainFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME)) return nullptr;  // deleted itself
    // Set only once the frame has loaded, so a failure does not leave the application pointing at
    // a deleted window.
    pApp->m_pMainWnd = pFrame;
    return pFrame;
}
