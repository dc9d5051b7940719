// The workspace panes moved with the real pointer and keys through the X
// server (xdotool): the simulations' trees (their tabbed bar), the list of
// simulations and one tree page torn off the trees by its tab, each
// floated, docked at the four edges of the frame, dropped onto another pane
// as a tab (both ways), closed by its caption's button and shown again from
// "Ver". After each move the program is alive, the documents keep their
// least size, no room of the frame is left to a picture of a pane that
// went, the documents show nothing of one, the docked panes' lists and
// trees show nothing old where their rows end, and the screen shows every
// floating frame; after each of two restarts every pane is back where it
// was, with its rectangle and visibility, and every floating frame lies
// inside the work area and is seen on the screen. Floating frames that a
// start restores are moved by the pointer in the session after. The moves
// are chained in sessions that share their restarts; each test prints what
// it walked. A seeded random walk of such moves (below) runs from fixed
// seeds, and replays or soaks on demand.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZorguiHarness.h"
#include "uiharness.h"
#include "uiwalk.h"

using namespace zorgui_test;

namespace {

const int kListBarId = 0x8023;
const int kFirstTreeBarId = 0xA000, kLastTreeBarId = 0xA3FF;
// The least the documents area keeps of the frame, each way.
const int kMinDocuments = 50;

enum Edge { kLeft, kTop, kRight, kBottom };

RECT RectOf(HWND h) {
    RECT rc{};
    ::GetWindowRect(h, &rc);
    return rc;
}

std::string Text(const RECT& rc) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "[%ld %ld %ld %ld]", rc.left, rc.top, rc.right, rc.bottom);
    return buf;
}

// A handle as the test driver takes it.
std::string Hex(HWND h) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h)));
    return buf;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECT WorkArea() {
    RECT rc{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

// Every window of the program's thread: its top-level windows and all
// their descendants.
std::vector<HWND> ProgramWindows(HWND hMain) {
    struct Walk {
        DWORD thread;
        std::vector<HWND> found;
    } walk{::GetWindowThreadProcessId(hMain, nullptr), {}};
    ::EnumThreadWindows(
        walk.thread,
        [](HWND h, LPARAM l) -> BOOL {
            auto* w = reinterpret_cast<Walk*>(l);
            w->found.push_back(h);
            ::EnumChildWindows(
                h,
                [](HWND c, LPARAM l2) -> BOOL {
                    reinterpret_cast<Walk*>(l2)->found.push_back(c);
                    return TRUE;
                },
                l);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.found;
}

HWND PaneById(HWND hMain, int id) {
    for (HWND h : ProgramWindows(hMain))
        if (::GetDlgCtrlID(h) == id && ::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) {
            char cls[64] = "";
            ::GetClassNameA(h, cls, sizeof cls);
            if (std::string(cls).rfind("KivControlBar", 0) == 0 || std::string(cls).rfind("Afx", 0) == 0) return h;
        }
    return nullptr;
}

std::vector<HWND> TreePages(HWND hMain) {
    std::vector<HWND> pages;
    for (HWND h : ProgramWindows(hMain)) {
        const int id = ::GetDlgCtrlID(h);
        if (id >= kFirstTreeBarId && id <= kLastTreeBarId && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
            pages.push_back(h);
    }
    std::sort(pages.begin(), pages.end(), [](HWND a, HWND b) { return ::GetDlgCtrlID(a) < ::GetDlgCtrlID(b); });
    return pages;
}

// The tabbed bar that holds a pane as a tab (its parent is the tab window),
// or null.
HWND TabGroupOf(HWND hPane, HWND hMain) {
    auto isChild = [](HWND h) { return h != nullptr && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) != 0; };
    HWND hTabs = ::GetParent(hPane);
    if (hTabs == hMain || !isChild(hTabs)) return nullptr;
    HWND hGroup = ::GetParent(hTabs);
    return hGroup != hMain && isChild(hGroup) ? hGroup : nullptr;
}

// Where a pane shows its caption: a docked or floating pane its own, a tab
// its group's, a pane in a floating frame of its own that frame's.
HWND CaptionOwner(HWND hPane, HWND hMain) {
    if (HWND hGroup = TabGroupOf(hPane, hMain)) hPane = hGroup;
    return hPane;
}

// A point in a pane's caption (above its client area), left of its
// buttons: the caption of a floating frame of one pane is the frame's.
POINT CaptionPoint(HWND hPane, HWND hMain) {
    HWND h = CaptionOwner(hPane, hMain);
    HWND hRoot = ::GetAncestor(h, GA_ROOT);
    if (hRoot != hMain) {
        const RECT rc = RectOf(hRoot);
        return POINT{rc.left + 30, rc.top + 9};
    }
    const RECT rc = RectOf(h);
    return POINT{rc.left + 24, rc.top + 7};
}

// A drag with the left button, in steps, as a hand makes it (the pauses
// are the hand's pace; the caller waits for what the drag does). The
// pointer stops at the screen's edges, as a hand's does.
// A hand that waits on the way (for what it pulled to show) holds the
// button down at the first point reached and goes on from there once
// pause() returns.
void Drag(POINT from, POINT to, const std::function<void()>& pause = nullptr) {
    to.x = std::clamp<LONG>(to.x, 0, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    to.y = std::clamp<LONG>(to.y, 0, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    std::string cmd = "mousemove --sync " + std::to_string(from.x) + " " + std::to_string(from.y) +
                      " sleep 0.15 mousedown 1 sleep 0.25";
    std::string error;
    for (int step = 1; step <= 12; step++) {
        cmd += " mousemove " + std::to_string(from.x + (to.x - from.x) * step / 12) + " " +
               std::to_string(from.y + (to.y - from.y) * step / 12) + " sleep 0.06";
        if (step == 1 && pause) {
            EXPECT_TRUE(XDoTool(cmd, &error)) << error;
            pause();
            cmd.clear();
        }
    }
    cmd += " sleep 0.3 mouseup 1";
    EXPECT_TRUE(XDoTool(cmd, &error)) << error;
}

void MoveTo(POINT pt) {
    std::string error;
    EXPECT_TRUE(XDoTool("mousemove --sync " + std::to_string(pt.x) + " " + std::to_string(pt.y), &error)) << error;
}

// One pane as a user sees it.
struct PaneSeen {
    bool shown = false;
    bool floating = false;
    RECT rc{};       // the pane's window, when shown
    RECT rcFrame{};  // its floating frame's, when floating
    bool operator==(const PaneSeen& o) const {
        return shown == o.shown && floating == o.floating && (!shown || (::EqualRect(&rc, &o.rc) &&
                                                                         (!floating || ::EqualRect(&rcFrame, &o.rcFrame))));
    }
};

std::string Describe(const std::map<int, PaneSeen>& panes) {
    std::string s;
    for (const auto& [id, p] : panes) {
        char head[32];
        std::snprintf(head, sizeof head, "0x%X ", id);
        s += head + std::string(p.shown ? "shown " : "hidden ") + (p.floating ? "floating " : "docked ") +
             (p.shown ? Text(p.rc) : std::string()) + (p.floating ? " frame " + Text(p.rcFrame) : std::string()) +
             "\n";
    }
    return s;
}

std::map<int, PaneSeen> Panes(HWND hMain) {
    std::map<int, PaneSeen> panes;
    std::vector<HWND> all = TreePages(hMain);
    if (HWND hList = PaneById(hMain, kListBarId)) all.push_back(hList);
    for (HWND h : all) {
        PaneSeen p;
        p.shown = ::IsWindowVisible(h) != FALSE;
        const HWND hRoot = ::GetAncestor(h, GA_ROOT);
        p.floating = hRoot != hMain;
        if (p.shown) p.rc = RectOf(h);
        if (p.floating) p.rcFrame = RectOf(hRoot);
        panes[::GetDlgCtrlID(h)] = p;
    }
    return panes;
}

// Every window of the program with its class, id, visibility and place,
// indented under its parent: what a failure shows.
std::string WindowTree(HWND hMain) {
    std::string s;
    for (HWND h : ProgramWindows(hMain)) {
        int depth = 0;
        for (HWND p = ::GetParent(h); p != nullptr && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD); p = ::GetParent(p))
            if (++depth > 8 || !(::GetWindowLongPtrA(p, GWL_STYLE) & WS_CHILD)) break;
        char cls[64] = "", line[200];
        ::GetClassNameA(h, cls, sizeof cls);
        const std::string name(cls);
        std::snprintf(line, sizeof line, "%*s%s id=0x%X %s ", depth * 2, "", name.substr(0, name.find(':')).c_str(),
                      static_cast<unsigned>(::GetDlgCtrlID(h)), ::IsWindowVisible(h) ? "shown" : "hidden");
        s += line + Text(RectOf(h)) + "\n";
    }
    return s;
}

// The panes once the frame has drawn itself and two looks a moment apart
// agree (a pane sliding in or out moves in steps).
std::map<int, PaneSeen> SettledPanes(const std::string& hMain) {
    std::map<int, PaneSeen> last = Panes(ToHwnd(hMain));
    WaitFor(
        [&] {
            WaitPainted(hMain);
            std::map<int, PaneSeen> now = Panes(ToHwnd(hMain));
            const bool same = now == last;
            last = std::move(now);
            return same;
        },
        10000, 300);
    return last;
}

// The frame's edges where a pane docks: inside the tool bars and the
// status bar, which lie outside the documents and the docked panes.
RECT DockArea(HWND hMain, HWND hClient) {
    RECT rc{};
    ::GetClientRect(hMain, &rc);
    ::MapWindowPoints(hMain, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    const RECT rcDocs = RectOf(hClient);
    // The tool bars' dock bar at the top and the status bar at the bottom
    // span the frame; the documents' top and bottom bound them.
    for (HWND h = ::GetWindow(hMain, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(h)) continue;
        const RECT r = RectOf(h);
        if (r.right - r.left < (rc.right - rc.left) * 9 / 10) continue;  // not across the frame
        if (r.bottom <= rcDocs.top && r.bottom > rc.top && r.top <= rc.top + 2) rc.top = r.bottom;
        if (r.top >= rcDocs.bottom && r.top < rc.bottom && r.bottom >= rc.bottom - 2) rc.bottom = r.top;
    }
    return rc;
}

// The share of the documents area's pixels that are not its background:
// a picture of a pane left there.
double StaleShare(const std::string& hMain, HWND hClient) {
    WindowPixels shot;
    if (!ReadWindowPixels(ToHwnd(hMain), shot) || shot.cx == 0) return 1.0;
    // Inside the documents' scroll bars, which show while a document
    // reaches past their edge.
    RECT rc{};
    ::GetClientRect(hClient, &rc);
    ::MapWindowPoints(hClient, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    ::InflateRect(&rc, -3, -3);
    const COLORREF bk = ::GetSysColor(COLOR_APPWORKSPACE);
    const unsigned want = (GetRValue(bk) << 16) | (GetGValue(bk) << 8) | GetBValue(bk);
    // The program's floating frames lie in front of the documents, and the
    // documents' own windows in them.
    std::vector<RECT> over;
    for (HWND h : ProgramWindows(ToHwnd(hMain)))
        if ((h != ToHwnd(hMain) && !(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) && ::IsWindowVisible(h)) ||
            (::GetParent(h) == hClient && ::IsWindowVisible(h)))
            over.push_back(RectOf(h));
    long other = 0, all = 0;
    for (LONG y = rc.top; y < rc.bottom; y += 2)
        for (LONG x = rc.left; x < rc.right; x += 2) {
            const POINT pt{x, y};
            if (std::any_of(over.begin(), over.end(), [&](const RECT& r) { return ::PtInRect(&r, pt) != FALSE; }))
                continue;
            const LONG px = x - shot.origin.x, py = y - shot.origin.y;
            if (px < 0 || py < 0 || px >= shot.cx || py >= shot.cy) continue;
            all++;
            if ((shot.pixels[py * shot.cx + px] & 0xFFFFFF) != want) other++;
        }
    return all == 0 ? 1.0 : static_cast<double>(other) / all;
}

// The empty part of every docked pane's list or tree (beside its rows,
// right of the list's last column, below the last row), which only the
// control's background fills: a picture left there (the documents' grey
// where a pane came back wider than it floated) shows as a patch of other
// pixels. Grid lines are one pixel wide, so a 2 by 2 block of pixels that
// are all not the background is such a picture. Only points where the
// control is the window seen count (not under a floating frame or another
// pane). "" when there is none, else where (the first few) and how many;
// the frame's picture in *shot.
std::string StaleInDockedPanes(HWND hMain, WindowPixels& shot) {
    if (!ReadWindowPixels(hMain, shot) || shot.cx == 0) return "the frame's pixels could not be read";
    const unsigned bk = [] {
        const COLORREF c = ::GetSysColor(COLOR_WINDOW);
        return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }();
    const COLORREF docs = ::GetSysColor(COLOR_APPWORKSPACE);
    const unsigned grey = (GetRValue(docs) << 16) | (GetGValue(docs) << 8) | GetBValue(docs);
    auto at = [&](LONG x, LONG y) -> int {  // -1 off the picture
        const LONG px = x - shot.origin.x, py = y - shot.origin.y;
        if (px < 0 || py < 0 || px >= shot.cx || py >= shot.cy) return -1;
        return static_cast<int>(shot.pixels[py * shot.cx + px] & 0xFFFFFF);
    };
    std::string found;
    long blocks = 0, greyBlocks = 0;
    for (HWND h : ProgramWindows(hMain)) {
        char cls[64] = "";
        ::GetClassNameA(h, cls, sizeof cls);
        const std::string name(cls);
        if ((name != "SysListView32" && name != "SysTreeView32") || !::IsWindowVisible(h) ||
            ::GetAncestor(h, GA_ROOT) != hMain)
            continue;
        RECT rcClient{};
        ::GetClientRect(h, &rcClient);
        ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
        std::vector<RECT> content;
        for (RECT rc : ItemRects(Hex(h))) {
            ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&rc), 2);
            content.push_back(rc);
        }
        for (RECT& rc : content) ::InflateRect(&rc, 1, 1);
        for (LONG y = rcClient.top + 1; y < rcClient.bottom - 2; y += 3)
            for (LONG x = rcClient.left + 1; x < rcClient.right - 2; x += 3) {
                bool covered = false;
                for (const RECT& rc : content)
                    covered = covered || (x + 1 >= rc.left && x < rc.right && y + 1 >= rc.top && y < rc.bottom);
                if (covered) continue;
                const int p[4] = {at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)};
                if (std::any_of(p, p + 4, [&](int v) { return v < 0 || static_cast<unsigned>(v) == bk; })) continue;
                if (::WindowFromPoint(POINT{x, y}) != h || ::WindowFromPoint(POINT{x + 1, y + 1}) != h) continue;
                if (blocks++ < 3) found += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
                if (static_cast<unsigned>(p[0]) == grey) greyBlocks++;
            }
    }
    if (blocks == 0) return std::string();
    return std::to_string(blocks) + " patches, " + std::to_string(greyBlocks) + " of the documents' grey:" + found;
}

// The points of the frame's dock area that no shown window covers: the
// frame's own background, where a pane that left would still show until
// something repaints it. The first few, as text.
std::string UncoveredPoints(HWND hMain, HWND hClient) {
    const RECT rc = DockArea(hMain, hClient);
    std::string found;
    int n = 0;
    for (LONG y = rc.top + 2; y < rc.bottom - 2; y += 8)
        for (LONG x = rc.left + 2; x < rc.right - 2; x += 8) {
            POINT pt{x, y};
            ::ScreenToClient(hMain, &pt);
            if (::ChildWindowFromPointEx(hMain, pt, CWP_SKIPINVISIBLE) != hMain) continue;
            if (n++ < 4) found += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    return n == 0 ? std::string() : std::to_string(n) + " points:" + found;
}

// Whether a user sees a floating frame: at a grid of its points that no
// other shown window of the program in front of it covers, the screen shows
// the frame's own picture, and that picture is not black all over. Its own
// pixels are black where another window lies over it on the screen (the
// main window over a frame that it hid), so a frame behind, or one that
// the screen shows black, fails either way. "" when seen, else the counts.
std::string UnseenOnScreen(HWND hFrame, const WindowPixels& screen) {
    WindowPixels own;
    if (!ReadWindowPixels(hFrame, own)) return "its pixels could not be read";
    const DWORD thread = ::GetWindowThreadProcessId(hFrame, nullptr);
    std::vector<RECT> front;
    for (HWND h = ::GetWindow(hFrame, GW_HWNDPREV); h != nullptr; h = ::GetWindow(h, GW_HWNDPREV))
        if (::IsWindowVisible(h) && ::GetWindowThreadProcessId(h, nullptr) == thread) front.push_back(RectOf(h));
    const RECT rc = RectOf(hFrame);
    long all = 0, same = 0, black = 0;
    for (LONG y = rc.top + 1; y < rc.bottom - 1; y += 4)
        for (LONG x = rc.left + 1; x < rc.right - 1; x += 4) {
            const POINT pt{x, y};
            if (std::any_of(front.begin(), front.end(), [&](const RECT& r) { return ::PtInRect(&r, pt) != FALSE; }))
                continue;
            const LONG sx = x - screen.origin.x, sy = y - screen.origin.y, ox = x - own.origin.x, oy = y - own.origin.y;
            if (sx < 0 || sy < 0 || sx >= screen.cx || sy >= screen.cy || ox < 0 || oy < 0 || ox >= own.cx ||
                oy >= own.cy)
                continue;
            const unsigned s = screen.pixels[sy * screen.cx + sx] & 0xFFFFFF, o = own.pixels[oy * own.cx + ox] & 0xFFFFFF;
            all++;
            if (s == o) same++;
            if (o == 0) black++;
        }
    if (all == 0 || (same * 10 >= all * 9 && black * 2 <= all)) return std::string();
    return "of " + std::to_string(all) + " points the screen shows the frame's own picture at " + std::to_string(same) +
           ", which is black at " + std::to_string(black);
}

// What a step of a session has to hand: the program's windows.
struct Ctx {
    std::string hMain;
    HWND main = nullptr;
    HWND client = nullptr;
    HWND List() const { return PaneById(main, kListBarId); }
    std::vector<HWND> Pages() const { return TreePages(main); }
    // The trees' tabbed bar (or the pane holding the first page).
    HWND Trees() const {
        const std::vector<HWND> pages = Pages();
        if (pages.empty()) return nullptr;
        HWND hGroup = TabGroupOf(pages.front(), main);
        return hGroup != nullptr ? hGroup : pages.front();
    }
};

// The point just inside the dock area at the middle of an edge.
POINT EdgePoint(const Ctx& c, Edge edge) {
    const RECT rc = DockArea(c.main, c.client);
    const POINT mid{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    switch (edge) {
    case kLeft: return POINT{rc.left + 5, mid.y};
    case kRight: return POINT{rc.right - 5, mid.y};
    case kTop: return POINT{mid.x, rc.top + 5};
    default: return POINT{mid.x, rc.bottom - 5};
    }
}

POINT DocumentsMiddle(const Ctx& c) {
    const RECT rc = RectOf(c.client);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// Where a pane pulled off its group is let go to float: the documents'
// middle, or, when a divider squeezed the documents narrower than a
// floating frame, the middle of the frame's dock area (over a docked
// pane's body, away from the edges and captions where it would dock).
POINT FloatDropPoint(const Ctx& c) {
    const RECT docs = RectOf(c.client);
    if (docs.right - docs.left >= 300 && docs.bottom - docs.top >= 300) return DocumentsMiddle(c);
    const RECT rc = DockArea(c.main, c.client);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A move and what it must have done (checked after the program settles).
struct Move {
    std::string name;
    std::function<void(const Ctx&)> act;
    std::function<bool(const Ctx&)> done;
};

// Whether the pane floats (its root is not the main frame).
bool Floats(const Ctx& c, HWND h) { return h != nullptr && ::GetAncestor(h, GA_ROOT) != c.main; }

// Whether the pane is docked at that edge of the frame.
bool DockedAt(const Ctx& c, HWND h, Edge edge) {
    if (h == nullptr || Floats(c, h) || !::IsWindowVisible(h)) return false;
    const RECT r = RectOf(h), docs = RectOf(c.client);
    switch (edge) {
    case kLeft: return r.right <= docs.left;
    case kRight: return r.left >= docs.right;
    case kTop: return r.bottom <= docs.top;
    default: return r.top >= docs.bottom;
    }
}

// Floated to a point of the documents, given from their middle (panes
// floated in one session land apart, so that each caption stays in reach).
Move FloatMove(const std::string& who, std::function<HWND(const Ctx&)> pane, POINT offset = POINT{-60, -40}) {
    return {who + ": float",
            [pane, offset](const Ctx& c) {
                const POINT mid = DocumentsMiddle(c);
                Drag(CaptionPoint(pane(c), c.main), POINT{mid.x + offset.x, mid.y + offset.y});
            },
            [pane](const Ctx& c) { return Floats(c, pane(c)); }};
}

const char* EdgeName(Edge edge) {
    return edge == kLeft ? "left" : edge == kRight ? "right" : edge == kTop ? "top"
                                                                                                              : "bottom";
}

Move DockMove(const std::string& who, std::function<HWND(const Ctx&)> pane, Edge edge) {
    return {who + ": dock at the " + EdgeName(edge) + " edge",
            [pane, edge](const Ctx& c) { Drag(CaptionPoint(pane(c), c.main), EdgePoint(c, edge)); },
            [pane, edge](const Ctx& c) { return DockedAt(c, pane(c), edge); }};
}

Move TabMove(const std::string& who, std::function<HWND(const Ctx&)> pane, const std::string& onto,
             std::function<HWND(const Ctx&)> target) {
    return {who + ": onto " + onto + " as a tab",
            [pane, target](const Ctx& c) {
                // The target's caption: a floating pane's is its frame's.
                const HWND hTarget = CaptionOwner(target(c), c.main);
                const HWND hRoot = ::GetAncestor(hTarget, GA_ROOT);
                const RECT rc = RectOf(hRoot != c.main ? hRoot : hTarget);
                Drag(CaptionPoint(pane(c), c.main),
                     POINT{(rc.left + rc.right) / 2, rc.top + (hRoot != c.main ? 9 : 7)});
            },
            [pane, target](const Ctx& c) {
                // Both hold their tabs in one tabbed bar (a tabbed bar
                // dropped hands its tabs over).
                HWND a = pane(c), b = target(c);
                HWND group = b != nullptr ? TabGroupOf(b, c.main) : nullptr;
                return a != nullptr && group != nullptr && (a == group || TabGroupOf(a, c.main) == group);
            }};
}

// The divider of a docked pane dragged far into the documents: they keep
// their least size.
Move SqueezeMove(const std::string& who, std::function<HWND(const Ctx&)> pane) {
    return {who + ": its divider dragged across the documents",
            [pane](const Ctx& c) {
                HWND h = CaptionOwner(pane(c), c.main);
                const RECT rc = RectOf(h), docs = RectOf(c.client);
                // Its slider lies on the side that faces the documents.
                POINT from{}, to{};
                if (rc.bottom <= docs.top) from = {(rc.left + rc.right) / 2, rc.bottom + 2}, to = {from.x, docs.bottom + 40};
                else if (rc.top >= docs.bottom) from = {(rc.left + rc.right) / 2, rc.top - 2}, to = {from.x, docs.top - 40};
                else if (rc.right <= docs.left) from = {rc.right + 2, (rc.top + rc.bottom) / 2}, to = {docs.right + 40, from.y};
                else from = {rc.left - 2, (rc.top + rc.bottom) / 2}, to = {docs.left - 40, from.y};
                Drag(from, to);
            },
            [](const Ctx& c) {
                const RECT docs = RectOf(c.client);
                return docs.right - docs.left < 400 || docs.bottom - docs.top < 300;
            }};
}


// The strip of a tab group where its tabs lie: below the shown page, in
// its tab window.
RECT TabStrip(HWND hPane) {
    HWND hTabs = ::GetParent(hPane);
    RECT rcTabs = RectOf(hTabs), rcPage = rcTabs;
    for (HWND h = ::GetWindow(hTabs, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::IsWindowVisible(h)) rcPage = RectOf(h);
    RECT rc = rcTabs;
    if (rcPage.bottom < rcTabs.bottom - 4) rc.top = rcPage.bottom;
    else rc.bottom = rcPage.top;
    return rc;
}

// The point on a pane's tab: the strip is walked with real clicks until
// the pane is the one shown (a click on a tab shows its page). The pointer
// is then left a pixel aside, resting longer than a double click lasts: a
// press on the tab right after the click would make a double click with it
// (which floats the pane where it lies, whatever the drag after it does),
// and xdotool's synced move back onto the tab would wait some 15 s for a
// move that never comes, had the pointer stayed there.
bool FindTab(const Ctx& c, HWND hPane, POINT& pt) {
    if (TabGroupOf(hPane, c.main) == nullptr) return false;
    const RECT rc = TabStrip(hPane);
    const LONG y = (rc.top + rc.bottom) / 2;
    for (LONG x = rc.left + 8; x < rc.right - 4; x += 14) {
        std::string error;
        XDoTool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1", &error);
        WaitFor([&] { return Answers(c.hMain, 2000) && ::IsWindowVisible(hPane); }, 1000, 100);
        if (::IsWindowVisible(hPane)) {
            pt = POINT{x, y};
            char rest[16];
            std::snprintf(rest, sizeof rest, "%.2f", (::GetDoubleClickTime() + 200) / 1000.0);
            XDoTool("mousemove " + std::to_string(x - 1) + " " + std::to_string(y) + " sleep " + rest, &error);
            return true;
        }
    }
    return false;
}

// A pane held as a tab pulled off its group by its tab, to the middle of
// the documents: it floats alone.
Move TearOffMove(const std::string& who, std::function<HWND(const Ctx&)> pane) {
    return {who + ": torn off its group by its tab",
            [pane](const Ctx& c) {
                POINT from{};
                if (!FindTab(c, pane(c), from)) {
                    ADD_FAILURE() << "no tab found";
                    return;
                }
                // Out of its tab strip the pane comes off in a frame of its
                // own, which the rest of the drag takes along.
                const POINT mid = FloatDropPoint(c);
                Drag(from, POINT{mid.x + 40, mid.y + 30}, [&] {
                    WaitFor([&] { return Answers(c.hMain, 2000) && Floats(c, pane(c)); }, 4000, 100);
                });
            },
            [pane](const Ctx& c) { return Floats(c, pane(c)) && TabGroupOf(pane(c), c.main) == nullptr; }};
}

// A tear-off as a quick hand makes it: the button goes down as soon as the
// pointer is back on the tab, the pointer leaves the tab strip in a few long
// jumps with no pause, and the button goes up at once where the jumps end;
// the floating frame must end under the pointer, not where the pane came
// off.
Move FastTearOffMove(const std::string& who, std::function<HWND(const Ctx&)> pane) {
    auto to = std::make_shared<POINT>();
    return {who + ": torn off its group by its tab in one quick pull",
            [pane, to](const Ctx& c) {
                POINT from{};
                if (!FindTab(c, pane(c), from)) {
                    ADD_FAILURE() << "no tab found";
                    return;
                }
                const POINT mid = FloatDropPoint(c);
                *to = POINT{mid.x - 50, mid.y + 20};
                std::string cmd = "mousemove --sync " + std::to_string(from.x) + " " + std::to_string(from.y) +
                                  " mousedown 1";
                for (int step = 1; step <= 4; step++)
                    cmd += " mousemove " + std::to_string(from.x + (to->x - from.x) * step / 4) + " " +
                           std::to_string(from.y + (to->y - from.y) * step / 4);
                cmd += " mouseup 1";
                std::string error;
                EXPECT_TRUE(XDoTool(cmd, &error)) << error;
            },
            [pane, to](const Ctx& c) {
                HWND h = pane(c);
                if (!Floats(c, h) || TabGroupOf(h, c.main) != nullptr) return false;
                // The pointer holds the frame near the top of it.
                const RECT rc = RectOf(::GetAncestor(h, GA_ROOT));
                return ::PtInRect(&rc, *to) && to->y - rc.top < 40;
            }};
}

// A pane beside another in its group: dropped just inside the right edge
// of the other pane's body (its bottom holds its tabs, where a drop makes
// a tab).
Move BesideMove(const std::string& who, std::function<HWND(const Ctx&)> pane, const std::string& onto,
                std::function<HWND(const Ctx&)> target) {
    return {who + ": right of " + onto + " in its group",
            [pane, target](const Ctx& c) {
                const RECT rc = RectOf(CaptionOwner(target(c), c.main));
                Drag(CaptionPoint(pane(c), c.main), POINT{rc.right - 6, (rc.top + rc.bottom) / 2});
            },
            [pane, target](const Ctx& c) {
                HWND a = CaptionOwner(pane(c), c.main), b = CaptionOwner(target(c), c.main);
                if (a == nullptr || b == nullptr || a == b || Floats(c, a) || Floats(c, b)) return false;
                const RECT ra = RectOf(a), rb = RectOf(b);
                return ra.left >= rb.right && ra.top < rb.bottom && rb.top < ra.bottom;
            }};
}

// A double click at a point, once the pointer has rested there longer than
// a double click lasts (a click just before would count with it).
void DoubleClick(POINT pt) {
    std::string error;
    EXPECT_TRUE(XDoTool("mousemove --sync " + std::to_string(pt.x) + " " + std::to_string(pt.y) +
                            " sleep 0.7 click --repeat 2 --delay 90 1",
                        &error))
        << error;
}

// Floated by a double click on its caption (on its tab, for a tab), then
// docked back by a double click on its floating frame's caption: it comes
// back to the very place it left, in the same group, at the same size.
Move RoundTripMove(const std::string& who, std::function<HWND(const Ctx&)> pane) {
    struct Before {
        RECT rc{};
        HWND group = nullptr;
        bool floated = false;
    };
    auto before = std::make_shared<Before>();
    return {who + ": floated and docked back by double clicks",
            [pane, before](const Ctx& c) {
                HWND h = pane(c);
                *before = Before{RectOf(h), TabGroupOf(h, c.main), false};
                POINT pt{};
                if (before->group != nullptr) {
                    if (!FindTab(c, h, pt)) {
                        ADD_FAILURE() << "no tab found";
                        return;
                    }
                    before->rc = RectOf(h);
                } else {
                    pt = CaptionPoint(h, c.main);
                }
                DoubleClick(pt);
                before->floated = WaitFor([&] { return Answers(c.hMain, 2000) && Floats(c, pane(c)); }, 8000, 100);
                EXPECT_TRUE(before->floated) << "it did not float";
                if (!before->floated) return;
                WaitPainted(c.hMain);
                const RECT rcFrame = RectOf(::GetAncestor(pane(c), GA_ROOT));
                DoubleClick(POINT{rcFrame.left + 30, rcFrame.top + 9});
            },
            [pane, before](const Ctx& c) {
                HWND h = pane(c);
                const RECT rc = RectOf(h);
                return before->floated && h != nullptr && !Floats(c, h) && ::IsWindowVisible(h) &&
                       ::EqualRect(&rc, &before->rc) && TabGroupOf(h, c.main) == before->group;
            }};
}

// The close button on the right of a docked pane's caption.
Move CloseMove(const std::string& who, std::function<HWND(const Ctx&)> pane) {
    return {who + ": closed by its caption's button",
            [pane](const Ctx& c) {
                const RECT rc = RectOf(CaptionOwner(pane(c), c.main));
                std::string error;
                EXPECT_TRUE(XDoTool("mousemove --sync " + std::to_string(rc.right - 8) + " " +
                                        std::to_string(rc.top + 7) + " sleep 0.2 click 1",
                                    &error))
                    << error;
            },
            [pane](const Ctx& c) { return pane(c) == nullptr || !::IsWindowVisible(pane(c)); }};
}

// "Ver" > "Barras de herramientas" > the pane's item, with the keyboard.
Move ShowFromMenuMove(const std::string& who, const std::string& key, std::function<HWND(const Ctx&)> pane) {
    return {who + ": shown again from the Ver menu",
            [key](const Ctx& c) {
                ::SetForegroundWindow(c.main);
                std::string error;
                EXPECT_TRUE(XDoTool("key --delay 250 alt+v b " + key, &error)) << error;
            },
            [pane](const Ctx& c) { return pane(c) != nullptr && ::IsWindowVisible(pane(c)); }};
}

}  // namespace

class ZorguiPaneMoves : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        ASSERT_TRUE(FindTopWindow("", kMainTitle, 0).empty()) << "a zorgui of another test is still running";
        ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
        WriteDword(kPrefsKey, "LoadWsp", 1);
        WriteDword(kPrefsKey, "ConfirmExit", 0);
    }
    void TearDown() override { DeleteKeyTree(HKEY_CURRENT_USER, kAppKey); }

    // Starts the program and answers its windows once its panes are there.
    bool Start(Program& program, Ctx& c) {
        c.hMain = StartProgram(program, work.Path());
        if (c.hMain.empty()) return false;
        const MainParts parts = LoadedMainParts(c.hMain);
        c.main = ToHwnd(c.hMain);
        c.client = ToHwnd(parts.hClient);
        ::SetForegroundWindow(c.main);
        return c.client != nullptr;
    }

    // What every settled state must show: the documents' room, floating
    // frames on the work area, no picture left in the documents.
    // A frame that a hand dragged wherever it liked (anywhere) need only
    // keep part of its caption on the work area, where the pointer reaches
    // it: the frames keep that much of themselves on the screen, not more.
    void CheckState(const Ctx& c, const std::string& when, bool anywhere = false) {
        const RECT docs = RectOf(c.client);
        EXPECT_GE(docs.right - docs.left, kMinDocuments) << when << ": documents " << Text(docs);
        EXPECT_GE(docs.bottom - docs.top, kMinDocuments) << when << ": documents " << Text(docs);
        const RECT work = WorkArea();
        std::vector<HWND> frames;
        for (HWND h : ProgramWindows(c.main)) {
            char cls[64] = "";
            ::GetClassNameA(h, cls, sizeof cls);
            if (h == c.main || (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) || !::IsWindowVisible(h) ||
                std::string(cls).rfind("Kiv", 0) != 0)
                continue;
            RECT caption = RectOf(h), client{}, both{};
            ::GetClientRect(h, &client);
            ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&client), 2);
            caption.bottom = client.top;
            EXPECT_TRUE(anywhere ? ::IntersectRect(&both, &caption, &work) != FALSE : Inside(RectOf(h), work))
                << when << ": floating frame " << cls << " " << Text(RectOf(h)) << " outside the work area "
                << Text(work);
            frames.push_back(h);
        }
        // Each floating frame as the screen shows it, which is where the
        // pointer finds it.
        if (!frames.empty()) {
            WindowPixels screen;
            std::string error;
            const RECT all{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
            ASSERT_TRUE(ReadScreenPixels(all, screen, &error)) << error;
            bool seen = true;
            for (HWND h : frames) {
                const std::string unseen = UnseenOnScreen(h, screen);
                EXPECT_EQ(unseen, "") << when << ": floating frame " << Text(RectOf(h)) << " not seen on the screen";
                seen = seen && unseen.empty();
            }
            if (!seen) UiWritePng(UiArtefactDir() + "\\zorgui_pane_moves_screen_" + std::to_string(walked.size()) + ".png",
                                  screen.cx, screen.cy, screen.pixels.data());
        }
        EXPECT_LT(StaleShare(c.hMain, c.client), 0.02) << when << ": a picture is left in the documents area";
        EXPECT_EQ(UncoveredPoints(c.main, c.client), "") << when << ": room that no pane or document takes";
        WindowPixels frame;
        const std::string stale = StaleInDockedPanes(c.main, frame);
        EXPECT_EQ(stale, "") << when << ": a picture left in a docked pane's list or tree";
        if (!stale.empty() && frame.cx > 0)
            UiWritePng(UiArtefactDir() + "\\zorgui_pane_moves_stale_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(walked.size()) + ".png",
                       frame.cx, frame.cy, frame.pixels.data());
    }

    // A start that must bring back the panes as the last one closed them.
    void CheckRestart(const Ctx& c, const std::map<int, PaneSeen>& closed, const std::string& when) {
        MoveTo(DocumentsMiddle(c));
        const std::map<int, PaneSeen> now = SettledPanes(c.hMain);
        SnapWindow(c.hMain, "zorgui_pane_moves_" + when);
        EXPECT_EQ(Describe(now), Describe(closed)) << when << "\n" << WindowTree(c.main);
        CheckState(c, when);
        std::printf("  %s: %s\n", when.c_str(), Describe(now) == Describe(closed) ? "as closed" : "CHANGED");
    }

    // The sessions in turn, each from the layout the one before left: its
    // moves, then two restarts that must each bring back the panes as they
    // were closed. The second restart is the next session's start.
    void Sessions(const std::vector<std::pair<std::string, std::vector<Move>>>& sessions) {
        std::map<int, PaneSeen> closed;
        std::string last;
        for (const auto& [name, moves] : sessions) {
            {
                Program program;
                Ctx c;
                ASSERT_TRUE(Start(program, c)) << name;
                if (!last.empty()) CheckRestart(c, closed, last + "_restart2");
                for (const Move& m : moves) {
                    walked.push_back(name + " / " + m.name);
                    std::printf("  %s\n", walked.back().c_str());
                    std::fflush(stdout);
                    m.act(c);
                    const bool ok = WaitFor([&] { return Answers(c.hMain, 2000) && m.done(c); }, 8000, 250);
                    ASSERT_TRUE(IsWindowAlive(c.hMain)) << m.name << ": the program died";
                    WaitPainted(c.hMain);
                    SnapWindow(c.hMain, "zorgui_pane_moves_" + std::to_string(walked.size()));
                    EXPECT_TRUE(ok) << m.name << " did not happen\n" << Describe(Panes(c.main)) << WindowTree(c.main);
                    CheckState(c, m.name);
                }
                // The pointer rests where no pane slides out.
                MoveTo(DocumentsMiddle(c));
                closed = SettledPanes(c.hMain);
                ASSERT_TRUE(CloseProgramAndWait(program, c.hMain)) << name;
            }
            Program program;
            Ctx c;
            ASSERT_TRUE(Start(program, c)) << name << " restart 1";
            CheckRestart(c, closed, name + "_restart1");
            ASSERT_TRUE(CloseProgramAndWait(program, c.hMain)) << name << " restart 1";
            if (HasFailure()) return;
            last = name;
        }
        Program program;
        Ctx c;
        ASSERT_TRUE(Start(program, c)) << last << " restart 2";
        CheckRestart(c, closed, last + "_restart2");
        ASSERT_TRUE(CloseProgramAndWait(program, c.hMain)) << last << " restart 2";
    }

    // The sessions, then what they walked.
    void Walk(const std::vector<std::pair<std::string, std::vector<Move>>>& sessions) {
        Sessions(sessions);
        std::string all;
        for (const std::string& s : walked) all += "  " + s + "\n";
        std::printf("walked:\n%s", all.c_str());
    }

    TempFolder work{"zorgui-pane-moves"};
    std::vector<std::string> walked;
};

namespace {
HWND List(const Ctx& c) { return c.List(); }
HWND Trees(const Ctx& c) { return c.Trees(); }
// The page torn off: the last simulation's tree.
HWND Page(const Ctx& c) {
    const std::vector<HWND> pages = c.Pages();
    return pages.empty() ? nullptr : pages.back();
}
}  // namespace

// ---- A seeded random walk of the pointer over the panes
//
// Moves drawn from a seed: the left button pressed on a source (a pane's
// caption, a page's tab, a floating frame's caption, the tool bar's
// gripper, a divider) and let go over a target (another caption, a tab
// strip, an edge of the frame, the documents, a floating frame, the
// desktop, a corner past the screen's edge), or a pane's pin or close
// button clicked (pinned panes are slid out from their strip and pinned
// back, a closed list is shown again from "Ver"). The moves run in
// sessions ended by a close and a restart, some with an output view open.
// After each move: the program answers, the checks of the moves above
// (CheckState: the documents keep their least size, no picture left
// behind, floating frames seen on the work area), the panes and the tool
// bar are listed in "Ver" > "Barras de herramientas", and the tab strip, the documents'
// captions and the panes' captions show no blank band; after each restart
// every pane, the tool bar and the documents are where they were. A
// failure prints its seed and the moves walked; ZOR_WALK_SEED replays a
// seed, ZOR_WALK_SOAK_MINUTES walks fresh seeds for that long.
namespace {

const int kToolBarId = 0xE800;

std::string ClassName(HWND h) {
    char cls[128] = "";
    ::GetClassNameA(h, cls, sizeof cls);
    return cls;
}

bool Shown(HWND h) { return h != nullptr && ::IsWindowVisible(h) != FALSE; }

POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// The program's floating frames (shown top-level windows of the library).
std::vector<HWND> FloatingFrames(HWND hMain) {
    std::vector<HWND> frames;
    for (HWND h : ProgramWindows(hMain))
        if (h != hMain && !(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) && Shown(h) &&
            ClassName(h).rfind("Kiv", 0) == 0)
            frames.push_back(h);
    return frames;
}

// The windows that show a pane's caption, once each: the list, the trees'
// group (or each page where they are apart), a floating frame of one pane.
std::vector<HWND> CaptionOwners(const Ctx& c) {
    std::vector<HWND> all = c.Pages();
    all.push_back(c.List());
    std::vector<HWND> owners;
    for (HWND h : all) {
        if (!Shown(h)) continue;
        HWND o = CaptionOwner(h, c.main);
        if (std::find(owners.begin(), owners.end(), o) == owners.end()) owners.push_back(o);
    }
    return owners;
}

// The point of a caption button (by its hit-test code: 9 pin, 19 close) of
// a docked pane; (0, 0) when it shows none.
POINT CaptionButton(HWND hOwner, LRESULT hit) {
    const RECT rc = RectOf(hOwner);
    const LONG y = rc.top + 7;
    for (LONG x = rc.right - 2; x > rc.right - 90; x--)
        if (::SendMessageA(hOwner, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) return POINT{x - 3, y};
    return POINT{0, 0};
}

// The auto-hide strips' buttons: a tool bar of its own each, on a dock bar
// of the frame.
std::vector<HWND> AutoHideButtons(HWND hMain) {
    std::vector<HWND> buttons;
    for (HWND h = ::GetWindow(hMain, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (ClassName(h).rfind("KivDockBar", 0) != 0) continue;
        for (HWND b = ::GetWindow(h, GW_CHILD); b != nullptr; b = ::GetWindow(b, GW_HWNDNEXT))
            if (ClassName(b).rfind("KivControlBar", 0) == 0 && Shown(b)) buttons.push_back(b);
    }
    return buttons;
}

HWND ToolBar(HWND hMain) {
    for (HWND h : ProgramWindows(hMain))
        if (::GetDlgCtrlID(h) == kToolBarId && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) &&
            ClassName(h).rfind("KivControlBar", 0) == 0)
            return h;
    return nullptr;
}

// The documents' windows (MDI children) shown.
std::vector<HWND> Documents(HWND hClient) {
    std::vector<HWND> docs;
    for (HWND h = ::GetWindow(hClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (Shown(h)) docs.push_back(h);
    return docs;
}

// The band of a window from inside its border to its client area (its
// caption), in screen coordinates: a window's border has white lines of
// its own.
RECT TopBand(HWND h) {
    RECT rc = RectOf(h), client{};
    ::GetClientRect(h, &client);
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const LONG border = client.left - rc.left;
    ::InflateRect(&rc, -border, 0);
    rc.top += border;
    rc.bottom = client.top;
    return rc;
}

// The bands a user reads the layout by: each docked pane's caption, the
// tab strips of the frame (the documents' tabs, the trees' tabs) and each
// document's caption. Named for the failure message.
std::vector<std::pair<std::string, RECT>> Bands(const Ctx& c) {
    std::vector<std::pair<std::string, RECT>> bands;
    for (HWND h : CaptionOwners(c))
        if (!Floats(c, h)) {
            RECT rc = TopBand(h);
            if (rc.bottom - rc.top >= 8) bands.push_back({"the caption of pane " + Text(RectOf(h)), rc});
        }
    // A tab window's strip: what its shown pages leave of it (all of it
    // for the documents' tabs, which hold no page).
    for (HWND h : ProgramWindows(c.main)) {
        std::string cls = ClassName(h);
        std::transform(cls.begin(), cls.end(), cls.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (!Shown(h) || ::GetAncestor(h, GA_ROOT) != c.main || cls.find("tab") == std::string::npos ||
            cls.rfind("kiv", 0) != 0)
            continue;
        RECT strip = RectOf(h);
        for (HWND p = ::GetWindow(h, GW_CHILD); p != nullptr; p = ::GetWindow(p, GW_HWNDNEXT)) {
            if (!Shown(p)) continue;
            const RECT page = RectOf(p);
            if (page.bottom < strip.bottom - 4) strip.top = std::max(strip.top, page.bottom);
            else strip.bottom = std::min(strip.bottom, page.top);
        }
        if (strip.bottom - strip.top >= 8 && strip.bottom - strip.top <= 40)
            bands.push_back({"the tab strip of " + ClassName(h) + " " + Text(RectOf(h)), strip});
    }
    for (HWND h : Documents(c.client))
        if (!::IsZoomed(h)) bands.push_back({"the caption of document " + Text(RectOf(h)), TopBand(h)});
    return bands;
}

// A band is blank where a row across it is white over more than half its
// width: no caption or tab strip of the program's look is white, while a
// part that a layout change left unpainted is. (The documents' grey is no
// sign: an inactive caption is drawn in it too.) Only points where the
// band's own window is what the screen shows count (not under a floating
// frame). "" when none is, else which and where.
std::string BlankBands(const Ctx& c, WindowPixels& shot) {
    if (!ReadWindowPixels(c.main, shot) || shot.cx == 0) return "the frame's pixels could not be read";
    std::vector<RECT> over;
    for (HWND h : FloatingFrames(c.main)) over.push_back(RectOf(h));
    std::string found;
    for (const auto& [name, rc] : Bands(c)) {
        const LONG width = rc.right - rc.left;
        if (width < 40) continue;
        for (LONG y = rc.top + 2; y < rc.bottom - 2; y += 3) {
            LONG run = 0, longest = 0;
            unsigned last = 1u << 31;
            for (LONG x = rc.left + 2; x < rc.right - 2; x++) {
                const POINT pt{x, y};
                const LONG px = x - shot.origin.x, py = y - shot.origin.y;
                const bool covered = std::any_of(over.begin(), over.end(), [&](const RECT& r) { return ::PtInRect(&r, pt) != FALSE; });
                if (covered || px < 0 || py < 0 || px >= shot.cx || py >= shot.cy) {
                    run = 0;
                    last = 1u << 31;
                    continue;
                }
                const unsigned v = shot.pixels[py * shot.cx + px] & 0xFFFFFF;
                run = (v == last) ? run + 1 : 1;
                last = v;
                if (v == 0xFFFFFF && run > longest) longest = run;
            }
            if (longest * 2 > width) {
                found += name + ": row " + std::to_string(y) + " white over " + std::to_string(longest) + " of " +
                         std::to_string(width) + " pixels; ";
                break;
            }
        }
    }
    return found;
}

// The items of "Ver" > "Barras de herramientas" as the menu shows them:
// opened with the keyboard, read, closed with Escape.
std::vector<std::string> BarsMenuItems(const Ctx& c) {
    ::SetForegroundWindow(c.main);
    std::vector<HWND> before = ProgramWindows(c.main);
    std::string error;
    XDoTool("key --delay 200 alt+v b", &error);
    std::vector<std::string> items;
    WaitFor(
        [&] {
            items.clear();
            for (HWND h : ProgramWindows(c.main)) {
                if (!Shown(h) || std::find(before.begin(), before.end(), h) != before.end()) continue;
                for (const std::string& t : ButtonTexts(Hex(h))) items.push_back(t);
            }
            // Both menus are open: "Ver" and its bars' submenu.
            return std::find_if(items.begin(), items.end(), [](const std::string& t) {
                       return t.find("Standard") != std::string::npos;
                   }) != items.end();
        },
        5000, 200);
    XDoTool("key --delay 150 Escape Escape Escape", &error);
    WaitFor([&] { return Answers(c.hMain, 2000); }, 4000, 100);
    return items;
}

// A pane's name as the bars' menu lists it: its window text.
std::string PaneName(HWND h) {
    char text[128] = "";
    ::GetWindowTextA(h, text, sizeof text);
    return text;
}

// Where a walk's drag may end, by name.
enum WalkTarget { kToCaption, kToTabStrip, kToLeft, kToTop, kToRight, kToBottom, kToDocuments, kToFrame, kToDesktop,
                  kToCorner, kTargetCount };

}  // namespace

class ZorguiPaneWalk : public ZorguiPaneMoves, public ::testing::WithParamInterface<unsigned long long> {
protected:
    // A point for a drag to end at, and its name (the documents' middle
    // when the target is not there now).
    POINT TargetPoint(const Ctx& c, UiWalkRandom& r, std::string& name) {
        const RECT docs = RectOf(c.client);
        const POINT mid = DocumentsMiddle(c);
        switch (r.Below(kTargetCount)) {
        case kToCaption: {
            const std::vector<HWND> owners = CaptionOwners(c);
            if (owners.empty()) break;
            HWND h = owners[r.Below(static_cast<int>(owners.size()))];
            name = "the caption of " + PaneName(h);
            HWND hRoot = ::GetAncestor(h, GA_ROOT);
            const RECT rc = RectOf(hRoot != c.main ? hRoot : h);
            return POINT{(rc.left + rc.right) / 2, rc.top + (hRoot != c.main ? 9 : 7)};
        }
        case kToTabStrip: {
            std::vector<HWND> grouped;
            for (HWND h : c.Pages())
                if (Shown(h) && TabGroupOf(h, c.main) != nullptr) grouped.push_back(h);
            if (grouped.empty()) break;
            const RECT rc = TabStrip(grouped[r.Below(static_cast<int>(grouped.size()))]);
            name = "the trees' tab strip";
            return POINT{rc.left + (rc.right - rc.left) * (1 + r.Below(3)) / 4, (rc.top + rc.bottom) / 2};
        }
        case kToLeft: name = "the left edge"; return EdgePoint(c, kLeft);
        case kToTop: name = "the top edge"; return EdgePoint(c, kTop);
        case kToRight: name = "the right edge"; return EdgePoint(c, kRight);
        case kToBottom: name = "the bottom edge"; return EdgePoint(c, kBottom);
        case kToDocuments: {
            name = "the documents";
            const LONG w = std::max<LONG>(1, docs.right - docs.left - 40), h = std::max<LONG>(1, docs.bottom - docs.top - 40);
            return POINT{docs.left + 20 + r.Below(w), docs.top + 20 + r.Below(h)};
        }
        case kToFrame: {
            const std::vector<HWND> frames = FloatingFrames(c.main);
            if (frames.empty()) break;
            name = "a floating frame's middle";
            return Centre(RectOf(frames[r.Below(static_cast<int>(frames.size()))]));
        }
        case kToDesktop: {
            // Beside the main window where the screen shows it, else just
            // past its edge (a maximised frame covers the screen).
            const RECT rc = RectOf(c.main);
            name = "the desktop";
            const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
            if (rc.right < cx - 20) return POINT{(rc.right + cx) / 2, cy / 2};
            if (rc.bottom < cy - 20) return POINT{cx / 2, (rc.bottom + cy) / 2};
            return POINT{cx - 1, cy / 2 + r.Below(cy / 3)};
        }
        default: {
            // Past a corner of the screen: the pointer stops at the corner.
            const int k = r.Below(4);
            name = std::string("past the ") + (k < 2 ? "top " : "bottom ") + (k % 2 ? "right" : "left") + " corner";
            return POINT{k % 2 ? 5000 : -5000, k < 2 ? -5000 : 5000};
        }
        }
        name = "the documents' middle";
        return mid;
    }

    // One move drawn from r and made; its description. Panes pinned or
    // closed are brought back at once (slid out and pinned back, shown
    // from "Ver"), which the move checks too.
    std::string Step(const Ctx& c, UiWalkRandom& r) {
        const int source = r.Below(9);
        std::string error;
        // Sources: 0-2 a caption, 3 a tab, 4 a floating frame, 5 the
        // gripper, 6 a divider, 7 a pin, 8 the list's close button.
        if (source == 3) {
            std::vector<HWND> grouped;
            for (HWND h : c.Pages())
                if (Shown(h) && TabGroupOf(h, c.main) != nullptr) grouped.push_back(h);
            if (!grouped.empty()) {
                HWND h = grouped[r.Below(static_cast<int>(grouped.size()))];
                std::string to;
                const POINT pt = TargetPoint(c, r, to);
                POINT from{};
                if (!FindTab(c, h, from)) return "no tab of " + PaneName(h) + " found";
                Drag(from, pt);
                return "the tab of " + PaneName(h) + " to " + to;
            }
        }
        if (source == 4) {
            const std::vector<HWND> frames = FloatingFrames(c.main);
            if (!frames.empty()) {
                HWND h = frames[r.Below(static_cast<int>(frames.size()))];
                std::string to;
                const POINT pt = TargetPoint(c, r, to);
                const RECT rc = RectOf(h);
                Drag(POINT{rc.left + 30, rc.top + 9}, pt);
                return "the floating frame " + Text(rc) + " by its caption to " + to;
            }
        }
        if (source == 5) {
            HWND hBar = ToolBar(c.main);
            if (Shown(hBar) && !Floats(c, hBar)) {
                std::string to;
                const POINT pt = TargetPoint(c, r, to);
                const RECT rc = RectOf(hBar);
                const bool vertical = rc.bottom - rc.top > rc.right - rc.left;
                Drag(vertical ? POINT{(rc.left + rc.right) / 2, rc.top + 4} : POINT{rc.left + 4, (rc.top + rc.bottom) / 2}, pt);
                return "the tool bar by its gripper to " + to;
            }
        }
        if (source == 6) {
            std::vector<HWND> sliders;
            for (HWND h = ::GetWindow(c.main, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
                if (Shown(h) && ClassName(h).rfind("KivSlider", 0) == 0) sliders.push_back(h);
            if (!sliders.empty()) {
                const RECT rc = RectOf(sliders[r.Below(static_cast<int>(sliders.size()))]);
                std::string to;
                const POINT pt = TargetPoint(c, r, to);
                Drag(Centre(rc), pt);
                return "the divider " + Text(rc) + " to " + to;
            }
        }
        if (source == 7) {
            std::vector<HWND> docked;
            for (HWND h : CaptionOwners(c))
                if (!Floats(c, h)) docked.push_back(h);
            if (!docked.empty()) {
                HWND h = docked[r.Below(static_cast<int>(docked.size()))];
                const std::string name = PaneName(h);
                const POINT pin = CaptionButton(h, 9);
                // The panes the pin sends to the strip: the caption's own,
                // or every tab of its group.
                std::vector<HWND> pinned = c.Pages();
                pinned.push_back(c.List());
                pinned.erase(std::remove_if(pinned.begin(), pinned.end(),
                                            [&](HWND g) { return g == nullptr || (g != h && TabGroupOf(g, c.main) != h); }),
                             pinned.end());
                if (pin.x != 0) {
                    XDoTool("mousemove --sync " + std::to_string(pin.x - 6) + " " + std::to_string(pin.y) +
                                " sleep 0.2 mousemove " + std::to_string(pin.x) + " " + std::to_string(pin.y) +
                                " sleep 0.3 click 1",
                            &error);
                    MoveTo(DocumentsMiddle(c));
                    WaitFor([&] { return Answers(c.hMain, 2000) && !Shown(h); }, 8000, 200);
                    WaitPainted(c.hMain);
                    // Back from the strip: each button in turn slides its
                    // pane out (one of those that went), whose pin docks
                    // it again.
                    for (int round = 0; round < 6; round++) {
                        const std::vector<HWND> buttons = AutoHideButtons(c.main);
                        if (buttons.empty()) break;
                        // Every pinned pane slid in first (the pointer moved
                        // about the documents, away from them).
                        const POINT mid = DocumentsMiddle(c);
                        WaitFor([&] {
                            MoveTo(POINT{mid.x + 20, mid.y + 10});
                            MoveTo(mid);
                            return std::none_of(pinned.begin(), pinned.end(), [](HWND g) { return Shown(g); });
                        }, 6000, 300);
                        const std::vector<HWND> gone = pinned;
                        const RECT rcButton = RectOf(buttons.front());
                        MoveTo(POINT{rcButton.left + 2, rcButton.top + 2});
                        MoveTo(Centre(rcButton));
                        POINT pinOut{};
                        HWND out = nullptr;
                        WaitFor([&] {
                            for (HWND g : gone)
                                if (Shown(g)) {
                                    out = g;
                                    pinOut = CaptionButton(g, 9);
                                    if (pinOut.x == 0) pinOut = CaptionButton(g, 8);
                                    return pinOut.x != 0;
                                }
                            return false;
                        }, 6000, 200);
                        if (pinOut.x == 0) {
                            std::string seen;
                            for (HWND g : gone) {
                                const RECT rg = RectOf(g);
                                seen += "\n  " + PaneName(g) + (Shown(g) ? " shown " : " hidden ") + Text(rg) + " hits:";
                                for (LONG x = rg.right - 2; x > rg.right - 60; x -= 4)
                                    seen += " " + std::to_string(::SendMessageA(g, WM_NCHITTEST, 0, MAKELPARAM(x, rg.top + 7)));
                            }
                            ADD_FAILURE() << "no pane slid out with its pin from the strip button " << Text(rcButton) << seen
                                          << "\n" << WindowTree(c.main);
                            SnapWindow(c.hMain, "zorgui_pane_walk_no_slide");
                            break;
                        }
                        XDoTool("mousemove --sync " + std::to_string(pinOut.x - 6) + " " + std::to_string(pinOut.y) +
                                    " sleep 0.2 mousemove " + std::to_string(pinOut.x) + " " + std::to_string(pinOut.y) +
                                    " sleep 0.3 click 1",
                                &error);
                        MoveTo(DocumentsMiddle(c));
                        WaitFor([&] { return Answers(c.hMain, 2000) && AutoHideButtons(c.main).size() < buttons.size(); }, 8000, 200);
                        WaitPainted(c.hMain);
                        pinned.erase(std::remove(pinned.begin(), pinned.end(), out), pinned.end());
                    }
                    EXPECT_TRUE(AutoHideButtons(c.main).empty()) << "a pane stayed on its strip after its pin";
                    return "the pin of " + name + ", then slid out and pinned back";
                }
            }
        }
        if (source == 8) {
            HWND hList = c.List();
            HWND h = hList != nullptr ? CaptionOwner(hList, c.main) : nullptr;
            if (Shown(hList) && h == hList && !Floats(c, h)) {
                const POINT close = CaptionButton(h, 19);
                if (close.x != 0) {
                    XDoTool("mousemove --sync " + std::to_string(close.x) + " " + std::to_string(close.y) +
                                " sleep 0.2 click 1",
                            &error);
                    MoveTo(DocumentsMiddle(c));
                    const bool closed = WaitFor([&] { return Answers(c.hMain, 2000) && !Shown(c.List()); }, 8000, 200);
                    EXPECT_TRUE(closed) << "the list did not close";
                    ::SetForegroundWindow(c.main);
                    XDoTool("key --delay 250 alt+v b l", &error);
                    const bool back = WaitFor([&] { return Answers(c.hMain, 2000) && Shown(c.List()); }, 8000, 200);
                    EXPECT_TRUE(back) << "the list did not come back from \"Ver\"";
                    return "the close button of the list, then the list shown from \"Ver\"";
                }
            }
        }
        // A caption (the sources above fall back to one when theirs is not
        // there now).
        const std::vector<HWND> owners = CaptionOwners(c);
        if (owners.empty()) return "no caption to drag";
        HWND h = owners[r.Below(static_cast<int>(owners.size()))];
        std::string to;
        const POINT pt = TargetPoint(c, r, to);
        Drag(CaptionPoint(h, c.main), pt);
        return "the caption of " + PaneName(h) + " to " + to;
    }

    // What must hold after each move, besides CheckState.
    void CheckWalkState(const Ctx& c, const std::string& when) {
        WindowPixels shot;
        const std::string blank = BlankBands(c, shot);
        EXPECT_EQ(blank, "") << when << ": a blank band";
        if (!blank.empty() && shot.cx > 0)
            UiWritePng(UiArtefactDir() + "\\zorgui_pane_walk_blank_" + std::to_string(walked.size()) + ".png", shot.cx,
                       shot.cy, shot.pixels.data());
        // The panes' items: the list's, the trees' (every page), the tool
        // bar's.
        const std::vector<std::string> items = BarsMenuItems(c);
        for (const char* name : {"Lista de Simulaciones", "Arbol de Simulaciones", "Barra Standard"}) {
            EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const std::string& t) {
                std::string plain;
                for (char ch : t)
                    if (ch != '&') plain += ch;
                return plain == name;
            })) << when << ": \"" << name << "\" is not in \"Ver\" > \"Barras de herramientas\", which lists: "
                << [&] {
                       std::string all;
                       for (const std::string& t : items) all += "\"" + t + "\" ";
                       return all;
                   }();
        }
    }

    // Everything a restart must bring back: the panes, the tool bar, the
    // documents' area.
    // The documents' area counts when no document is open: the documents'
    // tabs take a strip of it, and a start opens none.
    std::string Layout(const Ctx& c, bool withDocuments) {
        std::string s = Describe(SettledPanes(c.hMain));
        HWND hBar = ToolBar(c.main);
        s += "tool bar " + std::string(Shown(hBar) ? Text(RectOf(hBar)) : "hidden") + "\n";
        if (withDocuments) s += "documents " + Text(RectOf(c.client)) + "\n";
        return s;
    }

    // Opens the first simulation's standard output in a document window.
    void OpenOutputView(const Ctx& c) {
        const std::vector<HWND> pages = c.Pages();
        if (pages.empty()) return;
        HWND hTree = nullptr;
        for (HWND h = ::GetWindow(pages.front(), GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
            if (ClassName(h) == "SysTreeView32") hTree = h;
        if (hTree == nullptr) return;
        const std::string t = Hex(hTree);
        Driver("click " + t + " 60 8");
        for (int key : {0x24, 0x6B, 0x28, 0x28, 0x6B, 0x28}) Driver("post " + t + " 256 " + std::to_string(key) + " 0");
        PostedHandled(t);
        Driver("post " + t + " 515 1 " + std::to_string((8 << 16) | 60));
        EXPECT_TRUE(WaitFor([&] { return !Documents(c.client).empty(); }, 10000)) << "no output view opened";
        WaitPainted(c.hMain);
    }

    // One seed: sessions of moves, each closed and started again.
    static int FailureCount() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }

    void WalkSeed(unsigned long long seed, int sessions, int moves) {
        const int failuresBefore = FailureCount();
        auto failed = [&] { return FailureCount() > failuresBefore; };
        SCOPED_TRACE("walk seed " + std::to_string(seed));
        std::printf("walk seed %llu (ZOR_WALK_SEED=%llu replays it)\n", seed, seed);
        std::fflush(stdout);
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        WriteDword(kPrefsKey, "LoadWsp", 1);
        WriteDword(kPrefsKey, "ConfirmExit", 0);
        UiWalkRandom r(seed);
        walked.clear();
        std::string closed;
        bool withDocuments = true;
        for (int s = 0; s < sessions && !failed(); s++) {
            {
                Program program;
                Ctx c;
                ASSERT_TRUE(Start(program, c)) << UiWalkReport(seed, walked);
                WaitPainted(c.hMain);
                if (!closed.empty()) {
                    MoveTo(DocumentsMiddle(c));
                    const std::string now = Layout(c, withDocuments);
                    EXPECT_EQ(now, closed) << "after restart " << s << "\n" << UiWalkReport(seed, walked);
                    walked.push_back("restart: " + std::string(now == closed ? "as closed" : "CHANGED"));
                }
                if (r.OneIn(2)) {
                    OpenOutputView(c);
                    walked.push_back("an output view opened");
                }
                for (int m = 0; m < moves && !failed(); m++) {
                    walked.push_back(Step(c, r));
                    std::printf("  %zu. %s\n", walked.size(), walked.back().c_str());
                    std::fflush(stdout);
                    const bool answers = WaitFor([&] { return Answers(c.hMain, 2000); }, 10000, 250);
                    ASSERT_TRUE(IsWindowAlive(c.hMain) && answers) << "the program died or hangs\n" << UiWalkReport(seed, walked);
                    WaitPainted(c.hMain);
                    MoveTo(DocumentsMiddle(c));
                    SettledPanes(c.hMain);
                    CheckState(c, walked.back(), true);
                    CheckWalkState(c, walked.back());
                }
                if (failed()) {
                    SnapWindow(c.hMain, "zorgui_pane_walk_failed");
                    break;
                }
                MoveTo(DocumentsMiddle(c));
                withDocuments = Documents(c.client).empty();
                closed = Layout(c, withDocuments);
                ASSERT_TRUE(CloseProgramAndWait(program, c.hMain)) << UiWalkReport(seed, walked);
            }
        }
        if (!failed() && !closed.empty()) {
            Program program;
            Ctx c;
            ASSERT_TRUE(Start(program, c)) << UiWalkReport(seed, walked);
            WaitPainted(c.hMain);
            MoveTo(DocumentsMiddle(c));
            const std::string now = Layout(c, withDocuments);
            EXPECT_EQ(now, closed) << "after the last restart\n" << UiWalkReport(seed, walked);
            ASSERT_TRUE(CloseProgramAndWait(program, c.hMain)) << UiWalkReport(seed, walked);
        }
        if (failed()) std::printf("FAILED %s", UiWalkReport(seed, walked).c_str());
        else std::printf("walk seed %llu: %zu steps, passed\n", seed, walked.size());
        std::fflush(stdout);
    }
};

// The fixed seeds the suite walks (one a shard, some four minutes each):
// each two sessions of six moves and their restarts, with a pin, a close
// shown again from "Ver", tabs, dividers and an output view among them.
// ZOR_WALK_SEED or ZOR_WALK_SOAK_MINUTES hand the walk to the test below.
TEST_P(ZorguiPaneWalk, Seed) {
    if (!UiWalkReplaySeeds().empty() || UiWalkSoakMinutes() > 0) GTEST_SKIP() << "a replay or soak runs instead";
    WalkSeed(GetParam(), 2, 6);
}
INSTANTIATE_TEST_SUITE_P(Ci, ZorguiPaneWalk, ::testing::Values(23ULL, 59ULL));

// ZOR_WALK_SEED=a,b replays those seeds; ZOR_WALK_SOAK_MINUTES=n walks
// fresh seeds, three sessions of ten moves each, for n minutes (from
// ZOR_WALK_SOAK_FROM, else from a seed the clock gives, each printed).
using ZorguiPaneWalkOnDemand = ZorguiPaneWalk;
TEST_F(ZorguiPaneWalkOnDemand, ReplayOrSoak) {
    const std::vector<unsigned long long> replay = UiWalkReplaySeeds();
    const int minutes = UiWalkSoakMinutes();
    if (replay.empty() && minutes <= 0) GTEST_SKIP() << "neither ZOR_WALK_SEED nor ZOR_WALK_SOAK_MINUTES is set";
    for (unsigned long long seed : replay) WalkSeed(seed, 2, 6);
    if (minutes <= 0) return;
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(minutes) * 60000ULL;
    int walks = 0, failed = 0;
    for (unsigned long long seed = UiWalkSoakFirstSeed(); ::GetTickCount64() < end; seed++) {
        const int before = FailureCount();
        WalkSeed(seed, 3, 10);
        walks++;
        if (FailureCount() > before) failed++;
        // A failed seed is printed; the soak goes on with the next ones
        // from a start of their own.
    }
    std::printf("soak: %d seeds walked in %d minutes, %d failed\n", walks, minutes, failed);
}

// Double-click round trips of the list and the trees from the layout of a
// first start, and of the trees from a restored one (their floating frame
// comes back near the frame's top edge); floating frames made by a drag and restored at a start,
// each moved with the pointer in the session after; double-click round
// trips of a pane alone at an edge, of a pane beside another in a group
// and of a tab, and
// a tab torn off in one quick pull; the panes end as one tabbed group where
// the list was.
TEST_F(ZorguiPaneMoves, FloatsAndEdgesComeBackAfterRestarts) {
    Walk({
        {"floats",
         {RoundTripMove("list", List), RoundTripMove("trees", Trees), FloatMove("list", List, POINT{150, 100}),
          TearOffMove("page", Page)}},
        {"edges",
         {RoundTripMove("trees", Trees), FloatMove("trees", Trees, POINT{-300, -250}), DockMove("list", List, kLeft), DockMove("page", Page, kTop),
          DockMove("trees", Trees, kRight), DockMove("list", List, kBottom), RoundTripMove("list", List),
          DockMove("trees", Trees, kLeft), BesideMove("page", Page, "the trees", Trees), RoundTripMove("page", Page),
          DockMove("page", Page, kRight), DockMove("page", Page, kBottom), DockMove("page", Page, kLeft),
          TabMove("page", Page, "the list", List), TabMove("trees", Trees, "the list", List),
          RoundTripMove("page", Page), FastTearOffMove("page", Page), TabMove("page", Page, "the list", List)}},
    });
}

// From the list, the page and the trees as one tabbed group (as the test
// before leaves them): the list torn off, closed and shown again, then the
// page torn off while the documents are squeezed and the trees dropped
// onto it, then the list dropped onto the floating group they make: the
// three as tabs of one floating frame. (Auto-hide moves, a pane
// pinned to its edge, slid out by the pointer and pinned back, take a test
// of their own.)
TEST_F(ZorguiPaneMoves, CloseShowAndFloatingGroupComeBackAfterRestarts) {
    Walk({
        {"group",
         {TearOffMove("page", Page), DockMove("page", Page, kLeft), TabMove("page", Page, "the list", List),
          TabMove("trees", Trees, "the list", List)}},
        {"close_show",
         {TearOffMove("list", List), DockMove("list", List, kRight), RoundTripMove("list", List),
          CloseMove("list", List), ShowFromMenuMove("list", "l", List), SqueezeMove("list", List),
          CloseMove("list", List)}},
        {"floating_group",
         {ShowFromMenuMove("list", "l", List), TearOffMove("page", Page), TabMove("trees", Trees, "the page", Page),
          TabMove("list", List, "the page", Page)}},
    });
}
