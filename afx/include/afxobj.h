// CObject and run-time class records.
//
// Every class declared with DECLARE_DYNAMIC, DECLARE_DYNCREATE or
// DECLARE_SERIAL has one static CRuntimeClass record: its name, its object
// size, its schema number (0xFFFF for a class that is not serialisable), the
// function that creates an object of it (or none) and its base class. All
// records are kept in one process-wide registry, so a class can be found by
// name (CRuntimeClass::FromName), which is how an archive creates the objects
// it loads.
#pragma once

#include "afxtypes.h"

#include <cstddef>
#include <new>

class CObject;
class CArchive;

#define VERSIONABLE_SCHEMA (0x80000000u)

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF: not serialisable; VERSIONABLE_SCHEMA bit: any stored schema loads
    CObject* (PASCAL* m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass;  // registry link

    // A new object of this class, or NULL when the class cannot create
    // objects or the creation failed.
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    BOOL IsSerializable() const { return m_wSchema != 0xFFFF && m_pfnCreateObject != nullptr; }

    // Look-up and creation by name among all registered classes (case
    // sensitive, as the archive format stores names).
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCSTR lpszClassName);

    // The class record of the archive format: schema (WORD), name length
    // (WORD), name.
    void Store(CArchive& ar) const;
    static CRuntimeClass* PASCAL Load(CArchive& ar, UINT* pwSchemaNum);
};

// Adds a class record to the registry; the IMPLEMENT_ macros create one such
// object per class.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};
void AFXAPI AfxClassInit(CRuntimeClass* pNewClass);

class CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = 0;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}

    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static CRuntimeClass classCObject;

    // Objects come from the global heap; a deleted one goes through the
    // quarantine when it is on (AfxEnableObjectQuarantine).
    static void* PASCAL operator new(size_t nSize);
    static void* PASCAL operator new(size_t nSize, const std::nothrow_t&) noexcept;
    static void* PASCAL operator new(size_t, void* p) noexcept { return p; }
    static void PASCAL operator delete(void* p, size_t nSize);
    static void PASCAL operator delete(void* p, const std::nothrow_t&) noexcept;
    static void PASCAL operator delete(void*, void*) noexcept {}

protected:
    CObject() = default;

public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// The quarantine of deleted objects, for the window tests: a deleted
// CObject is filled with the poison byte (0xFE: its virtual table pointer
// then points nowhere, so a virtual call on it faults at once, and its
// pointers and handles are no values a program makes) and its memory is
// kept from reuse until more than nMaxBytes of later deletes have come (or
// nMaxObjects). Memory written after the delete is found when it leaves the
// quarantine or at AfxCheckObjectQuarantine: the program says so on
// standard error and aborts. Off unless switched on here, or by the
// environment variable ZOR_OBJECT_QUARANTINE=1 (read at the first delete;
// the test runner sets it). Switching off frees what it holds.
void AFXAPI AfxEnableObjectQuarantine(BOOL bEnable, size_t nMaxBytes = 64u << 20, size_t nMaxObjects = 65536);
BOOL AFXAPI AfxIsObjectQuarantineOn();
// Checks every quarantined object's poison; the number of objects found
// written to after their delete (each also reported on standard error).
int AFXAPI AfxCheckObjectQuarantine();
const unsigned char AFX_OBJECT_POISON = 0xFE;

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))

// Casts a CObject-derived pointer when the object is of the class (or NULL).
template <class T>
T* DYNAMIC_DOWNCAST_impl(CRuntimeClass* pClass, CObject* pObject) {
    return (pObject != nullptr && pObject->IsKindOf(pClass)) ? static_cast<T*>(pObject) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) \
    (DYNAMIC_DOWNCAST_impl<class_name>(RUNTIME_CLASS(class_name), (object)))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

#define DECLARE_DYNAMIC(class_name)           \
public:                                       \
    static CRuntimeClass class##class_name;   \
    virtual CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name)   \
    DECLARE_DYNCREATE(class_name)    \
    friend CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                        \
    CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class class_name), wSchema, \
                                                   pfnNew, RUNTIME_CLASS(base_class_name), nullptr};  \
    static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                               \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                    \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// The extraction operator comes with every serial class; one declared in an
// unnamed namespace may well never be used.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                               \
    CObject* PASCAL class_name::CreateObject() { return new class_name; }                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
    [[maybe_unused]] CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb) {           \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));           \
        return ar;                                                                           \
    }
