// Loads an archive written by an independent writer (write_archive.py, run
// at build time) that follows the format's description.
#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "independent_archive.h"

// The last argument is the schema number. It is stored with the class name, and loading compares
// the two, so it has to agree with the one in the archive.
IMPLEMENT_SERIAL(CIsotop, CObject, 1)
IMPLEMENT_SERIAL(CElem, CObject, 1)

class CMarker : public CObject {
    DECLARE_SERIAL(CMarker)
public:
    void Serialize(CArchive& ar) override {
        // Both directions must move the same single byte, or everything after the object would be
        // read from the wrong place.
        if (ar.IsStoring()) ar << m_n; else ar >> m_n;
    }
    BYTE m_n = 0;
};
IMPLEMENT_SERIAL(CMarker, CObject, 2)

TEST(IndependentArchive, Loads) {
    Bytes bytes(kIndependentArchive, kIndependentArchive + sizeof kIndependentArchive);
    OwnedList elements;
    CStringList names;
    CString wide;
    CByteArray blob;
    CObArray many;
    CObject *last = nullptr, *m1 = nullptr, *m2 = nullptr;
    // The collections carry no tag that names them, so they must be read in exactly the order they
    // were written.
    LoadBytes(bytes, [&](CArchive& ar) {
        elements.Serialize(ar);
        names.Serialize(ar);
        ar >> wide;
        blob.Serialize(ar);
        many.Serialize(ar);
        ar >> last >> m1 >> m2;
        char extra;
        EXPECT_EQ(ar.Read(&extra, 1), 0u);  // everything consumed
    });

    ASSERT_EQ(elements.GetCount(), 3);
    auto* si = static_cast<CElem*>(elements.GetHead());
    // An object met again is stored as a reference, so loading gives the same pointer and not an
    // equal copy.
    EXPECT_EQ(elements.GetTail(), si);  // the back-reference
    EXPECT_EQ(si->m_symbol, "Si");
    EXPECT_EQ(si->m_z, 14);
    EXPECT_EQ(si->m_debye, 645.0);
    ASSERT_EQ(si->m_isotopes.GetSize(), 3);
    EXPECT_EQ(static_cast<CIsotop*>(si->m_isotopes[2])->m_name, "Si30");
    EXPECT_FLOAT_EQ(static_cast<CIsotop*>(si->m_isotopes[2])->m_mass, 29.9738f);
    auto* b = static_cast<CElem*>(elements.GetAt(elements.FindIndex(1)));
    EXPECT_EQ(b->m_symbol, "B");
    EXPECT_EQ(b->m_isotopes.GetSize(), 1);

    ASSERT_EQ(names.GetCount(), 3);
    EXPECT_EQ(names.GetHead(), "tbldefup.dat");
    // 300 characters do not fit the one-byte length of short strings, so this one exercises the
    // longer form.
    EXPECT_EQ(names.GetAt(names.FindIndex(1)), CString('z', 300));
    EXPECT_EQ(names.GetTail(), "");
    EXPECT_EQ(wide, "A\xf1o \x80");
    // More than 65535 elements, so the count needs its wide form too. The last byte is 69999 % 251
    // = 221.
    ASSERT_EQ(blob.GetSize(), 70000);
    EXPECT_EQ(blob[69999], 69999 % 251);

    ASSERT_EQ(many.GetSize(), static_cast<INT_PTR>(kIndependentManyIsotopes));
    EXPECT_EQ(last, many[many.GetUpperBound()]);
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(static_cast<CMarker*>(m1)->m_n, 40);
    EXPECT_EQ(static_cast<CMarker*>(m2)->m_n, 41);

    // Stored again, the same objects give the same bytes.
    Bytes again = StoreBytes([&](CArchive& ar) {
        elements.Serialize(ar);
        names.Serialize(ar);
        ar << wide;  // written back as single-byte text, so compare up to here
    });
    // Drops the string at the end from the comparison: 5 characters and one length byte, 6 in all.
    Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(again.size() - wide.GetLength() - 1));
    EXPECT_EQ(Bytes(again.begin(), again.begin() + static_cast<std::ptrdiff_t>(prefix.size())), prefix);

    // CObArray does not own its elements. last is one of them and must not be deleted again.
    for (INT_PTR i = 0; i < many.GetSize(); ++i) delete many[i];
    delete m1;
    delete m2;
}
