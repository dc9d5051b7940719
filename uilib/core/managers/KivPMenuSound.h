// Plays the "MenuCommand" and "MenuPopup" system sounds on a worker thread
// so that menus never wait for the sound.
#pragma once

#include "afxwin.h"

#include <atomic>

class CKivPMenuSound {
public:
    enum { SoundCommand = 1, SoundPopup = 2 };
    static void Play(int nSound);

    // The sound thread, NULL while none has been started.
    static HANDLE ThreadHandle() { return m_hThread; }
    // How many sound threads have been started (one for the program's life).
    static int ThreadsStarted() { return m_nThreadsStarted; }

protected:
    static unsigned __stdcall ThreadProc(void*);

    // -2 no thread yet, 0 idle, 1 or 2 a sound asked for, -1 stop. Shared by
    // the user-interface thread and the sound thread.
    static std::atomic<int> m_nRequest;
    static HANDLE m_hThread;
    static int m_nThreadsStarted;
};
