// The library-wide paint lock: when it is switched on, the bars paint one
// at a time, whatever thread their windows belong to (a program that paints
// bars from several threads into one shared surface needs it). Switched off
// (the default), painting takes no lock at all.
#pragma once

#include "afxwin.h"

class CKivPBarPaintLock {
public:
    // Held for the life of the object when the lock is on as it is made;
    // switching the lock off meanwhile still releases what was taken.
    CKivPBarPaintLock();
    ~CKivPBarPaintLock();
    CKivPBarPaintLock(const CKivPBarPaintLock&) = delete;
    CKivPBarPaintLock& operator=(const CKivPBarPaintLock&) = delete;

    static void Enable(BOOL bEnable);
    static BOOL IsEnabled();
    // TRUE while some thread paints a bar under the lock.
    static BOOL IsHeld();

private:
    BOOL m_bLocked = FALSE;
};
