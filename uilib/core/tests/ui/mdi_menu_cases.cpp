// The menu an MDI frame shows while no document is active: a frame that
// handed its window's menu to its menu bar at creation keeps that menu as
// its own through LoadFrame, so closing the last document brings the
// frame's titles back and the frame's key saves them, never the
// document's. (Menus 28572 and 28570 of the menu-bar state cases.)
#include "uiharness.h"

#include "KivPMDIFrameWnd.h"
#include "KivPMenuBar.h"
#include "KivPWorkspace.h"
#include "afxdocview.h"

#include <string>

namespace {

const UINT kFrameMenu = 28572, kDocMenu = 28570;

// Binds its menu bar in WM_CREATE, as an application does.
class CMenuBarFrame : public CKivPMDIFrameWnd {
public:
    CKivPMenuBar m_bar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) {
        if (CKivPMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
        if (!m_bar.Create(this)) return -1;
        SetMenuBar(&m_bar);
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_bar);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuBarFrame, CKivPMDIFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

std::string Titles(CKivPMenuBar& bar) {
    std::string s;
    for (int i = 0; i < bar.GetCount(); i++) s += (s.empty() ? "" : "|") + std::string(bar.GetButton(i)->m_strText);
    return s;
}

// A frame loaded from menu 28572, its workspace section emptied before and
// after.
struct LoadedFrame {
    CMenuBarFrame* pFrame = new CMenuBarFrame;
    LoadedFrame() {
        UI_CHECK(pFrame->LoadFrame(kFrameMenu, WS_OVERLAPPEDWINDOW), "frame loaded");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        pFrame->RecalcLayout();
        UiPump();
    }
    ~LoadedFrame() {
        // The document type owns its menu: the bar leaves it before it goes.
        pFrame->m_bar.CreateFromMenu(pFrame->GetDefaultMenu(), TRUE);
        pFrame->DestroyWindow();
        UiPump();
    }
};

struct Workspace {
    CKivPWorkspace ws{TRUE};
    CString path;
    Workspace() {
        if (AfxGetApp()->m_pszRegistryKey == nullptr) AfxGetApp()->SetRegistryKey("ZorUiTest");
        ws.SetRegistryBase("UiMdiMenu");
        ws.CleanState();
        path = ws.GetRegSectionPath();
    }
    ~Workspace() { ws.CleanState(); }
};

}  // namespace

UI_TEST(MDIFrameKeepsItsMenuForTheTimeNoDocumentIsActive) {
    Workspace state;
    auto* pTemplate = new CMultiDocTemplate(kDocMenu, nullptr, nullptr, nullptr);
    AfxGetApp()->AddDocTemplate(pTemplate);
    {
        LoadedFrame fx;
        CMenuBarFrame* pFrame = fx.pFrame;
        UI_CHECK(pFrame->GetDefaultMenu() != nullptr && ::IsMenu(pFrame->GetDefaultMenu()), "the frame core's menu");
        UI_CHECK(pFrame->m_hMenuDefault == pFrame->GetDefaultMenu(), "the frame's default menu %p, the bar's %p",
                 static_cast<void*>(pFrame->m_hMenuDefault), static_cast<void*>(pFrame->GetDefaultMenu()));
        UI_CHECK(::GetMenu(pFrame->GetSafeHwnd()) == nullptr, "the window shows a menu of its own");
        UI_CHECK_EQ_STR(Titles(pFrame->m_bar), "&File|&Help");

        // A document of the type active, then none: the frame's menu again,
        // as the frame updates it when its last child goes.
        pFrame->MDISetMenu(pTemplate->m_hMenuShared, nullptr);
        UI_CHECK_EQ_STR(Titles(pFrame->m_bar), "&File|&Edit|&Window|&Help");
        pFrame->OnUpdateFrameMenu(nullptr);
        UI_CHECK_EQ_STR(Titles(pFrame->m_bar), "&File|&Help");
        UI_CHECK(pFrame->m_bar.GetHMenu() == pFrame->GetDefaultMenu(), "the bar shows another menu");

        // Saved while the document's menu shows: each under its own key.
        pFrame->MDISetMenu(pTemplate->m_hMenuShared, nullptr);
        UI_CHECK(pFrame->m_bar.SaveState(state.path), "saved");
        UI_CHECK_EQ_STR(Titles(pFrame->m_bar), "&File|&Edit|&Window|&Help");
    }
    {
        // The next start, no document: the frame's own titles.
        LoadedFrame fx;
        fx.pFrame->m_bar.LoadState(state.path);
        UI_CHECK_EQ_STR(Titles(fx.pFrame->m_bar), "&File|&Help");
        fx.pFrame->MDISetMenu(pTemplate->m_hMenuShared, nullptr);
        UI_CHECK_EQ_STR(Titles(fx.pFrame->m_bar), "&File|&Edit|&Window|&Help");
    }
    CPtrList& list = AfxGetApp()->m_pDocManager->m_templateList;
    if (POSITION pos = list.Find(pTemplate)) list.RemoveAt(pos);
    delete pTemplate;
}
