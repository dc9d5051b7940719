// A single-document template: one document, reused by File New, which
// must first agree to lose its changes.
#include "../../sample/mdisample.h"
#include "uiharness.h"
#include "uitestapp.h"

UI_TEST(SdiTemplateReusesItsDocumentAfterAsking) {
    CSingleDocTemplate tmpl(IDR_SAMPLETYPE, RUNTIME_CLASS(CSampleDoc), RUNTIME_CLASS(CFrameWnd),
                            RUNTIME_CLASS(CSampleView));
    tmpl.m_bAutoDelete = FALSE;
    CDocument* pDoc = tmpl.OpenDocumentFile(nullptr);
    UI_CHECK(pDoc != nullptr, "no document");
    POSITION pos = pDoc->GetFirstViewPosition();
    UI_CHECK(pos != nullptr, "the document has no view");
    CFrameWnd* pFrame = pDoc->GetNextView(pos)->GetParentFrame();
    UI_CHECK(pFrame != nullptr && ::IsWindowVisible(pFrame->m_hWnd), "no visible frame");
    HWND hFrame = pFrame->m_hWnd;
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pDoc->GetTitle()), "Sample");
    // The frame's caption names the document ("document - frame title").
    UI_CHECK(UiWindowText(hFrame).find("Sample") == 0, "caption %s", UiWindowText(hFrame).c_str());

    pDoc->SetModifiedFlag(TRUE);
    {
        // Cancel: File New is refused and the document keeps its changes.
        UiMessageBoxReader reader(IDCANCEL);
        UI_CHECK(tmpl.OpenDocumentFile(nullptr) == nullptr, "File New went on after Cancel");
        UI_CHECK(reader.Count() == 1 && pDoc->IsModified(), "boxes %d, modified %d", reader.Count(),
                 pDoc->IsModified());
    }
    {
        // No: the same document object starts again, in the same frame.
        UiMessageBoxReader reader(IDNO);
        UI_CHECK(tmpl.OpenDocumentFile(nullptr) == pDoc, "a second document was made");
        UI_CHECK(!pDoc->IsModified(), "still modified");
        UI_CHECK(::IsWindow(hFrame) && pDoc->GetNextView(pos = pDoc->GetFirstViewPosition())->GetParentFrame() == pFrame,
                 "the frame was replaced");
    }
    CWinApp* pApp = AfxGetApp();
    CWnd* pMainBefore = pApp->m_pMainWnd;
    pDoc->OnCloseDocument();
    UiPump();
    UI_CHECK(!::IsWindow(hFrame), "the frame outlived its document");
    if (pApp->m_pMainWnd == nullptr) pApp->m_pMainWnd = pMainBefore;
}

UI_TEST(MiniFrameIsAnOwnedToolWindow) {
    CFrameWnd* pOwner = new CFrameWnd;
    UI_CHECK(pOwner->Create(nullptr, "owner"), "owner");
    auto* pMini = new CMiniFrameWnd;
    UI_CHECK(pMini->Create(nullptr, "mini", WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(10, 10, 200, 120), pOwner),
             "mini frame");
    UI_CHECK(pMini->GetExStyle() & WS_EX_TOOLWINDOW, "not a tool window");
    UI_CHECK(::GetWindow(pMini->m_hWnd, GW_OWNER) == pOwner->m_hWnd, "not owned by its parent");
    UI_CHECK_EQ_STR(UiWindowText(pMini->m_hWnd), "mini");
    HWND hMini = pMini->m_hWnd;
    // Frames delete themselves with their windows; the owner takes its pop-ups along.
    pOwner->DestroyWindow();
    UI_CHECK(!::IsWindow(hMini), "the owned mini frame survived");
}
