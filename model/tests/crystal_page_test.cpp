// The crystal page: a layer's unit cell expanded into "cristal.xyz", and
// the two HTML pages around the viewer.
#include <array>
#include <cmath>
#include <sstream>

#include "CatalogLocale.h"
#include "Cell.h"
#include "CrystalPage.h"
#include "Layer.h"
#include "ModelTestSupport.h"

using zortest::ModelTest;
using zortest::ReadBytes;
using zortest::recorded;
using zortest::WriteBytes;

namespace {

CLayer Silicon() {
    CLayer si(5.431, 5.431, 5.431, 90, 90, 90);
    si.m_Cells.AddTail(new CCell(0, 0, 0, 1.0, "Si", "", 5));
    si.m_Cells.AddTail(new CCell(0.25, 0.25, 0.25, 1.0, "Si", "", 5));
    return si;
}

struct Atom {
    std::string symbol;
    double x, y, z;
};

// The atoms of an XYZ text, checking each line's layout on the way.
std::vector<Atom> ParseXyz(const std::string& bytes, int& count) {
    std::vector<Atom> atoms;
    std::istringstream in(bytes);
    std::string line;
    std::getline(in, line);
    count = std::stoi(line);
    std::getline(in, line);
    EXPECT_EQ(line, "\r");
    while (std::getline(in, line)) {
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        std::size_t space = line.find(' ');
        EXPECT_EQ(line.size(), space + 1 + 3 * 10 + 2) << line;  // three "%#10.6g" of short numbers
        Atom a;
        a.symbol = line.substr(0, space);
        std::istringstream fields(line.substr(space + 1));
        fields.imbue(std::locale::classic());
        fields >> a.x >> a.y >> a.z;
        atoms.push_back(a);
    }
    return atoms;
}

const char kHtml[] =
    "<HTML><HEAD><TITLE>Cristal</TITLE></HEAD>\r\n"
    "<body topmargin=\"0\" leftmargin=\"0\">\r\n"
    "<CENTER>\r\n"
    "<EMBED\r\n"
    "ALIGN=bottom SRC=cristal.xyz WIDTH=640 HEIGHT=209\r\n"
    "SCRIPT=\"set ambient 60;set specular on;set specpower 8;reset;slab off;zoom 120;set bonds on;set axes on;"
    "set boundingbox on;set unitcell on;set bondmode and;dots off;\r\n"
    "# Avoid Colour Problems!;select all;colour bonds none;colour backbone none;colour hbonds none;"
    "colour ssbonds none;colour ribbons none;colour white;\r\n"
    "# Atoms;select all;colour atoms cpk;select all;spacefill 100;set shadow off;\r\n"
    "# Bonds;select all;wireframe 40;\r\n"
    "# Ribbons;ribbons off;\r\n"
    "# Backbone;backbone off;\r\n"
    "# Labels;labels off;\r\n"
    "# Monitors;monitors off;ssbonds off;hbonds off;\""
    "DISPLAY3D=\"all&stick\"STARTSPIN=\"false\"SPINY=\"5\"BGCOLOR=\"#0000A0\">\r\n"
    "</CENTER></p>\r\n"
    "</BODY></HTML>";

const char kIndex[] =
    "<HTML><HEAD><TITLE>Cristal</TITLE></HEAD>\r\n"
    "<FRAMESET border=0 frameSpacing=0 rows=209 frameBorder=0>\r\n"
    "<FRAME src=\"cristal.html\" noResize scrolling=no target=_self>\r\n"
    "</FRAMESET></HTML>";

}  // namespace

class CrystalPage : public ModelTest {};

TEST_F(CrystalPage, SiliconGivesSixtyFourAtoms) {
    CCrystalPage page(640, 209);
    page.SetLayer(Silicon());
    EXPECT_TRUE(recorded().boxes.empty());
    std::string bytes = ReadBytes(dir / "data" / "cristal.xyz");
    EXPECT_EQ(bytes.rfind("64\r\n\r\nSi ", 0), 0u);
    int count = 0;
    std::vector<Atom> atoms = ParseXyz(bytes, count);
    ASSERT_EQ(count, 64);
    ASSERT_EQ(atoms.size(), 64u);
    // The first cell is i = j = k = -1: the site at the origin, then its
    // three face centres.
    struct Expected {
        int index;
        double x, y, z;
    } expected[] = {
        {0, -5.431, -5.431, 5.431},
        {1, -2.7155, -2.7155, 5.431},
        {2, -5.431, -2.7155, 2.7155},
        {3, -2.7155, -5.431, 2.7155},
        {4, 0, -5.431, 5.431},            // i = 0
        {28, 0, 0, 0},                    // i = j = k = 0
        {32, -4.07325, -4.07325, 4.07325},  // second site: (0.25, 0.25, -0.25) + (-1, -1, 1)
        {63, 4.07325, 1.35775, -4.07325},   // its last face centre at i = j = k = 0
    };
    for (const Expected& e : expected) {
        const Atom& a = atoms[static_cast<size_t>(e.index)];
        EXPECT_EQ(a.symbol, "Si");
        EXPECT_NEAR(a.x, e.x, 1e-4) << e.index;
        EXPECT_NEAR(a.y, e.y, 1e-4) << e.index;
        EXPECT_NEAR(a.z, e.z, 1e-4) << e.index;
    }
    // Zero coordinates are written without a sign.
    EXPECT_EQ(bytes.find("-0.00000"), std::string::npos);
    EXPECT_NE(bytes.find("Si    0.00000    0.00000    0.00000\r\n"), std::string::npos);
}

TEST_F(CrystalPage, SitesAreReducedAndReplicated) {
    struct Case {
        double x, y, z;
        int type;
        int atoms;
        double fx, fy, fz;  // the first atom, in fractions (cubic cell of 1)
        double ex, ey, ez;  // the centring atom that follows it, from the first (c reversed)
    } cases[] = {
        {0.75, 0, 0, 0, 8, -1.25, -1, 1, 1, 0, 0},     // x' = -0.25; no centring: the next site is i + 1
        {0, 0, 0.25, 0, 8, -1, -1, 0.75, 1, 0, 0},     // z' = -0.25
        {0.5, 0.5, 0.5, 1, 16, -1.5, -1.5, 1.5, 0.5, 0.5, -0.5},  // 0.5 - trunc(1) = -0.5; z' = 0.5; body
        {0.1, 0.2, 0.3, 2, 16, -0.9, -0.8, 0.7, 0.5, 0.5, 0},     // the ab face
        {0, 0, 0, 3, 16, -1, -1, 1, 0, 0.5, -0.5},                // the bc face
        {0, 0, 0, 4, 16, -1, -1, 1, 0.5, 0, -0.5},                // the ac face
        {0, 0, 0, 9, 8, -1, -1, 1, 1, 0, 0},            // an unknown type adds nothing
    };
    for (const Case& c : cases) {
        CCrystalPage page(10, 10);
        page.AddAtoms(c.x, c.y, c.z, c.type, 0.5, "Ge", "Si");
        ASSERT_EQ(page.m_Atoms.m_Cells.GetCount(), c.atoms) << c.type;
        const CCell* first = static_cast<const CCell*>(page.m_Atoms.m_Cells.GetHead());
        EXPECT_DOUBLE_EQ(first->m_dX, c.fx);
        EXPECT_DOUBLE_EQ(first->m_dY, c.fy);
        EXPECT_DOUBLE_EQ(first->m_dZ, c.fz);
        EXPECT_EQ(first->m_dRatio, 0.5);
        EXPECT_EQ(first->m_strSecond, "Si");
        EXPECT_EQ(first->m_nType, 0);
        EXPECT_EQ(page.m_nRepA + page.m_nRepB + page.m_nRepC, 3);
        // Every cell repeats the site and its centring atom at the same
        // offset: the atoms come in pairs (or alone without centring).
        int perCell = c.atoms / 8;
        std::vector<const CCell*> atoms;
        for (POSITION p = page.m_Atoms.m_Cells.GetHeadPosition(); p != nullptr;)
            atoms.push_back(static_cast<const CCell*>(page.m_Atoms.m_Cells.GetNext(p)));
        for (size_t k = 0; k + 1 < atoms.size(); k += static_cast<size_t>(perCell)) {
            EXPECT_NEAR(atoms[k + 1]->m_dX - atoms[k]->m_dX, c.ex, 1e-12) << c.type << " atom " << k;
            EXPECT_NEAR(atoms[k + 1]->m_dY - atoms[k]->m_dY, c.ey, 1e-12) << c.type << " atom " << k;
            EXPECT_NEAR(atoms[k + 1]->m_dZ - atoms[k]->m_dZ, c.ez, 1e-12) << c.type << " atom " << k;
            if (perCell == 1) break;
        }
    }
    // A hexagonal lattice: gamma 120 puts b at (-b/2, b*sqrt(3)/2).
    CCrystalPage page(10, 10);
    page.AddAtoms(0, 0, 0, 0, 1.0, "Ga", "");
    page.ToCartesian(3.0, 3.0, 5.0, 90, 90, 120);
    const CCell* a = static_cast<const CCell*>(page.m_Atoms.m_Cells.GetHead());  // (-1, -1, 1)
    EXPECT_NEAR(a->m_dX, -3.0 + 1.5, 1e-9);
    EXPECT_NEAR(a->m_dY, -3.0 * std::sqrt(3.0) / 2, 1e-9);
    EXPECT_NEAR(a->m_dZ, 5.0, 1e-9);
}

// Oblique cells: the three lattice vectors come out with the cell's
// lengths and the angles between them, a along x and b in the xy plane.
TEST_F(CrystalPage, ObliqueCellsKeepTheirLengthsAndAngles) {
    struct Case {
        double a, b, c, alpha, beta, gamma;
    } cases[] = {
        {3, 4, 5, 70, 80, 100},
        {5.1, 6.2, 7.3, 110, 95, 75},
        {2, 2, 2, 60, 60, 60},    // rhombohedral
        {4, 4, 6, 90, 90, 120},   // hexagonal: w is 0 here
        {4, 5, 6, 90, 100, 90},   // monoclinic with beta oblique
    };
    for (const Case& k : cases) {
        CCrystalPage page(10, 10);
        const double units[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (const double* u : units) page.m_Atoms.m_Cells.AddTail(new CCell(u[0], u[1], u[2], 1.0, "C", "", 0));
        page.ToCartesian(k.a, k.b, k.c, k.alpha, k.beta, k.gamma);
        std::array<std::array<double, 3>, 3> v{};
        int n = 0;
        for (POSITION p = page.m_Atoms.m_Cells.GetHeadPosition(); p != nullptr; ++n) {
            const CCell* atom = static_cast<const CCell*>(page.m_Atoms.m_Cells.GetNext(p));
            v[static_cast<size_t>(n)] = {atom->m_dX, atom->m_dY, atom->m_dZ};
        }
        auto dot = [](const std::array<double, 3>& p, const std::array<double, 3>& q) {
            return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
        };
        auto angle = [&](const std::array<double, 3>& p, const std::array<double, 3>& q) {
            return std::acos(dot(p, q) / std::sqrt(dot(p, p) * dot(q, q))) / 0.017453292519943295;
        };
        SCOPED_TRACE(testing::Message() << k.alpha << " " << k.beta << " " << k.gamma);
        EXPECT_NEAR(v[0][0], k.a, 1e-9);
        EXPECT_EQ(v[0][1], 0.0);
        EXPECT_EQ(v[0][2], 0.0);
        EXPECT_EQ(v[1][2], 0.0);
        EXPECT_GT(v[2][2], 0.0);  // a right-handed cell
        EXPECT_NEAR(std::sqrt(dot(v[1], v[1])), k.b, 1e-9);
        EXPECT_NEAR(std::sqrt(dot(v[2], v[2])), k.c, 1e-9);
        EXPECT_NEAR(angle(v[1], v[2]), k.alpha, 1e-7);
        EXPECT_NEAR(angle(v[0], v[2]), k.beta, 1e-7);
        EXPECT_NEAR(angle(v[0], v[1]), k.gamma, 1e-7);
    }
}

TEST_F(CrystalPage, EmptyLayerAndImpossibleAngles) {
    CCrystalPage page(10, 10);
    page.SetLayer(CLayer(5, 5, 5, 90, 90, 90));
    EXPECT_EQ(ReadBytes(dir / "data" / "cristal.xyz"), "0\r\n\r\n");

    // No third lattice vector exists for these angles: the cell is written
    // flat, with numbers only.
    CLayer odd(1, 1, 1, 10, 170, 90);
    odd.m_Cells.AddTail(new CCell(0.1, 0.1, 0.1, 1.0, "C", "", 0));
    CCrystalPage page2(10, 10);
    page2.SetLayer(odd);
    std::string bytes = ReadBytes(dir / "data" / "cristal.xyz");
    EXPECT_EQ(bytes.find("nan"), std::string::npos);
    EXPECT_EQ(bytes.rfind("8\r\n\r\nC ", 0), 0u);
}

TEST_F(CrystalPage, PagesAreWrittenOnceAndByteExact) {
    {
        CCrystalPage page(640, 209);
        EXPECT_EQ(ReadBytes(dir / "data" / "cristal.html"), kHtml);
        EXPECT_EQ(ReadBytes(dir / "data" / "index.html"), kIndex);
    }
    // A later page of another size leaves them as they are.
    WriteBytes(dir / "data" / "index.html", "kept");
    CCrystalPage bigger(1024, 768);
    EXPECT_EQ(ReadBytes(dir / "data" / "cristal.html"), kHtml);
    EXPECT_EQ(ReadBytes(dir / "data" / "index.html"), "kept");

    CCrystalPage::DeleteFiles();
    for (const char* f : {"cristal.xyz", "cristal.html", "index.html"})
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / f)) << f;
    CCrystalPage::DeleteFiles();  // nothing to delete: no harm
    EXPECT_TRUE(recorded().boxes.empty());

    // A data folder that is gone: each file that fails is reported.
    std::filesystem::remove_all(dir / "data");
    CCrystalPage lost(10, 10);
    EXPECT_EQ(recorded().boxes.size(), 2u);
}

TEST_F(CrystalPage, DecimalCommaLocaleStillWritesPoints) {
    zortest::CLocaleAtExit restore;
    if (!zortest::UseGermanLocale(dir) || !zortest::DecimalComma()) GTEST_SKIP() << "no German locale here";
    CCrystalPage page(10, 10);
    page.SetLayer(Silicon());
    std::string bytes = ReadBytes(dir / "data" / "cristal.xyz");
    EXPECT_EQ(bytes.find(','), std::string::npos);
    EXPECT_NE(bytes.find("Si   -5.43100   -5.43100    5.43100\r\n"), std::string::npos);
}
