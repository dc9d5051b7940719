// The MDI sample under test: command routing, accelerators, command-update
// of menus, titles of new documents, the save prompt, and what the user
// sees of a view.
#include "../../sample/mdisample.h"
#include "uiharness.h"
#include "uitestapp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

CSampleCommands g_commands;

// The sample's main frame, made once for all cases of this file.
CSampleMainFrame* MainFrame() {
    static CSampleMainFrame* pFrame = nullptr;
    if (pFrame == nullptr) {
        UiApp()->m_pCommandTarget = &g_commands;
        pFrame = SampleCreateMainFrame(UiApp());
        if (pFrame == nullptr) UiFail("the sample's main frame was not created");
        pFrame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER);
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UiPumpUntil([] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    }
    UiApp()->m_pMainWnd = pFrame;
    return pFrame;
}

// Closes every document (answering No to any save prompt).
void CloseAll() {
    UiMessageBoxReader reader(IDNO);
    UiApp()->CloseAllDocuments(FALSE);
    UiPump();
}

CSampleDoc* NewDocument() {
    CSampleMainFrame* pFrame = MainFrame();
    pFrame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    UiPump();
    CMDIChildWnd* pChild = pFrame->MDIGetActive();
    UI_CHECK(pChild != nullptr, "no active child after File New");
    auto* pDoc = static_cast<CSampleDoc*>(pChild->GetActiveDocument());
    UI_CHECK(pDoc != nullptr, "the new child has no document");
    return pDoc;
}

std::string JoinLog() {
    std::string s;
    for (const std::string& e : SampleLog()) s += (s.empty() ? "" : ",") + e;
    return s;
}

// The Edit popup of the menu the frame shows now.
HMENU EditPopup() {
    HMENU hMenu = ::GetMenu(MainFrame()->m_hWnd);
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub != nullptr && ::GetMenuItemID(hSub, 0) == ID_SAMPLE_ROUTE) return hSub;
    }
    UiFail("the menu has no Edit popup");
}

}  // namespace

UI_TEST(MdiFileNewTwiceNumbersTitles) {
    CloseAll();
    // Untitled documents are numbered on from the template's count (other
    // cases of this run may have made some already).
    CSampleDoc* pFirst = NewDocument();
    CSampleDoc* pSecond = NewDocument();
    std::string first = static_cast<LPCTSTR>(pFirst->GetTitle());
    UI_CHECK(first.rfind("Sample", 0) == 0, "title %s", first.c_str());
    int n = std::atoi(first.c_str() + 6);
    UI_CHECK(n >= 1, "title %s", first.c_str());
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pSecond->GetTitle()), UiFormat("Sample%d", n + 1));
    // The child frame shows its document's title.
    CMDIChildWnd* pChild = MainFrame()->MDIGetActive();
    UI_CHECK_EQ_STR(UiWindowText(pChild->m_hWnd), UiFormat("Sample%d", n + 1));
    UI_CHECK(UiApp()->GetOpenDocumentCount() == 2, "%d documents open", UiApp()->GetOpenDocumentCount());
    CloseAll();
    UI_CHECK(UiApp()->GetOpenDocumentCount() == 0, "documents left open");
    UI_CHECK(MainFrame()->MDIGetActive() == nullptr, "a child frame survived its document");
}

UI_TEST(MdiCommandRoutesViewDocumentApplication) {
    CloseAll();
    NewDocument();
    SampleLog().clear();
    // From the menu (WM_COMMAND to the main frame): the active child's
    // view first, then its document, then the application.
    MainFrame()->SendMessage(WM_COMMAND, ID_SAMPLE_ROUTE);
    UI_CHECK_EQ_STR(JoinLog(), "view,doc,app");
    // Without a document only the application handles it.
    CloseAll();
    SampleLog().clear();
    MainFrame()->SendMessage(WM_COMMAND, ID_SAMPLE_ROUTE);
    UI_CHECK_EQ_STR(JoinLog(), "app");
}

UI_TEST(MdiChildAcceleratorBeforeMainFrame) {
    CloseAll();
    NewDocument();
    CView* pView = MainFrame()->MDIGetActive()->GetActiveView();
    UI_CHECK(pView != nullptr, "no active view");
    SampleLog().clear();
    // Ctrl+K is bound by both the child's and the main frame's tables.
    UiKey(pView->m_hWnd, 'K', true);
    UI_CHECK_EQ_STR(JoinLog(), "child-key");
    // Ctrl+N only by the main frame's: it still works inside the child.
    int nBefore = UiApp()->GetOpenDocumentCount();
    UiKey(pView->m_hWnd, 'N', true);
    UI_CHECK(UiApp()->GetOpenDocumentCount() == nBefore + 1, "Ctrl+N in a child did not make a document");
    CloseAll();
    SampleLog().clear();
    UiKey(MainFrame()->m_hWnd, 'K', true);
    UI_CHECK_EQ_STR(JoinLog(), "frame-key");
}

UI_TEST(MdiMenuItemsFollowUpdateHandlers) {
    CloseAll();
    CSampleDoc* pDoc = NewDocument();
    UiIdle();  // the child's menu replaces the frame's at idle time
    HMENU hEdit = EditPopup();
    struct Row {
        UINT id;
        BOOL marked;
        UINT expect;  // MF_GRAYED / MF_CHECKED bits expected
    } rows[] = {
        {ID_SAMPLE_ROUTE, FALSE, 0},           // handlers on the route: enabled
        {ID_SAMPLE_MARK, FALSE, 0},            // unchecked while not marked
        {ID_SAMPLE_MARK, TRUE, MF_CHECKED},    // checked once marked
        {ID_SAMPLE_LOCKED, FALSE, MF_GRAYED},  // its update handler disables it
        {ID_SAMPLE_ORPHAN, FALSE, MF_GRAYED},  // no handler anywhere: greyed
    };
    for (const Row& r : rows) {
        pDoc->m_bMarked = r.marked;
        // What opening the popup does.
        MainFrame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hEdit), MAKELPARAM(1, FALSE));
        UINT state = ::GetMenuState(hEdit, r.id, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED);
        UI_CHECK(state == r.expect, "item %u (marked %d): state 0x%x, expected 0x%x", r.id, r.marked, state, r.expect);
    }
    // A greyed command does not run from its accelerator or a posted command.
    SampleLog().clear();
    MainFrame()->SendMessage(WM_COMMAND, ID_SAMPLE_LOCKED);
    UI_CHECK(SampleLog().empty(), "a disabled command ran");
    CloseAll();
}

UI_TEST(MdiModifiedDocumentAsksBeforeClosing) {
    CloseAll();
    CSampleDoc* pDoc = NewDocument();
    std::string title = static_cast<LPCTSTR>(pDoc->GetTitle());
    CMDIChildWnd* pChild = MainFrame()->MDIGetActive();
    pChild->SendMessage(WM_COMMAND, ID_SAMPLE_EDIT);
    HWND hChild = pChild->m_hWnd;
    {
        // Cancel keeps the window and the document.
        UiMessageBoxReader reader(IDCANCEL);
        ::SendMessageA(hChild, WM_CLOSE, 0, 0);
        UiPump();
        UI_CHECK(reader.Count() == 1, "%d message boxes", reader.Count());
        UI_CHECK_EQ_STR(reader.Text(), "Save changes to " + title + "?");
        UI_CHECK_EQ_STR(reader.Caption(), "uitest");
        UI_CHECK(::IsWindow(hChild), "Cancel closed the window");
    }
    {
        UiMessageBoxReader reader(IDNO);
        ::SendMessageA(hChild, WM_CLOSE, 0, 0);
        UiPump();
        UI_CHECK(reader.Count() == 1, "%d message boxes", reader.Count());
        UI_CHECK(!::IsWindow(hChild), "No did not close the window");
        UI_CHECK(UiApp()->GetOpenDocumentCount() == 0, "the document outlived its only frame");
    }
    // An unchanged document closes without asking.
    NewDocument();
    {
        UiMessageBoxReader reader(IDNO);
        MainFrame()->MDIGetActive()->SendMessage(WM_CLOSE);
        UiPump();
        UI_CHECK(reader.Count() == 0, "an unchanged document asked to be saved");
    }
}

UI_TEST(MdiExceptionInHandlerIsReported) {
    CloseAll();
    NewDocument();
    UiMessageBoxReader reader(IDOK);
    // The view's handler throws a file exception: the window procedure
    // reports it and the program goes on.
    MainFrame()->SendMessage(WM_COMMAND, ID_SAMPLE_THROW);
    UiPump();
    UI_CHECK(reader.Count() == 1, "%d message boxes", reader.Count());
    UI_CHECK(reader.Text().find("not found") != std::string::npos, "text: %s", reader.Text().c_str());
    UI_CHECK(::IsWindow(MainFrame()->m_hWnd), "the main frame is gone");
    CloseAll();
}

UI_TEST(MdiViewPaintsItsDocument) {
    CloseAll();
    CSampleDoc* pDoc = NewDocument();
    CMDIChildWnd* pChild = MainFrame()->MDIGetActive();
    pChild->MDIMaximize();
    UiPump();
    CView* pView = pChild->GetActiveView();
    pView->RedrawWindow();
    UiPump();
    UiCapture frame(MainFrame()->m_hWnd);
    frame.SavePng("mdisample-maximized");
    UiCapture view(pView->m_hWnd);
    // The view's background, away from the title text in its corner.
    COLORREF c = view.Pixel(view.Width() / 2, view.Height() / 2);
    UI_CHECK(c == CSampleView::kBackground, "view centre is %06lx", static_cast<unsigned long>(c));
    // The maximised child's title goes into the main frame's caption.
    std::string caption = UiWindowText(MainFrame()->m_hWnd);
    UI_CHECK(caption.find(static_cast<LPCTSTR>(pDoc->GetTitle())) != std::string::npos, "caption: %s", caption.c_str());
    CloseAll();
}

UI_TEST(MdiDocumentSavesOpensAndIsRemembered) {
    CloseAll();
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    std::string path = std::string(szTemp) + "uitest-doc.smp";
    ::DeleteFileA(path.c_str());
    UiApp()->LoadStdProfileSettings(4);

    CSampleDoc* pDoc = NewDocument();
    MainFrame()->SendMessage(WM_COMMAND, ID_SAMPLE_MARK);
    UI_CHECK(pDoc->m_bMarked && pDoc->IsModified(), "marking did not change the document");
    UI_CHECK(pDoc->DoSave(path.c_str()), "DoSave failed");
    UI_CHECK(!pDoc->IsModified(), "still modified after saving");
    // The saved document is known by its file: title, recent files, and
    // opening the same file again brings back the open document.
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pDoc->GetTitle()), "uitest-doc.smp");
    UI_CHECK(UiApp()->m_pRecentFileList != nullptr, "no recent-file list");
    UI_CHECK((*UiApp()->m_pRecentFileList)[0].CompareNoCase(path.c_str()) == 0, "recent file 1 is %s",
             static_cast<LPCTSTR>((*UiApp()->m_pRecentFileList)[0]));
    UI_CHECK(UiApp()->OpenDocumentFile(path.c_str()) == pDoc, "the open document was not reused");
    CloseAll();

    // Opened again from the file, the mark comes back.
    auto* pOpened = static_cast<CSampleDoc*>(UiApp()->OpenDocumentFile(path.c_str()));
    UI_CHECK(pOpened != nullptr, "OpenDocumentFile failed");
    UI_CHECK(pOpened->m_bMarked && !pOpened->IsModified(), "marked %d, modified %d", pOpened->m_bMarked,
             pOpened->IsModified());
    CloseAll();

    // A damaged file is refused with a message and no document stays open.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("xx", f);
    std::fclose(f);
    {
        UiMessageBoxReader reader(IDOK);
        UI_CHECK(UiApp()->OpenDocumentFile(path.c_str()) == nullptr, "a damaged file opened");
        UI_CHECK(reader.Count() == 1, "%d message boxes", reader.Count());
    }
    UI_CHECK(UiApp()->GetOpenDocumentCount() == 0, "%d documents open", UiApp()->GetOpenDocumentCount());
    ::DeleteFileA(path.c_str());
}
