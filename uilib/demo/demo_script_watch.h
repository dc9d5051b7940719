// kivdemo's watch over its script: a run that stops moving (a verb that
// never returns, a message loop so busy that the script's timer never
// comes, a close that never ends the program) would otherwise hold its test
// until the test's time-out ends it, saying nothing. The watch names the
// step the script stopped at on stderr (its test's output, should the test's
// time-out come first), and after longer ends the program with exit code 3.
#pragma once

#include <windows.h>

#include <string>

class CDemoScriptWatch {
public:
    // How long one step (a verb, or the wait for the next one) may take
    // before the watch names it, and before the run counts as stuck.
    CDemoScriptWatch(int nWarnSeconds, int nEndSeconds);
    CDemoScriptWatch(const CDemoScriptWatch&) = delete;
    CDemoScriptWatch& operator=(const CDemoScriptWatch&) = delete;

    // The script is at this step now; its clock starts again. An empty
    // step stops the watch until the next one.
    void Step(const std::string& what);

private:
    static DWORD WINAPI Run(LPVOID pv);

    CRITICAL_SECTION m_lock;
    std::string m_step;
    DWORD m_dwSince;
    bool m_bWarned = false;
    const DWORD m_dwWarn, m_dwEnd;
};
