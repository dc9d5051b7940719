// Which system an engine version runs on, as its architecture and program
// name tell: a run on this machine or through a Windows shell needs a
// Windows build, one through a Unix-like or tcsh shell a Unix build.
#pragma once

#include "afx.h"

class CVersion;

enum class EngineSystem { unknown, windows, unixLike };

// Unix when the architecture names a Unix system ("Linux x86_64", "FreeBSD",
// "ELF", ...); Windows when it names Windows or the program ends in ".exe";
// unknown otherwise (such a version is offered everywhere).
EngineSystem ZorEngineSystem(const CVersion& version);

// Whether the version can run where the run goes: on this machine (bLocal)
// or through a remote shell of the given type (0 Windows, 1 Unix-like,
// 2 tcsh).
bool ZorVersionFitsRun(const CVersion& version, bool bLocal, int nShellType);
