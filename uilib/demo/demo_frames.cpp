// kivdemo's frame part: MDI children of a small document type (their views
// draw their number and print three pages for the preview), and the verbs
// of the library's MDI frame: full screen and Escape, children, MDI tabs,
// maximising, moving the frame, keys with modifiers and WM_MENUCHAR.
//
//   children N          opens N more children ("Doc1", "Doc2", ...)
//   mditabs on|off      the MDI tabs
//   maximize            maximises the active child
//   fullscreen          the frame's full-screen command (185)
//   esc                 Escape through the frame's key handling
//   move L T R B        the frame's window rectangle
//   sendkey VK [ctrl] [alt] [shift]   a key to the focus window; logs
//                       "SENDKEY vk"
//   menuchar C          WM_MENUCHAR for the character; logs "MENUCHAR hex"
//   preview             print preview of the active child's view
//   preview-close       closes it
//   monitors            logs "MONITOR l t r b" for each monitor, the
//                       frame's own last as "FRAMEMONITOR l t r b"
//   edges [ID]          fails unless the status bar lies along the frame's
//                       bottom edge with every other bar and pane of the
//                       frame above it; with ID (a docking pane's id, or
//                       "strip" for the bottom auto-hide strip) that window
//                       must end just on top of the status bar
#include "demo_frames.h"

#include "demo_extension.h"

#include "KivPBarGlobals.h"
#include "KivPMDIChildWnd.h"
#include "KivPMDIFrameWnd.h"
#include "KivPPrintPreview.h"
#include "afxpreview.h"
#include "afxres.h"
#include "uiharness.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

class CDemoDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoDoc)
};
IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)

// Draws its document's title on a light face; prints three pages.
class CDemoView : public CView {
    DECLARE_DYNCREATE(CDemoView)
public:
    void OnDraw(CDC* pDC) override {
        CRect rect;
        GetClientRect(rect);
        pDC->FillSolidRect(rect, RGB(250, 250, 240));
        if (CDocument* pDoc = GetDocument()) pDC->TextOut(8, 8, pDoc->GetTitle());
    }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        pInfo->SetMaxPage(3);
        return TRUE;
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        CString text;
        text.Format("Page %u", pInfo->m_nCurPage);
        pDC->TextOut(10, 10, text);
    }
    afx_msg void OnFilePrintPreview() { KivPDoPrintPreview(this); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CDemoView, CView)
BEGIN_MESSAGE_MAP(CDemoView, CView)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CMultiDocTemplate* g_pTemplate = nullptr;

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool Has(const std::vector<std::string>& words, const char* word) {
    for (const std::string& w : words)
        if (w == word) return true;
    return false;
}

CKivPMDIFrameWnd* LibraryFrame(CFrameWnd* pFrame) { return DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pFrame); }

void DumpRect(std::ostream& out, const CRect& r) {
    out << "[" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "]";
}

std::string RectText(const CRect& r) { return UiFormat("%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom); }

// The status bar and the bottom edge (see the verb "edges"); "" when all is
// where it belongs, else what is not.
std::string CheckEdges(CFrameWnd* pFrame, const std::string& target, const DemoLog& log) {
    CWnd* pStatus = pFrame->GetDlgItem(AFX_IDW_STATUS_BAR);
    if (pStatus == nullptr || !pStatus->IsWindowVisible()) return "no visible status bar";
    CRect rectClient, rectStatus;
    pFrame->GetClientRect(rectClient);
    pFrame->ClientToScreen(rectClient);
    pStatus->GetWindowRect(rectStatus);
    log("EDGES client " + RectText(rectClient) + " status " + RectText(rectStatus));
    if (rectStatus.bottom != rectClient.bottom || rectStatus.left != rectClient.left ||
        rectStatus.right != rectClient.right || rectStatus.Height() <= 0)
        return "the status bar " + RectText(rectStatus) + " is not along the bottom of " + RectText(rectClient);
    // Nothing else of the frame may reach into the status bar.
    for (CWnd* p = pFrame->GetWindow(GW_CHILD); p != nullptr; p = p->GetNextWindow()) {
        if (p == pStatus || !p->IsWindowVisible()) continue;
        CRect r;
        p->GetWindowRect(r);
        if (!r.IsRectEmpty() && r.bottom > rectStatus.top)
            return UiFormat("window %d ", p->GetDlgCtrlID()) + RectText(r) + " reaches below the status bar's top " +
                   std::to_string(rectStatus.top);
    }
    if (target.empty()) return std::string();
    CWnd* pTarget = nullptr;
    if (target == "strip") {
        // The bottom auto-hide strip: the frame's child of that class lying
        // lowest.
        int nLowest = INT_MIN;
        for (CWnd* p = pFrame->GetWindow(GW_CHILD); p != nullptr; p = p->GetNextWindow()) {
            CRect r;
            p->GetWindowRect(r);
            if (KivPIsKindOfName(p, "CKivPAutoHideDockBar") && p->IsWindowVisible() && !r.IsRectEmpty() &&
                r.Width() > r.Height() && r.bottom > nLowest) {
                nLowest = r.bottom;
                pTarget = p;
            }
        }
    } else {
        pTarget = pFrame->GetDlgItem(std::atoi(target.c_str()));
    }
    if (pTarget == nullptr || !pTarget->IsWindowVisible()) return "no visible window " + target;
    CRect r;
    pTarget->GetWindowRect(r);
    log("EDGES " + target + " " + RectText(r));
    if (r.bottom != rectStatus.top)
        return target + " " + RectText(r) + " does not end on the status bar's top " + std::to_string(rectStatus.top);
    return std::string();
}

BOOL FrameVerb(CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error,
               const DemoLog& log) {
    CKivPMDIFrameWnd* pMDIFrame = LibraryFrame(pFrame);
    const std::vector<std::string> words = Words(args);
    if (name == "children") {
        const int n = words.empty() ? 0 : std::atoi(words[0].c_str());
        if (n <= 0 || g_pTemplate == nullptr) {
            error = "children needs a count";
            return TRUE;
        }
        // One at a time, as a user opens them: each settles (activation,
        // focus) before the next.
        for (int i = 0; i < n; i++) {
            if (g_pTemplate->OpenDocumentFile(nullptr) == nullptr) {
                error = "a child was not created";
                return TRUE;
            }
            UiPump();
        }
        return TRUE;
    }
    if (name == "mditabs") {
        if (pMDIFrame == nullptr || words.empty() || (words[0] != "on" && words[0] != "off")) {
            error = "mditabs needs on or off";
            return TRUE;
        }
        pMDIFrame->EnableMDITabs(words[0] == "on");
        UiPump();
        return TRUE;
    }
    if (name == "maximize") {
        CMDIChildWnd* pChild = pMDIFrame != nullptr ? pMDIFrame->MDIGetActive() : nullptr;
        if (pChild == nullptr) {
            error = "maximize needs an active child";
            return TRUE;
        }
        pMDIFrame->MDIMaximize(pChild);
        UiPump();
        return TRUE;
    }
    if (name == "fullscreen") {
        pFrame->SendMessage(WM_COMMAND, kDemoFullScreenCommand);
        UiPump();
        return TRUE;
    }
    if (name == "esc") {
        ::PostMessageA(pFrame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
        ::PostMessageA(pFrame->m_hWnd, WM_KEYUP, VK_ESCAPE, 1 | (3LL << 30));
        UiPump();
        return TRUE;
    }
    if (name == "move") {
        int l = 0, t = 0, r = 0, b = 0;
        if (std::sscanf(args.c_str(), "%d %d %d %d", &l, &t, &r, &b) != 4) {
            error = "move needs L T R B";
            return TRUE;
        }
        pFrame->ShowWindow(SW_RESTORE);
        pFrame->SetWindowPos(nullptr, l, t, r - l, b - t, SWP_NOZORDER | SWP_NOACTIVATE);
        UiPump();
        return TRUE;
    }
    if (name == "sendkey") {
        if (words.empty()) {
            error = "sendkey needs a virtual key";
            return TRUE;
        }
        const UINT vk = static_cast<UINT>(std::strtoul(words[0].c_str(), nullptr, 0));
        const bool bAlt = Has(words, "alt");
        BYTE saved[256], state[256];
        ::GetKeyboardState(saved);
        std::memcpy(state, saved, sizeof state);
        if (Has(words, "ctrl")) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
        if (Has(words, "shift")) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
        if (bAlt) state[VK_MENU] = state[VK_LMENU] = 0x80;
        ::SetKeyboardState(state);
        HWND hTarget = ::GetFocus();
        if (hTarget == nullptr || ::GetAncestor(hTarget, GA_ROOT) != pFrame->m_hWnd) hTarget = pFrame->m_hWnd;
        LPARAM lDown = 1 | (static_cast<LPARAM>(::MapVirtualKeyA(vk, 0)) << 16);
        if (bAlt) lDown |= 1LL << 29;
        ::PostMessageA(hTarget, bAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lDown);
        ::PostMessageA(hTarget, bAlt ? WM_SYSKEYUP : WM_KEYUP, vk, lDown | (3LL << 30));
        log(UiFormat("SENDKEY %u", vk));
        UiPump();
        ::SetKeyboardState(saved);
        return TRUE;
    }
    if (name == "menuchar") {
        if (args.empty()) {
            error = "menuchar needs a character";
            return TRUE;
        }
        const LRESULT l = pFrame->SendMessage(WM_MENUCHAR, MAKEWPARAM(static_cast<BYTE>(args[0]), MF_POPUP), 0);
        log(UiFormat("MENUCHAR %08X", static_cast<unsigned>(l)));
        UiPump();
        return TRUE;
    }
    if (name == "preview" || name == "preview-close") {
        CMDIChildWnd* pChild = pMDIFrame != nullptr ? pMDIFrame->MDIGetActive() : nullptr;
        CView* pView = pChild != nullptr ? pChild->GetActiveView() : nullptr;
        if (pView == nullptr) {
            error = name + " needs an active view";
            return TRUE;
        }
        // The preview is the frame's view while it lasts: its commands go
        // through the frame.
        if (name == "preview") pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        else pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
        UiPump();
        return TRUE;
    }
    if (name == "monitors") {
        struct Lister {
            static BOOL CALLBACK Each(HMONITOR, HDC, LPRECT r, LPARAM l) {
                (*reinterpret_cast<const DemoLog*>(l))(
                    UiFormat("MONITOR %ld %ld %ld %ld", r->left, r->top, r->right, r->bottom));
                return TRUE;
            }
        };
        ::EnumDisplayMonitors(nullptr, nullptr, &Lister::Each, reinterpret_cast<LPARAM>(&log));
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (::GetMonitorInfoA(::MonitorFromWindow(pFrame->m_hWnd, MONITOR_DEFAULTTONEAREST), &mi))
            log(UiFormat("FRAMEMONITOR %ld %ld %ld %ld", mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right,
                         mi.rcMonitor.bottom));
        return TRUE;
    }
    if (name == "edges") {
        error = CheckEdges(pFrame, words.empty() ? std::string() : words[0], log);
        return TRUE;
    }
    return FALSE;
}

void DumpFrame(std::ostream& out, CFrameWnd* pFrame) {
    CKivPMDIFrameWnd* pMDIFrame = LibraryFrame(pFrame);
    if (pMDIFrame == nullptr) return;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pActive = pMDIFrame->MDIGetActive(&bMaximized);
    out << ", \"mdi\": {\"fullScreen\": " << (pMDIFrame->IsFullScreen() ? "true" : "false")
        << ", \"activeMaximized\": " << (bMaximized ? "true" : "false") << ", \"active\": "
        << DemoJsonString(pActive != nullptr ? UiWindowText(pActive->m_hWnd) : "") << ", \"tabs\": [";
    CKivPTabWnd& tabs = pMDIFrame->GetClientArea().GetMDITabs();
    const int nTabs = pMDIFrame->AreMDITabs() && tabs.GetSafeHwnd() != nullptr ? tabs.GetTabsNum() : 0;
    for (int i = 0; i < nTabs; i++) {
        CString label;
        tabs.GetTabLabel(i, label);
        out << (i > 0 ? ", " : "") << DemoJsonString(static_cast<LPCTSTR>(label));
    }
    out << "], \"activeTab\": " << (nTabs > 0 ? tabs.GetActiveTab() : -1) << ", \"children\": [";
    bool bFirst = true;
    for (HWND h = ::GetWindow(pMDIFrame->m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CRect r;
        ::GetWindowRect(h, &r);
        out << (bFirst ? "" : ", ") << "{\"text\": " << DemoJsonString(UiWindowText(h))
            << ", \"visible\": " << (::IsWindowVisible(h) ? "true" : "false") << ", \"window\": ";
        DumpRect(out, r);
        out << "}";
        bFirst = false;
    }
    out << "]";
    if (pActive != nullptr) {
        if (CView* pView = pActive->GetActiveView()) {
            CRect r;
            pView->GetWindowRect(r);
            out << ", \"view\": ";
            DumpRect(out, r);
        }
    }
    out << "}";
}

const DemoRegistration g_registration([] {
    DemoExtension e;
    e.name = "frames";
    e.create = [](CFrameWnd* pFrame) -> BOOL {
        if (CKivPMDIFrameWnd* pMDIFrame = LibraryFrame(pFrame)) {
            pMDIFrame->EnableFullScreenMode(kDemoFullScreenCommand);
            pMDIFrame->EnableWindowsDialog(kDemoWindowsDialogCommand, "&Windows...", FALSE);
            pMDIFrame->InitUserToolbars(nullptr, kDemoFirstUserToolbar, kDemoFirstUserToolbar + 9);
        }
        g_pTemplate = new CMultiDocTemplate(kDemoDocResource, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CKivPMDIChildWnd),
                                            RUNTIME_CLASS(CDemoView));
        AfxGetApp()->AddDocTemplate(g_pTemplate);
        return TRUE;
    };
    e.verb = FrameVerb;
    e.dump = DumpFrame;
    return e;
}());

}  // namespace
