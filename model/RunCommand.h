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
