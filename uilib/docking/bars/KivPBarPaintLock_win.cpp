#include "KivPBarPaintLock.h"

#include <atomic>

namespace {

std::atomic<bool> g_bPaintLockOn{false};
std::atomic<int> g_nHolders{0};

CRITICAL_SECTION& PaintSection() {
    // Made on first use: bars may paint before static objects of other
    // files exist, and the section lives until the process ends.
    static CRITICAL_SECTION* pSection = [] {
        auto* p = new CRITICAL_SECTION;
        ::InitializeCriticalSection(p);
        return p;
    }();
    return *pSection;
}

}  // namespace

CKivPBarPaintLock::CKivPBarPaintLock() {
    if (!g_bPaintLockOn.load()) return;
    ::EnterCriticalSection(&PaintSection());
    ++g_nHolders;
    m_bLocked = TRUE;
}

CKivPBarPaintLock::~CKivPBarPaintLock() {
    if (!m_bLocked) return;
    --g_nHolders;
    ::LeaveCriticalSection(&PaintSection());
}

void CKivPBarPaintLock::Enable(BOOL bEnable) {
    PaintSection();
    g_bPaintLockOn.store(bEnable != FALSE);
}

BOOL CKivPBarPaintLock::IsEnabled() { return g_bPaintLockOn.load() ? TRUE : FALSE; }

BOOL CKivPBarPaintLock::IsHeld() { return g_nHolders.load() > 0 ? TRUE : FALSE; }
