/*
 * Sorts an engine version into a system by searching its lowercased architecture and program name,
 * then matches that against where the run goes.
 */
#include "EngineSystem.h"

#include "Version.h"

EngineSystem ZorEngineSystem(const CVersion& version) {
    CString arch = version.m_strArchitecture;
    arch.MakeLower();
    // Unix names are tried first because "darwin" contains "win" and would otherwise pass for
    // Windows.
    for (const char* name : {"linux", "unix", "elf", "bsd", "darwin", "macos", "solaris", "aix", "posix"})
        if (arch.Find(name) >= 0) return EngineSystem::unixLike;
    CString exe = version.m_strExecutable;
    exe.MakeLower();
    if (arch.Find("win") >= 0 || arch.Find("mingw") >= 0 || exe.Right(4) == ".exe") return EngineSystem::windows;
    return EngineSystem::unknown;
}

bool ZorVersionFitsRun(const CVersion& version, bool bLocal, int nShellType) {
    const EngineSystem system = ZorEngineSystem(version);
    if (bLocal || nShellType == 0) return system != EngineSystem::unixLike;
    return system != EngineSystem::windows;
}
