// The element table: its slots, symbols and standard masses, the isotopes
// of "isotopes.dat", and the click areas of the periodic-table picture.
#include <set>

#include "Elem.h"
#include "ElemTableBase.h"
#include "Isotop.h"
#include "ModelTestSupport.h"

using zortest::ModelTest;
using zortest::recorded;
using zortest::WriteBytes;

namespace {
// Checks CElemTableBase after its constructor has filled the slots and read "isotopes.dat", and
// the separate hot-spot table that maps picture pixels to atomic numbers. The tests that need the
// file write it under the fixture's data folder before building the table, because the constructor
// is what reads it; the recorder then shows whether a message box came up. IsotopeNames turns an
// element's list into plain strings, in list order, so that order and duplicates are compared too.
std::vector<std::string> IsotopeNames(const CElem* e) {
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < e->m_Isotopes.GetSize(); ++i)
        names.push_back(static_cast<const CIsotop*>(e->m_Isotopes.GetAt(i))->m_strName.str());
    return names;
}
}  // namespace

class ElemTable : public ModelTest {};

TEST_F(ElemTable, SlotsSymbolsAndStandardMasses) {
    // An empty file is enough to keep the constructor quiet: with no file at all it raises a
    // message box, as MissingIsotopesFileLeavesTheStandardOnes shows.
    WriteBytes(dir / "data" / "isotopes.dat", "");
    CElemTableBase table;
    ASSERT_EQ(table.m_Elements.GetSize(), 119);
    int elements = 0;
    for (int z = 0; z < 119; ++z) {
        const CElem* e = table.GetElement(z);
        // The index is the atomic number, so 119 slots run from 0 to 118; four of them hold null,
        // which leaves the 115 elements counted below.
        bool empty = z == 0 || z == 113 || z == 115 || z == 117;
        ASSERT_EQ(e == nullptr, empty) << z;
        if (e == nullptr) continue;
        ++elements;
        EXPECT_EQ(e->m_nZ, z);
        EXPECT_EQ(e->m_dDebyeTemp, 519.0);
        ASSERT_EQ(IsotopeNames(e), std::vector<std::string>{"Standard"}) << z;
        EXPECT_EQ(table.FindElement(e->m_strSymbol), e) << z;  // symbols are unique
    }
    EXPECT_EQ(elements, 115);
    EXPECT_TRUE(recorded().boxes.empty());

    struct Case {
        const char* symbol;
        int z;
        float mass;
    } cases[] = {
        {"H", 1, 1.00794f},  {"Si", 14, 28.0855f}, {"Tc", 43, 98.0f},  {"I", 53, 126.90447f},
        {"U", 92, 238.0289f}, {"Uub", 112, 277.0f}, {"Uuq", 114, 289.0f}, {"Uuo", 118, 293.0f},
    };
    for (const Case& c : cases) {
        const CElem* e = table.FindElement(c.symbol);
        ASSERT_NE(e, nullptr) << c.symbol;
        EXPECT_EQ(e->m_nZ, c.z);
        EXPECT_EQ(static_cast<const CIsotop*>(e->m_Isotopes.GetAt(0))->m_fMass, c.mass);
    }
    // The lookup is exact and case-sensitive. "Uut" would be 113, one of the empty slots.
    for (const char* absent : {"si", "SI", "Uut", "", "Xx"}) EXPECT_EQ(table.FindElement(absent), nullptr) << absent;
    EXPECT_EQ(table.GetElement(-1), nullptr);
    EXPECT_EQ(table.GetElement(119), nullptr);

    table.DeleteElements();
    EXPECT_EQ(table.m_Elements.GetSize(), 0);
    EXPECT_EQ(table.FindElement("H"), nullptr);
}

TEST_F(ElemTable, IsotopesFileLines) {
    std::string fifty(50, 'x');
    WriteBytes(dir / "data" / "isotopes.dat",
               "# isotopes of the table\r\n"
               "\r\n"
               "14 28.0 \"Si-28\"\r\n"
               "14 29.0 Si-29 natural\r\n"
               "014 30.0 Si-30\r\n"           // decimal, not octal
               "14 31.0   \"  \"  \r\n"          // nothing left of the name
               "14 32.0 ~Si-32\r\n"            // starts outside the name's set
               "14 33.0\r\n"                   // no name
               "113 1.0 Uut\r\n"
               "0 1.0 Cero\r\n"
               "119 1.0 Fuera\r\n"
               "-1 1.0 Negativo\r\n"
               "12 24.0 " + fifty + "\r\n"
               "1 2.014 Deuterio~tritio\r\n"   // the name ends before '~'
               "1 2.014 Deuterio\n"            // repeated, and a bare line feed
               "5 10.0129 Boro Espa\xF1ol\r\n"
               "7 14.003074 N-14");             // no line end at the end
    CElemTableBase table;
    EXPECT_TRUE(recorded().boxes.empty());

    // Of the six lines for 14, three survive. Quotes around a name are dropped, blanks inside it
    // are kept. Read as octal, 014 would be 12 and "Si-30" would turn up in the list of 12 checked
    // below.
    EXPECT_EQ(IsotopeNames(table.GetElement(14)), (std::vector<std::string>{"Standard", "Si-28", "Si-29 natural",
                                                                          "Si-30"}));
    const CIsotop* si28 = static_cast<const CIsotop*>(table.GetElement(14)->m_Isotopes.GetAt(1));
    EXPECT_EQ(si28->m_fMass, 28.0f);
    // The name of 50 characters is cut to 40 rather than refused.
    EXPECT_EQ(IsotopeNames(table.GetElement(12)), (std::vector<std::string>{"Standard", std::string(40, 'x')}));
    // One line loses its "~tritio" and the next adds an equal name: duplicates aren't merged.
    EXPECT_EQ(IsotopeNames(table.GetElement(1)), (std::vector<std::string>{"Standard", "Deuterio", "Deuterio"}));
    EXPECT_EQ(IsotopeNames(table.GetElement(5)), (std::vector<std::string>{"Standard", "Boro Espa\xF1ol"}));
    EXPECT_EQ(IsotopeNames(table.GetElement(7)), (std::vector<std::string>{"Standard", "N-14"}));
    EXPECT_EQ(static_cast<const CIsotop*>(table.GetElement(7)->m_Isotopes.GetAt(1))->m_fMass, 14.003074f);
    // The elements' own mass stays the standard one.
    EXPECT_EQ(table.GetElement(14)->GetMass(), 28.0855f);
    for (int z : {2, 118}) EXPECT_EQ(IsotopeNames(table.GetElement(z)).size(), 1u) << z;
}

TEST_F(ElemTable, MissingIsotopesFileLeavesTheStandardOnes) {
    CElemTableBase table;
    ASSERT_EQ(recorded().boxes.size(), 1u);
    // The failure is reported once and isn't fatal: the slots and their "Standard" isotopes are
    // there all the same.
    EXPECT_TRUE(zortest::IsFileError(recorded().boxes[0], CElemTableBase::GetIsotopesPath()));
    EXPECT_EQ(recorded().boxTypes[0], ZOR_MB_ICONERROR);
    EXPECT_EQ(table.FindElement("Uuq")->m_nZ, 114);
    EXPECT_EQ(table.GetElement(14)->m_Isotopes.GetSize(), 1);
}

TEST_F(ElemTable, PictureClickAreas) {
    int n = 0;
    const ZorElemHotSpot* spots = ZorElemTableHotSpots(n);
    ASSERT_EQ(n, 115);
    // Ascending Z, one area per element, all the cell size and inside the
    // picture, none overlapping another.
    for (int i = 0; i < n; ++i) {
        const ZorElemHotSpot& s = spots[i];
        // With Z strictly rising, no element can have two areas.
        if (i > 0) {
            EXPECT_GT(s.nZ, spots[i - 1].nZ);
        }
        EXPECT_EQ(s.right - s.left, 39);
        EXPECT_EQ(s.bottom - s.top, 46);
        EXPECT_TRUE(s.left >= 0 && s.top >= 0 && s.right <= kElemTableClientWidth &&
                    s.bottom <= kElemTableClientHeight);
        for (int j = 0; j < i; ++j) {
            const ZorElemHotSpot& t = spots[j];
            // Two rectangles overlap only if they do so on both axes. The strict comparisons let
            // them share an edge, in keeping with right and bottom lying outside the area.
            EXPECT_FALSE(s.left < t.right && t.left < s.right && s.top < t.bottom && t.top < s.bottom)
                << s.nZ << " overlaps " << t.nZ;
        }
        EXPECT_EQ(ZorElemTableHitTest(s.left, s.top), s.nZ);
        EXPECT_EQ(ZorElemTableHitTest(s.right - 1, s.bottom - 1), s.nZ);
    }

    struct Case {
        int z, left, top;
    } cases[] = {
        {1, 29, 49},    {2, 728, 49},   {3, 29, 97},    {5, 523, 97},   {13, 523, 145}, {14, 564, 145},
        {19, 29, 193},  {36, 728, 193}, {37, 29, 241},  {55, 29, 288},  {57, 112, 288}, {72, 153, 288},
        {86, 728, 288}, {87, 29, 336},  {89, 112, 336}, {104, 153, 336}, {112, 481, 336}, {114, 564, 336},
        {116, 646, 336}, {118, 728, 336}, {58, 194, 397}, {71, 728, 397}, {90, 194, 445}, {103, 728, 445},
    };
    for (const Case& c : cases) {
        const ZorElemHotSpot* s = nullptr;
        for (int i = 0; i < n; ++i)
            if (spots[i].nZ == c.z) s = &spots[i];
        ASSERT_NE(s, nullptr) << c.z;
        EXPECT_EQ(s->left, c.left) << c.z;
        EXPECT_EQ(s->top, c.top) << c.z;
    }

    // The empty places of 113, 115 and 117, the edges and the gaps do nothing.
    for (int x : {523, 605, 687}) EXPECT_EQ(ZorElemTableHitTest(x + 10, 346), 0) << x;
    EXPECT_EQ(ZorElemTableHitTest(28, 49), 0);
    // H spans x from 29 to 67, since 29 + 39 = 68 is already outside; 28 misses it on the other
    // side.
    EXPECT_EQ(ZorElemTableHitTest(68, 49), 0);
    // Si starts at 564, 145, so it covers x 564 to 602 and y 145 to 190, and the point falls
    // inside.
    EXPECT_EQ(ZorElemTableHitTest(580, 170), 14);
    EXPECT_EQ(ZorElemTableHitTest(0, 0), 0);
}
