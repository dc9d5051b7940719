// Handle maps: which CWnd object belongs to a window handle. Permanent
// objects are the ones the program made (attached at creation or by
// Attach/SubclassWindow); temporary objects wrap foreign windows for the
// duration of one message and are freed at idle time.
#include "threadstate.h"

#include <mutex>

AFX_THREAD_WND_STATE* AfxGetThreadWndState() {
    thread_local AFX_THREAD_WND_STATE state;
    return &state;
}

namespace {

std::mutex g_cleanupLock;
std::vector<AFX_TEMPMAP_CLEANUP>& Cleanups() {
    static std::vector<AFX_TEMPMAP_CLEANUP> list;
    return list;
}

}  // namespace

HWND AFXAPI AfxSafeHwnd(const CWnd* pWnd) { return AfxIsNullObject(pWnd) ? nullptr : pWnd->m_hWnd; }

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    auto& map = AfxGetThreadWndState()->permanentMap;
    auto it = map.find(hWnd);
    return it != map.end() ? it->second : nullptr;
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    auto it = pState->permanentMap.find(hWnd);
    if (it != pState->permanentMap.end()) return it->second;
    auto jt = pState->temporaryMap.find(hWnd);
    if (jt != pState->temporaryMap.end()) return jt->second;
    auto* pTemp = new CWnd;
    pTemp->m_hWnd = hWnd;
    pState->temporaryMap.emplace(hWnd, pTemp);
    return pTemp;
}

void PASCAL CWnd::DeleteTempMap() {
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    auto temps = std::move(pState->temporaryMap);
    pState->temporaryMap.clear();
    for (auto& [hWnd, pWnd] : temps) {
        // The wrapped window is not ours: only the object goes.
        pWnd->m_hWnd = nullptr;
        delete pWnd;
    }
}

int AFXAPI AfxGetTempWndCount() { return static_cast<int>(AfxGetThreadWndState()->temporaryMap.size()); }

BOOL CWnd::Attach(HWND hWndNew) {
    if (hWndNew == nullptr || m_hWnd != nullptr) return FALSE;
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    if (pState->permanentMap.count(hWndNew) != 0) return FALSE;
    // A temporary object of this window is replaced by this one.
    auto jt = pState->temporaryMap.find(hWndNew);
    if (jt != pState->temporaryMap.end()) {
        jt->second->m_hWnd = nullptr;
        delete jt->second;
        pState->temporaryMap.erase(jt);
    }
    m_hWnd = hWndNew;
    pState->permanentMap[hWndNew] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        auto& map = AfxGetThreadWndState()->permanentMap;
        auto it = map.find(hWnd);
        if (it != map.end() && it->second == this) map.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

void AFXAPI AfxAddTempMapCleanup(AFX_TEMPMAP_CLEANUP pfn) {
    std::lock_guard<std::mutex> lock(g_cleanupLock);
    for (auto p : Cleanups())
        if (p == pfn) return;
    Cleanups().push_back(pfn);
}

void AFXAPI AfxDeleteTempMaps() {
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    if (pState->bInTempCleanup) return;
    pState->bInTempCleanup = TRUE;
    CWnd::DeleteTempMap();
    std::vector<AFX_TEMPMAP_CLEANUP> cleanups;
    {
        std::lock_guard<std::mutex> lock(g_cleanupLock);
        cleanups = Cleanups();
    }
    for (auto pfn : cleanups) pfn();
    pState->bInTempCleanup = FALSE;
}
