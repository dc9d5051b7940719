/*
 * Pins down the archive's byte format and its errors. Tests store values with StoreBytes, compare
 * the result with bytes spelled out in hex, and read them back with LoadBytes. Bad input goes
 * straight to the loader, and ThrownCause turns the exception into its cause, or -1 if there was
 * none. Objects that a load creates belong to the test, which frees them through OwnedList, a
 * smart pointer or delete.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "archive_fixture.h"

IMPLEMENT_SERIAL(CIsotop, CObject, 1)
IMPLEMENT_SERIAL(CElem, CObject, 1)

class CMarker : public CObject {
    DECLARE_SERIAL(CMarker)
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar << m_n; else ar >> m_n;
    }
    BYTE m_n = 0;
};
// Schema 2 without the versionable flag: a file that carries schema 1 must be refused.
IMPLEMENT_SERIAL(CMarker, CObject, 2)

class CVersioned : public CObject {
    DECLARE_SERIAL(CVersioned)
public:
    void Serialize(CArchive& ar) override {
        // The schema is available only while an object is being loaded. Nothing is stored, so a
        // record of this class is just its class tag.
        if (ar.IsLoading()) m_loadedSchema = ar.GetObjectSchema();
    }
    UINT m_loadedSchema = 0;
};
// The flag lets the loader accept other schemas, and 3 is the number that gets written.
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 3)

class CNotSerial : public CObject {
    DECLARE_DYNCREATE(CNotSerial)
};
// Can be created by name but not serialised, so both storing and loading it have to fail.
IMPLEMENT_DYNCREATE(CNotSerial, CObject)

namespace {

// Copies the float's bytes as they lie in memory, which is the low-byte-first order the archive
// uses on this platform.
Bytes f32(float f) { Bytes b(4); memcpy(b.data(), &f, 4); return b; }
Bytes f64(double d) { Bytes b(8); memcpy(b.data(), &d, 8); return b; }

// The list frees the elements, and they free their isotopes, once the bytes have been written.
Bytes TwoElements() {
    return StoreBytes([](CArchive& ar) {
        OwnedList list;
        auto* si = new CElem(14, "Si");
        si->m_isotopes.Add(new CIsotop("Si28", 27.9769f));
        auto* b = new CElem(5, "B");
        b->m_isotopes.Add(new CIsotop("B11", 11.0093f));
        list.AddTail(si);
        list.AddTail(b);
        list.Serialize(ar);
    });
}

}  // namespace

TEST(Archive, TwoElementsWithTheirIsotopesGiveTheExactBytes) {
    // Classes and objects share one index counter that starts at 1. A class met before is written
    // as its index with the top bit set, so class 3 becomes 0x8003, stored as 03 80. The isotopes
    // come before the symbol because CElem serialises its array first.
    Bytes want = Cat({
        Hex("02 00"),                                            // list count
        Hex("ff ff 01 00 05 00"), Ascii("CElem"),                // new class, index 1; element index 2
        Hex("01 00"),                                            // isotope array count
        Hex("ff ff 01 00 07 00"), Ascii("CIsotop"),              // new class, index 3; isotope index 4
        f32(27.9769f), Hex("04"), Ascii("Si28"),                 // mass, name
        Hex("02"), Ascii("Si"), Hex("0e 00 00 00"), f64(519.0),  // symbol, Z, Debye
        Hex("01 80"),                                            // class 1 again; element index 5
        Hex("01 00"),
        Hex("03 80"),                                            // class 3 again; isotope index 6
        f32(11.0093f), Hex("03"), Ascii("B11"),
        Hex("01"), Ascii("B"), Hex("05 00 00 00"), f64(519.0),
    });
    Bytes got = TwoElements();
    EXPECT_EQ(got, want);

    // Loading and storing again gives the same bytes.
    OwnedList loaded;
    LoadBytes(got, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetCount(), 2);
    auto* si = static_cast<CElem*>(loaded.GetHead());
    ASSERT_TRUE(si->IsKindOf(RUNTIME_CLASS(CElem)));
    EXPECT_EQ(si->m_symbol, "Si");
    EXPECT_EQ(si->m_z, 14);
    ASSERT_EQ(si->m_isotopes.GetSize(), 1);
    EXPECT_EQ(static_cast<CIsotop*>(si->m_isotopes[0])->m_name, "Si28");
    EXPECT_FLOAT_EQ(static_cast<CIsotop*>(si->m_isotopes[0])->m_mass, 27.9769f);
    // Equal bytes show that nothing was lost, including fields not checked one by one above.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), got);

    // The same with a tiny archive buffer: every value crosses a refill.
    OwnedList again;
    LoadBytes(got, [&](CArchive& ar) { again.Serialize(ar); }, 16);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { again.Serialize(ar); }), got);
}

TEST(Archive, StringLengthPrefixes) {
    // Lengths up to 254 take one byte. From 255 on, ff is followed by a word: 300 is 0x012C, so ff
    // 2c 01. The word 0xFFFE is taken as the mark for wide text, so that length and larger ones
    // use ff ff ff and four bytes: 70000 is 0x11170, giving 70 11 01 00.
    struct { int length; const char* prefix; } cases[] = {
        {0, "00"}, {1, "01"}, {254, "fe"}, {255, "ff ff 00"}, {300, "ff 2c 01"},
        {0xFFFD, "ff fd ff"}, {0xFFFE, "ff ff ff fe ff 00 00"}, {70000, "ff ff ff 70 11 01 00"},
    };
    for (auto& c : cases) {
        CString s('x', c.length);
        Bytes got = StoreBytes([&](CArchive& ar) { ar << s; });
        Bytes want = Cat({Hex(c.prefix), Bytes(static_cast<size_t>(c.length), 'x')});
        EXPECT_EQ(got, want) << c.length;
        CString back;
        LoadBytes(got, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back.GetLength(), c.length);
    }
}

TEST(Archive, WideStringsAreReadIntoWindows1252) {
    // 0xFF 0xFFFE marks UTF-16 text; its own length prefix follows.
    CString s;
    // After the mark ff fe ff comes the length 3, then the units 0x0061, 0x00E9 and 0x20AC. The
    // last is the euro sign, which is 0x80 in Windows-1252.
    LoadBytes(Hex("ff fe ff 03 61 00 e9 00 ac 20"), [&](CArchive& ar) { ar >> s; });
    EXPECT_EQ(s, "a\xe9\x80");
    CString t;
    // The wide length has the same long form: ff 2c 01 is 300 units, or 600 bytes. They are all
    // zero, so the result also shows that the length is not cut at the first null character.
    LoadBytes(Cat({Hex("ff fe ff ff 2c 01"), Bytes(600, 0)}), [&](CArchive& ar) { ar >> t; });
    EXPECT_EQ(t.GetLength(), 300);
}

TEST(Archive, CountsAndScalars) {
    // A count takes one word up to 0xFFFE. 0xFFFF itself is the escape, so from there on a
    // four-byte count follows it.
    struct { DWORD_PTR n; const char* bytes; } counts[] = {
        {0, "00 00"}, {0xFFFE, "fe ff"}, {0xFFFF, "ff ff ff ff 00 00"}, {70000, "ff ff 70 11 01 00"},
    };
    for (auto& c : counts) {
        Bytes got = StoreBytes([&](CArchive& ar) { ar.WriteCount(c.n); });
        EXPECT_EQ(got, Hex(c.bytes));
        // Reading a count checks it against the bytes left, so pad them.
        Bytes padded = Cat({got, Bytes(static_cast<size_t>(c.n), 0)});
        // Starts at 1 so that reading a count of 0 has to change it.
        DWORD_PTR back = 1;
        LoadBytes(padded, [&](CArchive& ar) { back = ar.ReadCount(); });
        EXPECT_EQ(back, c.n);
    }
    Bytes got = StoreBytes([](CArchive& ar) {
        ar << true << false << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << static_cast<int>(-2)
           << static_cast<DWORD>(0x89ABCDEF) << static_cast<LONG>(-3) << 1.5f << 2.25
           << static_cast<LONGLONG>(-4) << static_cast<unsigned long>(7);
    });
    // The integers are stored low byte first at their own width: the int -2 is fe ff ff ff, and
    // the LONGLONG -4 takes eight bytes.
    EXPECT_EQ(got, Cat({Hex("01 00 ab 34 12 fe ff ff ff ef cd ab 89 fd ff ff ff"), f32(1.5f), f64(2.25),
                        Hex("fc ff ff ff ff ff ff ff 07 00 00 00")}));
    // Each bool starts as the opposite of what is expected, so a read that did nothing would show.
    bool t = false, f = true;
    BYTE by = 0; WORD w = 0; int i = 0; DWORD dw = 0; LONG l = 0; float fl = 0; double d = 0; LONGLONG ll = 0;
    unsigned long ul = 0;
    // The stream carries no type marks for plain values, so they must be read with the types and
    // in the order they were written.
    LoadBytes(got, [&](CArchive& ar) { ar >> t >> f >> by >> w >> i >> dw >> l >> fl >> d >> ll >> ul; });
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_EQ(by, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(dw, 0x89ABCDEFu);
    EXPECT_EQ(l, -3);
    EXPECT_EQ(fl, 1.5f);
    EXPECT_EQ(d, 2.25);
    EXPECT_EQ(ll, -4);
    EXPECT_EQ(ul, 7u);
}

TEST(Archive, EmptyListsAndNullsAndBackReferences) {
    EXPECT_EQ(StoreBytes([](CArchive& ar) { CObList l; l.Serialize(ar); }), Hex("00 00"));
    EXPECT_EQ(StoreBytes([](CArchive& ar) { CStringList l; l.Serialize(ar); }), Hex("00 00"));

    // NULL, an object, the same object again: 0x0000, the record, its index.
    Bytes got = StoreBytes([](CArchive& ar) {
        CMarker m;
        m.m_n = 9;
        ar << static_cast<CObject*>(nullptr) << &m << &m;
    });
    // The null is 00 00. The new object brings its class tag, schema 2 and a name length of 7,
    // then its data byte 09. The class took index 1 and the object 2, so the repeat is just 02 00.
    EXPECT_EQ(got, Cat({Hex("00 00 ff ff 02 00 07 00"), Ascii("CMarker"), Hex("09 02 00")}));
    // The made-up nonzero pointer shows that loading a null really writes one.
    CObject *a = reinterpret_cast<CObject*>(1), *b = nullptr, *c = nullptr;
    LoadBytes(got, [&](CArchive& ar) { ar >> a >> b >> c; });
    EXPECT_EQ(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, c);
    EXPECT_EQ(static_cast<CMarker*>(b)->m_n, 9);
    // b and c are the same object, so it is deleted once.
    delete b;

    // Data whose objects have one owner each can refuse references.
    EXPECT_EQ(ThrownCause([&] {
                  LoadBytes(got, [&](CArchive& ar) {
                      ar.SetBackReferencesAllowed(FALSE);
                      CObject *n = nullptr, *o = nullptr, *r = nullptr;
                      ar >> n >> o;
                      // Takes ownership before the next read, which throws; otherwise the object
                      // would leak.
                      std::unique_ptr<CObject> owner(o);
                      ar >> r;
                  });
              }),
              CArchiveException::badIndex);

    // Typed extraction checks the class.
    CMarker* typed = nullptr;
    // Stops after the object and leaves the trailing reference unread, which is allowed.
    LoadBytes(got, [&](CArchive& ar) {
        CObject* skip;
        ar >> skip >> typed;
    });
    ASSERT_NE(typed, nullptr);
    delete typed;
    // The same bytes hold a CMarker, so asking for a CElem must fail.
    EXPECT_EQ(ThrownCause([&] {
                  LoadBytes(got, [&](CArchive& ar) {
                      CObject* skip;
                      CElem* wrong = nullptr;
                      ar >> skip >> wrong;
                  });
              }),
              CArchiveException::badClass);
}

TEST(Archive, IndexesFrom0x7FFFUseTheBigTags) {
    // 0x7FFE markers take indexes 2..0x7FFF (class CMarker is 1); the class
    // CIsotop then gets 0x8000 and a later CIsotop object needs the big class
    // tag; a reference to the last marker needs the big object tag.
    std::vector<CMarker> markers(0x7FFE);
    CIsotop i1("a", 1), i2("b", 2);
    Bytes got = StoreBytes([&](CArchive& ar) {
        for (auto& m : markers) ar << &m;
        ar << &i1 << &i2 << &markers.back();
    });
    // The big form is the word 0x7FFF followed by four bytes. For class 0x8000 those are the index
    // with the top bit set, 0x80008000, stored as 00 80 00 80. The last marker's index is 0x7FFF,
    // equal to the escape word itself, so it needs the big form as well.
    Bytes tail = Cat({Hex("ff ff 01 00 07 00"), Ascii("CIsotop"), f32(1), Hex("01 61"),
                      Hex("ff 7f 00 80 00 80"), f32(2), Hex("01 62"),
                      Hex("ff 7f ff 7f 00 00")});
    // Must hold before the subtraction below, which would otherwise go past the start of the data.
    ASSERT_GE(got.size(), tail.size());
    EXPECT_EQ(Bytes(got.end() - static_cast<std::ptrdiff_t>(tail.size()), got.end()), tail);

    std::vector<CObject*> loaded;
    LoadBytes(got, [&](CArchive& ar) {
        // The three extra reads are the two isotopes and the reference to the last marker.
        for (size_t k = 0; k < markers.size() + 3; ++k) {
            CObject* p;
            ar >> p;
            loaded.push_back(p);
        }
    });
    EXPECT_EQ(loaded.back(), loaded[markers.size() - 1]);
    EXPECT_TRUE(loaded[markers.size() + 1]->IsKindOf(RUNTIME_CLASS(CIsotop)));
    // Leaves out the last entry, which repeats a marker already in the vector and would be deleted
    // twice.
    for (size_t k = 0; k + 1 < loaded.size(); ++k) delete loaded[k];
}

TEST(Archive, SchemasAreChecked) {
    // The two inputs differ only in the schema word: 2 matches the class and 1 does not.
    Bytes good = Cat({Hex("ff ff 02 00 07 00"), Ascii("CMarker"), Hex("05")});
    Bytes wrong = Cat({Hex("ff ff 01 00 07 00"), Ascii("CMarker"), Hex("05")});
    CObject* p = nullptr;
    LoadBytes(good, [&](CArchive& ar) { ar >> p; });
    delete p;
    EXPECT_EQ(ThrownCause([&] { LoadBytes(wrong, [&](CArchive& ar) { ar >> p; }); }), CArchiveException::badSchema);

    // A versionable class loads any schema and tells it.
    for (WORD schema : {1, 3, 7}) {
        Bytes v = Cat({Hex("ff ff"), Bytes{static_cast<BYTE>(schema), 0}, Hex("0a 00"), Ascii("CVersioned")});
        CObject* o = nullptr;
        LoadBytes(v, [&](CArchive& ar) { ar >> o; });
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(static_cast<CVersioned*>(o)->m_loadedSchema, schema);
        delete o;
    }
    CVersioned out;
    // The stored schema word is 03 00: the versionable flag stays out of the file.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar << &out; }), Cat({Hex("ff ff 03 00 0a 00"), Ascii("CVersioned")}));
}

TEST(Archive, MalformedFilesThrowCleanly) {
    struct Case { const char* what; Bytes bytes; int cause; };
    Bytes name64(64, 'A');
    // The inputs begin with a list count, apart from the empty file. In the two cases where an
    // index names the wrong kind of thing, a valid CIsotop comes first: its class takes index 1
    // and the object 2, so 01 00 points at a class and 02 80 at an object. The count beyond the
    // data claims 0x7FFFFFFF entries with two bytes left.
    Case cases[] = {
        {"unknown class", Cat({Hex("01 00 ff ff 01 00 05 00"), Ascii("CNone")}), CArchiveException::badClass},
        {"class name of 64", Cat({Hex("01 00 ff ff 01 00 40 00"), name64}), CArchiveException::badClass},
        {"class not serialisable", Cat({Hex("01 00 ff ff ff ff 0a 00"), Ascii("CNotSerial")}), CArchiveException::badClass},
        {"dynamic-only base class", Cat({Hex("01 00 ff ff 00 00 07 00"), Ascii("CObject")}), CArchiveException::badClass},
        {"object index out of range", Hex("01 00 05 00"), CArchiveException::badIndex},
        {"class index out of range", Hex("01 00 07 80"), CArchiveException::badIndex},
        {"class index 0", Hex("01 00 00 80"), CArchiveException::badIndex},
        {"big object index out of range", Hex("01 00 ff 7f 00 00 01 00"), CArchiveException::badIndex},
        {"object index names a class",
         Cat({Hex("02 00 ff ff 01 00 07 00"), Ascii("CIsotop"), f32(1), Hex("00"), Hex("01 00")}),
         CArchiveException::badIndex},
        {"class index names an object",
         Cat({Hex("02 00 ff ff 01 00 07 00"), Ascii("CIsotop"), f32(1), Hex("00"), Hex("02 80")}),
         CArchiveException::badIndex},
        {"count beyond the data", Hex("ff ff ff ff ff 7f 00 00"), CArchiveException::endOfFile},
        {"string beyond the data", Cat({Hex("01 00 ff ff 01 00 07 00"), Ascii("CIsotop"), f32(1), Hex("ff ff ff ff ff ff 7f")}),
         CArchiveException::endOfFile},
        {"64-bit string length", Cat({Hex("01 00 ff ff 01 00 07 00"), Ascii("CIsotop"), f32(1),
                                      Hex("ff ff ff ff ff ff ff ff ff ff ff ff ff ff 7f")}),
         CArchiveException::endOfFile},
        {"empty file", Bytes(), CArchiveException::endOfFile},
    };
    for (auto& c : cases) {
        int cause = ThrownCause([&] {
            OwnedList list;
            LoadBytes(c.bytes, [&](CArchive& ar) { list.Serialize(ar); });
        });
        // A negative cause in the table would ask only that something is thrown.
        if (c.cause >= 0) EXPECT_EQ(cause, c.cause) << c.what;
        else EXPECT_NE(cause, -1) << c.what;
    }

    // A wrong-class back-reference where a typed object is wanted.
    Bytes elemThenRef = Cat({Hex("ff ff 01 00 07 00"), Ascii("CIsotop"), f32(1), Hex("00"), Hex("02 00")});
    // Index 2 is a valid object, but a CIsotop where a CElem is wanted. The smart pointer frees it
    // as the exception passes.
    EXPECT_EQ(ThrownCause([&] {
                  LoadBytes(elemThenRef, [&](CArchive& ar) {
                      CIsotop* iso = nullptr;
                      CElem* el = nullptr;
                      ar >> iso;
                      std::unique_ptr<CIsotop> owner(iso);
                      ar >> el;
                  });
              }),
              CArchiveException::badClass);

    // Every truncation of a good file fails cleanly (and leaks nothing).
    Bytes good = TwoElements();
    // Tries each length from 0 to one byte short of the whole; the cut may fall inside a tag, a
    // name or a number.
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        int cause = ThrownCause([&] {
            OwnedList list;
            LoadBytes(cut, [&](CArchive& ar) { list.Serialize(ar); });
        });
        EXPECT_EQ(cause, CArchiveException::endOfFile) << n;
    }
}

TEST(Archive, ModeAndMisuseErrors) {
    // Storing into a loading archive reports readOnly, and extracting from a storing one reports
    // writeOnly.
    EXPECT_EQ(ThrownCause([] {
                  Bytes b = Hex("01");
                  LoadBytes(b, [](CArchive& ar) { ar << 1; });
              }),
              CArchiveException::readOnly);
    EXPECT_EQ(ThrownCause([] {
                  StoreBytes([](CArchive& ar) {
                      int i;
                      ar >> i;
                  });
              }),
              CArchiveException::writeOnly);
    EXPECT_EQ(ThrownCause([] {
                  StoreBytes([](CArchive& ar) {
                      CNotSerial n;
                      ar << &n;
                  });
              }),
              CArchiveException::badClass);
}

// The archive reads ahead into its buffer, so the file position can be past the 4 bytes taken.
// Close has to move it back to the first unread byte.
TEST(Archive, CloseOnLoadLeavesTheFileRightAfterTheData) {
    Bytes b = Hex("01 00 00 00 02 00 00 00");
    CMemFile file(b.data(), static_cast<UINT>(b.size()));
    {
        CArchive ar(&file, CArchive::load);
        int i;
        ar >> i;
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 4u);
}

TEST(Archive, TimesAndStringListsRoundTrip) {
    CStringList names;
    names.AddTail("tbl1.dat");
    names.AddTail(CString("Tables\\b.dat"));
    CTime t(1700000000);
    CTimeSpan span(1, 2, 3, 4);
    Bytes got = StoreBytes([&](CArchive& ar) {
        names.Serialize(ar);
        ar << t << span;
    });
    // The list count takes 2 bytes, the names 1 + 8 and 1 + 12 with their length bytes, and the
    // time and the span 8 each.
    EXPECT_EQ(got.size(), 2 + 9 + 13 + 8 + 8u);
    CStringList back;
    CTime t2;
    CTimeSpan s2;
    LoadBytes(got, [&](CArchive& ar) {
        back.Serialize(ar);
        ar >> t2 >> s2;
    });
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetTail(), "Tables\\b.dat");
    EXPECT_EQ(t2, t);
    // One day, 2 hours, 3 minutes and 4 seconds: 86400 + 7200 + 180 + 4.
    EXPECT_EQ(s2.GetTotalSeconds(), 93784);
}

TEST(Archive, ThroughADiskFileAndTextLines) {
    const char* name = "afx_archive_disk.tmp";
    Bytes want = TwoElements();
    {
        CFile f(name, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&f, CArchive::store, 4096);
        OwnedList list;
        // Builds the objects from the known bytes, so that the file should begin with exactly
        // those bytes.
        LoadBytes(want, [&](CArchive& in) { list.Serialize(in); });
        list.Serialize(ar);
        ar.WriteString("line one\r\n\r\nlast");
        // Writes out what is still buffered, so it must come before the file is closed.
        ar.Close();
        f.Close();
    }
    {
        CFile f(name, CFile::modeRead | CFile::shareDenyWrite);
        // WriteString adds no length prefix or terminator: 8 + 2 + 2 + 4 = 16 characters.
        EXPECT_EQ(f.GetLength(), want.size() + 16);
        CArchive ar(&f, CArchive::load, 4096);
        OwnedList list;
        // The objects are read first, which leaves the archive at the start of the text.
        list.Serialize(ar);
        EXPECT_EQ(list.GetCount(), 2);
        char buf[32];
        EXPECT_STREQ(ar.ReadString(buf, sizeof buf), "line one");
        EXPECT_STREQ(ar.ReadString(buf, sizeof buf), "");  // an empty line is not the end
        CString last;
        // The last line has no line break but still counts as a line; only the reads after it
        // report the end.
        EXPECT_TRUE(ar.ReadString(last));
        EXPECT_EQ(last, "last");
        EXPECT_EQ(ar.ReadString(buf, sizeof buf), nullptr);
        EXPECT_FALSE(ar.ReadString(last));
    }
    CFile::Remove(name);
}
