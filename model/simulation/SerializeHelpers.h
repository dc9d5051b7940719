// Loading helpers for owned objects and value lists: every object read must
// be of the expected class and never null, so that a damaged or foreign file
// is refused rather than half-trusted.
#pragma once

#include <vector>

#include "afx.h"
#include "afxcoll.h"

template <class T>
T* ZorReadOwned(CArchive& ar, CRuntimeClass* pClass) {
    CObject* p = ar.ReadObject(pClass);
    if (p == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
    if (p->GetRuntimeClass() != pClass) {
        delete p;
        AfxThrowArchiveException(CArchiveException::badClass);
    }
    return static_cast<T*>(p);
}

// An object list: a count, then the object records; loading appends.
template <class T>
void ZorSerializeObList(CArchive& ar, CObList& list, CRuntimeClass* pClass) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(list.GetCount()));
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) ar.WriteObject(list.GetNext(pos));
    } else {
        DWORD_PTR n = ar.ReadCount();
        for (DWORD_PTR i = 0; i < n; ++i) list.AddTail(ZorReadOwned<T>(ar, pClass));
    }
}

// A value list: a count, then the raw values; loading appends.
template <class V>
void ZorSerializeValues(CArchive& ar, std::vector<V>& values) {
    if (ar.IsStoring()) {
        ar.WriteCount(values.size());
        for (V v : values) ar << v;
    } else {
        DWORD_PTR n = ar.ReadCount();
        ar.CheckAvailable(static_cast<ULONGLONG>(n) * sizeof(V));
        for (DWORD_PTR i = 0; i < n; ++i) {
            V v{};
            ar >> v;
            values.push_back(v);
        }
    }
}

// Deletes every object of an owning list, from the head.
template <class T>
void ZorDeleteAll(CObList& list) {
    while (!list.IsEmpty()) delete static_cast<T*>(list.RemoveHead());
}

#define ZOR_READ_OWNED(ar, T) ZorReadOwned<T>(ar, RUNTIME_CLASS(T))
#define ZOR_SERIALIZE_OBLIST(ar, list, T) ZorSerializeObList<T>(ar, list, RUNTIME_CLASS(T))
