/*
 * A background thread wakes about every half second and measures how long the current step has
 * lasted, while Step replaces that step and restarts its clock. Both sides share this state under
 * m_lock. The thread keeps a raw pointer to the object and never returns, so the object must
 * outlive it.
 */
#include "demo_script_watch.h"

#include <cstdio>

CDemoScriptWatch::CDemoScriptWatch(int nWarnSeconds, int nEndSeconds)
    : m_step("starting"),
      m_dwSince(::GetTickCount()),
      m_dwWarn(static_cast<DWORD>(nWarnSeconds) * 1000),
      m_dwEnd(static_cast<DWORD>(nEndSeconds) * 1000) {
    ::InitializeCriticalSection(&m_lock);
    // The thread is never joined: it watches until the process ends, the
    // program's own ending included.
    if (HANDLE hThread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr)) ::CloseHandle(hThread);
}

void CDemoScriptWatch::Step(const std::string& what) {
    ::EnterCriticalSection(&m_lock);
    m_step = what;
    m_dwSince = ::GetTickCount();
    m_bWarned = false;
    ::LeaveCriticalSection(&m_lock);
}

DWORD WINAPI CDemoScriptWatch::Run(LPVOID pv) {
    auto* pWatch = static_cast<CDemoScriptWatch*>(pv);
    for (;;) {
        ::Sleep(500);
        ::EnterCriticalSection(&pWatch->m_lock);
        // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFF00 to 0x100 gives
        // 0x200, 512 ms.
        const DWORD dwFor = ::GetTickCount() - pWatch->m_dwSince;
        // Copied so that printing happens outside the lock and cannot block Step.
        const std::string step = pWatch->m_step;
        const bool bWarn = !step.empty() && !pWatch->m_bWarned && dwFor > pWatch->m_dwWarn;
        if (bWarn) pWatch->m_bWarned = true;
        ::LeaveCriticalSection(&pWatch->m_lock);
        if (step.empty()) continue;
        if (bWarn || dwFor > pWatch->m_dwEnd) {
            std::fprintf(stderr, "kivdemo: the script has not moved for %lu s: %s\n",
                         static_cast<unsigned long>(dwFor / 1000), step.c_str());
            std::fflush(stderr);
        }
        // Runs no exit handlers, so a stuck main thread cannot delay it.
        if (dwFor > pWatch->m_dwEnd) ::TerminateProcess(::GetCurrentProcess(), 3);
    }
}
