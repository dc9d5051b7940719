// The class library's non-template collections, built on the templates of
// afxtempl.h with the same names and members:
//   lists  CObList, CPtrList, CStringList
//   arrays CObArray, CPtrArray, CStringArray, CByteArray, CWordArray,
//          CDWordArray, CUIntArray
//   maps   CMapWordToPtr, CMapPtrToWord, CMapPtrToPtr, CMapWordToOb,
//          CMapStringToPtr, CMapStringToOb, CMapStringToString
// Object and pointer collections never delete what they point to.
// Serialisable ones (the object, string and number collections) archive a
// count and then the elements; object elements as object records.
#pragma once

#include "afxtempl.h"

// Fixes the element and argument types of the CList, CArray and CMap templates, giving each
// pairing a named class with its own runtime class record. Storage, lookup and iteration come from
// the templates. The classes add constructors that hand the block size to the base, Serialize
// overrides for some lists and arrays, and CString overloads for adding strings. Where a class
// declares no Serialize, a call runs the inherited one.
class CObList : public CList<CObject*, CObject*> {
    // DECLARE_SERIAL only declares; it needs a matching IMPLEMENT_SERIAL in one source file. It
    // also lets an archive create the object from its stored class name, which DECLARE_DYNAMIC
    // does not.
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
    ~CObList() override = default;
    void Serialize(CArchive& ar) override;
};

class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
    ~CPtrList() override = default;
    void Serialize(CArchive& ar) override;  // not supported: throws
};

class CStringList : public CList<CString, LPCTSTR> {
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
    ~CStringList() override = default;
    using CList::AddHead;
    using CList::AddTail;
    // The new node goes in with no predecessor and the old head as successor. A CString argument
    // matches this overload exactly instead of converting to LPCTSTR. Declaring it hides the
    // base's AddHead overloads, hence the using lines above.
    POSITION AddHead(const CString& newElement) { return pos(insertNode(nullptr, m_pNodeHead, newElement)); }
    POSITION AddTail(const CString& newElement) { return pos(insertNode(m_pNodeTail, nullptr, newElement)); }
    void Serialize(CArchive& ar) override;
};

class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)
public:
    ~CObArray() override = default;
    void Serialize(CArchive& ar) override;
};

class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
public:
    ~CPtrArray() override = default;
    void Serialize(CArchive& ar) override;  // not supported: throws
};

class CStringArray : public CArray<CString, LPCTSTR> {
    DECLARE_SERIAL(CStringArray)
public:
    ~CStringArray() override = default;
    using CArray::Add;
    // Returns the index of the new element: with 3 strings stored, the push makes the size 4 and
    // the result is 3.
    INT_PTR Add(const CString& newElement) {
        m_data.push_back(newElement);
        return GetSize() - 1;
    }
    void Serialize(CArchive& ar) override;
};

class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_SERIAL(CByteArray)
public:
    ~CByteArray() override = default;
};

class CWordArray : public CArray<WORD, WORD> {
    DECLARE_SERIAL(CWordArray)
public:
    ~CWordArray() override = default;
};

class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_SERIAL(CDWordArray)
public:
    ~CDWordArray() override = default;
};

// Has runtime class information but, unlike CDWordArray, cannot be created from an archive by
// class name.
class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
public:
    ~CUIntArray() override = default;
};

// Keys are 16 bits wide, so a wider integer is cut on the way in: 0x10001 addresses the same entry
// as 1.
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
    DECLARE_DYNAMIC(CMapPtrToWord)
public:
    explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
    DECLARE_SERIAL(CMapWordToOb)
public:
    explicit CMapWordToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// Keys are passed as LPCTSTR but held as CString, so the map keeps its own copy and the caller's
// buffer need not outlive the call.
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// Both key and value are held as CString copies, so neither depends on the caller's buffers.
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
