// The window core: creation through the hook, message-map dispatch and
// parameter unpacking, reflection, handle maps, subclassing, modal loops.
#include "uiharness.h"
#include "uitestapp.h"
#include "win/threadstate.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Drives real windows through the framework's window layer and judges the result by the state the
// handlers leave behind. CProbeWnd records what its message-map entries receive; the tests create
// it through CreateTopLevel, send raw Win32 messages and compare the recorded fields. CParentProbe
// and CReflectingButton meet over one button to show which side gets a click. CSelfDeletingWnd
// reports to a DeleteLog outside itself, because the object is gone by the time the result is
// read. Tests with window objects on the stack destroy the windows before those objects go out of
// scope.
const UINT WM_TEST_USER = WM_APP + 5;
// The system picks this number at run time, so it cannot be a constant like WM_TEST_USER and needs
// its own kind of map entry.
UINT g_registered = ::RegisterWindowMessageA("ZOR_UITEST_REGISTERED");

class CProbeWnd : public CWnd {
public:
    std::vector<std::string> seen;
    CPoint lastPoint;
    // -1 means that no WM_SIZE has been recorded; a real client size is never negative.
    int cx = -1, cy = -1;
    UINT lastCommand = 0;
    BOOL bPostNcDestroyed = FALSE;
    // Points at a flag of the test, which can still be read whatever happens to the window. Null
    // when nobody wants to know.
    BOOL* pDestroyedFlag = nullptr;

    // Notes the message before the base class answers, so the order in the list is the order of
    // arrival.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpcs) {
        seen.push_back("nccreate");
        return CWnd::OnNcCreate(lpcs);
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        // A window may be created without a name, and building a std::string from a null pointer
        // is undefined.
        seen.push_back(std::string("create:") + (lpcs->lpszName != nullptr ? lpcs->lpszName : ""));
        return CWnd::OnCreate(lpcs);
    }
    afx_msg void OnSize(UINT nType, int x, int y) {
        cx = x;
        cy = y;
        CWnd::OnSize(nType, x, y);
    }
    afx_msg void OnLButtonDown(UINT, CPoint point) { lastPoint = point; }
    afx_msg LRESULT OnTestUser(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + static_cast<WPARAM>(l)); }
    afx_msg LRESULT OnRegistered(WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); }
    afx_msg void OnRange(UINT nID) { lastCommand = nID; }
    // Runs, but reports the update as not handled, so the search goes on to the next target.
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    afx_msg void OnEndModal() { EndModalLoop(7); }
    // Does not delete the object, which lets the tests keep probes on the stack.
    void PostNcDestroy() override {
        if (pDestroyedFlag != nullptr) *pDestroyedFlag = TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// Ids 110 and 150 lie outside each entry here; the tests use them as commands that nobody handles.
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_WM_NCCREATE()
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_TEST_USER, OnTestUser)
    ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
    ON_COMMAND_RANGE(100, 109, OnRange)
    ON_UPDATE_COMMAND_UI_RANGE(100, 109, OnUpdateRange)
    ON_COMMAND(200, OnEndModal)
END_MESSAGE_MAP()

// A control whose parent's WM_COMMAND notifications it handles itself.
class CReflectingButton : public CWnd {
public:
    int nClicked = 0;
    afx_msg void OnClickedReflect() { nClicked++; }
    DECLARE_MESSAGE_MAP()
};

// The parent receives the WM_COMMAND and offers it back to the control; this entry accepts it
// there.
BEGIN_MESSAGE_MAP(CReflectingButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClickedReflect)
END_MESSAGE_MAP()

class CParentProbe : public CProbeWnd {
public:
    int nParentClicked = 0;
    afx_msg void OnButton() { nParentClicked++; }
    DECLARE_MESSAGE_MAP()
};

// CProbeWnd is named as the base map, so whatever has no entry here is still looked up among the
// probe's handlers.
BEGIN_MESSAGE_MAP(CParentProbe, CProbeWnd)
    ON_BN_CLICKED(300, OnButton)
END_MESSAGE_MAP()

HWND CreateTopLevel(CWnd& wnd, const char* title) {
    // The style lacks WS_VISIBLE, so the window exists and takes messages without appearing on the
    // screen.
    if (!wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), title, WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr,
                      nullptr))
        UiFail("CreateEx failed");
    return wnd.m_hWnd;
}

}  // namespace

// WM_NCCREATE and WM_CREATE arrive while CreateEx is still running. The object can record them
// only if it was attached to the handle before CreateEx returned.
UI_TEST(WndCreationReachesObjectFromFirstMessage) {
    CProbeWnd wnd;
    BOOL bDestroyed = FALSE;
    wnd.pDestroyedFlag = &bDestroyed;
    // A separate copy of the handle: m_hWnd is null after destruction, and the last lookup needs
    // the old value.
    HWND hWnd = CreateTopLevel(wnd, "probe");
    UI_CHECK(wnd.seen.size() >= 2, "%zu messages seen", wnd.seen.size());
    UI_CHECK_EQ_STR(wnd.seen[0], "nccreate");
    UI_CHECK_EQ_STR(wnd.seen[1], "create:probe");
    // This lookup does not create a temporary object, so a match proves that the probe itself is
    // attached.
    UI_CHECK(CWnd::FromHandlePermanent(hWnd) == &wnd, "not in the permanent map");
    UI_CHECK(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(AfxGetAfxWndProc()),
             "not subclassed");
    wnd.DestroyWindow();
    UI_CHECK(bDestroyed, "PostNcDestroy not called");
    UI_CHECK(wnd.m_hWnd == nullptr, "handle kept after destruction");
    UI_CHECK(CWnd::FromHandlePermanent(hWnd) == nullptr, "still mapped after destruction");
}

UI_TEST(WndMessageMapUnpacksParameters) {
    CProbeWnd wnd;
    HWND hWnd = CreateTopLevel(wnd, "unpack");
    // Both rows expect 42, from 40 + 2 and from 21 * 2. An unhandled message would normally answer
    // 0, so the default cannot pass for a handler's result.
    struct {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT expect;
    } calls[] = {
        {WM_TEST_USER, 40, 2, 42},      // ON_MESSAGE
        {g_registered, 21, 0, 42},      // ON_REGISTERED_MESSAGE
    };
    for (auto& c : calls) {
        LRESULT r = ::SendMessageA(hWnd, c.msg, c.w, c.l);
        UI_CHECK(r == c.expect, "message 0x%x answered %lld", c.msg, static_cast<long long>(r));
    }
    // Mouse coordinates are signed 16-bit values.
    ::SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 7));
    // MAKELPARAM stores -5 as the low word 0xFFFB; unpacked without its sign it would arrive as
    // 65531.
    UI_CHECK(wnd.lastPoint.x == -5 && wnd.lastPoint.y == 7, "point (%ld,%ld)", static_cast<long>(wnd.lastPoint.x),
             static_cast<long>(wnd.lastPoint.y));
    ::SendMessageA(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(123, 45));
    UI_CHECK(wnd.cx == 123 && wnd.cy == 45, "size %dx%d", wnd.cx, wnd.cy);
    // Ranges: the id arrives; an id outside the range is not handled.
    ::SendMessageA(hWnd, WM_COMMAND, 105, 0);
    UI_CHECK(wnd.lastCommand == 105, "command %u", wnd.lastCommand);
    // Clears the 105 of the previous command, so that zero afterwards means that no handler ran.
    wnd.lastCommand = 0;
    ::SendMessageA(hWnd, WM_COMMAND, 110, 0);
    UI_CHECK(wnd.lastCommand == 0, "command 110 reached the 100-109 handler");
    wnd.DestroyWindow();
}

UI_TEST(WndContinueRoutingLeavesUpdateToNextTarget) {
    CProbeWnd wnd;
    CreateTopLevel(wnd, "route");
    CCmdUI state;
    state.m_nID = 101;
    // The range handler continues routing: the window alone does not handle it.
    UI_CHECK(!wnd.OnCmdMsg(101, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr), "update was handled");
    // With no handler of its own on the route an item is disabled; 101 has one.
    class CRecordingCmdUI : public CCmdUI {
    public:
        // -1 means Enable was never called, as distinct from 0 for disabled and 1 for enabled.
        int enabled = -1;
        // Records the decision instead of changing a menu item. The flag tells DoUpdate that the
        // state has been decided.
        void Enable(BOOL bOn) override {
            enabled = bOn;
            m_bEnableChanged = TRUE;
        }
    } rec;
    rec.m_nID = 101;
    // TRUE asks for items without a handler to be disabled. The update handler for 101 passes the
    // item on undecided, but the command range 100 to 109 covers it, so Enable is not called.
    rec.DoUpdate(&wnd, TRUE);
    UI_CHECK(rec.enabled == -1, "an item with a command handler was changed (%d)", rec.enabled);
    // 150 has neither an update nor a command entry, so DoUpdate itself disables the item.
    rec.m_nID = 150;
    rec.DoUpdate(&wnd, TRUE);
    UI_CHECK(rec.enabled == 0, "an item without a handler stayed enabled (%d)", rec.enabled);
    wnd.DestroyWindow();
}

// The same click is sent three times and only the subclassing changes in between. The counts go
// from parent 1, control 0 to parent 1, control 1 and end at parent 2.
UI_TEST(WndControlNotificationReflectsToControlFirst) {
    CParentProbe parent;
    HWND hParent = CreateTopLevel(parent, "parent");
    CReflectingButton reflecting;
    HWND hButton = ::CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, hParent,
                                     reinterpret_cast<HMENU>(300), nullptr, nullptr);
    ::SendMessageA(hParent, WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
    // A plain control: the parent's handler.
    UI_CHECK(parent.nParentClicked == 1, "parent saw %d clicks", parent.nParentClicked);
    // Once subclassed with a reflecting handler, the control takes it.
    UI_CHECK(reflecting.SubclassWindow(hButton), "SubclassWindow failed");
    ::SendMessageA(hParent, WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
    // The unchanged parent count matters as much as the control's: a reflected message that was
    // handled must not reach the parent too.
    UI_CHECK(reflecting.nClicked == 1 && parent.nParentClicked == 1, "control %d, parent %d", reflecting.nClicked,
             parent.nParentClicked);
    // Unsubclassed, the button is a plain button again.
    reflecting.UnsubclassWindow();
    UI_CHECK(CWnd::FromHandlePermanent(hButton) == nullptr, "still mapped");
    ::SendMessageA(hParent, WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
    UI_CHECK(parent.nParentClicked == 2, "parent saw %d clicks", parent.nParentClicked);
    parent.DestroyWindow();
}

UI_TEST(WndForeignHandleGivesTemporaryFreedAtIdle) {
    // Created by plain Win32 and not through a CWnd, so no object belongs to this window.
    HWND hForeign = ::CreateWindowExA(0, "STATIC", "foreign", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    UI_CHECK(hForeign != nullptr, "no foreign window");
    // Clears temporaries left by earlier cases; the counts below rely on starting from zero.
    UiIdle();
    UI_CHECK(AfxGetTempWndCount() == 0, "%d temporaries before", AfxGetTempWndCount());
    UI_CHECK(CWnd::FromHandlePermanent(hForeign) == nullptr, "a foreign window has a permanent object");
    CWnd* pTemp = CWnd::FromHandle(hForeign);
    UI_CHECK(pTemp != nullptr && pTemp->m_hWnd == hForeign, "no temporary object");
    UI_CHECK(CWnd::FromHandle(hForeign) == pTemp, "a second temporary for the same window");
    UI_CHECK(AfxGetTempWndCount() == 1, "%d temporaries", AfxGetTempWndCount());
    // Frees the object behind pTemp, so the pointer must not be used from here on.
    UiIdle();
    UI_CHECK(AfxGetTempWndCount() == 0, "the temporary survived idle time");
    // The window itself is untouched.
    UI_CHECK(::IsWindow(hForeign), "freeing the temporary destroyed the window");
    ::DestroyWindow(hForeign);
}

UI_TEST(WndDescendantsGetMessagesDeepOrShallow) {
    CProbeWnd top;
    HWND hTop = CreateTopLevel(top, "family");
    CProbeWnd child, grandchild;
    UI_CHECK(child.Create(nullptr, "child", WS_CHILD, CRect(0, 0, 50, 50), &top, 1), "child");
    UI_CHECK(grandchild.Create(nullptr, "grandchild", WS_CHILD, CRect(0, 0, 10, 10), &child, 2), "grandchild");
    // Creating the children can already have sent them WM_SIZE, so the recorded widths are reset
    // first.
    child.cx = grandchild.cx = -1;
    // FALSE stops at direct children. This pass sends 9 and the next one 8, so a value left over
    // from the first cannot satisfy the second.
    top.SendMessageToDescendants(WM_SIZE, 0, MAKELPARAM(9, 9), FALSE);
    UI_CHECK(child.cx == 9 && grandchild.cx == -1, "shallow: child %d, grandchild %d", child.cx, grandchild.cx);
    top.SendMessageToDescendants(WM_SIZE, 0, MAKELPARAM(8, 8), TRUE);
    UI_CHECK(child.cx == 8 && grandchild.cx == 8, "deep: child %d, grandchild %d", child.cx, grandchild.cx);
    (void)hTop;
    top.DestroyWindow();
    // Windows destroys child windows along with their parent, and each object must then have let
    // go of its handle.
    UI_CHECK(child.m_hWnd == nullptr && grandchild.m_hWnd == nullptr, "children outlived their parent's window");
}

UI_TEST(WndRunModalLoopReturnsEndCode) {
    CProbeWnd wnd;
    HWND hWnd = CreateTopLevel(wnd, "modal");
    ::PostMessageA(hWnd, WM_COMMAND, 200, 0);
    // The command was posted, not sent, so it waits in the queue until this loop fetches it. A
    // sent one would call EndModalLoop before the loop had begun.
    int n = wnd.RunModalLoop(MLF_NOIDLEMSG);
    UI_CHECK(n == 7, "RunModalLoop returned %d", n);
    UI_CHECK(!wnd.ContinueModal(), "still modal");
    wnd.DestroyWindow();
}

namespace {

// A window that deletes itself with its window, as the docking library's
// floating frames and bars do, and notes what its handlers saw.
struct DeleteLog {
    int nDeleted = 0;
    bool bAliveAfterDestroy = false;  // the object was still there, without a window
    bool bAliveInCaller = false;      // the caller's handler found it after the send
};

// Three messages drive the cases: WM_TEST_USER makes the window destroy itself; +1 carries another
// window's handle in wParam and asks that window to destroy this one; +2 carries the handle of the
// window to destroy.
class CSelfDeletingWnd : public CWnd {
public:
    explicit CSelfDeletingWnd(DeleteLog& log) : m_log(log) {}
    ~CSelfDeletingWnd() override { m_log.nDeleted++; }
    // Hands the object over for later deletion instead of deleting it here, because WindowProc
    // still reads members after DestroyWindow returns.
    void PostNcDestroy() override { AfxDeleteWhenUnwound(this); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TEST_USER) {
            // A drop that empties the window destroys it in its own handler.
            DestroyWindow();
            m_log.bAliveAfterDestroy = m_hWnd == nullptr && m_log.nDeleted == 0;
            return 0;
        }
        if (message == WM_TEST_USER + 1) {
            // A caller's handler: another window's handler destroys this one.
            ::SendMessageA(reinterpret_cast<HWND>(wParam), WM_TEST_USER + 2, reinterpret_cast<WPARAM>(m_hWnd), 0);
            // Back from the send, this window is gone but its object must still exist: m_hWnd is
            // null and no destructor has run.
            m_log.bAliveInCaller = m_hWnd == nullptr && m_log.nDeleted == 0;
            return 0;
        }
        if (message == WM_TEST_USER + 2) {
            ::DestroyWindow(reinterpret_cast<HWND>(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // A reference, so the log has to outlive the object, whose destructor still writes to it.
    DeleteLog& m_log;
};

// The caller must not delete the result; destroying the window does that and leaves the pointer
// dangling.
CSelfDeletingWnd* NewSelfDeleting(DeleteLog& log) {
    auto* pWnd = new CSelfDeletingWnd(log);
    UI_CHECK(pWnd->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0), "window");
    return pWnd;
}

}  // namespace

UI_TEST(WndDestroyedWhileHandlersRunIsDeletedOnceTheyHaveReturned) {
    // Run from inside a message (the harness's own), every deletion here
    // would wait for that one, past the logs' lives: the case needs a
    // thread between messages.
    if (AfxGetHandlerDepth() != 0) {
        std::printf("  skipped: run %d handlers deep\n", AfxGetHandlerDepth());
        return;
    }
    {
        // Its own handler destroys it.
        DeleteLog log;
        CSelfDeletingWnd* pWnd = NewSelfDeleting(log);
        // By the time this returns pWnd is gone, so the checks read only the log.
        pWnd->SendMessage(WM_TEST_USER);
        UI_CHECK(log.bAliveAfterDestroy, "the object was deleted while its handler ran");
        UI_CHECK(log.nDeleted == 1, "deleted %d times once its handler returned", log.nDeleted);
    }
    {
        // A handler of another window destroys it while its own handler,
        // which sent the message, is still on the stack.
        DeleteLog logCaller, logOther;
        CSelfDeletingWnd* pCaller = NewSelfDeleting(logCaller);
        CSelfDeletingWnd* pOther = NewSelfDeleting(logOther);
        // pCaller sends +2 to pOther with its own handle, and pOther destroys it two handlers
        // deep. The deletion has to wait for both to return, not just for the inner one.
        pCaller->SendMessage(WM_TEST_USER + 1, reinterpret_cast<WPARAM>(pOther->m_hWnd));
        UI_CHECK(logCaller.bAliveInCaller, "the caller's object was deleted under its handler");
        UI_CHECK(logCaller.nDeleted == 1, "deleted %d times after the handlers returned", logCaller.nDeleted);
        UI_CHECK(logOther.nDeleted == 0 && ::IsWindow(pOther->m_hWnd), "the other window went too");
        pOther->DestroyWindow();
        UI_CHECK(logOther.nDeleted == 1, "a window destroyed by no handler is deleted at once");
    }
    UI_CHECK(AfxGetHandlerDepth() == 0, "handler depth %d between messages", AfxGetHandlerDepth());
    UI_CHECK(AfxCheckObjectQuarantine() == 0, "a deleted object was written to");
}
