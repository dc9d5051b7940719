// The context-menu manager (showing, modal tracking), user tools and the
// menu-sound thread.
#include "uicore_support.h"

#include "KivPContextMenuManager.h"
#include "KivPMenuSound.h"
#include "KivPPopupMenu.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"
#include "afxarch.h"
#include "afxfile.h"

#include <functional>
#include <vector>

namespace {

const UINT kMenuEdit = 28001, kMenuOther = 28002, kCmdCopy = 28102;
// Messages the owner window understands while a modal run pumps.
const UINT kChoose = WM_APP + 1, kDismiss = WM_APP + 2, kQuit = WM_APP + 3;

// OwnerProc counts here every WM_COMMAND that reaches the owner. The tracking test sets it to zero
// first and expects it to stay there, because a modal run hands the command back as its return
// value instead of sending it.
UINT g_commandsSeen = 0;

// The active pop-up is looked up anew for each message, since the tests post kChoose and kDismiss
// before the menu exists and the modal run dispatches them once it is open. With no pop-up open
// both are swallowed without effect.
LRESULT CALLBACK OwnerProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    switch (msg) {
    case WM_COMMAND: g_commandsSeen++; return 0;
    case kChoose:
        if (pPopup != nullptr) pPopup->ChooseCommand(static_cast<UINT>(wParam));
        return 0;
    case kDismiss:
        if (pPopup != nullptr) pPopup->SendMessage(WM_CLOSE);
        return 0;
    case kQuit: ::PostQuitMessage(static_cast<int>(wParam)); return 0;
    default: return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

// A plain top-level window that owns the pop-ups.
class OwnerWindow {
public:
    OwnerWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        // The class is registered by each OwnerWindow and not unregistered. From the second one on
        // RegisterClassA fails because the name exists, and the window is created from the class
        // already there, so the result is not checked.
        wc.lpszClassName = "UiCoreMenuOwner";
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowExA(0, wc.lpszClassName, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300,
                                   nullptr, nullptr, wc.hInstance, nullptr);
        m_wnd.Attach(m_hWnd);
    }
    ~OwnerWindow() {
        // The handle must leave m_wnd before the window dies. An attached CWnd would keep the dead
        // handle, and its destructor would try to destroy the window a second time.
        m_wnd.Detach();
        ::DestroyWindow(m_hWnd);
    }
    HWND Hwnd() const { return m_hWnd; }
    CWnd* Wnd() { return &m_wnd; }

private:
    HWND m_hWnd;
    CWnd m_wnd;
};

}  // namespace

UI_TEST(UiCoreContextMenusByIdAndName) {
    CKivPContextMenuManager manager;
    UI_CHECK(manager.AddMenu("Edit menu", kMenuEdit), "AddMenu");
    HMENU hFirst = manager.GetMenuByName("Edit menu");
    // The resource id decides what counts as a duplicate, not the name: a refused menu leaves the
    // first handle under its name and does not register the new name either.
    UI_CHECK(!manager.AddMenu("Edit again", kMenuEdit), "duplicate id refused");
    UI_CHECK(manager.GetMenuByName("Edit menu") == hFirst && manager.GetMenuByName("Edit again") == nullptr,
             "first menu kept");
    UI_CHECK(!manager.AddMenu("Missing", 28999), "missing resource");
    UI_CHECK(manager.AddMenu("Other", kMenuOther), "second menu");
    UINT uiId = 1;
    UI_CHECK(manager.GetMenuByName("Other", &uiId) != nullptr && uiId == kMenuOther, "id %u", uiId);
    // uiId still holds 28002 from the lookup before, so the zero shows that a failed lookup clears
    // the output instead of leaving the old id in place.
    UI_CHECK(manager.GetMenuByName("Nothing", &uiId) == nullptr && uiId == 0, "unknown name");
    CStringList names;
    manager.GetMenuNames(names);
    UI_CHECK(names.GetCount() == 2, "%d names", static_cast<int>(names.GetCount()));

    OwnerWindow owner;
    UI_CHECK(!manager.ShowPopupMenu(28999, 0, 0, owner.Wnd()), "unknown id shows nothing");
    // The position (-1, -1) stands for no given point, and the pop-up then opens 5 pixels right of
    // and below the owner's client origin. With that origin at (108, 111) on the screen, the
    // expected corner is (113, 116).
    UI_CHECK(manager.ShowPopupMenu(kMenuEdit, -1, -1, owner.Wnd()), "show by id");
    CKivPPopupMenu* pFirst = CKivPPopupMenu::m_pActivePopupMenu;
    UI_CHECK(pFirst != nullptr, "pop-up open");
    POINT origin = {0, 0};
    ::ClientToScreen(owner.Hwnd(), &origin);
    RECT rc;
    ::GetWindowRect(pFirst->GetSafeHwnd(), &rc);
    UI_CHECK(rc.left == origin.x + 5 && rc.top == origin.y + 5, "at (%ld,%ld), client origin (%ld,%ld)", rc.left,
             rc.top, origin.x, origin.y);
    // Opening another closes the first; the manager's menus survive both.
    HWND hFirstPopup = pFirst->GetSafeHwnd();
    // The first window's handle was copied while it was still open. From here on the test asks
    // only about the handle and leaves pFirst alone, as the second pop-up closes the first.
    UI_CHECK(manager.ShowPopupMenu(kMenuOther, 10, 10, owner.Wnd()), "second pop-up");
    UI_CHECK(!::IsWindow(hFirstPopup), "first pop-up closed");
    // SendMessage returns only after the close has been handled, so the menu check below runs with
    // no pop-up left that could still be using a handle.
    CKivPPopupMenu::m_pActivePopupMenu->SendMessage(WM_CLOSE);
    UI_CHECK(::IsMenu(hFirst) && ::GetMenuItemCount(::GetSubMenu(hFirst, 0)) == 2, "menu handle kept");
}

UI_TEST(UiCoreModalTrackingReturnsTheCommand) {
    CKivPContextMenuManager manager;
    UI_CHECK(manager.AddMenu("Edit menu", kMenuEdit), "AddMenu");
    // GetMenuByName gives the top-level menu of the resource; the items to track are in its first
    // submenu.
    HMENU hSub = ::GetSubMenu(manager.GetMenuByName("Edit menu"), 0);
    OwnerWindow owner;
    UiPump();

    // TrackPopupMenu does not return until the menu is closed, so the choice has to be in the
    // queue beforehand. The path is: posted kChoose, the modal run's pump, OwnerProc,
    // ChooseCommand on the open pop-up, and then kCmdCopy as the return value.
    g_commandsSeen = 0;
    ::PostMessageA(owner.Hwnd(), kChoose, kCmdCopy, 0);
    UINT uiCmd = manager.TrackPopupMenu(hSub, 50, 50, owner.Wnd());
    // Messages still queued after the run are pumped before the count is read, so a WM_COMMAND
    // posted to the owner on the way out would be noticed too.
    UiPump();
    UI_CHECK(uiCmd == kCmdCopy, "chosen %u", uiCmd);
    UI_CHECK(g_commandsSeen == 0, "%u WM_COMMAND sent", g_commandsSeen);
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "pop-up closed");

    ::PostMessageA(owner.Hwnd(), kDismiss, 0, 0);
    // Zero means that no command was chosen; a closed menu gives the same result as the quit
    // below.
    UI_CHECK(manager.TrackPopupMenu(hSub, 50, 50, owner.Wnd()) == 0, "dismissed");

    // The program asked to end while the menu was open: the pop-up closes,
    // the run returns 0 and the quit (with its code) reaches the main loop.
    ::PostMessageA(owner.Hwnd(), kQuit, 7, 0);
    UI_CHECK(manager.TrackPopupMenu(hSub, 50, 50, owner.Wnd()) == 0, "quit during tracking");
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "pop-up closed on quit");
    MSG msg;
    // The filter takes only WM_QUIT, and PM_REMOVE pulls it out of the queue, so the message does
    // not end a later message loop in the same process. The 7 is the code that OwnerProc passed to
    // PostQuitMessage.
    UI_CHECK(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && msg.wParam == 7, "WM_QUIT re-posted");
    UI_CHECK(::IsMenu(hSub), "menu handle kept");
}

UI_TEST(UiCoreUserToolsTakeFreeIdentifiers) {
    // Both ends of the range belong to it: 32900 to 32909 gives ten identifiers, handed out in
    // rising order, and 32910 is already outside.
    CKivPUserToolsManager tools(32900, 32909);
    CKivPUserTool* created[10] = {};
    for (int i = 0; i < 10; i++) {
        created[i] = tools.CreateNewTool();
        UI_CHECK(created[i] != nullptr && created[i]->m_uiCmdId == 32900u + i, "tool %d", i);
    }
    UI_CHECK(tools.CreateNewTool() == nullptr, "an eleventh tool");
    UI_CHECK(tools.FindTool(32902) == created[2] && tools.FindTool(32910) == nullptr, "FindTool");
    // The second call passes a pointer that is no longer in the list and must be refused.
    UI_CHECK(tools.RemoveTool(created[2]) && !tools.RemoveTool(created[2]), "RemoveTool");
    CKivPUserTool* pNew = tools.CreateNewTool();
    // With 32902 the only gap, the new tool gets that identifier yet goes to the tail of the list.
    // List position and command identifier are therefore independent of each other.
    UI_CHECK(pNew != nullptr && pNew->m_uiCmdId == 32902, "freed identifier reused");
    UI_CHECK(tools.GetUserTools().GetTail() == pNew, "added at the end");
    UI_CHECK(!tools.MoveToolUp(created[0]) && !tools.MoveToolDown(pNew), "first up, last down");
    // Moving the tail up swaps it with its neighbour, so created[9] becomes the last tool.
    UI_CHECK(tools.MoveToolUp(pNew) && tools.GetUserTools().GetTail() == created[9], "moved up");
    UI_CHECK(!tools.InvokeTool(32902), "a tool without a program");
    // A first identifier above the last leaves no identifier to give out.
    CKivPUserToolsManager empty(5, 4);
    UI_CHECK(empty.CreateNewTool() == nullptr, "empty range");
}

namespace {

// The bytes an archive stores through fn.
std::vector<BYTE> ArchiveBytes(const std::function<void(CArchive&)>& fn) {
    CMemFile file(1024);
    {
        // The archive buffers up to 4096 bytes and writes them out when it is closed. The inner
        // scope ends it before the file is measured; otherwise the length would miss what is still
        // in the buffer.
        CArchive ar(&file, CArchive::store, 4096);
        fn(ar);
    }
    const UINT n = static_cast<UINT>(file.GetLength());
    // The length is read above because Detach resets it. Detach also passes ownership of the
    // malloc'ed block to the caller, hence the copy followed by free.
    BYTE* p = file.Detach();
    std::vector<BYTE> out(p, p + n);
    free(p);
    return out;
}

const char kToolsBase[] = "SOFTWARE\\ZorUiTest\\UserToolsRead\\";

// The bytes must land under the same key the manager reads. If the two paths differed, LoadState
// would find the sound list saved at the start of the test and accept it.
bool WriteToolsValue(const std::vector<BYTE>& bytes) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    return reg.CreateKey(BuildRegistryPath("KivUserToolsManager", kToolsBase)) &&
           reg.Write("Tools", const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
}

}  // namespace

UI_TEST(UiCoreUserToolsReadOnlyWholeToolLists) {
    // A sound list written by the manager itself reads back.
    {
        CKivPUserToolsManager tools(32900, 32909);
        tools.CreateNewTool()->m_strLabel = "Notepad";
        tools.CreateNewTool()->m_strLabel = "Calc";
        UI_CHECK(tools.SaveState(kToolsBase), "saved");
    }
    CKivPUserToolsManager tools(32900, 32909);
    UI_CHECK(tools.LoadState(kToolsBase) && tools.GetUserTools().GetCount() == 2, "read back %d",
             static_cast<int>(tools.GetUserTools().GetCount()));
    // The two tools were given 32900 and 32901 in that order, so finding "Calc" under 32901 shows
    // that label and identifier stayed together.
    UI_CHECK(tools.FindTool(32901) != nullptr && tools.FindTool(32901)->m_strLabel == "Calc", "second tool");

    CKivPUserTool good;
    good.m_uiCmdId = 32900;
    CKivPUserTool outOfRange;
    outOfRange.m_uiCmdId = 40000;
    CStringList other;
    other.AddTail("not a tool");
    // This is the smallest valid value, a count followed by one tool. The "short" case cuts three
    // bytes off it, and the end of the test loads it whole.
    const std::vector<BYTE> sound = ArchiveBytes([&](CArchive& ar) {
        ar.WriteCount(1);
        ar.WriteObject(&good);
    });
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"another class", ArchiveBytes([&](CArchive& ar) {
             // A valid tool comes first, so the loader has already read something usable when it
             // meets the foreign object. It must then drop that tool as well.
             ar.WriteCount(2);
             ar.WriteObject(&good);
             ar.WriteObject(&other);
         })},
        {"a null object", ArchiveBytes([&](CArchive& ar) {
             ar.WriteCount(1);
             ar.WriteObject(nullptr);
         })},
        {"the same tool twice", ArchiveBytes([&](CArchive& ar) {
             // For an object it has already stored, the archive writes a back reference. Reading
             // gives the same pointer twice, and a list that took both would hold one tool in two
             // places.
             ar.WriteCount(2);
             ar.WriteObject(&good);
             ar.WriteObject(&good);
         })},
        {"a command outside the range", ArchiveBytes([&](CArchive& ar) {
             ar.WriteCount(1);
             ar.WriteObject(&outOfRange);
         })},
        {"short", std::vector<BYTE>(sound.begin(), sound.end() - 3)},
        {"a huge count", ArchiveBytes([&](CArchive& ar) {
             // The count promises 2147483647 objects while a single one follows, so reading runs
             // out of data after the first.
             ar.WriteCount(0x7FFFFFFF);
             ar.WriteObject(&good);
         })},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        UI_CHECK(WriteToolsValue(c.bytes), "%s: written", c.name);
        CKivPUserToolsManager damaged(32900, 32909);
        // A tool with identifier 32900 exists before the load. The empty list afterwards shows
        // that a refused value discards the tools already there too, instead of leaving them
        // beside a failed load.
        damaged.CreateNewTool();
        UI_CHECK(!damaged.LoadState(kToolsBase), "%s: refused", c.name);
        UI_CHECK(damaged.GetUserTools().IsEmpty() && damaged.FindTool(32900) == nullptr, "%s: tools kept", c.name);
        UI_CHECK(!damaged.InvokeTool(32900), "%s: invoked", c.name);
        // The manager stays usable.
        UI_CHECK(damaged.CreateNewTool() != nullptr, "%s: no new tool", c.name);
    }
    UI_CHECK(WriteToolsValue(sound), "sound value");
    CKivPUserToolsManager again(32900, 32909);
    UI_CHECK(again.LoadState(kToolsBase) && again.GetUserTools().GetCount() == 1, "a sound value after damaged ones");
}

UI_TEST(UiCoreMenuSoundsShareOneThread) {
    // The counter covers the whole process, and a menu opened by an earlier test may already have
    // started the thread. Both 0 and 1 are therefore accepted here, while the count after Play
    // must be exactly 1.
    const int before = CKivPMenuSound::ThreadsStarted();
    CKivPMenuSound::Play(CKivPMenuSound::SoundPopup);
    UI_CHECK(CKivPMenuSound::ThreadHandle() != nullptr, "thread started");
    const int after = CKivPMenuSound::ThreadsStarted();
    UI_CHECK(after == 1 && (before == 0 || before == 1), "threads %d -> %d", before, after);
    for (int i = 0; i < 3; i++) CKivPMenuSound::Play(CKivPMenuSound::SoundCommand);
    UI_CHECK(CKivPMenuSound::ThreadsStarted() == 1, "%d threads", CKivPMenuSound::ThreadsStarted());
    // GetExitCodeThread succeeds for a finished thread as well; only STILL_ACTIVE tells that it is
    // still running after the sounds were requested.
    DWORD code = 0;
    UI_CHECK(::GetExitCodeThread(CKivPMenuSound::ThreadHandle(), &code) && code == STILL_ACTIVE, "thread running");
}
