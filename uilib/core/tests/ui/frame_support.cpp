/*
 * Builds a live MDI frame with menus and a document template for a test case, and takes it down
 * again. NewChild opens documents through the template while the fixture's frame stands in as the
 * main window. The frame tallies test commands and help requests in its own containers, which the
 * cases read afterwards.
 */
#include "frame_support.h"

#include "afxpreview.h"
#include "afxres.h"

namespace {

class CUiFrameDoc : public CDocument {
    DECLARE_DYNCREATE(CUiFrameDoc)
};
IMPLEMENT_DYNCREATE(CUiFrameDoc, CDocument)

class CUiFrameView : public CView {
    DECLARE_DYNCREATE(CUiFrameView)
public:
    void OnDraw(CDC* pDC) override {
        CRect rect;
        GetClientRect(rect);
        pDC->FillSolidRect(rect, RGB(240, 250, 240));
    }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        // With three pages, a two-page preview starting at page 3 runs past the end.
        pInfo->SetMaxPage(3);
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CUiFrameView, CView)

}  // namespace

void CUiFrame::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    m_helpCalls.push_back(dwData);
    // The call is recorded first, so a context of 0 is both listed and handed on.
    if (dwData == 0) CKivPMDIFrameWnd::WinHelp(dwData, nCmd);
}

BOOL CUiFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Commands the test counts are taken here (and reported as handled).
    if (nCode == CN_COMMAND && pHandlerInfo == nullptr && nID >= 0x7000 && nID < 0x7100) {
        m_commands[nID]++;
        return TRUE;
    }
    // Without this, the framework would grey these ids, which have no message-map handler here.
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && nID >= 0x7000 && nID < 0x7100) {
        static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
        return TRUE;
    }
    return CKivPMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int UiCommandCount(CUiFrame* pFrame, UINT nID) {
    // find() rather than operator[], so asking about an unseen command adds no entry.
    auto it = pFrame->m_commands.find(nID);
    return it == pFrame->m_commands.end() ? 0 : it->second;
}

UiFrameWorkspace::UiFrameWorkspace() {
    // The key is application-wide and MFC asserts if it is set twice.
    if (AfxGetApp()->m_pszRegistryKey == nullptr) AfxGetApp()->SetRegistryKey("ZorUiTest");
    ws.SetRegistryBase("UiFrames");
    ws.CleanState();
    ws.SetRegistryBase("UiFrames");
}

// Cases declare this before the fixture, so it runs after the frame has gone and also clears what
// the frame saved while closing.
UiFrameWorkspace::~UiFrameWorkspace() { ws.CleanState("UiFrames"); }

UiFrameFixture::UiFrameFixture(const CRect& rect) {
    HMENU hMenu = ::CreateMenu();
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, ID_FILE_NEW, "&New");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File");
    HMENU hWindow = ::CreatePopupMenu();
    ::AppendMenuA(hWindow, MF_STRING, ID_WINDOW_NEW, "&New Window");
    ::AppendMenuA(hWindow, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hWindow), "&Window");
    m_pFrame = new CUiFrame;
    m_pFrame->m_strTitle = "frames";
    // CreateEx takes a size, not corners: the default 40,40,840,640 gives 800 by 600.
    UI_CHECK(m_pFrame->CreateEx(0, nullptr, "frames", WS_OVERLAPPEDWINDOW, rect.left, rect.top, rect.Width(),
                                rect.Height(), nullptr, hMenu),
             "frame not created");
    m_pFrame->ShowWindow(SW_SHOWNORMAL);
    m_pTemplate = new CMultiDocTemplate(31001, RUNTIME_CLASS(CUiFrameDoc), RUNTIME_CLASS(CKivPMDIChildWnd),
                                        RUNTIME_CLASS(CUiFrameView));
    // The template is not registered through AddDocTemplate, which would have loaded it, so it is
    // loaded here and deleted by the fixture.
    m_pTemplate->LoadTemplate();
    UiPump();
}

UiFrameFixture::~UiFrameFixture() {
    // A case that closes the frame itself must null m_pFrame, because the frame object deletes
    // itself with its window.
    if (m_pFrame != nullptr && ::IsWindow(m_pFrame->GetSafeHwnd())) {
        // Documents close with their frames: no save prompt for these.
        m_pFrame->DestroyWindow();
    }
    // Documents unregister from their template as they are destroyed, so it must outlive the
    // frame.
    delete m_pTemplate;
    UiPump();
}

CKivPMDIChildWnd* UiFrameFixture::NewChild() {
    // The new frame must belong to this fixture's frame, whatever the
    // application's main window is.
    CWinApp* pApp = AfxGetApp();
    CWnd* pOldMain = pApp->m_pMainWnd;
    pApp->m_pMainWnd = m_pFrame;
    CDocument* pDoc = m_pTemplate->OpenDocumentFile(nullptr);
    pApp->m_pMainWnd = pOldMain;
    UI_CHECK(pDoc != nullptr, "document not opened");
    UiPump();
    auto* pChild = DYNAMIC_DOWNCAST(CKivPMDIChildWnd, m_pFrame->MDIGetActive());
    UI_CHECK(pChild != nullptr, "no active child");
    return pChild;
}

int UiFrameFixture::ChildCount() const {
    int n = 0;
    // Hidden children count too, unlike in the tab strip.
    for (HWND h = ::GetWindow(m_pFrame->m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        n++;
    return n;
}
