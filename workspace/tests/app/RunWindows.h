// Runs driven as a user drives them: the list's rows and their ends, the
// run sheet's connection page, the simulation's output views under
// "Salida" of the tree, and the Unix side of a run on the tests' loopback
// server (a shell command of this machine, the test user's run folder).
#pragma once

#include <string>
#include <vector>

namespace zorgui_test {

// The row of the list whose name is that (-1 when none is).
int RowOf(const std::string& hList, const std::string& name);
// The cells of a row once its run has ended ("Hora Fin" filled in, no
// longer "Simulando"); empty when it did not end in time.
std::vector<std::string> WaitRowEnd(const std::string& hList, int row, int waitMs);

// Picks an item of a combo box of a page, as a user's choice tells it.
void Pick(const std::string& hPage, const std::string& hCombo, int id, int index);
// A shell of the connection page's list chosen, as a user's choice tells
// the page (a selection set from outside notifies nobody).
void ChooseShell(const std::string& hSheet, int index);

// The frame of one of the simulation's output views (its node under
// "Salida" of the tree, double-clicked: the first "StdOut", the second
// "Error"), "" when it did not open.
std::string OpenOutputFrame(const std::string& hTree, const std::string& hClient, const std::string& title,
                            bool bError);
// Its rich edit control ("" when it has none).
std::string OutputEdit(const std::string& hFrame);
// The frame's text, "" when it did not open.
std::string OpenOutputView(const std::string& hTree, const std::string& hClient, const std::string& title,
                           bool bError);
// Tried again while the tree is rebuilt (as it is when a run has just ended)
// and, with WANTED given, until the view shows it: a run that has just
// ended adds its last lines to a view already open a moment later. When it
// never does, the last text with the tree and the frames as they were.
std::string OutputViewText(const std::string& hTree, const std::string& hClient, const std::string& title,
                           bool bError, const std::string& wanted = std::string());
std::string ErrorViewText(const std::string& hTree, const std::string& hClient, const std::string& title,
                          const std::string& wanted = std::string());

// Runs a command of this machine's shell (/bin/sh -c) and waits for it:
// whether it ended with 0. Wine starts a Unix program but gives no handle
// to wait on, so the shell leaves a mark when it is done.
bool RunUnixShell(const std::string& command, int waitMs = 20000);
// Gives the test user's run folder (a Unix path) the silicon density table
// of the engine's first run (the suite's fixture "engine_tables"; the Linux
// engine reads the same bytes), owned by the user as if the engine had
// made it there: the remote run is the sheet's, not the building of that
// table by the Linux engine of this build, which takes minutes. Whether it
// went well.
bool GiveRemoteEngineTable(const std::string& userFolder, const std::string& runFolder);

}  // namespace zorgui_test
