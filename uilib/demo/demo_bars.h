// kivdemo's bars: the frame's dock bars and its "Standard" tool bar, the
// verbs that drive them (clicks, hovering, keys, drags, docking, large
// icons) and their part of the dump.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "afxwin.h"

class CKivPToolBar;

// Creates the dock bars of the frame and the "Standard" tool bar docked at
// the top; FALSE when one of them cannot be made.
BOOL DemoCreateBars(CFrameWnd* pFrame);
CKivPToolBar* DemoStandardBar();

// Runs one bar verb (click, hover, key, drag-bar, dock, large-icons);
// answers FALSE when name is not a bar verb. An error text goes to error;
// lines for the log to log.
BOOL DemoBarVerb(CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error,
                 const std::function<void(const std::string&)>& log);

// The dock bars with their rows, and the tool bars with their buttons, as
// JSON members (", \"dockBars\": [...], \"toolBars\": [...]").
void DemoDumpBars(std::ostream& out, CFrameWnd* pFrame);

// A tool bar's buttons for the log: " ID" each, " |" for a separator (the
// chevron left out).
std::string DemoButtonIds(CKivPToolBar* pBar);
