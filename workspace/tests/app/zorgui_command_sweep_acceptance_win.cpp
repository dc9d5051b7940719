// Every command a user can reach from the program's menus, context menus
// and tool bar, walked in Spanish and in English with no simulation
// selected, with one selected and idle, with one running, and with an
// output window open: each item is greyed or not as its table row says
// (read as the user sees it, from the menu's and the bar's own buttons once
// they have been brought up to date), and each enabled one, chosen with the
// pointer from its menu or sent as the menu sends it, opens a window over
// the main window in the interface's language, changes something a test can
// see, or says why not; never nothing. The walk prints one line for each
// (command, language, state, outcome), and a command of the resources
// without a row fails it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FilePrinter.h"
#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiProgramTest.h"

using namespace zorgui_test;

namespace {

const int kMenuBarId = 0xE81B, kToolBarId = 0xE800, kStatusBarId = 0xE801;

// The states a command is walked in.
// "results": a run that ended, its results listed in the tree and a graph
// of one of them open.
enum State { kNone, kIdle, kRunning, kDocument, kResults };
const char* const kStateNames[] = {"none", "idle", "running", "document", "results"};

// One item of a menu or tool bar as the user sees it.
struct Item {
    int id = 0;
    unsigned state = 0, style = 0;
    RECT rc{};
    std::string text;
    bool Enabled() const { return (state & TBSTATE_ENABLED) != 0; }
    bool Checked() const { return (state & TBSTATE_CHECKED) != 0; }
    bool Separator() const { return (style & TBSTYLE_SEP) != 0; }
    // The last item of a personalised menu that shows the commands it hides.
    bool ShowsAll() const { return id == 0 && !Separator() && text.empty(); }
};

std::vector<Item> Items(const std::string& hBar) {
    std::vector<Item> items;
    std::istringstream lines(Driver("buttonstates " + hBar).out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
        if (f.size() < 7) continue;
        Item item;
        item.id = std::atoi(f[0].c_str());
        item.state = static_cast<unsigned>(std::atoi(f[1].c_str()));
        item.style = static_cast<unsigned>(std::atoi(f[2].c_str()));
        item.rc = {std::atol(f[3].c_str()), std::atol(f[4].c_str()), std::atol(f[5].c_str()), std::atol(f[6].c_str())};
        item.text = f.size() > 7 ? f[7] : std::string();
        items.push_back(item);
    }
    return items;
}

const Item* FindItem(const std::vector<Item>& items, int id) {
    for (const Item& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

// A click of a button of the pointer at a point of the screen. The walk
// opens a menu again from where the pointer already is; xdotool's
// "mousemove --sync" to the pointer's own place over a Wine window waits
// some 15 s for a move that never comes, so the pointer steps one pixel
// aside first (that move not waited for).
void ClickScreen(POINT pt, int button) {
    const LONG aside = pt.x > 0 ? pt.x - 1 : pt.x + 1;
    XDo("mousemove " + std::to_string(aside) + " " + std::to_string(pt.y) + " mousemove --sync " +
        std::to_string(pt.x) + " " + std::to_string(pt.y) + " click " + std::to_string(button));
}

// A click of a button of the pointer at the middle of an item of a bar.
void ClickItem(const std::string& hBar, const Item& item, int button = 1) {
    POINT pt{(item.rc.left + item.rc.right) / 2, (item.rc.top + item.rc.bottom) / 2};
    ::ClientToScreen(ToHwnd(hBar), &pt);
    ClickScreen(pt, button);
}

std::string Hex(HWND h) {
    char sz[32];
    std::snprintf(sz, sizeof sz, "0x%llX", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h)));
    return sz;
}

// The program's visible top-level windows other than its main window and
// tool tips: pop-up menus, dialogs, message boxes.
struct TopSearch {
    DWORD pid = 0;
    HWND hMain = nullptr;
    std::vector<std::string> found;
};
BOOL CALLBACK CollectTop(HWND h, LPARAM lParam) {
    auto* search = reinterpret_cast<TopSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    char cls[64] = "";
    ::GetClassNameA(h, cls, sizeof cls);
    if (pid == search->pid && h != search->hMain && ::IsWindowVisible(h) &&
        std::string(cls).find("tooltips") == std::string::npos)
        search->found.push_back(Hex(h));
    return TRUE;
}
std::vector<std::string> TopWindows(const std::string& hMain) {
    TopSearch search;
    search.hMain = ToHwnd(hMain);
    ::GetWindowThreadProcessId(search.hMain, &search.pid);
    ::EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The menu bar inside a pop-up menu window ("" when it has none).
std::string PopupBar(const std::string& hPopup) {
    for (const ChildWindow& w : Children(hPopup))
        if (w.cls.rfind("KivToolBar", 0) == 0 || !Items(w.hwnd).empty()) return w.hwnd;
    return std::string();
}
bool IsPopupMenu(const std::string& hwnd) { return !PopupBar(hwnd).empty() && WindowText(hwnd).empty(); }

// Whether a window listed a moment ago is one a command opened or left: no
// pop-up menu, and still there and shown once its children were read. A
// menu that was clicked hides, then goes with its bar: read in between it
// has no bar and no caption, yet it is the menu.
bool IsWindowOfItsOwn(const std::string& hwnd) {
    return !IsPopupMenu(hwnd) && IsWindowAlive(hwnd) && ::IsWindowVisible(ToHwnd(hwnd));
}

// Whether a window lies over the main window: wholly inside it.
bool InsideFrame(const std::string& hwnd, const std::string& hMain) {
    const RECT a = WindowRect(hwnd), b = WindowRect(hMain);
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

// ---- What a command must do.

// A text in each language (Spanish, English); nullptr where any text goes
// (the system's own dialogs).
struct Said {
    const char* es;
    const char* en;
};

// How many places, commands and outcomes a walk met: one line of them.
struct Tally {
    std::set<std::string> places;
    std::set<int> commands;
    std::map<std::string, int> outcomes;
    int lines = 0;
    void Add(const std::string& where, int id, const std::string& outcome) {
        places.insert(where);
        commands.insert(id);
        ++lines;
        // The outcome's kind: greyed, enabled and given, enabled and given
        // elsewhere, a fault.
        const std::string kind = outcome.rfind("greyed", 0) == 0        ? "greyed"
                                 : outcome.rfind("enabled: ", 0) == 0  ? "given"
                                 : outcome.rfind("enabled", 0) == 0    ? "given elsewhere"
                                                                       : outcome;
        ++outcomes[kind];
    }
    void Merge(const Tally& other) {
        places.insert(other.places.begin(), other.places.end());
        commands.insert(other.commands.begin(), other.commands.end());
        for (const auto& [kind, n] : other.outcomes) outcomes[kind] += n;
        lines += other.lines;
    }
    std::string Line() const {
        std::string out = std::to_string(lines) + " lines: " + std::to_string(places.size()) + " places x " +
                          std::to_string(commands.size()) + " commands;";
        for (const auto& [kind, n] : outcomes) out += " " + kind + " " + std::to_string(n) + ",";
        out.back() = '\n';
        return out;
    }
};

struct Sweep;
// Gives the command (the click on its item), then looks for what it did
// and undoes it: what it did, and whether that is right (*ok).
using Invoke = std::function<void()>;
using Check = std::function<std::string(Sweep&, const Invoke&, bool& ok)>;

// Where an item's command goes: the main window (its menus, its tool bar
// and the bars' menu), the list, the tree (on a simulation, a result, a
// graph), the text view, a graph's plot.
enum Place { kFrame, kList, kTree, kText, kResultNode, kGraphNode, kGraph };

// When an item is enabled, by state and place.
using Rule = std::function<bool(State, Place)>;
const Rule kAlways = [](State, Place) { return true; };
const Rule kSelected = [](State s, Place) { return s != kNone; };
const Rule kIdleSelected = [](State s, Place) { return s == kIdle || s == kDocument || s == kResults; };
const Rule kRunningSelected = [](State s, Place) { return s == kRunning; };
const Rule kNever = [](State, Place) { return false; };
const Rule kWithDocument = [](State s, Place) { return s == kDocument || s == kResults; };
// The main window's while a simulation is open (it then says which one to
// select), the panes' with a selection.
const Rule kOpenOrSelected = [](State s, Place p) { return p == kFrame || s != kNone; };

struct Case {
    int id;
    const char* name;
    Rule enabled;
    Check does;
    // Given only in these states (others: its state is read, and it is
    // given where it changes nothing the walk still needs); 0 for every one.
    unsigned onlyIn = 0;
    // Given after the state's other commands (it ends the state).
    bool last = false;
};

// What a window that came says (below).
std::string Describe(const std::string& hwnd);

struct Sweep {
    bool english = false;
    std::string hMain, hList, hTree, hClient;
    State state = kNone;
    std::string log, failures;
    std::set<int> walked;
    Tally tally;
    // (command, place) pairs given so far in this language.
    std::set<std::pair<int, int>> given;
    // When not empty, the only commands given (the others' states are
    // still read): a walk of what the other walks do not reach.
    std::set<int> giveOnly;
    // The result and the graph under the pointer, and where a bitmap goes.
    std::string resultName, resultPath, graphName, hGraphFrame, bitmapPath;
    // Why the command being judged could not be given by its item (its menu
    // did not open, its item was missing or greyed); "" once it was.
    std::string notGiven;

    const char* Text(const Said& s) const { return english ? s.en : s.es; }
    // The list's state of a run that goes on.
    const char* Running() const { return english ? "Simulating" : "Simulando"; }

    DWORD last = ::GetTickCount();

    void Note(const std::string& where, int id, const std::string& name, const std::string& outcome, bool ok) {
        char line[600];
        const DWORD now = ::GetTickCount();
        std::snprintf(line, sizeof line, "%-3s %-9s %-22s %6d  %-30s %s%s (%.1f s)\n", english ? "en" : "es",
                      kStateNames[state], where.c_str(), id, name.c_str(), ok ? "" : "FAULT: ", outcome.c_str(),
                      (now - last) / 1000.0);
        last = now;
        std::printf("%s", line);
        std::fflush(stdout);
        log += line;
        if (!ok) failures += line;
        walked.insert(id);
        if (id != 0) tally.Add(where, id, ok ? outcome : "fault");
    }

    // A window of the program that was not there before (no pop-up menu),
    // waiting up to waitMs; "" when none came.
    std::string NewWindow(const std::vector<std::string>& before, int waitMs) {
        std::string found;
        WaitFor(
            [&] {
                for (const std::string& h : TopWindows(hMain))
                    if (std::find(before.begin(), before.end(), h) == before.end() && IsWindowOfItsOwn(h)) {
                        found = h;
                        return true;
                    }
                return false;
            },
            waitMs, 150);
        return found;
    }

    // Closes what a command opened: its Cancel (or No), else its close box,
    // else Escape.
    static void Dismiss(const std::string& hwnd, int id = IDCANCEL) {
        SendCommand(hwnd, id);
        if (WaitGone(hwnd, 3000)) return;
        Driver("close " + hwnd);
        if (WaitGone(hwnd, 5000)) return;
        Keys("Escape");
        WaitGone(hwnd, 5000);
    }

    // A window a command left open (a fault of that command): noted and
    // closed, so that the walk goes on.
    void DismissStrays() {
        for (const std::string& h : TopWindows(hMain))
            if (IsWindowOfItsOwn(h)) {
                Note("", 0, "", "a window was left open: " + Describe(h), false);
                Dismiss(h);
            }
    }

    bool AnyPopup() {
        for (const std::string& h : TopWindows(hMain))
            if (IsPopupMenu(h)) return true;
        return false;
    }
    void CloseMenus() {
        for (int i = 0; i < 4 && AnyPopup(); ++i) {
            Keys("Escape");
            PostedHandled(hMain);
        }
    }
    // The newest pop-up menu's bar, waiting for one that was not there.
    std::string WaitPopup(const std::vector<std::string>& before) {
        std::string bar;
        WaitFor(
            [&] {
                for (const std::string& h : TopWindows(hMain))
                    if (std::find(before.begin(), before.end(), h) == before.end() && IsPopupMenu(h)) {
                        bar = PopupBar(h);
                        return !bar.empty();
                    }
                return false;
            },
            5000, 100);
        // Its items are brought up to date once the program is idle.
        if (!bar.empty()) PostedHandled(hMain);
        return bar;
    }

    std::string RowStateOf(const std::string& name) {
        for (const std::string& row : ListRows(hList)) {
            const std::vector<std::string> cells = RowCells(row);
            if (!cells.empty() && cells[0] == name) return cells.size() > 1 ? cells[1] : std::string();
        }
        return "<no row>";
    }
};

// What a window that came says: its caption (its class when it has none),
// and a message box's text (a dialog's first static text), on one line.
std::string Describe(const std::string& hwnd) {
    std::string text = MessageBoxText(hwnd);
    text = text.substr(0, text.find('\n'));
    const std::string caption = WindowText(hwnd);
    std::string d = "\"" + caption + "\"";
    if (caption.empty()) {
        char cls[64] = "";
        d = ::GetClassNameA(ToHwnd(hwnd), cls, sizeof cls) > 0 ? std::string("of class \"") + cls + "\" with no caption"
                                                              : hwnd + " (gone)";
    }
    if (!text.empty()) d += " saying \"" + text.substr(0, 90) + "\"";
    return d;
}

// A window that came (one not among the windows before the command):
// over the main window (wholly inside it), its caption or a message box's
// text holding the language's words (any when the text is nullptr);
// dismissed with that button.
std::string JudgeWindow(Sweep& s, std::string h, const std::vector<std::string>& before, Said words, int dismiss,
                        bool& ok) {
    const char* want = s.Text(words);
    // A window is listed as soon as it is made, before its dialog has set
    // its caption and texts: the new simulation's sheet takes some 16 s
    // to come under the suite's load and has taken over two minutes on a
    // machine loaded eight times over. Wait for the words, not only for the
    // window to answer. A window that goes meanwhile was not the command's
    // (a pop-up menu on its way out, read as it went): the command's window
    // is looked for again.
    for (int windows = 1;; ++windows) {
        const std::string seen = Describe(h);
        WaitFor(
            [&] {
                return !IsWindowAlive(h) ||
                       (Answers(h, 2000) &&
                        (want == nullptr || (WindowText(h) + "\n" + MessageBoxText(h)).find(want) != std::string::npos));
            },
            240000, 200);
        if (IsWindowAlive(h)) break;
        const std::string next = windows < 3 ? s.NewWindow(before, 20000) : std::string();
        if (next.empty()) {
            ok = false;
            return "window " + seen + " went before it was judged, and no other came";
        }
        h = next;
    }
    std::string out = "window " + Describe(h);
    if (want != nullptr && (WindowText(h) + "\n" + MessageBoxText(h)).find(want) == std::string::npos) {
        ok = false;
        out += " (not \"" + std::string(want) + "\")";
    }
    if (!InsideFrame(h, s.hMain)) {
        ok = false;
        out += " off the main window";
    }
    Sweep::Dismiss(h, dismiss);
    if (IsWindowAlive(h)) {
        ok = false;
        out += " that stays";
    }
    return out;
}

// A window opens, judged as above.
Check Opens(Said words, int dismiss = IDCANCEL) {
    return [words, dismiss](Sweep& s, const Invoke& invoke, bool& ok) {
        const std::vector<std::string> before = TopWindows(s.hMain);
        invoke();
        const std::string h = s.NewWindow(before, 20000);
        if (h.empty()) {
            ok = false;
            return std::string("nothing came");
        }
        return JudgeWindow(s, h, before, words, dismiss, ok);
    };
}

// A bar of the main window shows or hides; the command given again (as a
// message) brings it back.
Check Toggles(int command, int barId, const char* what) {
    return [command, barId, what](Sweep& s, const Invoke& invoke, bool& ok) {
        std::vector<HWND> bars;
        for (const ChildWindow& w : Children(s.hMain))
            if (w.id == barId && w.cls.rfind("KivDockBar", 0) != 0) bars.push_back(ToHwnd(w.hwnd));
        auto shown = [&] {
            for (HWND h : bars)
                if (::IsWindowVisible(h)) return true;
            return false;
        };
        const bool before = shown();
        invoke();
        std::string out = std::string(what) + (before ? " hidden" : " shown");
        if (!WaitFor([&] { return shown() != before; }, 5000, 100)) {
            ok = false;
            return out + ": nothing changed";
        }
        SendCommand(s.hMain, command);
        if (!WaitFor([&] { return shown() == before; }, 5000, 100)) {
            ok = false;
            out += ", not back when given again";
        }
        return out;
    };
}

// Full screen: the main window's caption goes above the screen (the
// client area fills it); given again, the window is back in its place.
Check FullScreen() {
    return [](Sweep& s, const Invoke& invoke, bool& ok) {
        const RECT before = WindowRect(s.hMain);
        auto fullScreen = [&] {
            POINT corner{0, 0};
            ::ClientToScreen(ToHwnd(s.hMain), &corner);
            return corner.y <= 0 && WindowRect(s.hMain).top < 0;
        };
        invoke();
        if (!WaitFor(fullScreen, 5000, 100)) {
            ok = false;
            return std::string("the window did not fill the screen");
        }
        SendCommand(s.hMain, 185);
        const bool back = WaitFor(
            [&] {
                const RECT now = WindowRect(s.hMain);
                return ::EqualRect(&now, &before) != FALSE;
            },
            5000, 100);
        PostedHandled(s.hMain);
        ok = back;
        return std::string(back ? "full screen and back" : "full screen, not back in place when given again");
    };
}

// The first pane of the status bar ("" when it cannot be read).
std::string StatusText(const std::string& hMain) {
    const std::string hStatus = ChildById(Children(hMain), kStatusBarId);
    const std::string panes = Driver("statusbar " + hStatus).out;
    return panes.substr(0, panes.find('\t'));
}

// Help mode: the status bar asks, in the interface's language, for a click
// on what the user wants help on; Escape leaves it.
Check HelpMode(Said prompt) {
    return [prompt](Sweep& s, const Invoke& invoke, bool& ok) {
        invoke();
        std::string text;
        const bool asked = WaitFor([&] { return (text = StatusText(s.hMain)) == s.Text(prompt); }, 5000, 100);
        Keys("Escape");
        PostedHandled(s.hMain);
        ok = asked;
        return "help mode, the status bar saying \"" + text + "\"";
    };
}

// The help viewer, or one message naming the missing help file.
Check Help(Said viewer, Said missing) {
    return [viewer, missing](Sweep& s, const Invoke& invoke, bool& ok) {
        const std::vector<std::string> before = TopWindows(s.hMain);
        invoke();
        // The viewer runs in the program's process and may show a window
        // before its caption is set: what is waited for is the titled viewer
        // or the message, not just any new window.
        std::string h;
        WaitFor(
            [&] {
                for (const std::string& w : TopWindows(s.hMain))
                    if (std::find(before.begin(), before.end(), w) == before.end() && IsWindowOfItsOwn(w) &&
                        (WindowText(w) == s.Text(viewer) || MessageBoxText(w) == s.Text(missing))) {
                        h = w;
                        return true;
                    }
                return false;
            },
            20000, 150);
        if (h.empty()) h = s.NewWindow(before, 0);
        if (h.empty()) {
            ok = false;
            return std::string("nothing came");
        }
        const std::string out = "window " + Describe(h);
        const bool isViewer = WindowText(h) == s.Text(viewer);
        ok = isViewer || MessageBoxText(h) == s.Text(missing);
        const std::vector<std::string> shown = TopWindows(s.hMain);
        if (isViewer)
            Driver("close " + h);
        else
            Sweep::Dismiss(h, IDOK);
        ok = WaitGone(h, 10000) && ok;
        // No second message follows.
        PostedHandled(s.hMain);
        const std::string again = s.NewWindow(shown, 1000);
        if (!again.empty()) {
            ok = false;
            Sweep::Dismiss(again, IDOK);
            return out + ", then another";
        }
        return out;
    };
}

// The selected simulation's run starts (its row reads as running), or the run
// sheet opens first (dismissed); a started run is stopped again.
Check Starts(Said sheet) {
    return [sheet](Sweep& s, const Invoke& invoke, bool& ok) {
        const std::vector<std::string> before = TopWindows(s.hMain);
        invoke();
        std::string h;
        const bool seen = WaitFor(
            [&] {
                h = s.NewWindow(before, 0);
                return !h.empty() || s.RowStateOf("si-boron") == s.Running();
            },
            20000, 150);
        if (!seen) {
            ok = false;
            return std::string("nothing came");
        }
        if (h.empty()) {
            SendCommand(s.hList, 162);
            WaitFor([&] { return s.RowStateOf("si-boron") != s.Running(); }, 30000);
            return std::string("the run started (stopped again)");
        }
        return JudgeWindow(s, h, before, sheet, IDCANCEL, ok);
    };
}

// The selected run stops: its row no longer reads as running.
Check Stops() {
    return [](Sweep& s, const Invoke& invoke, bool& ok) {
        invoke();
        std::string state;
        ok = WaitFor([&] { return (state = s.RowStateOf("si-boron")) != s.Running(); }, 30000, 200);
        return "the run's row reads \"" + state + "\"";
    };
}

// The selected simulation leaves the list (and its windows close).
Check Closes() {
    return [](Sweep& s, const Invoke& invoke, bool& ok) {
        invoke();
        ok = WaitFor([&] { return s.RowStateOf("si-boron") == "<no row>"; }, 20000, 200);
        return std::string(ok ? "si-boron left the list" : "si-boron is still listed");
    };
}

// The active document window closes.
Check ClosesDocument() {
    return [](Sweep& s, const Invoke& invoke, bool& ok) {
        auto documents = [&] {
            int n = 0;
            for (const ChildWindow& w : Children(s.hClient)) n += w.text.find(" - Std") != std::string::npos;
            return n;
        };
        const int before = documents();
        invoke();
        ok = WaitFor([&] { return documents() < before; }, 10000, 100);
        return std::string(ok ? "the output window closed" : "the output window stayed");
    };
}

// The print preview takes the main window, its bar showing with its Print
// and Zoom In buttons enabled (Zoom Out is greyed while the page is shown
// whole); its Close brings the document back.
Check Previews() {
    return [](Sweep& s, const Invoke& invoke, bool& ok) {
        auto previewBar = [&] {
            for (const ChildWindow& w : Children(s.hMain))
                if (w.cls.rfind("KivToolBar", 0) == 0 && ::IsWindowVisible(ToHwnd(w.hwnd)) &&
                    FindItem(Items(w.hwnd), 0xE300) != nullptr)
                    return w.hwnd;
            return std::string();
        };
        invoke();
        std::string hBar;
        if (!WaitFor([&] { return !(hBar = previewBar()).empty(); }, 10000, 200)) {
            ok = false;
            return std::string("no preview");
        }
        std::string out = "the preview";
        // The buttons are brought up to date once the program is idle.
        PostedHandled(s.hMain);
        const std::vector<Item> buttons = Items(hBar);
        for (const auto& [id, name] : {std::pair<int, const char*>{0xE304, "Print"}, {0xE305, "Zoom In"}}) {
            const Item* item = FindItem(buttons, id);
            if (item == nullptr || !item->Enabled()) {
                ok = false;
                out += std::string(", its ") + name + (item == nullptr ? " missing" : " greyed");
            }
        }
        SendCommand(s.hMain, 0xE300);
        if (!WaitFor([&] { return previewBar().empty(); }, 10000, 200)) {
            ok = false;
            return out + ", not closed";
        }
        return out + ", closed again";
    };
}

// The view's selected text goes to the clipboard.
Check Copies() {
    return [](Sweep& s, const Invoke& invoke, bool& ok) {
        (void)s;
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        invoke();
        std::string text;
        WaitFor(
            [&] {
                if (!::OpenClipboard(nullptr)) return false;
                if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
                    if (const wchar_t* p = static_cast<const wchar_t*>(::GlobalLock(h)))
                        text.assign(p, p + std::wcslen(p));
                    ::GlobalUnlock(h);
                }
                ::CloseClipboard();
                return !text.empty();
            },
            // A whole engine output (hundreds of thousands of characters)
            // takes Wine's clipboard a while on a busy machine.
            20000, 250);
        ok = !text.empty();
        return "the clipboard holds " + std::to_string(text.size()) + " characters";
    };
}

// The active document window's place or size changes (arranged).
Check Arranges() {
    return [](Sweep& s, const Invoke& invoke, bool& ok) {
        std::string hDoc;
        for (const ChildWindow& w : Children(s.hClient))
            if (w.text.find(" - Std") != std::string::npos) hDoc = w.hwnd;
        const RECT before = WindowRect(hDoc);
        const LONG_PTR styleBefore = ::GetWindowLongPtrA(ToHwnd(hDoc), GWL_STYLE);
        invoke();
        ok = WaitFor(
            [&] {
                const RECT now = WindowRect(hDoc);
                return !::EqualRect(&now, &before) || ::GetWindowLongPtrA(ToHwnd(hDoc), GWL_STYLE) != styleBefore;
            },
            5000, 100);
        // Back to how documents show: maximised.
        Driver("post " + hDoc + " 274 61488 0");  // WM_SYSCOMMAND SC_MAXIMIZE
        PostedHandled(s.hMain);
        return std::string(ok ? "the window was arranged" : "the window did not move");
    };
}

// The tree's text, one node a line.
std::string TreeText(const Sweep& s) { return Driver("tree " + s.hTree).out; }

// The result under the pointer leaves the tree, and its file the disk.
Check DeletesResult() {
    return [](Sweep& s, const Invoke& invoke, bool& ok) {
        const std::string node = "    " + s.resultName + "\n";
        invoke();
        const bool gone = WaitFor([&] { return TreeText(s).find(node) == std::string::npos; }, 10000, 200);
        const bool deleted = WaitFor([&] { return FileBytes(s.resultPath) == "<missing>"; }, 5000, 200);
        ok = gone && deleted;
        return s.resultName + (gone ? " left the tree" : " is still in the tree") +
               (deleted ? ", its file deleted" : ", its file kept");
    };
}

// The graph under the pointer leaves the tree, and its window closes.
Check DeletesGraph() {
    return [](Sweep& s, const Invoke& invoke, bool& ok) {
        const std::string node = "    " + s.graphName + "\n";
        invoke();
        const bool gone = WaitFor([&] { return TreeText(s).find(node) == std::string::npos; }, 10000, 200);
        const bool closed = WaitGone(s.hGraphFrame, 10000);
        ok = gone && closed;
        return s.graphName + (gone ? " left the tree" : " is still in the tree") +
               (closed ? ", its window closed" : ", its window stayed");
    };
}

// The plot goes to the clipboard as a picture.
Check CopiesPicture() {
    return [](Sweep&, const Invoke& invoke, bool& ok) {
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        invoke();
        ok = WaitFor(
            [] {
                return ::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB) ||
                       ::IsClipboardFormatAvailable(CF_ENHMETAFILE) || ::IsClipboardFormatAvailable(CF_METAFILEPICT);
            },
            5000, 100);
        return std::string(ok ? "the clipboard holds a picture" : "no picture on the clipboard");
    };
}

// The save dialog comes over the main window; a name given, the plot is
// written there as a bitmap.
Check SavesBitmap() {
    return [](Sweep& s, const Invoke& invoke, bool& ok) {
        const std::vector<std::string> before = TopWindows(s.hMain);
        invoke();
        const std::string h = s.NewWindow(before, 20000);
        if (h.empty()) {
            ok = false;
            return std::string("nothing came");
        }
        WaitFor([&] { return Answers(h); }, 10000);
        std::string out = "window " + Describe(h);
        if (!InsideFrame(h, s.hMain)) {
            ok = false;
            out += " off the main window";
        }
        ::DeleteFileA(s.bitmapPath.c_str());
        Driver("settext " + ChildById(Children(h), 1148) + " " + s.bitmapPath);
        SendCommand(h, IDOK);
        if (!WaitGone(h, 10000)) Sweep::Dismiss(h);
        std::string bytes;
        const bool written =
            WaitFor([&] { return (bytes = FileBytes(s.bitmapPath)).size() > 54 && bytes.rfind("BM", 0) == 0; },
                    10000, 200);
        ok = ok && written;
        return out + (written ? ", the bitmap written (" + std::to_string(bytes.size()) + " bytes)"
                              : ", no bitmap written");
    };
}

}  // namespace

namespace {

const Said kAnyText{nullptr, nullptr};
const unsigned kInDocument = 1u << kDocument, kInRunning = 1u << kRunning, kInIdle = 1u << kIdle;

// Every command of the program's menus, context menus and tool bar.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {0xE100, "Nueva", kAlways, Opens({"Nueva Simulación", "New Simulation"})},
        // The view menu's stand-in that the bars' list replaces when the
        // menu opens: never shown itself.
        {0x8003, "<Barras>", kNever, nullptr},
        {0xE101, "Abrir", kAlways, Opens(kAnyText)},
        // With nothing selected it says what to select.
        {182, "Guardar Como", kOpenOrSelected,
         [](Sweep& s, const Invoke& invoke, bool& ok) {
             return Opens(s.state == kNone ? Said{"Seleccione", "Select"} : kAnyText)(s, invoke, ok);
         }},
        {0xE106, "Configurar impresión", kAlways, Opens(kAnyText)},
        {0xE141, "Salir", kAlways, Opens({"¿Realmente desea salir?", "Do you really want to quit?"}, IDNO)},
        {161, "Iniciar", kIdleSelected, Starts(kAnyText), 0, true},
        {162, "Detener", kRunningSelected, Stops(), kInRunning, true},
        {0x8023, "Lista de Simulaciones", kAlways, Toggles(0x8023, 0x8023, "the list")},
        {0x8018, "Arbol de Simulaciones", kAlways, Toggles(0x8018, 0x8018, "the tree")},
        {0xE800, "Barra Standard", kAlways, Toggles(0xE800, kToolBarId, "the tool bar")},
        {0xE801, "Barra de estado", kAlways, Toggles(0xE801, kStatusBarId, "the status bar")},
        // The screen goes to the active document's window.
        {185, "Pantalla Completa", kWithDocument, FullScreen()},
        {180, "Opciones", kAlways, Opens(kAnyText)},
        {0x8002, "Personalizar", kAlways, Opens({"Personalizar", "Customize"})},
        {0xE143, "Temas de Ayuda", kAlways,
         Help({"Ayuda de Tesmor GUI", "Tesmor GUI Help"},
              {"No se puede mostrar la ayuda: falta el fichero \"zorgui.chm\" junto al programa.",
               "The help cannot be shown: the file \"zorgui_en.chm\" is missing beside the program."})},
        {0xE140, "Acerca de", kAlways, Opens({"Acerca de Tesmor GUI", "About Tesmor GUI"}, IDOK)},
        {0xE145, "Ayuda contextual", kAlways,
         HelpMode({"Seleccione un objeto sobre el que obtener ayuda", "Select an object on which to get Help"})},
        // The documents' menu and the text views' menu.
        {0xE102, "Cerrar", kAlways, ClosesDocument(), kInDocument, true},
        {0xE107, "Imprimir", kAlways, Opens(kAnyText)},
        {0xE109, "Vista preliminar", kAlways, Previews()},
        // A graph's plot is copied from its own menu.
        {0xE122, "Copiar", [](State s, Place) { return s != kResults; }, Copies()},
        {0xE123, "Cortar (texto de solo lectura)", kNever, nullptr},
        {0xE125, "Pegar (texto de solo lectura)", kNever, nullptr},
        {0xE132, "Cascada", kAlways, Arranges()},
        {0xE133, "Mosaico", kAlways, Arranges()},
        // Only while a window is minimised: none is in this walk.
        {0xE131, "Organizar iconos", kNever, nullptr},
        {0x8037, "Ventanas", kAlways, Opens({"Ventanas", "Windows"})},
        // The Window menu's list of open windows (the first of them; it is
        // the active one, which choosing it leaves as it is).
        {0xFF00, "Ventana abierta", kWithDocument, nullptr},
        // The simulations' menu of the list and the tree.
        {160, "Propiedades", kSelected, Opens({"Propiedades de la Simulación", "Simulation Properties"})},
        {163, "Eliminar", kSelected, Closes(), kInDocument, true},
        {166, "Duplicar", kSelected, Opens(kAnyText)},
        {167, "Replicar", kSelected, Opens({"Replicar", "Replicate"})},
        // Only on a result node (or one of its two), only on a graph node.
        {495, "Eliminar Resultado", [](State, Place p) { return p == kResultNode; }, DeletesResult()},
        {413, "Eliminar Gráfica", [](State, Place p) { return p == kGraphNode; }, DeletesGraph()},
        // The graphs' menu, on a graph's plot.
        {492, "Copiar al Portapapeles", kAlways, CopiesPicture()},
        {493, "Guardar como Bitmap", kAlways, SavesBitmap()},
        {494, "Imprimir gráfica", kAlways, Opens(kAnyText)},
    };
    return cases;
}

const Case* FindCase(int id) {
    // The open windows' items are numbered from the first one's.
    if (id > 0xFF00 && id < 0xFF10) id = 0xFF00;
    for (const Case& c : Cases())
        if (c.id == id) return &c;
    return nullptr;
}

// The commands of a menu resource, popups walked.
void MenuCommands(HMENU hMenu, std::set<int>& ids) {
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            MenuCommands(hSub, ids);
        else if (const UINT id = ::GetMenuItemID(hMenu, i); id != 0 && id != static_cast<UINT>(-1))
            ids.insert(static_cast<int>(id));
    }
}

// Every command of a module's menus and of its tool bar.
std::set<int> ResourceCommands(const std::string& module) {
    std::set<int> ids;
    HMODULE h = ::LoadLibraryExA(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (h == nullptr) return ids;
    for (int menu : {128, 129, 130, 131, 164, 491})
        if (HMENU hMenu = ::LoadMenuA(h, MAKEINTRESOURCEA(menu))) {
            MenuCommands(hMenu, ids);
            ::DestroyMenu(hMenu);
        }
    if (HRSRC hRes = ::FindResourceA(h, MAKEINTRESOURCEA(128), MAKEINTRESOURCEA(241))) {
        const WORD* p = static_cast<const WORD*>(::LockResource(::LoadResource(h, hRes)));
        for (WORD i = 0; p != nullptr && i < p[3]; ++i)
            if (p[4 + i] != 0) ids.insert(p[4 + i]);
    }
    ::FreeLibrary(h);
    return ids;
}

// One item seen in a place: checks its state against its row and, when it
// is enabled and not yet given there, gives it.
struct Seen {
    std::string where;
    Place place;
    Item item;
    std::function<void()> invoke;
};

void Judge(Sweep& s, std::vector<Seen>& deferred, const Seen& seen, bool runDeferred) {
    const int id = seen.item.id;
    // The user tool bars' items stand for bars that do not exist.
    if (id >= 0x8019 && id <= 0x8022) return;
    const Case* c = FindCase(id);
    if (c == nullptr) {
        s.Note(seen.where, id, seen.item.text, "no row in the table", false);
        return;
    }
    const bool want = c->enabled(s.state, seen.place);
    if (seen.item.Enabled() != want) {
        s.Note(seen.where, id, c->name, seen.item.Enabled() ? "enabled, should be greyed" : "greyed, should be enabled",
               false);
        return;
    }
    if (!want) {
        s.Note(seen.where, id, c->name, "greyed", true);
        return;
    }
    if (!s.giveOnly.empty() && s.giveOnly.count(id) == 0) {
        s.Note(seen.where, id, c->name, "enabled (given in the other walks)", true);
        return;
    }
    const bool given = s.given.count({id, seen.place}) != 0;
    const bool stateful = c->onlyIn != 0 || c->last || c->id == 160 || c->id == 166 || c->id == 167 || c->id == 182;
    if (c->does == nullptr || (c->onlyIn != 0 && (c->onlyIn & (1u << s.state)) == 0) || (given && !stateful)) {
        s.Note(seen.where, id, c->name, given ? "enabled (given before)" : "enabled", true);
        return;
    }
    if (c->last && !runDeferred) {
        deferred.push_back(seen);
        return;
    }
    s.given.insert({id, seen.place});
    bool ok = true;
    s.notGiven.clear();
    std::string outcome = c->does(s, seen.invoke, ok);
    s.CloseMenus();
    // What a command did that was never given says nothing of it.
    if (!s.notGiven.empty()) {
        ok = false;
        outcome = "not given: " + s.notGiven + " (then: " + outcome + ")";
    }
    s.Note(seen.where, id, c->name, "enabled: " + outcome, ok);
}

}  // namespace

namespace {

// The main window's bar with that id (a dock bar may carry the same id).
std::string BarById(const std::string& hMain, int id) {
    for (const ChildWindow& w : Children(hMain))
        if (w.id == id && w.cls.rfind("KivDockBar", 0) != 0) return w.hwnd;
    return std::string();
}

bool IsSubmenu(const Item& item) { return (item.id == 0 || item.id == -1 || item.id == 0xFFFF) && !item.text.empty(); }

// Opens a pop-up menu (opener), then the submenus at the given item
// indexes: the bar of the last one ("" when one did not come).
std::string OpenMenuPath(Sweep& s, const std::function<void()>& opener, const std::vector<size_t>& path) {
    std::vector<std::string> before = TopWindows(s.hMain);
    opener();
    std::string bar = s.WaitPopup(before);
    // Personalised menus show the commands used lately: their last item
    // shows them all.
    auto expand = [&] {
        if (bar.empty()) return;
        const std::vector<Item> items = Items(bar);
        if (items.empty() || !items.back().ShowsAll()) return;
        ClickItem(bar, items.back());
        WaitFor(
            [&] {
                const std::vector<Item> now = Items(bar);
                return now.size() > items.size() || now.empty() || !now.back().ShowsAll();
            },
            2000, 100);
        PostedHandled(s.hMain);
    };
    expand();
    for (size_t index : path) {
        if (bar.empty()) return bar;
        const std::vector<Item> items = Items(bar);
        if (index >= items.size()) return std::string();
        before = TopWindows(s.hMain);
        ClickItem(bar, items[index]);
        bar = s.WaitPopup(before);
        expand();
    }
    return bar;
}

// Walks a pop-up menu and its submenus: each item's state judged, the
// enabled ones given by a click on them in the menu opened again.
void WalkMenu(Sweep& s, std::vector<Seen>& deferred, const std::string& where, Place place,
              const std::function<void()>& opener, std::vector<size_t> path = {}) {
    const std::string bar = OpenMenuPath(s, opener, path);
    if (bar.empty()) {
        s.Note(where, 0, "", "the menu did not open", false);
        s.CloseMenus();
        return;
    }
    const std::vector<Item> items = Items(bar);
    s.CloseMenus();
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (IsSubmenu(item)) {
            std::vector<size_t> sub = path;
            sub.push_back(i);
            WalkMenu(s, deferred, where + " > " + item.text, place, opener, sub);
            continue;
        }
        if (item.id == 0) continue;  // a separator
        Seen seen{where, place, item, nullptr};
        const int id = item.id;
        seen.invoke = [&s, opener, path, id] {
            // A first click may only bring the main window forward (after
            // a window of its own closed): the menu is opened again then.
            for (int attempt = 0; attempt < 2; ++attempt) {
                const std::string again = OpenMenuPath(s, opener, path);
                const std::vector<Item> now = again.empty() ? std::vector<Item>() : Items(again);
                const Item* it = FindItem(now, id);
                if (it != nullptr && it->Enabled()) {
                    ClickItem(again, *it);
                    s.notGiven.clear();
                    return;
                }
                s.notGiven = again.empty()      ? "its menu did not open when asked again"
                             : it == nullptr    ? "its item was missing from its menu opened again"
                                                : "its item was greyed in its menu opened again";
                s.CloseMenus();
            }
        };
        Judge(s, deferred, seen, false);
    }
}

// A click of a button of the pointer at a point of a window's client area.
void ClickClientWith(const std::string& hwnd, int x, int y, int button) {
    POINT pt{x, y};
    ::ClientToScreen(ToHwnd(hwnd), &pt);
    ClickScreen(pt, button);
}

int ListRowOf(Sweep& s, const std::string& name) {
    const std::vector<std::string> names = FirstColumn(s.hList);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// The tree's node of si-boron (the second simulation, the first folded)
// selected: a click on the first node, then keys; its rectangle's middle.
POINT SelectTreeSimulation(Sweep& s) {
    ClickClientWith(s.hTree, 60, 8, 1);
    WaitFor(
        [&] {
            for (int key : {0x24, 0x6D, 0x28})  // Home, -, Down
                Driver("post " + s.hTree + " 256 " + std::to_string(key) + " 0");
            PostedHandled(s.hTree);
            return Driver("treeselected " + s.hTree).out == "si-boron";
        },
        5000, 200);
    std::istringstream rect(Driver("treeselection " + s.hTree).out);
    long l = 0, t = 0, r = 0, b = 0;
    rect >> l >> t >> r >> b;
    return {static_cast<LONG>((l + r) / 2), static_cast<LONG>((t + b) / 2)};
}

// Everything a user can reach in this state.
void WalkState(Sweep& s, State state, const std::string& hView = std::string()) {
    s.state = state;
    std::vector<Seen> deferred;
    // The menu bar's menus.
    const std::string hMenuBar = BarById(s.hMain, kMenuBarId);
    const std::vector<Item> titles = Items(hMenuBar);
    for (size_t t = 0; t < titles.size(); ++t) {
        if (titles[t].text.empty()) continue;
        const std::string title = titles[t].text;
        s.DismissStrays();
        // By its text: the titles move when a document's window is
        // maximised or restored (its icon comes first then).
        WalkMenu(s, deferred, "menu " + title, kFrame, [hMenuBar, title] {
            for (const Item& now : Items(hMenuBar))
                if (now.text == title) return ClickItem(hMenuBar, now);
        });
    }
    s.DismissStrays();
    // The tool bar's buttons (its last one opens the bar's own menu).
    const std::string hToolBar = BarById(s.hMain, kToolBarId);
    const std::vector<Item> buttons = Items(hToolBar);
    for (size_t i = 0; i + 1 < buttons.size(); ++i) {
        if (buttons[i].id == 0) continue;
        Seen seen{"tool bar", kFrame, buttons[i], nullptr};
        seen.invoke = [&s, hToolBar, i, id = buttons[i].id] {
            const std::vector<Item> now = Items(hToolBar);
            if (i >= now.size() || now[i].id != id)
                s.notGiven = "its button was no longer in its place on the tool bar";
            else if (!now[i].Enabled())
                s.notGiven = "its button was greyed when it was to be clicked";
            else
                ClickItem(hToolBar, now[i]);
        };
        Judge(s, deferred, seen, false);
    }
    s.DismissStrays();
    // The bars' menu, on the tool bar.
    WalkMenu(s, deferred, "bars menu", kFrame, [hToolBar] {
        const RECT rc = WindowRect(hToolBar);
        ClickScreen(POINT{rc.right - 40, (rc.top + rc.bottom) / 2}, 3);
    });
    s.DismissStrays();
    // The list's menu, on the selected row or, with none, below the rows.
    WalkMenu(s, deferred, "list menu", kList, [&s] {
        const int row = s.state == kNone ? -1 : ListRowOf(s, "si-boron");
        RECT rc{};
        ::GetClientRect(ToHwnd(s.hList), &rc);
        ClickClientWith(s.hList, 30, row < 0 ? rc.bottom - 6 : 27 + 17 * row, 3);
    });
    s.DismissStrays();
    // The tree's menu, on si-boron's node or, with none, below the nodes.
    WalkMenu(s, deferred, "tree menu", kTree, [&s] {
        RECT rc{};
        ::GetClientRect(ToHwnd(s.hTree), &rc);
        const POINT pt = s.state == kNone ? POINT{40, rc.bottom - 6} : SelectTreeSimulation(s);
        ClickClientWith(s.hTree, pt.x, pt.y, 3);
    });
    s.DismissStrays();
    // The text view's menu, in the view.
    if (!hView.empty())
        WalkMenu(s, deferred, "text menu", kText, [hView] {
            RECT rc{};
            ::GetClientRect(ToHwnd(hView), &rc);
            ClickClientWith(hView, rc.right / 2, rc.bottom / 2, 3);
        });
    // What ends the state is given once, from the first place it showed.
    std::set<int> ended;
    for (const Seen& seen : deferred) {
        if (!ended.insert(seen.item.id).second) {
            s.Note(seen.where, seen.item.id, FindCase(seen.item.id)->name, "enabled (given above)", true);
            continue;
        }
        Judge(s, deferred, seen, true);
    }
}

// "Replicar" on as-amorphous: a count out of range is refused in the
// interface's language and the dialog stays; two replicas come as
// "as-amorphous_1" and "as-amorphous_2", listed, each with its file beside
// the source's.
void CheckReplicas(Sweep& s, const std::string& folder) {
    const int row = ListRowOf(s, "as-amorphous");
    ASSERT_GE(row, 0);
    std::vector<std::string> before = TopWindows(s.hMain);
    CommandOnListRow(s.hList, row, 167);
    const std::string hDlg = s.NewWindow(before, 20000);
    ASSERT_FALSE(hDlg.empty()) << "Replicar opened nothing";
    WaitFor([&] { return Answers(hDlg); }, 10000);
    const std::string hCount = ChildById(Children(hDlg), 6101);
    ASSERT_FALSE(hCount.empty()) << ChildrenDump(Children(hDlg));
    Driver("settext " + hCount + " 0");
    before = TopWindows(s.hMain);
    SendCommand(hDlg, IDOK);
    const std::string hBox = s.NewWindow(before, 20000);
    ASSERT_FALSE(hBox.empty()) << "a count of 0 was taken";
    EXPECT_EQ(MessageBoxText(hBox), s.english ? "The number of replicas must lie between 1 and 100"
                                              : "El número de réplicas ha de estar entre 1 y 100");
    Sweep::Dismiss(hBox, IDOK);
    EXPECT_TRUE(IsWindowAlive(hDlg)) << "the refused count closed the dialog";
    Driver("settext " + hCount + " 2");
    SendCommand(hDlg, IDOK);
    EXPECT_TRUE(WaitGone(hDlg, 10000));
    std::vector<std::string> names;
    WaitFor([&] { return (names = FirstColumn(s.hList)).size() >= 4; }, 20000);
    for (const char* name : {"as-amorphous_1", "as-amorphous_2"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_NE(FileBytes(folder + "\\sims\\" + name + ".sim"), "<missing>") << name;
    }
}

// The program started on the workspace in the sweep's language, one tree
// for all simulations, with or without the exit question; its parts.
void StartSweepProgram(Sweep& s, Program& program, const std::string& folder, bool confirmExit) {
    DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
    WriteDword(kPrefsKey, "ConfirmExit", confirmExit ? 1 : 0);
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    WriteDword(kPrefsKey, "Lang", s.english ? 0 : 1);
    s.hMain = StartProgram(program, folder);
    ASSERT_FALSE(s.hMain.empty());
    const MainParts parts = LoadedMainParts(s.hMain);
    s.hList = parts.hList;
    s.hTree = parts.hTree;
    s.hClient = parts.hClient;
    ASSERT_FALSE(s.hList.empty() || s.hTree.empty() || s.hClient.empty());
}

// The row's run started from its sheet, the engine chosen.
void StartRunOfRow(Sweep& s, int row) {
    const std::string hSheet = OpenRunSheet(s.hList, row);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    ASSERT_TRUE(ChooseEngineVersion(Children(hSheet)));
    SendCommand(hSheet, IDOK);
    ASSERT_TRUE(WaitGone(hSheet, 10000));
}

class ZorguiCommandSweep : public ZorguiProgramTest {};

// One language's walk: a workspace of si-boron (with ions for a run that
// goes on while it is walked) and as-amorphous, the program started with
// the exit question on.
void WalkLanguage(Sweep& s) {
    TempFolder work(s.english ? "zorgui-sweep-en" : "zorgui-sweep-es");
    {
        Program examples;
        // Ions enough for a run that outlasts the walk (it is stopped).
        ASSERT_TRUE(examples.Start(zor_windows_path(ZOR_ZORGUI_EXAMPLES_EXE), work.Path(),
                                   "\"" + zor_windows_path(ZOR_ZORSIM_EXE) + "\" --ions 1000000 si-boron as-amorphous"));
        ASSERT_TRUE(examples.WaitForExit(kStartWait));
    }
    Program program;
    ASSERT_NO_FATAL_FAILURE(StartSweepProgram(s, program, work.Path(), true));
    ASSERT_EQ(FirstColumn(s.hList), (std::vector<std::string>{"as-amorphous", "si-boron"}));
    s.given.clear();

    WalkState(s, kNone);

    // si-boron selected with the pointer.
    ClickClientWith(s.hList, 30, 27 + 17 * ListRowOf(s, "si-boron"), 1);
    PostedHandled(s.hList);
    WalkState(s, kIdle);

    // Its run started from its sheet.
    ASSERT_NO_FATAL_FAILURE(StartRunOfRow(s, ListRowOf(s, "si-boron")));
    ASSERT_TRUE(WaitFor([&] { return s.RowStateOf("si-boron") == s.Running(); }, 30000)) << s.RowStateOf("si-boron");
    WalkState(s, kRunning);
    EXPECT_NE(s.RowStateOf("si-boron"), s.Running()) << "Detener was not walked";

    // Its standard output open ("Salida" > "Standard"), all its text
    // selected.
    for (int key : {0x24, 0x6D, 0x28, 0x6B, 0x28, 0x28, 0x6B, 0x28})
        Driver("post " + s.hTree + " 256 " + std::to_string(key) + " 0");
    Driver("post " + s.hTree + " 515 1 " + std::to_string((8 << 16) | 60));  // WM_LBUTTONDBLCLK
    std::string hView;
    WaitFor(
        [&] {
            for (const ChildWindow& w : Children(s.hClient))
                if (w.cls.find("RichEdit") != std::string::npos) hView = w.hwnd;
            return !hView.empty();
        },
        10000);
    ASSERT_FALSE(hView.empty()) << ChildrenDump(Children(s.hClient));
    // The view fills in slices: once its text stands still, all of it is
    // selected with the keyboard.
    auto length = [&] {
        DWORD_PTR n = 0;
        ::SendMessageTimeoutA(ToHwnd(hView), WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &n);
        return n;
    };
    DWORD_PTR last = 0;
    WaitFor([&] { const DWORD_PTR n = length(); const bool still = n > 0 && n == last; last = n; return still; },
            20000, 1000);
    ClickOn(hView);
    EXPECT_TRUE(WaitFor(
        [&] {
            Keys("ctrl+a");
            PostedHandled(hView);
            // Both ends read -1 beyond 65535 characters.
            const LRESULT sel = ::SendMessageA(ToHwnd(hView), EM_GETSEL, 0, 0);
            return sel == -1 || HIWORD(sel) != LOWORD(sel);
        },
        10000, 500))
        << "no text selected in the output view";
    WalkState(s, kDocument, hView);
    CheckReplicas(s, work.Path());
    EXPECT_TRUE(CloseProgramAndWait(program, s.hMain));
}


// A node of the tree by its places (0 the first): each level's node
// expanded, the last one selected with the focus in the tree; the middle
// of its rectangle (client coordinates), {-1, -1} when there is none.
POINT SelectTreeNode(Sweep& s, const std::vector<int>& places) {
    HWND h = ToHwnd(s.hTree);
    LPARAM item = 0;
    for (size_t level = 0; level < places.size(); ++level) {
        item = item == 0 ? ::SendMessageW(h, TVM_GETNEXTITEM, TVGN_ROOT, 0)
                         : ::SendMessageW(h, TVM_GETNEXTITEM, TVGN_CHILD, item);
        for (int i = 0; i < places[level] && item != 0; ++i) item = ::SendMessageW(h, TVM_GETNEXTITEM, TVGN_NEXT, item);
        if (item == 0) return {-1, -1};
        if (level + 1 < places.size()) ::SendMessageW(h, TVM_EXPAND, TVE_EXPAND, item);
    }
    ::SendMessageW(h, TVM_SELECTITEM, TVGN_CARET, item);
    ::SendMessageW(h, TVM_ENSUREVISIBLE, 0, item);
    PostedHandled(s.hTree);
    std::istringstream rect(Driver("treeselection " + s.hTree).out);
    long l = 0, t = 0, r = 0, b = 0;
    rect >> l >> t >> r >> b;
    return {static_cast<LONG>((l + r) / 2), static_cast<LONG>((t + b) / 2)};
}

// The simulation's nodes under its "Ficheros" (third) and "Gráficas"
// (fourth) nodes, read from the tree's text.
std::vector<std::string> SectionChildren(Sweep& s, int section) {
    SelectTreeNode(s, {0, section, 0});
    std::vector<std::string> names;
    std::istringstream lines(TreeText(s));
    int level1 = -1;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') ++level1;
        else if (level1 == section && line.rfind("    ", 0) == 0 && line.size() > 4 && line[4] != ' ')
            names.push_back(line.substr(4));
    }
    return names;
}

const int kFilesNode = 2, kGraphsNode = 3;

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// "Crear Gráfica" (the second node of the run's depth profile), columns 1
// and 2: the new graph's window ("" when none came).
std::string MakeGraph(Sweep& s) {
    const int profile = IndexOf(SectionChildren(s, kFilesNode), "Histo1D.01_01");
    if (profile < 0) return std::string();
    const std::vector<ChildWindow> before = Children(s.hClient);
    const std::vector<std::string> tops = TopWindows(s.hMain);
    SelectTreeNode(s, {0, kFilesNode, profile, 1});
    Driver("post " + s.hTree + " 515 1 " + std::to_string((8 << 16) | 60));  // WM_LBUTTONDBLCLK
    const std::string hDlg = s.NewWindow(tops, 20000);
    if (hDlg.empty()) return std::string();
    WaitFor([&] { return Answers(hDlg); }, 10000);
    const std::vector<ChildWindow> fields = Children(hDlg);
    Driver("settext " + ChildById(fields, 1128) + " 1");
    Driver("settext " + ChildById(fields, 1129) + " 2");
    SendCommand(hDlg, IDOK);
    WaitGone(hDlg, 10000);
    std::string hFrame;
    WaitFor(
        [&] {
            for (const ChildWindow& w : Children(s.hClient))
                if (w.text.rfind("si-boron - ", 0) == 0 && w.text.find(" - Std") == std::string::npos &&
                    std::none_of(before.begin(), before.end(), [&](const ChildWindow& b) { return b.hwnd == w.hwnd; }))
                    hFrame = w.hwnd;
            return !hFrame.empty();
        },
        20000, 250);
    return hFrame;
}

// What a run's end brings: the graph's menu on its plot, the tree's menu
// on a result and on the graph. Only the commands of those places are
// given (the others were walked with the simulation itself); the result and
// the graph go last.
void WalkResults(Sweep& s, const std::string& folder) {
    s.state = kResults;
    s.giveOnly = {492, 493, 494, 495, 413, 0xE107, 0xE109};
    s.bitmapPath = folder + "\\plot-" + (s.english ? "en" : "es") + ".bmp";
    std::vector<Seen> deferred;
    s.hGraphFrame = MakeGraph(s);
    ASSERT_FALSE(s.hGraphFrame.empty()) << "no graph came\n" << TreeText(s);
    const std::vector<std::string> graphs = SectionChildren(s, kGraphsNode);
    ASSERT_EQ(graphs.size(), 1u) << TreeText(s);
    s.graphName = graphs[0];
    const std::string hPlot = ChildById(Children(s.hGraphFrame), 1133);
    ASSERT_FALSE(hPlot.empty()) << ChildrenDump(Children(s.hGraphFrame));
    WalkMenu(s, deferred, "graph menu", kGraph, [&s, hPlot] {
        RECT rc{};
        ::GetClientRect(ToHwnd(hPlot), &rc);
        ClickClientWith(hPlot, rc.right / 2, rc.bottom / 2, 3);
    });
    s.DismissStrays();
    // The main window's menus with the graph's window active: its print
    // and preview.
    const std::string hMenuBar = BarById(s.hMain, kMenuBarId);
    for (const Item& title : Items(hMenuBar)) {
        if (title.text.empty()) continue;
        const std::string text = title.text;
        WalkMenu(s, deferred, "menu " + text, kFrame, [hMenuBar, text] {
            for (const Item& now : Items(hMenuBar))
                if (now.text == text) return ClickItem(hMenuBar, now);
        });
        s.DismissStrays();
    }
    // A result other than the graph's, one a language.
    const std::vector<std::string> files = SectionChildren(s, kFilesNode);
    for (const std::string& name : files)
        if (name != "Histo1D.01_01") s.resultName = name;
    ASSERT_FALSE(s.resultName.empty()) << TreeText(s);
    s.resultPath = folder + "\\sims\\si-boron\\" + s.resultName;
    ASSERT_NE(FileBytes(s.resultPath), "<missing>") << s.resultPath;
    const int result = IndexOf(files, s.resultName);
    WalkMenu(s, deferred, "tree menu, a result", kResultNode, [&s, result] {
        const POINT pt = SelectTreeNode(s, {0, kFilesNode, result});
        ClickClientWith(s.hTree, pt.x, pt.y, 3);
    });
    s.DismissStrays();
    WalkMenu(s, deferred, "tree menu, a graph", kGraphNode, [&s] {
        const POINT pt = SelectTreeNode(s, {0, kGraphsNode, 0});
        ClickClientWith(s.hTree, pt.x, pt.y, 3);
    });
    s.DismissStrays();
}


// The commands a run's end brings, in both languages: si-boron run to its
// end once (in Spanish), then in each language a graph of its depth
// profile made and its menu walked, a result and the graph deleted from
// the tree's menu.
void WalkResultsInBothLanguages() {
    TempFolder printFolder("zorgui-sweep-print");
    FilePrinter printer(printFolder.Path() + "\\sweep.ps");
    TempFolder work("zorgui-sweep-results");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path(), zor_windows_path(ZOR_ZORSIM_EXE), "si-boron"));
    ASSERT_TRUE(CopyEngineTables(work.Path() + "\\sims\\Tables"))
        << "no tables of the engine's first run (the test app_engine_tables makes them)";
    std::string log, failures;
    std::set<int> walked;
    Tally tally;
    for (bool english : {false, true}) {
        Sweep s;
        s.english = english;
        Program program;
        ASSERT_NO_FATAL_FAILURE(StartSweepProgram(s, program, work.Path(), false));
        // si-boron selected with the pointer.
        ClickClientWith(s.hList, 30, 27, 1);
        PostedHandled(s.hList);
        if (!english) {
            ASSERT_NO_FATAL_FAILURE(StartRunOfRow(s, 0));
            const std::vector<std::string> cells = WaitRunEnd(s.hList, 480000);
            ASSERT_GE(cells.size(), 2u) << "the run did not end";
            ASSERT_EQ(cells[1], "Finalizada");
        }
        WalkResults(s, work.Path());
        EXPECT_TRUE(CloseProgramAndWait(program, s.hMain));
        log += s.log;
        failures += s.failures;
        walked.insert(s.walked.begin(), s.walked.end());
        tally.Merge(s.tally);
    }
    std::printf("Commands walked (language, state, where, command, outcome):\n%s", log.c_str());
    std::printf("Summary: %s", tally.Line().c_str());
    EXPECT_EQ(failures, "");
    for (int id : {492, 493, 494, 495, 413}) EXPECT_EQ(walked.count(id), 1u) << id << " was not met in the walk";
}
}  // namespace

// One language's walk, then the table's completeness: every command of
// the resources has a row, and every row was met (the graphs' menu is
// walked with a run's results, below).
void SweepLanguage(bool english) {
    // A printer, so that the print commands have one to offer.
    TempFolder printFolder("zorgui-sweep-print");
    FilePrinter printer(printFolder.Path() + "\\sweep.ps");
    Sweep s;
    s.english = english;
    WalkLanguage(s);
    std::printf("Commands walked (language, state, where, command, outcome):\n%s", s.log.c_str());
    std::printf("Summary: %s", s.tally.Line().c_str());
    EXPECT_EQ(s.failures, "");
    std::string missing;
    for (const std::string& module : {ExePath(), ProgramFolder() + "\\en_EN.dll"})
        for (int id : ResourceCommands(module)) {
            if (id >= 0x8019 && id <= 0x8022) continue;
            if (FindCase(id) == nullptr) missing += module + ": " + std::to_string(id) + " has no row\n";
        }
    for (const Case& c : Cases())
        if (s.walked.count(c.id) == 0 && c.id != 0x8003 && c.id != 492 && c.id != 493 && c.id != 494)
            missing += std::string(c.name) + " was not met in the walk\n";
    EXPECT_EQ(missing, "");
}

TEST_F(ZorguiCommandSweep, EveryCommandInSpanish) { SweepLanguage(false); }

TEST_F(ZorguiCommandSweep, EveryCommandInEnglish) { SweepLanguage(true); }

TEST_F(ZorguiCommandSweep, EveryCommandOfAResultAndAGraphInBothLanguages) { WalkResultsInBothLanguages(); }
