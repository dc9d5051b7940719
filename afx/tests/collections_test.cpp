/*
 * Exercises the list, array and map classes through their public calls and checks how they are
 * stored in and loaded from archives. The tests share no container: they build their own as locals
 * and follow sizes and contents from step to step, so changing one insertion shifts the numbers
 * expected further down. For serialisation, StoreBytes hands a CArchive to a lambda and returns
 * the bytes written, and LoadBytes feeds bytes to a lambda that must read them in the order they
 * were stored.
 */
#include <gtest/gtest.h>

#include "archive_fixture.h"

// Registers the run-time class with schema 1, which an archive needs to create the object again
// from its stored class name.
IMPLEMENT_SERIAL(CIsotop, CObject, 1)
IMPLEMENT_SERIAL(CElem, CObject, 1)

namespace {

// GetNext returns the element at p and moves p on, to null after the last one. An empty list has a
// null head position and gives an empty vector.
template <class L>
std::vector<CString> Items(const L& list) {
    std::vector<CString> out;
    for (POSITION p = list.GetHeadPosition(); p;) out.push_back(list.GetNext(p));
    return out;
}

}  // namespace

TEST(Collections, StringListInsertFindRemove) {
    CStringList l;
    EXPECT_TRUE(l.IsEmpty());
    l.AddTail("b");
    l.AddHead("a");
    POSITION pc = l.AddTail(CString("c"));
    l.InsertBefore(pc, "b2");
    l.InsertAfter(pc, "d");
    EXPECT_EQ(Items(l), (std::vector<CString>{"a", "b", "b2", "c", "d"}));
    EXPECT_EQ(l.GetCount(), 5);
    EXPECT_EQ(l.Find("c"), pc);
    // A search with a start position begins after it, and pc is the tail, so nothing is left to
    // search.
    EXPECT_EQ(l.Find("c", pc), nullptr);
    EXPECT_EQ(l.Find("zz"), nullptr);
    EXPECT_EQ(l.GetAt(l.FindIndex(1)), "b");
    EXPECT_EQ(l.FindIndex(5), nullptr);
    l.RemoveAt(pc);
    EXPECT_EQ(l.RemoveHead(), "a");
    EXPECT_EQ(l.RemoveTail(), "d");
    EXPECT_EQ(Items(l), (std::vector<CString>{"b", "b2"}));
    POSITION back = l.GetTailPosition();
    EXPECT_EQ(l.GetPrev(back), "b2");
    EXPECT_EQ(l.GetPrev(back), "b");
    EXPECT_EQ(back, nullptr);
    CStringList other;
    other.AddTail("x");
    other.AddTail("y");
    l.AddHead(&other);
    l.AddTail(&l);  // appending itself copies first
    EXPECT_EQ(Items(l), (std::vector<CString>{"x", "y", "b", "b2", "x", "y", "b", "b2"}));
    l.RemoveAll();
    EXPECT_EQ(l.GetCount(), 0);
    // Misuse throws instead of corrupting memory.
    EXPECT_AFX_THROW(l.RemoveHead(), CInvalidArgException);
    EXPECT_AFX_THROW(l.GetHead(), CInvalidArgException);
}

TEST(Collections, ObListAndPtrListKeepPointersOnly) {
    CElem a(1, "H"), b(2, "He");
    CObList l;
    l.AddTail(&a);
    l.AddTail(&b);
    EXPECT_EQ(l.Find(&b), l.GetTailPosition());
    EXPECT_EQ(l.GetHead(), &a);
    CPtrList p;
    int x = 0;
    p.AddTail(&x);
    EXPECT_EQ(p.GetHead(), &x);
    CTypedPtrList<CObList, CElem*> typed;
    typed.AddTail(&b);
    CElem* head = typed.GetHead();
    EXPECT_EQ(head->m_symbol, "He");
}

TEST(Collections, ArraysGrowInsertRemove) {
    CDWordArray a;
    a.SetSize(3);
    EXPECT_EQ(a[0], 0u);  // new elements are zero
    a.SetAtGrow(5, 7);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a.GetUpperBound(), 5);
    EXPECT_EQ(a[5], 7u);
    // Two copies of 9 go in at index 1, giving 0 9 9 0 0 0 0 7. Removing three from index 0 then
    // leaves 0 0 0 0 7, so Add returns index 5.
    a.InsertAt(1, 9, 2);
    EXPECT_EQ(a.GetSize(), 8);
    EXPECT_EQ(a[1], 9u);
    EXPECT_EQ(a[2], 9u);
    a.RemoveAt(0, 3);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a.Add(11), 5);
    EXPECT_AFX_THROW(a.GetAt(6), CInvalidArgException);
    // Six elements are left, so removing three from index 4 would need an index 6.
    EXPECT_AFX_THROW(a.RemoveAt(4, 3), CInvalidArgException);
    CStringArray s;
    s.Add("one");
    s.Add(CString("two"));
    s.Add(s[0]);  // an element of the array itself
    EXPECT_EQ(s[2], "one");
    // Growing may move the storage that s[1] refers to, yet the value must arrive intact; the
    // skipped index 3 becomes an empty string.
    s.SetAtGrow(4, s[1]);
    EXPECT_EQ(s[4], "two");
    EXPECT_EQ(s[3], "");
    CPtrArray p;
    int x;
    p.Add(&x);
    CTypedPtrArray<CPtrArray, int*> tp;
    tp.Add(&x);
    EXPECT_EQ(tp[0], &x);
    EXPECT_EQ(p.GetAt(0), &x);
    CArray<double> d;
    d.Add(1.5);
    d.Append(d);
    EXPECT_EQ(d.GetSize(), 2);
}

TEST(Collections, MapsLookUpRemoveAndIterateInBucketOrder) {
    CMap<UINT, UINT, int, int> m;
    EXPECT_EQ(m.GetHashTableSize(), 17u);
    EXPECT_EQ(m.GetStartPosition(), nullptr);
    for (UINT k = 0; k < 100; ++k) m[k * 16] = static_cast<int>(k);
    EXPECT_EQ(m.GetCount(), 100);
    int v = -1;
    EXPECT_TRUE(m.Lookup(32, v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(m.Lookup(33, v));
    // Key 32 is k = 2 and lives in bucket 2, so the order checked in bucket 0 is not disturbed.
    EXPECT_TRUE(m.RemoveKey(32));
    EXPECT_FALSE(m.RemoveKey(32));
    // Keys k*16 hash to k; bucket k % 17; later keys first in each bucket.
    std::vector<UINT> order;
    for (POSITION p = m.GetStartPosition(); p;) {
        UINT key;
        int val;
        m.GetNextAssoc(p, key, val);
        EXPECT_EQ(static_cast<UINT>(val) * 16, key);
        order.push_back(key);
    }
    ASSERT_EQ(order.size(), 99u);
    EXPECT_EQ(order[0], 85u * 16);  // bucket 0 holds 0, 17, ... 85; 85 was added last
    EXPECT_EQ(order[5], 0u);

    CMapStringToString ss;
    ss.SetAt("Si", "silicio");
    ss["B"] = "boro";
    CString val;
    EXPECT_TRUE(ss.Lookup("Si", val));
    EXPECT_EQ(val, "silicio");
    EXPECT_FALSE(ss.Lookup("si", val));
    Bytes got = StoreBytes([&](CArchive& ar) { ss.Serialize(ar); });
    CMapStringToString back;
    LoadBytes(got, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetCount(), 2);
    EXPECT_TRUE(back.Lookup("B", val));
    EXPECT_EQ(val, "boro");

    CMapStringToPtr sp;
    int x;
    sp["k"] = &x;
    CTypedPtrMap<CMapStringToPtr, CString, int*> tm;
    tm.SetAt("a", &x);
    int* px = nullptr;
    EXPECT_TRUE(tm.Lookup("a", px));
    EXPECT_EQ(px, &x);

    CMap<UINT, UINT, COLORREF, COLORREF> colours;
    colours[32801] = RGB(1, 2, 3);
    Bytes c = StoreBytes([&](CArchive& ar) { colours.Serialize(ar); });
    // The count 1 is a 16-bit word, then comes the key 32801 (0x8021) and the colour 0x00030201,
    // both as 32 bits with the low byte first.
    EXPECT_EQ(c, Hex("01 00 21 80 00 00 01 02 03 00"));
}

TEST(Collections, SerialisedArraysAndTheirBounds) {
    CObArray arr;
    arr.Add(new CIsotop("a", 1));
    arr.Add(nullptr);
    arr.Add(arr[0]);
    CWordArray w;
    w.Add(0x1234);
    CByteArray b;
    b.Add(7);
    Bytes got = StoreBytes([&](CArchive& ar) {
        arr.Serialize(ar);
        w.Serialize(ar);
        b.Serialize(ar);
    });
    CObArray back;
    CWordArray w2;
    CByteArray b2;
    LoadBytes(got, [&](CArchive& ar) {
        back.Serialize(ar);
        w2.Serialize(ar);
        b2.Serialize(ar);
    });
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back[1], nullptr);
    // The pointer stored twice comes back as one shared object, not two copies.
    EXPECT_EQ(back[0], back[2]);
    EXPECT_EQ(w2[0], 0x1234);
    EXPECT_EQ(b2[0], 7);
    // Elements 0 and 2 are the same object and element 1 is null, so one delete per array frees
    // everything.
    delete arr[0];
    delete back[0];

    // A count the file cannot hold is refused before anything is allocated.
    EXPECT_EQ(ThrownCause([] {
                  CDWordArray big;
                  // A count word of FF FF announces a 32-bit count, here 0x0FFFFFFF elements, with
                  // three bytes left to fill them.
                  LoadBytes(Hex("ff ff ff ff ff 0f 00 00 00"), [&](CArchive& ar) { big.Serialize(ar); });
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(ThrownCause([] {
                  CDWordArray three;
                  // Three elements need 12 bytes, but 11 follow the count.
                  LoadBytes(Hex("03 00 01 00 00 00 02 00 00 00 03 00 00"), [&](CArchive& ar) { three.Serialize(ar); });
              }),
              CArchiveException::endOfFile);
    EXPECT_AFX_THROW(StoreBytes([&](CArchive& ar) {
        CPtrArray p;
        p.Serialize(ar);
    }), CNotSupportedException);
}
