// The menu bar's titles per menu: the frame's own menu and a document
// type's shared menu each keep what the user made of them when the bar
// switches between them, each is saved under its own key, and a document
// menu whose resource changed since it was saved is rebuilt and announced
// to the frame. A maximised child's window buttons survive the switch.
#include "uiharness.h"

#include "KivPFrameDocking.h"
#include "KivPMdiChildButtons.h"
#include "KivPMenuBar.h"
#include "KivPRegistry.h"
#include "KivPWorkspace.h"
#include "afxdocview.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Resources of menu_state_cases.rc.
const UINT kFrameMenu = 28572, kDocMenu = 28570, kDocMenuV2 = 28571;

// An MDI frame that records the KIVTOOLBAR_RESETMENU messages it gets.
class CResetRecordingFrame : public CMDIFrameWnd {
public:
    std::vector<WPARAM> m_resets;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == KIVTOOLBAR_RESETMENU) m_resets.push_back(wParam);
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// A document type registered with the application while the case runs.
struct TemplateScope {
    CMultiDocTemplate* p;
    explicit TemplateScope(UINT uiResId) : p(new CMultiDocTemplate(uiResId, nullptr, nullptr, nullptr)) {
        AfxGetApp()->AddDocTemplate(p);
    }
    ~TemplateScope() {
        CPtrList& list = AfxGetApp()->m_pDocManager->m_templateList;
        if (POSITION pos = list.Find(p)) list.RemoveAt(pos);
        delete p;
    }
};

// The registry section of the cases, emptied before and after.
struct StateScope {
    CKivPWorkspace ws{TRUE};
    CString path;
    StateScope() {
        if (AfxGetApp()->m_pszRegistryKey == nullptr) AfxGetApp()->SetRegistryKey("ZorUiTest");
        ws.SetRegistryBase("UiMenuBarState");
        ws.CleanState();
        path = ws.GetRegSectionPath();
    }
    ~StateScope() { ws.CleanState(); }
};

// A frame with menu 28572 on its menu bar.
struct MenuBarFrame {
    CResetRecordingFrame* pFrame = nullptr;
    CKivPMenuBar bar;
    MenuBarFrame() {
        pFrame = new CResetRecordingFrame;
        HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kFrameMenu));
        UI_CHECK(pFrame->CreateEx(0, nullptr, "menu state", WS_OVERLAPPEDWINDOW, 40, 40, 640, 420, nullptr, hMenu),
                 "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        UI_CHECK(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "menu bar");
        UI_CHECK(bar.TakeFrameMenu(pFrame, kFrameMenu), "frame menu taken");
        bar.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, &bar, CBRS_ALIGN_TOP), "docked");
        pFrame->RecalcLayout();
        UiPump();
    }
    ~MenuBarFrame() {
        // The document type owns its menu: the bar leaves it before it goes.
        if (bar.GetSafeHwnd() != nullptr) {
            bar.CreateFromMenu(bar.GetDefaultMenu(), TRUE);
            bar.DestroyWindow();
        }
        pFrame->DestroyWindow();
        UiPump();
    }
    // The titles without the window buttons, "|" between them.
    std::string Titles() {
        std::string s;
        for (int i = 0; i < bar.GetCount(); i++) {
            CKivPToolbarButton* pButton = bar.GetButton(i);
            if (pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton)) ||
                pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButtonsButton)))
                continue;
            if (!s.empty()) s += "|";
            s += pButton->m_strText;
        }
        return s;
    }
    int TitleIndex(const char* pText) {
        for (int i = 0; i < bar.GetCount(); i++)
            if (std::string(bar.GetButton(i)->m_strText) == pText) return i;
        return -1;
    }
};

bool HasSavedButtons(const CString& strKey) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    if (!reg.Open(strKey)) return false;
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    const bool bRead = reg.Read("Buttons", &pData, &nBytes) && nBytes > 0;
    std::free(pData);
    return bRead;
}

// Copies the values of one saved state to another key.
void CopyState(const CString& strFrom, const CString& strTo) {
    for (const char* pValue : {"Buttons", "OriginalItems"}) {
        BYTE* pData = nullptr;
        UINT nBytes = 0;
        {
            CKivPRegistryPtr holder;
            CKivPRegistry& reg = holder.Create(false, true);
            UI_CHECK(reg.Open(strFrom) && reg.Read(pValue, &pData, &nBytes), "read %s", pValue);
        }
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        const bool bWritten = reg.CreateKey(strTo) && reg.Write(pValue, pData, nBytes);
        std::free(pData);
        UI_CHECK(bWritten, "write %s", pValue);
    }
}

}  // namespace

UI_TEST(MenuBarKeepsEachMenusTitlesAndSavesThemPerMenu) {
    StateScope state;
    TemplateScope doc(kDocMenu);
    UI_CHECK(doc.p->m_hMenuShared != nullptr, "the document type's menu");
    const CString strDocKey = UiFormat("%sKivToolBar-%d%x", static_cast<LPCSTR>(state.path), AFX_IDW_MENUBAR, kDocMenu).c_str();
    const CString strFrameKey = UiFormat("%sKivToolBar-%d0", static_cast<LPCSTR>(state.path), AFX_IDW_MENUBAR).c_str();
    {
        MenuBarFrame fx;
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Help");
        // A document of the type becomes active: its menu shows, and the
        // user takes Edit away.
        fx.bar.CreateFromMenu(doc.p->m_hMenuShared);
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Edit|&Window|&Help");
        UI_CHECK(fx.bar.RemoveButton(fx.TitleIndex("&Edit")), "Edit removed");
        // Back to the frame's menu and again to the document's: each as it was left.
        fx.bar.CreateFromMenu(fx.bar.GetDefaultMenu(), TRUE);
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Help");
        fx.bar.CreateFromMenu(doc.p->m_hMenuShared);
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Window|&Help");

        // Each menu under its own key; the bar still shows the document's.
        UI_CHECK(fx.bar.SaveState(state.path), "saved");
        UI_CHECK(HasSavedButtons(strDocKey), "no state under %s", static_cast<LPCSTR>(strDocKey));
        UI_CHECK(HasSavedButtons(strFrameKey), "no state under %s", static_cast<LPCSTR>(strFrameKey));
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Window|&Help");
    }
    {
        // The next start reads both back without a reset.
        MenuBarFrame fx;
        fx.bar.LoadState(state.path);
        UI_CHECK(fx.pFrame->m_resets.empty(), "%d resets", static_cast<int>(fx.pFrame->m_resets.size()));
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Help");
        fx.bar.CreateFromMenu(doc.p->m_hMenuShared);
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Window|&Help");
    }

    // A later version of the program whose document menu gained Tools
    // finds the saved state of the old menu under its key: that menu is
    // rebuilt from its resource and the frame hears of it, once.
    TemplateScope docV2(kDocMenuV2);
    CopyState(strDocKey, UiFormat("%sKivToolBar-%d%x", static_cast<LPCSTR>(state.path), AFX_IDW_MENUBAR, kDocMenuV2).c_str());
    {
        MenuBarFrame fx;
        fx.bar.LoadState(state.path);
        UI_CHECK(fx.pFrame->m_resets.size() == 1 && fx.pFrame->m_resets[0] == kDocMenuV2, "%d resets, first %u",
                 static_cast<int>(fx.pFrame->m_resets.size()),
                 fx.pFrame->m_resets.empty() ? 0u : static_cast<unsigned>(fx.pFrame->m_resets[0]));
        fx.bar.CreateFromMenu(docV2.p->m_hMenuShared);
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Edit|&Tools|&Window|&Help");
        // The unchanged document menu kept its saved titles.
        fx.bar.CreateFromMenu(doc.p->m_hMenuShared);
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Window|&Help");
    }
}

UI_TEST(MenuBarKeepsTheWindowButtonsWhenTheMenuChanges) {
    TemplateScope doc(kDocMenu);
    MenuBarFrame fx;
    auto* pChild = new CMDIChildWnd;
    UI_CHECK(pChild->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                            fx.pFrame),
             "child");
    fx.pFrame->MDIMaximize(pChild);
    UiPump();
    fx.bar.SyncMaximizeMode();
    UI_CHECK(fx.bar.IsMaximizeMode(), "maximise mode");
    // The active document's menu comes while the child stays maximised:
    // the icon and the three window buttons stay on the bar.
    fx.bar.CreateFromMenu(doc.p->m_hMenuShared);
    UI_CHECK(fx.bar.IsMaximizeMode(), "still maximise mode");
    UI_CHECK_EQ_STR(fx.Titles(), "&File|&Edit|&Window|&Help");
    UI_CHECK(fx.bar.GetCount() == 8, "%d buttons", fx.bar.GetCount());
    UI_CHECK(fx.bar.GetButton(0)->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton)), "icon first");
    auto* pClose = DYNAMIC_DOWNCAST(CKivPToolbarMenuButtonsButton, static_cast<CObject*>(fx.bar.GetButton(7)));
    UI_CHECK(pClose != nullptr && pClose->m_uiSystemCommand == SC_CLOSE, "close last");
    // And back: the frame's menu with the same buttons.
    fx.bar.CreateFromMenu(fx.bar.GetDefaultMenu(), TRUE);
    UI_CHECK(fx.bar.IsMaximizeMode() && fx.bar.GetCount() == 6, "%d buttons", fx.bar.GetCount());
    pChild->DestroyWindow();
    UiPump();
}

// A bar told of no menu at all (a frame that lost its own) while a
// document's menu showed: saving leaves the frame's key as it was, never
// with the document's titles, and says the state was not all saved.
UI_TEST(MenuBarWithoutItsFrameMenuNeverSavesADocumentsTitlesAsTheFrames) {
    StateScope state;
    TemplateScope doc(kDocMenu);
    {
        MenuBarFrame fx;
        UI_CHECK(fx.bar.SaveState(state.path), "saved");
    }
    {
        MenuBarFrame fx;
        fx.bar.LoadState(state.path);
        const HMENU hFrameMenu = fx.bar.GetDefaultMenu();
        fx.bar.CreateFromMenu(doc.p->m_hMenuShared);
        fx.bar.CreateFromMenu(nullptr, TRUE);
        UI_CHECK(fx.bar.GetDefaultMenu() == nullptr, "a default menu");
        UI_CHECK(!fx.bar.SaveState(state.path), "reported as saved");
        fx.bar.CreateFromMenu(hFrameMenu, TRUE);
    }
    {
        MenuBarFrame fx;
        fx.bar.LoadState(state.path);
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Help");
        fx.bar.CreateFromMenu(doc.p->m_hMenuShared);
        UI_CHECK_EQ_STR(fx.Titles(), "&File|&Edit|&Window|&Help");
    }
}
