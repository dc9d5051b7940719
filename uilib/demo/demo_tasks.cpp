// kivdemo's tasks pane (with --tasks): a pane docked at the right with two
// groups of tasks. The verb "tasks" adds a page (add-page NAME), shows one
// (page N), goes back or forward (back, forward), floats the pane (float X
// Y), docks it again (dock), clicks a task (click GROUP TASK), shoots the
// screen (shot PATH, no log) and otherwise logs
// "TASKS page=P pos=H len=L pages=N nav=shown|hidden back=0|1 forward=0|1
// state=docked|floating|tabbed"; a task's command shows as "CMD <id>".
#include <memory>
#include <sstream>

#include "KivPDockManager.h"
#include "KivPFrameDocking.h"
#include "KivPTaskPaneMiniFrameWnd.h"
#include "KivPTasksPane.h"
#include "demo_extension.h"
#include "uiharness.h"

namespace {

const UINT kTasksPaneID = 32960;
const UINT kNewCmd = 57600, kOpenCmd = 57601, kSaveCmd = 57603, kPrintCmd = 57607;

std::unique_ptr<CKivPTasksPane> g_pPane;

BOOL Create(CFrameWnd* pFrame) {
    CKivPDockManager* pManager = KivPAttachDockManager(pFrame);
    if (pManager == nullptr || !pManager->EnableDocking(CBRS_ALIGN_ANY)) return FALSE;
    g_pPane = std::make_unique<CKivPTasksPane>();
    if (!g_pPane->Create("Tasks", pFrame, CRect(0, 0, 210, 300), TRUE, kTasksPaneID,
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_RIGHT, 0x20,
                         KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE))
        return FALSE;
    // Clicks on tasks reach the frame as its own commands do.
    g_pPane->SetOwner(pFrame);
    const int nFile = g_pPane->AddGroup(0, "File");
    g_pPane->AddTask(nFile, "New document", -1, kNewCmd);
    g_pPane->AddTask(nFile, "Open a document", -1, kOpenCmd);
    g_pPane->AddTask(nFile, "Save it", -1, kSaveCmd);
    const int nPrint = g_pPane->AddGroup(0, "Print", FALSE, TRUE);
    g_pPane->AddTask(nPrint, "Print the document", -1, kPrintCmd);
    g_pPane->AddTask(nPrint, "(a note without command)", -1, 0);
    g_pPane->EnableDocking(CBRS_ALIGN_ANY);
    if (!g_pPane->DockToFrameEdge(CBRS_ALIGN_RIGHT)) return FALSE;
    pFrame->RecalcLayout();
    return TRUE;
}

std::string State() {
    CKivPTasksPane& pane = *g_pPane;
    std::string state = "docked";
    if (pane.GetParentTabbedBar() != nullptr) state = "tabbed";
    else if (pane.GetParentMiniFrame(TRUE) != nullptr) state = "floating";
    // Where the navigation shows: the floating frame's caption, else the pane's.
    CKivPCaptionButton* pBack = pane.FindCaptionButton(CKivPCaptionButton::HitBack);
    CKivPCaptionButton* pForward = pane.FindCaptionButton(CKivPCaptionButton::HitForward);
    if (auto* pMini = dynamic_cast<CKivPTaskPaneMiniFrameWnd*>(pane.GetParentMiniFrame(TRUE))) {
        pMini->UpdateNavigationButtons();
        pBack = pMini->FindCaptionButton(CKivPCaptionButton::HitBack);
        pForward = pMini->FindCaptionButton(CKivPCaptionButton::HitForward);
    } else {
        pane.UpdateCaptionNavigation();
    }
    const bool bShown = pBack != nullptr && !pBack->m_bHidden;
    std::ostringstream out;
    out << "TASKS page=" << pane.GetActivePage() << " pos=" << pane.GetHistoryPos() << " len="
        << pane.GetHistoryLength() << " pages=" << pane.GetPagesCount() << " nav=" << (bShown ? "shown" : "hidden")
        << " back=" << (pBack != nullptr && pBack->m_bEnabled ? 1 : 0)
        << " forward=" << (pForward != nullptr && pForward->m_bEnabled ? 1 : 0) << " state=" << state;
    return out.str();
}

BOOL Verb(CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error,
          const DemoLog& log) {
    if (name != "tasks") return FALSE;
    if (!g_pPane || g_pPane->GetSafeHwnd() == nullptr) {
        error = "no tasks pane";
        return TRUE;
    }
    CKivPTasksPane& pane = *g_pPane;
    std::istringstream in(args);
    std::string op;
    in >> op;
    if (op == "add-page") {
        std::string caption;
        std::getline(in, caption);
        const size_t first = caption.find_first_not_of(' ');
        caption = first == std::string::npos ? "Page" : caption.substr(first);
        const int nPage = pane.AddPage(caption.c_str());
        const int nGroup = pane.AddGroup(nPage, (caption + " tasks").c_str());
        pane.AddTask(nGroup, "Back to the start", -1, KIVP_ID_TASKS_HOME);
    } else if (op == "page") {
        int n = -1;
        in >> n;
        if (n < 0 || n >= pane.GetPagesCount()) {
            error = "no such page";
            return TRUE;
        }
        pane.SetActivePage(n);
    } else if (op == "back") {
        pane.GoBack();
    } else if (op == "forward") {
        pane.GoForward();
    } else if (op == "float") {
        int x = 420, y = 140;
        in >> x >> y;
        if (!pane.FloatControlBar(CRect(x, y, x + 220, y + 330), KIVP_DM_RECT)) error = "not floated";
    } else if (op == "dock") {
        if (!pane.DockToFrameEdge(CBRS_ALIGN_RIGHT)) error = "not docked";
    } else if (op == "click") {
        int g = -1, t = -1;
        in >> g >> t;
        CKivPTask* pTask = pane.GetTask(g, t);
        if (pTask == nullptr || pTask->m_rect.IsRectEmpty()) {
            error = "no such task on the page";
            return TRUE;
        }
        const CPoint pt = pTask->m_rect.CenterPoint();
        pane.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        pane.SendMessage(WM_CANCELMODE);
    } else if (op == "shot") {
        // The whole screen: a floating frame lies outside the main frame.
        std::string path;
        in >> path;
        // Taken once what the pane painted has reached the screen (Wine
        // shows a frame that floated late).
        UiPumpUntil(
            [&] {
                CRect rect;
                pane.GetClientRect(rect);
                const UiCapture own(pane.m_hWnd);
                for (const CPoint& pt : {rect.CenterPoint(), CPoint(rect.left + 4, rect.top + 4),
                                         CPoint(rect.right - 5, rect.bottom - 5)}) {
                    CPoint ptScreen = pt;
                    pane.ClientToScreen(&ptScreen);
                    if (UiScreenPixel(ptScreen.x, ptScreen.y) != own.Pixel(pt.x, pt.y)) return false;
                }
                return true;
            },
            3000);
        UiCapture capture(::GetDesktopWindow());
        if (!capture.SavePngTo(path)) error = "cannot write " + path;
        return TRUE;
    } else if (op != "state") {
        error = "tasks add-page NAME|page N|back|forward|float X Y|dock|click G T|shot PATH|state";
        return TRUE;
    }
    UiPump();
    pFrame->RecalcLayout();
    log(State());
    return TRUE;
}

void Dump(std::ostream& out, CFrameWnd*) {
    if (!g_pPane || g_pPane->GetSafeHwnd() == nullptr) return;
    out << ", \"tasks\": {\"page\": " << g_pPane->GetActivePage() << ", \"pages\": " << g_pPane->GetPagesCount()
        << ", \"history\": " << g_pPane->GetHistoryLength() << ", \"caption\": "
        << DemoJsonString(UiWindowText(g_pPane->GetSafeHwnd())) << "}";
}

void Exit() {
    if (g_pPane && g_pPane->GetSafeHwnd() != nullptr) g_pPane->DestroyWindow();
    g_pPane.reset();
}

// Only with --tasks: the other parts' scripts lay out and dump the frame
// without this pane.
DemoRegistration g_reg(DemoOptionalExtension("tasks", "--tasks", Create, Verb, Dump, Exit));

}  // namespace
