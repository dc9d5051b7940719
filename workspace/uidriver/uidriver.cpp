// uidriver: drives the windows of another program from a test script.
//
//   uidriver find [--class C] [--title T] [--id N] [--parent HWND] [--wait MS]
//       prints the handle of the first window (top-level, or a descendant of
//       --parent) that matches every given condition, waiting up to MS
//       milliseconds for it to appear
//   uidriver text HWND               prints the window's text
//   uidriver settext HWND TEXT       sets it
//   uidriver children HWND           one line per descendant: handle, id,
//                                    class, text (tab separated)
//   uidriver click HWND [X Y]        a left click at client point X,Y (the
//                                    centre by default); a button is pushed
//                                    with BM_CLICK
//   uidriver command HWND ID         posts WM_COMMAND with ID
//   uidriver post HWND MSG [W [L]]   posts any message
//   uidriver close HWND              posts WM_CLOSE
//   uidriver listview HWND           the items of a list view: one line per
//                                    row, columns separated by tabs
//   uidriver tree HWND               the items of a tree view, two spaces of
//                                    indentation per level
//   uidriver buttons HWND            the texts of a tool bar's buttons (also
//                                    a menu bar's titles), one per line
//   uidriver buttonstates HWND       a tool bar's buttons (a pop-up menu's
//                                    items) as the user sees them: command,
//                                    state bits (TBSTATE_...), style bits
//                                    (TBSTYLE_...), left, top,
//                                    right, bottom (client coordinates) and
//                                    text, tab separated, one per line
//   uidriver header HWND             the columns of a header control in the
//                                    order shown: index, left, top, right,
//                                    bottom (client coordinates) and text,
//                                    tab separated
//   uidriver statusbar HWND          the panes of a status bar: text, left,
//                                    top, right, bottom, tab separated
//   uidriver itemrects HWND          the rows a list view (report view) or a
//                                    tree view shows, as each paints itself:
//                                    left, top, right, bottom (client
//                                    coordinates), tab separated, one a line
//
//   uidriver serve                   reads commands (the words above, quoted
//                                    as on a command line) from standard
//                                    input, one a line, and answers each
//                                    with its output and a last line of
//                                    "\x1e" and its exit code: a test that
//                                    asks many questions starts one driver
//                                    instead of one per question
//
// Handles are written and read in hexadecimal ("0x1A2B"). Texts are the
// ANSI code page's bytes. Exit code 0 on success, 1 when the window or data
// could not be had, 2 for a wrong command line.
//
// List and tree views keep their items in their own process: the item
// structures and text buffers are placed in that process's memory
// (VirtualAllocEx), the control fills them there and they are read back
// (ReadProcessMemory). The driver and the program must have the same
// pointer size (both x86_64 in the tests).
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: uidriver find [--class C] [--title T] [--id N] [--parent HWND] [--wait MS]\n"
                 "       uidriver text|children|close|listview|tree|treeselection|treeselected|buttons|buttonstates|header|statusbar|itemrects HWND\n"
                 "       uidriver settext HWND TEXT | click HWND [X Y] | command HWND ID | post HWND MSG [W [L]]\n");
    return 2;
}

bool ParseNumber(const char* s, unsigned long long& value) {
    if (s == nullptr || *s == 0) return false;
    char* end = nullptr;
    value = std::strtoull(s, &end, 0);
    return end != nullptr && *end == 0;
}

bool ParseHwnd(const char* s, HWND& hWnd) {
    unsigned long long v;
    if (!ParseNumber(s, v)) return false;
    hWnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(v));
    return ::IsWindow(hWnd) != FALSE;
}

void PrintHwnd(HWND hWnd) { std::printf("0x%llX\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hWnd))); }

// The text through WM_GETTEXT, which the system carries across processes.
std::string WindowText(HWND hWnd) {
    DWORD_PTR len = 0;
    if (!::SendMessageTimeoutA(hWnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &len)) return std::string();
    std::vector<char> buf(len + 2);
    DWORD_PTR got = 0;
    ::SendMessageTimeoutA(hWnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG, 5000,
                          &got);
    return std::string(buf.data(), got < buf.size() ? got : 0);
}

std::string ClassName(HWND hWnd) {
    char buf[256] = "";
    ::GetClassNameA(hWnd, buf, sizeof buf);
    return buf;
}

struct Query {
    const char* cls = nullptr;
    const char* title = nullptr;
    bool hasId = false;
    long long id = 0;
    HWND found = nullptr;
};

bool Matches(HWND hWnd, const Query& q) {
    if (q.cls && ::lstrcmpiA(ClassName(hWnd).c_str(), q.cls) != 0) return false;
    if (q.hasId && static_cast<long long>(::GetDlgCtrlID(hWnd)) != q.id) return false;
    if (q.title && WindowText(hWnd) != q.title) return false;
    return true;
}

BOOL CALLBACK FindProc(HWND hWnd, LPARAM lParam) {
    auto* q = reinterpret_cast<Query*>(lParam);
    if (Matches(hWnd, *q)) {
        q->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ChildrenProc(HWND hWnd, LPARAM) {
    std::printf("0x%llX\t%d\t%s\t%s\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hWnd)),
                ::GetDlgCtrlID(hWnd), ClassName(hWnd).c_str(), WindowText(hWnd).c_str());
    return TRUE;
}

int Find(int argc, char** argv) {
    Query q;
    HWND hParent = nullptr;
    unsigned long long waitMs = 0;
    for (int i = 2; i < argc; i++) {
        std::string opt = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        unsigned long long n;
        if (opt == "--class") {
            q.cls = value;
        } else if (opt == "--title") {
            q.title = value;
        } else if (opt == "--id") {
            if (!ParseNumber(value, n)) return Usage();
            q.hasId = true;
            q.id = static_cast<long long>(n);
        } else if (opt == "--parent") {
            if (!ParseHwnd(value, hParent)) {
                std::fprintf(stderr, "uidriver: no window %s\n", value);
                return 1;
            }
        } else if (opt == "--wait") {
            if (!ParseNumber(value, waitMs)) return Usage();
        } else {
            return Usage();
        }
    }
    const DWORD start = ::GetTickCount();
    for (;;) {
        q.found = nullptr;
        if (hParent)
            ::EnumChildWindows(hParent, FindProc, reinterpret_cast<LPARAM>(&q));
        else
            ::EnumWindows(FindProc, reinterpret_cast<LPARAM>(&q));
        if (q.found) {
            PrintHwnd(q.found);
            return 0;
        }
        if (::GetTickCount() - start >= waitMs) break;
        ::Sleep(100);
    }
    std::fprintf(stderr, "uidriver: no such window\n");
    return 1;
}

// Memory in the process that owns a window, freed on scope exit.
class RemoteBuffer {
public:
    RemoteBuffer(HWND hWnd, size_t size) : m_size(size) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hWnd, &pid);
        m_hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_hProcess)
            m_p = static_cast<BYTE*>(::VirtualAllocEx(m_hProcess, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    }
    ~RemoteBuffer() {
        if (m_p) ::VirtualFreeEx(m_hProcess, m_p, 0, MEM_RELEASE);
        if (m_hProcess) ::CloseHandle(m_hProcess);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    bool Ok() const { return m_p != nullptr; }
    BYTE* At(size_t offset) const { return m_p + offset; }
    bool Write(size_t offset, const void* data, size_t n) const {
        SIZE_T done = 0;
        return offset + n <= m_size && ::WriteProcessMemory(m_hProcess, m_p + offset, data, n, &done) && done == n;
    }
    bool Read(size_t offset, void* data, size_t n) const {
        SIZE_T done = 0;
        return offset + n <= m_size && ::ReadProcessMemory(m_hProcess, m_p + offset, data, n, &done) && done == n;
    }

private:
    HANDLE m_hProcess = nullptr;
    BYTE* m_p = nullptr;
    size_t m_size;
};

const size_t kTextMax = 1024;
const size_t kTextOffset = 256;  // the item structure first, its text after

LRESULT Send(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutA(hWnd, msg, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) return -1;
    return static_cast<LRESULT>(result);
}

int ListView(HWND hWnd) {
    RemoteBuffer mem(hWnd, kTextOffset + kTextMax);
    if (!mem.Ok()) {
        std::fprintf(stderr, "uidriver: cannot reach the list view's process (error %lu)\n", ::GetLastError());
        return 1;
    }
    int rows = static_cast<int>(Send(hWnd, LVM_GETITEMCOUNT, 0, 0));
    HWND hHeader = reinterpret_cast<HWND>(Send(hWnd, LVM_GETHEADER, 0, 0));
    int cols = hHeader ? static_cast<int>(Send(hHeader, HDM_GETITEMCOUNT, 0, 0)) : 1;
    if (cols < 1) cols = 1;
    for (int row = 0; row < rows; row++) {
        std::string line;
        for (int col = 0; col < cols; col++) {
            LVITEMA item{};
            item.iSubItem = col;
            item.pszText = reinterpret_cast<LPSTR>(mem.At(kTextOffset));
            item.cchTextMax = static_cast<int>(kTextMax);
            char text[kTextMax] = "";
            if (!mem.Write(0, &item, sizeof item)) return 1;
            LRESULT n = Send(hWnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(mem.At(0)));
            if (n > 0 && !mem.Read(kTextOffset, text, static_cast<size_t>(n) < kTextMax ? static_cast<size_t>(n) + 1 : kTextMax))
                return 1;
            text[kTextMax - 1] = 0;
            if (col) line += '\t';
            line += n > 0 ? text : "";
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

bool TreeItemText(HWND hWnd, const RemoteBuffer& mem, HTREEITEM hItem, std::string& text) {
    TVITEMA item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = hItem;
    item.pszText = reinterpret_cast<LPSTR>(mem.At(kTextOffset));
    item.cchTextMax = static_cast<int>(kTextMax);
    if (!mem.Write(0, &item, sizeof item)) return false;
    if (!Send(hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(mem.At(0)))) return false;
    char buf[kTextMax] = "";
    if (!mem.Read(kTextOffset, buf, kTextMax)) return false;
    buf[kTextMax - 1] = 0;
    text = buf;
    return true;
}

bool PrintTree(HWND hWnd, const RemoteBuffer& mem, HTREEITEM hItem, int depth) {
    for (; hItem != nullptr;
         hItem = reinterpret_cast<HTREEITEM>(Send(hWnd, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(hItem)))) {
        std::string text;
        if (!TreeItemText(hWnd, mem, hItem, text)) return false;
        std::printf("%s%s\n", std::string(static_cast<size_t>(depth) * 2, ' ').c_str(), text.c_str());
        HTREEITEM hChild =
            reinterpret_cast<HTREEITEM>(Send(hWnd, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(hItem)));
        if (hChild && !PrintTree(hWnd, mem, hChild, depth + 1)) return false;
    }
    return true;
}

// Button texts through TB_GETBUTTONTEXTA (index in wParam, the text
// written to the buffer in lParam) until the bar answers -1 for an index.
int Buttons(HWND hWnd) {
    RemoteBuffer remote(hWnd, kTextMax);
    if (!remote.Ok()) return 1;
    for (int i = 0; i < 1000; i++) {
        const char empty = 0;
        remote.Write(0, &empty, 1);
        const LRESULT n = Send(hWnd, TB_GETBUTTONTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote.At(0)));
        if (n < 0 || n >= static_cast<LRESULT>(kTextMax)) break;
        char text[kTextMax] = "";
        remote.Read(0, text, static_cast<size_t>(n) + 1);
        text[n] = 0;
        std::printf("%s\n", text);
    }
    return 0;
}

// Each button's command and state (TB_GETBUTTON) with its text: whether a
// menu item or a tool bar button is greyed or checked.
int ButtonStates(HWND hWnd) {
    RemoteBuffer remote(hWnd, kTextOffset + kTextMax);
    if (!remote.Ok()) return 1;
    const LRESULT count = Send(hWnd, TB_BUTTONCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        TBBUTTON button{};
        if (!remote.Write(0, &button, sizeof button) ||
            !Send(hWnd, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote.At(0))) ||
            !remote.Read(0, &button, sizeof button))
            return 1;
        const char empty = 0;
        char text[kTextMax] = "";
        remote.Write(kTextOffset, &empty, 1);
        const LRESULT n =
            Send(hWnd, TB_GETBUTTONTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote.At(kTextOffset)));
        if (n > 0 && n < static_cast<LRESULT>(kTextMax)) remote.Read(kTextOffset, text, static_cast<size_t>(n) + 1);
        text[kTextMax - 1] = 0;
        RECT rc{};
        if (Send(hWnd, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote.At(0))))
            remote.Read(0, &rc, sizeof rc);
        std::printf("%d\t%u\t%u\t%ld\t%ld\t%ld\t%ld\t%s\n", button.idCommand, static_cast<unsigned>(button.fsState),
                    static_cast<unsigned>(button.fsStyle), rc.left, rc.top, rc.right, rc.bottom, text);
    }
    return 0;
}

// The columns in the order the header shows them (HDM_GETORDERARRAY),
// each with its rectangle and text.
int Header(HWND hWnd) {
    RemoteBuffer mem(hWnd, kTextOffset + kTextMax);
    if (!mem.Ok()) return 1;
    const int count = static_cast<int>(Send(hWnd, HDM_GETITEMCOUNT, 0, 0));
    if (count < 0 || static_cast<size_t>(count) * sizeof(int) > kTextMax) return 1;
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) order[static_cast<size_t>(i)] = i;
    if (count > 0 && Send(hWnd, HDM_GETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(mem.At(kTextOffset))))
        mem.Read(kTextOffset, order.data(), order.size() * sizeof(int));
    for (int index : order) {
        RECT rc{};
        if (!Send(hWnd, HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(mem.At(0))) ||
            !mem.Read(0, &rc, sizeof rc))
            return 1;
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = reinterpret_cast<LPSTR>(mem.At(kTextOffset));
        item.cchTextMax = static_cast<int>(kTextMax);
        const char empty = 0;
        char text[kTextMax] = "";
        if (!mem.Write(kTextOffset, &empty, 1) || !mem.Write(0, &item, sizeof item)) return 1;
        if (Send(hWnd, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(mem.At(0))))
            mem.Read(kTextOffset, text, kTextMax);
        text[kTextMax - 1] = 0;
        std::printf("%d\t%ld\t%ld\t%ld\t%ld\t%s\n", index, rc.left, rc.top, rc.right, rc.bottom, text);
    }
    return 0;
}

// The panes of a status bar through the system control's queries.
int StatusBar(HWND hWnd) {
    RemoteBuffer mem(hWnd, kTextOffset + kTextMax);
    if (!mem.Ok()) return 1;
    const int count = static_cast<int>(Send(hWnd, SB_GETPARTS, 0, 0));
    if (count < 0) return 1;
    for (int i = 0; i < count; i++) {
        const LRESULT length = Send(hWnd, SB_GETTEXTLENGTHA, static_cast<WPARAM>(i), 0);
        char text[kTextMax] = "";
        if (length >= 0 && LOWORD(length) < kTextMax &&
            Send(hWnd, SB_GETTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(mem.At(kTextOffset))) >= 0)
            mem.Read(kTextOffset, text, static_cast<size_t>(LOWORD(length)) + 1);
        text[kTextMax - 1] = 0;
        RECT rc{};
        if (!Send(hWnd, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(mem.At(0))) ||
            !mem.Read(0, &rc, sizeof rc))
            return 1;
        std::printf("%s\t%ld\t%ld\t%ld\t%ld\n", text, rc.left, rc.top, rc.right, rc.bottom);
    }
    return 0;
}

int Tree(HWND hWnd) {
    RemoteBuffer mem(hWnd, kTextOffset + kTextMax);
    if (!mem.Ok()) {
        std::fprintf(stderr, "uidriver: cannot reach the tree view's process (error %lu)\n", ::GetLastError());
        return 1;
    }
    HTREEITEM hRoot = reinterpret_cast<HTREEITEM>(Send(hWnd, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    return PrintTree(hWnd, mem, hRoot, 0) ? 0 : 1;
}

// The rectangles of the rows in view: a list view's items (LVIR_BOUNDS,
// which ends with the last column) from its top index, a tree view's
// visible items (their whole lines).
int ItemRects(HWND hWnd) {
    char cls[64] = "";
    ::GetClassNameA(hWnd, cls, sizeof cls);
    const bool tree = std::strcmp(cls, WC_TREEVIEWA) == 0;
    RemoteBuffer mem(hWnd, sizeof(RECT));
    if (!mem.Ok()) return 1;
    auto print = [](const RECT& rc) { std::printf("%ld\t%ld\t%ld\t%ld\n", rc.left, rc.top, rc.right, rc.bottom); };
    if (tree) {
        for (HTREEITEM hItem = reinterpret_cast<HTREEITEM>(Send(hWnd, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
             hItem != nullptr; hItem = reinterpret_cast<HTREEITEM>(Send(hWnd, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE,
                                                                          reinterpret_cast<LPARAM>(hItem)))) {
            RECT rc{};
            std::memcpy(&rc, &hItem, sizeof hItem);
            if (!mem.Write(0, &rc, sizeof rc) ||
                !Send(hWnd, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(mem.At(0))) || !mem.Read(0, &rc, sizeof rc))
                break;  // past the client area
            print(rc);
        }
        return 0;
    }
    const int count = static_cast<int>(Send(hWnd, LVM_GETITEMCOUNT, 0, 0));
    const int top = static_cast<int>(Send(hWnd, LVM_GETTOPINDEX, 0, 0));
    const int last = std::min(count, top + static_cast<int>(Send(hWnd, LVM_GETCOUNTPERPAGE, 0, 0)) + 2);
    for (int i = std::max(top, 0); i < last; i++) {
        RECT rc{};
        rc.left = LVIR_BOUNDS;
        if (!mem.Write(0, &rc, sizeof rc) || !Send(hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(mem.At(0))) ||
            !mem.Read(0, &rc, sizeof rc))
            return 1;
        print(rc);
    }
    return 0;
}

// The client rectangle of a tree view's selected item ("left top right
// bottom"): where a user double-clicks it.
int TreeSelection(HWND hWnd) {
    HTREEITEM hItem = reinterpret_cast<HTREEITEM>(Send(hWnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (hItem == nullptr) {
        std::fprintf(stderr, "uidriver: the tree has no selected item\n");
        return 1;
    }
    RemoteBuffer mem(hWnd, sizeof(RECT));
    RECT rc{};
    // TVM_GETITEMRECT takes the item's handle in the rectangle it fills.
    std::memcpy(&rc, &hItem, sizeof hItem);
    if (!mem.Ok() || !mem.Write(0, &rc, sizeof rc) ||
        !Send(hWnd, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(mem.At(0))) || !mem.Read(0, &rc, sizeof rc)) {
        std::fprintf(stderr, "uidriver: the selected item's rectangle cannot be read\n");
        return 1;
    }
    std::printf("%ld %ld %ld %ld\n", rc.left, rc.top, rc.right, rc.bottom);
    return 0;
}

// The text of a tree view's selected item: where keys moved the selection.
int TreeSelectedText(HWND hWnd) {
    HTREEITEM hItem = reinterpret_cast<HTREEITEM>(Send(hWnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (hItem == nullptr) {
        std::fprintf(stderr, "uidriver: the tree has no selected item\n");
        return 1;
    }
    RemoteBuffer mem(hWnd, kTextOffset + kTextMax);
    std::string text;
    if (!mem.Ok() || !TreeItemText(hWnd, mem, hItem, text)) {
        std::fprintf(stderr, "uidriver: the selected item's text cannot be read\n");
        return 1;
    }
    std::printf("%s\n", text.c_str());
    return 0;
}

int Click(HWND hWnd, int argc, char** argv) {
    if (ClassName(hWnd) == "Button" && argc == 3) {
        // Pushing a button this way needs no mouse position or focus.
        ::PostMessageA(hWnd, BM_CLICK, 0, 0);
        return 0;
    }
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    unsigned long long x = static_cast<unsigned long long>(rc.right / 2), y = static_cast<unsigned long long>(rc.bottom / 2);
    if (argc == 5 && (!ParseNumber(argv[3], x) || !ParseNumber(argv[4], y))) return Usage();
    if (argc != 3 && argc != 5) return Usage();
    LPARAM pos = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    ::PostMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, pos);
    ::PostMessageA(hWnd, WM_LBUTTONUP, 0, pos);
    return 0;
}

}  // namespace

int Run(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string cmd = argv[1];
    if (cmd == "find") return Find(argc, argv);
    if (argc < 3) return Usage();
    HWND hWnd;
    if (!ParseHwnd(argv[2], hWnd)) {
        std::fprintf(stderr, "uidriver: no window %s\n", argv[2]);
        return 1;
    }
    unsigned long long a = 0, b = 0, c = 0;
    if (cmd == "text" && argc == 3) {
        std::printf("%s\n", WindowText(hWnd).c_str());
        return 0;
    }
    if (cmd == "settext" && argc == 4) return ::SendMessageTimeoutA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]),
                                                                     SMTO_ABORTIFHUNG, 5000, nullptr)
                                                  ? 0
                                                  : 1;
    if (cmd == "children" && argc == 3) {
        ::EnumChildWindows(hWnd, ChildrenProc, 0);
        return 0;
    }
    if (cmd == "click") return Click(hWnd, argc, argv);
    if (cmd == "command" && argc == 4 && ParseNumber(argv[3], a))
        return ::PostMessageA(hWnd, WM_COMMAND, static_cast<WPARAM>(a), 0) ? 0 : 1;
    if (cmd == "post" && argc >= 4 && argc <= 6 && ParseNumber(argv[3], a) && (argc < 5 || ParseNumber(argv[4], b)) &&
        (argc < 6 || ParseNumber(argv[5], c)))
        return ::PostMessageA(hWnd, static_cast<UINT>(a), static_cast<WPARAM>(b), static_cast<LPARAM>(c)) ? 0 : 1;
    if (cmd == "close" && argc == 3) return ::PostMessageA(hWnd, WM_CLOSE, 0, 0) ? 0 : 1;
    if (cmd == "listview" && argc == 3) return ListView(hWnd);
    if (cmd == "tree" && argc == 3) return Tree(hWnd);
    if (cmd == "treeselection" && argc == 3) return TreeSelection(hWnd);
    if (cmd == "treeselected" && argc == 3) return TreeSelectedText(hWnd);
    if (cmd == "buttons" && argc == 3) return Buttons(hWnd);
    if (cmd == "buttonstates" && argc == 3) return ButtonStates(hWnd);
    if (cmd == "header" && argc == 3) return Header(hWnd);
    if (cmd == "statusbar" && argc == 3) return StatusBar(hWnd);
    if (cmd == "itemrects" && argc == 3) return ItemRects(hWnd);
    return Usage();
}

namespace {

// A command line's words as the C runtime splits a program's command line.
std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    const std::string full = "uidriver " + line;
    const int n = ::MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, &wide[0], n);
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(wide.c_str(), &argc);
    if (argv == nullptr) return words;
    for (int i = 0; i < argc; i++) {
        const int m = ::WideCharToMultiByte(CP_ACP, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string word(static_cast<size_t>(m > 0 ? m - 1 : 0), '\0');
        if (m > 1) ::WideCharToMultiByte(CP_ACP, 0, argv[i], -1, &word[0], m, nullptr, nullptr);
        words.push_back(word);
    }
    ::LocalFree(argv);
    return words;
}

int Serve() {
    std::string line;
    for (int c; (c = std::fgetc(stdin)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words = SplitCommandLine(line);
        line.clear();
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        const int code = Run(static_cast<int>(words.size()), argv.data());
        std::fflush(stderr);
        std::printf("\x1e%d\n", code);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "serve") == 0) return Serve();
    return Run(argc, argv);
}
