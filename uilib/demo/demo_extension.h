// The parts of kivdemo that each show one area of the library (menus,
// docking panes, frames, controls...) plug in here instead of editing the
// host's main file: each registers, from a static object in its own
// demo_*.cpp, what it creates with the frame, its command-line options, its
// verbs and its part of the dump.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "afxwin.h"

using DemoLog = std::function<void(const std::string&)>;

struct DemoExtension {
    const char* name = "";
    // Takes one command-line option (and its value, "" when there is none);
    // answers how many arguments it used (0: not its option).
    std::function<int(const std::string& option, const std::string& value)> option;
    // Before the frame is created: may change the menu the frame gets.
    std::function<void(HMENU& hMenu)> beforeFrame;
    // After the frame and the standard bars exist, before the saved state is
    // loaded; FALSE stops the program.
    std::function<BOOL(CFrameWnd* pFrame)> create;
    // Runs one verb; answers FALSE when the verb is not this extension's.
    // An error text goes to error, lines for the log to log.
    std::function<BOOL(CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error,
                       const DemoLog& log)>
        verb;
    // JSON members for the dump, each starting with ", ".
    std::function<void(std::ostream& out, CFrameWnd* pFrame)> dump;
    // Before the library is cleaned up at exit.
    std::function<void()> exit;
};

std::vector<DemoExtension>& DemoExtensions();

// Registers an extension from a namespace-scope object:
//   static DemoRegistration reg([] { DemoExtension e; ...; return e; }());
struct DemoRegistration {
    explicit DemoRegistration(DemoExtension e) { DemoExtensions().push_back(std::move(e)); }
};

// Builds the registration of a part that is only on with its command-line
// option (one that takes no value), so that the other parts' scripts lay out
// and dump the frame without it. create, verb, dump and exit (any may be
// empty) run only once the option was given; onOption, when there is one,
// runs as the option is read, before the frame exists.
DemoExtension DemoOptionalExtension(const char* name, const char* option, decltype(DemoExtension::create) create,
                                    decltype(DemoExtension::verb) verb, decltype(DemoExtension::dump) dump,
                                    decltype(DemoExtension::exit) exit, std::function<void()> onOption = {});

// For extensions: the JSON form of a code page 1252 text.
std::string DemoJsonString(const std::string& s);
