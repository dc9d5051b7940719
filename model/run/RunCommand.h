// Building the command lines and environment of an engine run. Names of
// simulations and folders come from the user: they are quoted so that they
// always reach the engine (or the remote shell) as one argument and are
// never taken as commands.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "afx.h"

// One argument for a Windows command line, as the C runtime's argument
// splitting will give it back (quoted only when it needs to be).
CString QuoteWindowsArg(const CString& arg);

// One word for a POSIX shell, always in single quotes.
CString QuotePosixArg(const CString& arg);

// A complete environment block (NAME=value entries, each ended by a NUL, the
// block by one more) made of the entries of parentBlock (in the same form;
// may be null) with every variable named in overrides (compared without
// regard to letter case) replaced by the given value.
std::string BuildEnvironmentBlock(const char* parentBlock,
                                  const std::vector<std::pair<CString, CString>>& overrides);

// One word for a Unix shell that reads it through an interactive line
// editor: single-quoted like QuotePosixArg, but a byte outside printable
// ASCII is written as a printf escape ("`printf '\363'`"), since a line
// editor in a C locale takes such a byte for a key and drops it (an "\xf3"
// in a name vanished from the engine's command line), and so is "!", which
// tcsh expands even inside single quotes.
CString QuoteRemoteShellArg(const CString& arg);

// The commands a remote run sends to its shell, by the run sheet's shell
// type: 0 "Windows" (cmd), 1 "Unix-Like" (sh, bash, ksh...), 2 "Tcsh" (csh
// and tcsh). Names that come from the user (folders, the engine, the
// simulation's title) are quoted for that shell. Type 0 runs the engine by
// name (found on the remote PATH), the others as "./" + name in the run
// directory. The engine's standard error goes to title + "_stderr" in each
// shell's own syntax (csh has no "2>": standard output is sent back to the
// terminal inside a subshell whose both streams go to the file). With a
// tables folder (and a Unix shell) the engine is told through its
// environment to read and write its tables there, wherever the run
// directory lies.
CString BuildRemoteCdCommand(const CString& runDir);
// The environment script as the run uploads it: its bare file name in the
// run directory, run there ("call" in cmd) or sourced (". ./" or "source ./").
CString BuildRemoteScriptCommand(const CString& script, int shellType);
CString BuildRemoteEngineCommand(const CString& engine, const CString& title, int shellType,
                                 const CString& tablesDir = CString());
// The command that prints the status the last command left, after
// kRemoteStatusMarker; and the status read back from the shell's output
// (false when no marker with a number came: the echo of the command shows
// the shell's variable in its place, not a number).
extern const char kRemoteStatusMarker[];
CString BuildRemoteStatusCommand(int shellType);
bool ParseRemoteStatus(const std::string& output, int* pStatus);
// True when the shell answered the status command without a number: a
// whole line of its output begins with the marker and shows the variable's
// name or nothing in the number's place (the command's echo has "echo "
// before the marker). The login shell is then not the one the shell type
// writes for: it does not know that shell's status variable.
bool RemoteStatusUnknownToShell(const std::string& output);

// The name part of a local or remote path (after the last "\\" or "/").
CString RemoteFileName(const CString& path);
