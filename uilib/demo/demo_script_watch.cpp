#include "demo_script_watch.h"

#include <cstdio>

CDemoScriptWatch::CDemoScriptWatch(int nSeconds)
    : m_step("starting"), m_dwSince(::GetTickCount()), m_dwBound(static_cast<DWORD>(nSeconds) * 1000) {
    ::InitializeCriticalSection(&m_lock);
    // The thread is never joined: it watches until the process ends, the
    // program's own ending included.
    if (HANDLE hThread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr)) ::CloseHandle(hThread);
}

void CDemoScriptWatch::Step(const std::string& what) {
    ::EnterCriticalSection(&m_lock);
    m_step = what;
    m_dwSince = ::GetTickCount();
    ::LeaveCriticalSection(&m_lock);
}

DWORD WINAPI CDemoScriptWatch::Run(LPVOID pv) {
    auto* pWatch = static_cast<CDemoScriptWatch*>(pv);
    for (;;) {
        ::Sleep(500);
        ::EnterCriticalSection(&pWatch->m_lock);
        const DWORD dwFor = ::GetTickCount() - pWatch->m_dwSince;
        const std::string step = pWatch->m_step;
        ::LeaveCriticalSection(&pWatch->m_lock);
        if (!step.empty() && dwFor > pWatch->m_dwBound) {
            std::fprintf(stderr, "kivdemo: the script has not moved for %lu s: %s\n",
                         static_cast<unsigned long>(dwFor / 1000), step.c_str());
            std::fflush(stderr);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
    }
}
