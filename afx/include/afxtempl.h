// Collection templates: CArray, CList, CMap, and the typed pointer
// wrappers CTypedPtrArray, CTypedPtrList, CTypedPtrMap.
//
// A POSITION is an opaque iterator into a list or map; NULL means "none".
// Indexes out of range and removals from an empty list throw
// CInvalidArgException instead of corrupting memory.
//
// Serialisation: a count (CArchive::WriteCount) and then each element
// through SerializeElements, which by default archives numbers and enums with
// CArchive's scalar encodings, CString as strings, pointers to CObject
// classes as object records, and other plain structures as their bytes;
// anything else throws CNotSupportedException unless the program provides an
// explicit specialisation of SerializeElements for its type. Hashing uses
// HashKey (integers and pointers: the value shifted right by 4; strings: the
// class library's multiply-by-33 hash), so maps iterate in the same order as
// the class library's.
#pragma once

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "afx.h"

// These templates hold elements in a growable array, a doubly linked list and a chained hash
// table, and archive them. The typed wrappers add casts over such a base class and hold no data of
// their own. Storing writes a count and then the elements through SerializeElements; loading reads
// the count, has the archive check that enough bytes remain, and then reads the elements. A
// POSITION is a node or entry pointer in disguise, so it goes stale once that element is removed.
// Containers of pointers free their own nodes but leave the objects pointed to alone.
struct __POSITION {};
typedef __POSITION* POSITION;
// Non-null marker for "before the first map entry". It lets GetStartPosition answer without
// scanning the buckets; nextOf later resolves it to the first entry, while CList::node rejects it.
#define BEFORE_START_POSITION ((POSITION)(INT_PTR)-1)

// ------------------------------------------------------- element helpers

template <class TYPE>
inline void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
    // An empty CArray passes a null pointer with a count of 0, so this return must come before any
    // use of pElements.
    if (nCount <= 0) return;
    using T = std::remove_cv_t<TYPE>;
    // The branch is picked at compile time from the element type, and the first match wins. An
    // enum is also trivially copyable, for example, so its test has to stay ahead of the raw-bytes
    // branch.
    if constexpr (std::is_same_v<T, CString>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        using OB = std::remove_cv_t<std::remove_pointer_t<T>>;
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring()) {
                // Stores the object itself as a record, not the pointer's value.
                ar.WriteObject(pElements[i]);
            } else {
                // ReadObject is given no expected class, so the type is verified below before the
                // downcast. A null result is accepted and stored as a null element.
                CObject* p = ar.ReadObject(nullptr);
                if constexpr (std::is_same_v<OB, CObject>) {
                    pElements[i] = p;
                } else {
                    // The static_cast that follows does no checking of its own; without this test
                    // an archive holding another CObject class would yield a wrongly typed
                    // pointer.
                    if (p != nullptr && !p->IsKindOf(RUNTIME_CLASS(OB)))
                        AfxThrowArchiveException(CArchiveException::badClass);
                    pElements[i] = static_cast<T>(p);
                }
            }
        }
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        // Enums travel as their underlying integer type, so changing that type changes the archive
        // format. A value read back is not compared with the declared enumerators.
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring()) {
                ar << static_cast<U>(pElements[i]);
            } else {
                U u;
                ar >> u;
                pElements[i] = static_cast<T>(u);
            }
        }
    } else if constexpr (std::is_arithmetic_v<T> && sizeof(T) == 1) {
        // One-byte numbers need no per-element encoding, so the block moves in a single call. A
        // short read throws instead of leaving the tail of the elements unfilled.
        if (ar.IsStoring()) {
            ar.Write(pElements, static_cast<UINT>(nCount));
        } else if (ar.Read(pElements, static_cast<UINT>(nCount)) != static_cast<UINT>(nCount)) {
            AfxThrowArchiveException(CArchiveException::endOfFile);
        }
    } else if constexpr (std::is_arithmetic_v<T>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else if constexpr (std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>) {
        // The structure's memory image is the format, padding included, so adding, reordering or
        // resizing a member makes older archives unreadable. Pointers are kept out of this branch,
        // because a stored address would mean nothing on loading.
        UINT n = static_cast<UINT>(sizeof(T) * static_cast<std::size_t>(nCount));
        if (ar.IsStoring()) {
            ar.Write(pElements, n);
        } else if (ar.Read(pElements, n) != n) {
            AfxThrowArchiveException(CArchiveException::endOfFile);
        }
    } else {
        // Reached by types such as pointers to non-CObject classes and structures with their own
        // copy logic. It fails at run time and not at compile time, so a container of such a type
        // still compiles as long as it is not archived with elements in it.
        AfxThrowNotSupportedException();
    }
}

// The fewest bytes one element can take in an archive, used to refuse
// counts that the file cannot hold before anything is allocated.
template <class TYPE>
constexpr ULONGLONG AfxMinArchivedSize() {
    using T = std::remove_cv_t<TYPE>;
    // Each result must stay a lower bound on what SerializeElements reads, since too large a value
    // would make valid archives be refused. For 1000 elements of type long the callers ask for
    // 4000 bytes, even where long takes 8 bytes in memory.
    if constexpr (std::is_same_v<T, long> || std::is_same_v<T, unsigned long>)
        return 4;  // archived as 4 bytes everywhere
    else if constexpr (std::is_same_v<T, wchar_t>)
        return 2;
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return sizeof(T) > 8 ? 8 : sizeof(T);
    else if constexpr (std::is_pointer_v<T>)
        return 2;
    else if constexpr (std::is_same_v<T, CString>)
        return 1;
    else if constexpr (std::is_trivially_copyable_v<T>)
        return sizeof(T) ? sizeof(T) : 1;
    else
        return 1;
}

// Equality used by CList::Find and the map lookups. The two types may differ, as with a CString
// key compared to an LPCTSTR argument, provided an operator== accepts both.
template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
    return *pElement1 == *pElement2;
}

// Keys that CompareElements calls equal must hash alike, or a lookup searches the wrong bucket. A
// specialisation for a new key type has to keep to this.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
    using K = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
    if constexpr (std::is_same_v<K, CString> || std::is_same_v<K, const char*> || std::is_same_v<K, char*>) {
        const char* p = static_cast<const char*>(key);
        UINT nHash = 0;
        // Each step computes hash * 33 + character, wrapping at the width of UINT: "AB" gives 65 *
        // 33 + 66 = 2211, which is bucket 1 of 17. Characters go through signed char, so bytes
        // from 0x80 up add a negative number whatever the signedness of plain char. A null pointer
        // hashes to 0, like an empty string.
        if (p)
            while (*p) nHash = (nHash << 5) + nHash + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*p++)));
        return nHash;
    } else if constexpr (std::is_pointer_v<K>) {
        return static_cast<UINT>(reinterpret_cast<DWORD_PTR>(key) >> 4);
    } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
        // Dropping four bits puts 16 neighbouring integers in one bucket: 32 to 47 all hash to 2.
        // Such keys share a chain and are told apart by CompareElements.
        return static_cast<UINT>(static_cast<DWORD_PTR>(key) >> 4);
    } else {
        // The condition depends on K, so the assertion fires only when this branch is instantiated
        // for an unsupported key type such as double.
        static_assert(sizeof(K) == 0, "provide HashKey for this key type");
        return 0;
    }
}

// ------------------------------------------------------------------ CArray

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
    // std::vector<bool> packs its elements into bits, so it could not supply the TYPE& and TYPE*
    // that the accessors below return.
    static_assert(!std::is_same_v<TYPE, bool>, "CArray<bool> is not supported; use CByteArray");

public:
    CArray() = default;
    ~CArray() override = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // Growing appends value-initialised elements (zero for numbers and pointers); shrinking
    // destroys those past the new end. Growth may reallocate, which invalidates references and
    // GetData pointers taken earlier.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
        if (nNewSize < 0) AfxThrowInvalidArgException();
        if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
        m_data.resize(static_cast<std::size_t>(nNewSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // clear alone would keep the capacity, so the vector is also asked to release its memory.
    void RemoveAll() {
        m_data.clear();
        m_data.shrink_to_fit();
    }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[check(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_data[check(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[check(nIndex)] = TYPE(newElement); }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[check(nIndex)]; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data[check(nIndex)]; }
    // Answers null for an empty array, since the vector's own data() may return a non-null pointer
    // that must not be dereferenced.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

    // Writes at any non-negative index, filling a gap with value-initialised elements. With 3
    // elements, SetAtGrow(5, x) makes the size 6, and elements 3 and 4 hold default values.
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
        if (nIndex < 0) AfxThrowInvalidArgException();
        TYPE value(newElement);  // before growing: the argument may live in the array
        if (nIndex >= GetSize()) m_data.resize(static_cast<std::size_t>(nIndex) + 1);
        m_data[static_cast<std::size_t>(nIndex)] = std::move(value);
    }
    // Returns the index of the new element. The copy is made first because newElement may refer to
    // an element that a reallocation would move.
    INT_PTR Add(ARG_TYPE newElement) {
        TYPE value(newElement);
        m_data.push_back(std::move(value));
        return GetSize() - 1;
    }
    // Returns the old size, which is the index of the first appended element.
    INT_PTR Append(const CArray& src) {
        INT_PTR old = GetSize();
        // A vector must not insert a range of its own elements into itself, so appending an array
        // to itself goes through a copy.
        if (&src == this) {
            std::vector<TYPE> copy(m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return old;
    }
    void Copy(const CArray& src) {
        if (&src != this) m_data = src.m_data;
    }
    // An index past the end first pads the array up to it: with 2 elements, InsertAt(4, v, 3)
    // grows to 4 and then to 7. Existing elements from nIndex on move up by nCount.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
        if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
        TYPE value(newElement);
        if (nIndex > GetSize()) m_data.resize(static_cast<std::size_t>(nIndex));
        m_data.insert(m_data.begin() + nIndex, static_cast<std::size_t>(nCount), value);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
        if (pNewArray == nullptr || nStartIndex < 0) AfxThrowInvalidArgException();
        // The copy lets an array be inserted into itself, and keeps the source intact if the
        // resize below reallocates.
        std::vector<TYPE> copy(pNewArray->m_data);
        if (nStartIndex > GetSize()) m_data.resize(static_cast<std::size_t>(nStartIndex));
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    // The whole range must exist. With 5 elements, RemoveAt(3, 2) is accepted and RemoveAt(3, 3)
    // throws before anything is erased. A count of 0 removes nothing, even at an index equal to
    // the size.
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
        if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize()) AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
            SerializeElements<TYPE>(ar, GetData(), GetSize());
        } else {
            DWORD_PTR n = ar.ReadCount();
            // Must come before SetSize, which allocates according to a count taken from the
            // archive.
            ar.CheckAvailable(static_cast<ULONGLONG>(n) * AfxMinArchivedSize<TYPE>());
            // Loading replaces the contents: the array takes the archived size and its elements
            // are then overwritten in place.
            SetSize(static_cast<INT_PTR>(n));
            SerializeElements<TYPE>(ar, GetData(), GetSize());
        }
    }

protected:
    // Range gate for the indexed accessors. The negative test has to precede the cast, which would
    // turn -1 into a huge unsigned index.
    std::size_t check(INT_PTR nIndex) const {
        if (nIndex < 0 || nIndex >= GetSize()) AfxThrowInvalidArgException();
        return static_cast<std::size_t>(nIndex);
    }

    std::vector<TYPE> m_data;
    INT_PTR m_nGrowBy = 0;
};

// ------------------------------------------------------------------- CList

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
protected:
    // insertNode fills this by aggregate initialisation in the order next, previous, data, so the
    // members must keep their order.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // Returns a reference into the node, so assigning to it changes the list. An empty list
    // throws, since there is no element to refer to.
    TYPE& GetHead() { return nonEmpty(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return nonEmpty(m_pNodeHead)->data; }
    TYPE& GetTail() { return nonEmpty(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return nonEmpty(m_pNodeTail)->data; }

    TYPE RemoveHead() {
        CNode* node = nonEmpty(m_pNodeHead);
        // The value is moved out before unlink, which deletes the node that held it.
        TYPE value = std::move(node->data);
        unlink(node);
        return value;
    }
    TYPE RemoveTail() {
        CNode* node = nonEmpty(m_pNodeTail);
        TYPE value = std::move(node->data);
        unlink(node);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }
    void AddHead(const CList* pNewList) {
        if (pNewList == nullptr) AfxThrowInvalidArgException();
        // The source is copied before the first insertion so that a list can be added to itself.
        std::vector<TYPE> copy;
        for (CNode* n = pNewList->m_pNodeHead; n; n = n->pNext) copy.push_back(n->data);
        // Going backwards keeps the source order, as each insertion becomes the new head: adding
        // {1, 2} to {3} gives {2, 3} and then {1, 2, 3}.
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) insertNode(nullptr, m_pNodeHead, *it);
    }
    void AddTail(const CList* pNewList) {
        if (pNewList == nullptr) AfxThrowInvalidArgException();
        // Walking the source directly while appending to it would never reach the end if both were
        // the same list.
        std::vector<TYPE> copy;
        for (CNode* n = pNewList->m_pNodeHead; n; n = n->pNext) copy.push_back(n->data);
        for (auto& v : copy) insertNode(m_pNodeTail, nullptr, v);
    }

    void RemoveAll() {
        CNode* n = m_pNodeHead;
        while (n) {
            // The link is read before the delete, after which the node's memory may no longer be
            // touched.
            CNode* next = n->pNext;
            delete n;
            n = next;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return pos(m_pNodeHead); }
    POSITION GetTailPosition() const { return pos(m_pNodeTail); }
    // Returns the element at rPosition and moves rPosition to the next one, or to null after the
    // tail. As the position has already moved on, a caller that kept the old value may remove that
    // element and go on iterating. A null position throws.
    TYPE& GetNext(POSITION& rPosition) {
        CNode* n = node(rPosition);
        rPosition = pos(n->pNext);
        return n->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        CNode* n = node(rPosition);
        rPosition = pos(n->pNext);
        return n->data;
    }
    TYPE& GetPrev(POSITION& rPosition) {
        CNode* n = node(rPosition);
        rPosition = pos(n->pPrev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        CNode* n = node(rPosition);
        rPosition = pos(n->pPrev);
        return n->data;
    }
    TYPE& GetAt(POSITION position) { return node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return node(position)->data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { node(position)->data = TYPE(newElement); }
    // Frees the node, so the caller's position and any copies of it are invalid afterwards.
    // Positions of other elements stay usable.
    void RemoveAt(POSITION position) { unlink(node(position)); }

    // With a NULL position, InsertBefore adds at the head, InsertAfter at
    // the tail.
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
        // With an empty list both neighbours are null, and the new node becomes head and tail at
        // once.
        if (position == nullptr) return pos(insertNode(nullptr, m_pNodeHead, TYPE(newElement)));
        CNode* at = node(position);
        return pos(insertNode(at->pPrev, at, TYPE(newElement)));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
        if (position == nullptr) return pos(insertNode(m_pNodeTail, nullptr, TYPE(newElement)));
        CNode* at = node(position);
        return pos(insertNode(at, at->pNext, TYPE(newElement)));
    }

    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
        // The search starts behind startAfter, so passing the last match finds the next one; null
        // starts at the head.
        CNode* n = startAfter ? node(startAfter)->pNext : m_pNodeHead;
        for (; n; n = n->pNext)
            if (CompareElements<TYPE, ARG_TYPE>(&n->data, &searchValue)) return pos(n);
        return nullptr;
    }
    // Walks from the head, so the cost grows with nIndex. An index out of range yields null here,
    // not an exception.
    POSITION FindIndex(INT_PTR nIndex) const {
        if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
        CNode* n = m_pNodeHead;
        while (nIndex--) n = n->pNext;
        return pos(n);
    }

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (CNode* n = m_pNodeHead; n; n = n->pNext) SerializeElements<TYPE>(ar, &n->data, 1);
        } else {
            DWORD_PTR count = ar.ReadCount();
            ar.CheckAvailable(static_cast<ULONGLONG>(count) * AfxMinArchivedSize<TYPE>());
            while (count--) {
                // Each element is read completely before it is linked in, so an exception part way
                // leaves a consistent list of the elements read so far. Loading appends to what
                // the list already holds.
                TYPE value{};
                SerializeElements<TYPE>(ar, &value, 1);
                insertNode(m_pNodeTail, nullptr, std::move(value));
            }
        }
    }

protected:
    static POSITION pos(CNode* n) { return reinterpret_cast<POSITION>(n); }
    // Turns a position back into its node. It catches null and the map's start marker but cannot
    // detect a position whose node is gone or belongs to another list.
    static CNode* node(POSITION p) {
        if (p == nullptr || p == BEFORE_START_POSITION) AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(p);
    }
    static CNode* nonEmpty(CNode* n) {
        if (n == nullptr) AfxThrowInvalidArgException();
        return n;
    }
    // Links a node between two neighbours that must be adjacent in this list. A null prev makes it
    // the head and a null next the tail.
    CNode* insertNode(CNode* prev, CNode* next, TYPE value) {
        CNode* n = new CNode{next, prev, std::move(value)};
        if (prev) prev->pNext = n; else m_pNodeHead = n;
        if (next) next->pPrev = n; else m_pNodeTail = n;
        ++m_nCount;
        return n;
    }
    // Joins the two neighbours, moving the head or tail where one is missing, and frees the node.
    // n must belong to this list, as the count and end pointers updated are this list's.
    void unlink(CNode* n) {
        if (n->pPrev) n->pPrev->pNext = n->pNext; else m_pNodeHead = n->pNext;
        if (n->pNext) n->pNext->pPrev = n->pPrev; else m_pNodeTail = n->pPrev;
        --m_nCount;
        delete n;
    }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
    INT_PTR m_nBlockSize;
};

// -------------------------------------------------------------------- CMap

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    class CPair {
    public:
        // Constant because the entry's bucket was chosen from the key; changing it in place would
        // leave the entry where lookups do not search.
        const KEY key;
        VALUE value;

    protected:
        // value() value-initialises, so a number or pointer starts at zero when operator[] creates
        // an entry.
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

protected:
    class CAssoc : public CPair {
    public:
        explicit CAssoc(ARG_KEY keyval) : CPair(keyval) {}
        CAssoc* pNext = nullptr;
        // Kept so that successor can move on to the next bucket without hashing the key again.
        UINT nHashValue = 0;  // the bucket
    };

public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    explicit CMap(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // Copies the value out and leaves rValue untouched when the key is absent.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        const CAssoc* a = find(key);
        if (a == nullptr) return FALSE;
        rValue = a->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const { return find(key); }
    CPair* PLookup(ARG_KEY key) { return const_cast<CAssoc*>(find(key)); }

    // Finds the entry or creates one with a default value, so even reading a missing key grows the
    // map; Lookup and PLookup do not. The reference stays valid while other keys are added, since
    // entries are allocated singly and the table is not resized while it holds any.
    VALUE& operator[](ARG_KEY key) {
        CAssoc* a = const_cast<CAssoc*>(find(key));
        if (a != nullptr) return a->value;
        if (m_buckets.empty()) InitHashTable(m_nHashTableSize);
        UINT bucket = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        a = new CAssoc(key);
        a->nHashValue = bucket;
        // New entries go to the front of their chain, so keys sharing a bucket iterate from newest
        // to oldest.
        a->pNext = m_buckets[bucket];
        m_buckets[bucket] = a;
        ++m_nCount;
        return a->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = VALUE(newValue); }

    BOOL RemoveKey(ARG_KEY key) {
        if (m_buckets.empty()) return FALSE;
        UINT bucket = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        // link points at whichever pointer leads to the current entry, the bucket slot or the
        // previous entry's pNext, so unlinking the first entry needs no special case.
        CAssoc** link = &m_buckets[bucket];
        for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
            if (CompareElements<KEY, ARG_KEY>(&a->key, &key)) {
                *link = a->pNext;
                delete a;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }

    void RemoveAll() {
        for (CAssoc*& head : m_buckets) {
            while (head) {
                CAssoc* next = head->pNext;
                delete head;
                head = next;
            }
        }
        // Drops the table but keeps m_nHashTableSize, so the next insertion rebuilds it with the
        // same number of buckets.
        m_buckets.clear();
        m_nCount = 0;
    }

    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    // The position names the entry to return now, or the start marker. It is advanced before
    // returning, so the caller may remove the key just received, but removing the following entry
    // would leave the position dangling. Null throws.
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        const CAssoc* a = nextOf(rNextPosition);
        if (a == nullptr) AfxThrowInvalidArgException();
        rKey = a->key;
        rValue = a->value;
        const CAssoc* following = successor(a);
        rNextPosition = following ? reinterpret_cast<POSITION>(const_cast<CAssoc*>(following)) : nullptr;
    }
    const CPair* PGetFirstAssoc() const { return m_nCount ? successor(nullptr) : nullptr; }
    CPair* PGetFirstAssoc() { return m_nCount ? const_cast<CAssoc*>(successor(nullptr)) : nullptr; }
    const CPair* PGetNextAssoc(const CPair* pAssoc) const {
        return pAssoc ? successor(static_cast<const CAssoc*>(pAssoc)) : nullptr;
    }
    CPair* PGetNextAssoc(const CPair* pAssoc) {
        return pAssoc ? const_cast<CAssoc*>(successor(static_cast<const CAssoc*>(pAssoc))) : nullptr;
    }

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the number of buckets; only while the map is empty.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
        // Existing entries would sit in the wrong buckets after a size change, so a call on a
        // filled map is ignored, as is a size of 0, which would break the modulo.
        if (m_nCount != 0 || hashSize == 0) return;
        m_nHashTableSize = hashSize;
        m_buckets.assign(hashSize, nullptr);
        (void)bAllocNow;
    }

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (const CAssoc* a = m_nCount ? successor(nullptr) : nullptr; a; a = successor(a)) {
                // The stored key is const while SerializeElements takes a mutable pointer, so a
                // copy is archived.
                KEY k(a->key);
                SerializeElements<KEY>(ar, &k, 1);
                SerializeElements<VALUE>(ar, const_cast<VALUE*>(&a->value), 1);
            }
        } else {
            DWORD_PTR count = ar.ReadCount();
            ar.CheckAvailable(static_cast<ULONGLONG>(count) *
                              (AfxMinArchivedSize<KEY>() + AfxMinArchivedSize<VALUE>()));
            // Entries are merged into the current contents, with an equal key overwritten. Front
            // insertion reverses each chain: keys 1 and 2 share bucket 0, and if stored as 2, 1
            // they iterate as 1, 2 after loading into an empty map.
            while (count--) {
                KEY k{};
                VALUE v{};
                SerializeElements<KEY>(ar, &k, 1);
                SerializeElements<VALUE>(ar, &v, 1);
                (*this)[k] = std::move(v);
            }
        }
    }

protected:
    const CAssoc* find(ARG_KEY key) const {
        // The table is not allocated until the first insertion or InitHashTable, so an empty
        // vector means no entries and must not be indexed.
        if (m_buckets.empty()) return nullptr;
        UINT bucket = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        for (const CAssoc* a = m_buckets[bucket]; a; a = a->pNext)
            if (CompareElements<KEY, ARG_KEY>(&a->key, &key)) return a;
        return nullptr;
    }
    // Resolves a position to the entry it names without advancing; GetNextAssoc does the advancing
    // through successor.
    const CAssoc* nextOf(POSITION p) const {
        if (p == nullptr) return nullptr;
        if (p == BEFORE_START_POSITION) return successor(nullptr);
        return reinterpret_cast<const CAssoc*>(p);
    }
    // The entry after a (the first one for NULL): the rest of a's bucket
    // chain, then the following buckets in order.
    const CAssoc* successor(const CAssoc* a) const {
        if (a && a->pNext) return a->pNext;
        // Continues one past a's bucket, or from bucket 0 when a is null. For an entry ending the
        // chain of bucket 2, the scan starts at 3 and stops at the first bucket in use.
        for (std::size_t b = a ? a->nHashValue + 1 : 0; b < m_buckets.size(); ++b)
            if (m_buckets[b]) return m_buckets[b];
        return nullptr;
    }

    // Either empty or exactly m_nHashTableSize slots long, which keeps every hash %
    // m_nHashTableSize a valid index.
    std::vector<CAssoc*> m_buckets;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
    INT_PTR m_nBlockSize;
};

// ------------------------------------------------- typed pointer wrappers

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    // The base stores a general pointer, and static_cast converts it with no run-time check. The
    // element must therefore really be of TYPE's class.
    TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    // Views the base's slot itself as a TYPE, so assigning through the reference stores into the
    // array. This is what makes a[i] = p work through the non-const operator[].
    TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount);
    }
    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};

// BASE_CLASS must be a pointer list with CList's interface. The non-const accessors return
// references into the list's nodes, and the const ones return converted copies of the pointer.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
    TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    // Has to be declared here because the typed AddHead above hides the base's overloads of the
    // same name. Taking a CTypedPtrList also restricts the source to lists with the same element
    // type.
    void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
};

// BASE_CLASS must supply the BASE_ typedefs that CMap declares, since the signatures and
// temporaries below are built from them.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
    BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const {
        // The base's Lookup needs a variable of its own value type to fill. It is converted only
        // after a hit, so rValue stays unchanged on a miss.
        typename BASE_CLASS::BASE_VALUE v;
        if (!BASE_CLASS::Lookup(key, v)) return FALSE;
        rValue = static_cast<VALUE>(v);
        return TRUE;
    }
    VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) {
        // As in the base, a missing key is inserted, here with a null pointer when the base stores
        // pointers; the returned reference is the slot inside the entry.
        return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key));
    }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
        typename BASE_CLASS::BASE_KEY k;
        typename BASE_CLASS::BASE_VALUE v;
        // Key and value arrive in the base's types and are then converted. rPosition advances in
        // the base, which also throws on a null position, before rKey or rValue are written.
        BASE_CLASS::GetNextAssoc(rPosition, k, v);
        rKey = static_cast<KEY>(k);
        rValue = static_cast<VALUE>(v);
    }
};
