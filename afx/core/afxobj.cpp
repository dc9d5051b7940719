#include "afxobj.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "afxexcept.h"

namespace {

// The registry head is constant-initialised, so classes registered from
// other translation units' static initialisers always find it ready.
CRuntimeClass* g_firstClass = nullptr;

std::mutex& registryLock() {
    static std::mutex m;
    return m;
}

// Deleted objects kept poisoned, oldest first (AfxEnableObjectQuarantine).
struct Quarantine {
    std::mutex lock;
    int nState = -1;  // -1: not decided yet (the environment decides)
    size_t nMaxBytes = 64u << 20, nMaxObjects = 65536, nBytes = 0;
    struct Entry {
        unsigned char* p;
        size_t n;
    };
    std::deque<Entry> entries;
};

Quarantine& TheQuarantine() {
    static Quarantine* q = new Quarantine;  // never destroyed: deletes run until the end
    return *q;
}

bool IsOnLocked(Quarantine& q) {
    if (q.nState < 0) {
        const char* env = std::getenv("ZOR_OBJECT_QUARANTINE");
        q.nState = env != nullptr && env[0] != '\0' && env[0] != '0' ? 1 : 0;
    }
    return q.nState == 1;
}

// The offset of the first byte not poisoned, or n when all are.
size_t FirstWritten(const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (p[i] != AFX_OBJECT_POISON) return i;
    return n;
}

bool ReportIfWritten(const Quarantine::Entry& e) {
    const size_t i = FirstWritten(e.p, e.n);
    if (i == e.n) return false;
    std::fprintf(stderr, "object quarantine: the deleted object at %p (%u bytes) was written to at offset %u\n",
                 static_cast<void*>(e.p), static_cast<unsigned>(e.n), static_cast<unsigned>(i));
    std::fflush(stderr);
    return true;
}

// A use after free that wrote to the object ends the program where the
// quarantine finds it (the object's class is unknown by then, the offset
// names the member).
void ReleaseOldest(Quarantine& q, bool bAbortIfWritten = true) {
    const Quarantine::Entry e = q.entries.front();
    q.entries.pop_front();
    q.nBytes -= e.n;
    if (ReportIfWritten(e) && bAbortIfWritten) std::abort();
    ::operator delete(e.p);
}

}  // namespace

// Kept out of line: inlined into a caller, the compiler would pair the
// global allocation it sees with this class's delete and warn.
[[gnu::noinline]] void* CObject::operator new(size_t nSize) { return ::operator new(nSize); }

[[gnu::noinline]] void* CObject::operator new(size_t nSize, const std::nothrow_t&) noexcept {
    return ::operator new(nSize, std::nothrow);
}

void CObject::operator delete(void* p, size_t nSize) {
    if (p == nullptr) return;
    Quarantine& q = TheQuarantine();
    std::lock_guard<std::mutex> guard(q.lock);
    if (!IsOnLocked(q)) {
        ::operator delete(p);
        return;
    }
    auto* bytes = static_cast<unsigned char*>(p);
    std::memset(bytes, AFX_OBJECT_POISON, nSize);
    q.entries.push_back({bytes, nSize});
    q.nBytes += nSize;
    while (q.entries.size() > q.nMaxObjects || (q.nBytes > q.nMaxBytes && q.entries.size() > 1)) ReleaseOldest(q);
}

void CObject::operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }

void AFXAPI AfxEnableObjectQuarantine(BOOL bEnable, size_t nMaxBytes, size_t nMaxObjects) {
    Quarantine& q = TheQuarantine();
    std::lock_guard<std::mutex> guard(q.lock);
    q.nMaxBytes = nMaxBytes;
    q.nMaxObjects = nMaxObjects > 0 ? nMaxObjects : 1;
    q.nState = bEnable ? 1 : 0;
    if (!bEnable)
        while (!q.entries.empty()) ReleaseOldest(q, false);
}

BOOL AFXAPI AfxIsObjectQuarantineOn() {
    Quarantine& q = TheQuarantine();
    std::lock_guard<std::mutex> guard(q.lock);
    return IsOnLocked(q) ? TRUE : FALSE;
}

int AFXAPI AfxCheckObjectQuarantine() {
    Quarantine& q = TheQuarantine();
    std::lock_guard<std::mutex> guard(q.lock);
    int nWritten = 0;
    for (const Quarantine::Entry& e : q.entries)
        if (ReportIfWritten(e)) nWritten++;
    return nWritten;
}

CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

CObject::~CObject() = default;

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void AFXAPI AfxClassInit(CRuntimeClass* pNewClass) {
    std::lock_guard<std::mutex> lock(registryLock());
    for (CRuntimeClass* p = g_firstClass; p; p = p->m_pNextClass)
        if (p == pNewClass) return;
    pNewClass->m_pNextClass = g_firstClass;
    g_firstClass = pNewClass;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) { AfxClassInit(pNewClass); }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    if (pBaseClass == nullptr) return FALSE;
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass) return TRUE;
    return FALSE;
}

CObject* CRuntimeClass::CreateObject() {
    if (m_pfnCreateObject == nullptr) return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return nullptr;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (lpszClassName == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(registryLock());
    for (CRuntimeClass* p = g_firstClass; p; p = p->m_pNextClass)
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return p;
    return nullptr;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : nullptr;
}
