/*
 * Gives the collection classes their run-time class data and their archive format. The Serialize
 * methods shown in full write a count and then the elements in order, and load by reading the
 * count back and appending element by element.
 */
#include "afxcoll.h"

// In MFC, IMPLEMENT_SERIAL lets an archive create the class by name, whereas IMPLEMENT_DYNAMIC
// gives type information only, so CArchive::ReadClass refuses those classes.
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)

void CObList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
        for (CNode* n = m_pNodeHead; n; n = n->pNext) ar << n->data;
    } else {
        // Loading appends, so elements already in the list stay in front of the loaded ones.
        DWORD_PTR count = ar.ReadCount();
        while (count--) {
            CObject* p = ar.ReadObject(nullptr);
            AddTail(p);
        }
    }
}

// Raw addresses mean nothing once reloaded, so the call throws in both directions.
void CPtrList::Serialize(CArchive&) { AfxThrowNotSupportedException(); }

void CStringList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
        for (CNode* n = m_pNodeHead; n; n = n->pNext) ar << n->data;
    } else {
        DWORD_PTR count = ar.ReadCount();
        while (count--) {
            CString s;
            ar >> s;
            AddTail(s);
        }
    }
}

void CObArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (CObject* p : m_data) ar << p;
    } else {
        DWORD_PTR count = ar.ReadCount();
        // Each object needs at least a two-byte tag, so 1000 objects need 2000 bytes. This bounds
        // the reserve below; ReadCount's limit keeps the doubling from overflowing.
        ar.CheckAvailable(static_cast<ULONGLONG>(count) * 2);
        // Grown one object at a time, so that the array always holds exactly
        // the objects loaded so far (its owner can delete them after a
        // failure).
        m_data.clear();
        m_data.reserve(static_cast<std::size_t>(count));
        while (count--) m_data.push_back(ar.ReadObject(nullptr));
    }
}

void CPtrArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }

void CStringArray::Serialize(CArchive& ar) { CArray::Serialize(ar); }
