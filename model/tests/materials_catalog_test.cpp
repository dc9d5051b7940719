// The materials catalogue: the built-in materials and their menu items,
// "materials.dat" written and read back, the identical-material and name
// checks, and deleting.
#include <iterator>
#include <memory>

#include "CatalogLocale.h"
#include "Cell.h"
#include "Layer.h"
#include "MaterialsCatalog.h"
#include "ModelTestSupport.h"

using zortest::ModelTest;
using zortest::ReadBytes;
using zortest::recorded;
using zortest::WriteBytes;

namespace {

// The name the user types in the name dialog; empty for Cancel.
std::string& typedName() {
    // The hook is a plain function with no object behind it, so the typed text lives in this
    // function-local static, shared by the tests and FakeNameDialog. It keeps its value from one
    // test to the next until something clears it.
    static std::string s;
    return s;
}

// Runs the real ZorCheckMaterialName against the catalogue's own menu, so a taken or blank name
// ends like Cancel here. On success the caller gets the checked form of the name, not the raw
// text; on refusal "name" is left untouched.
bool FakeNameDialog(CString& name, CMaterialsCatalog& catalog) {
    if (typedName().empty()) return false;
    CString kept;
    if (ZorCheckMaterialName(typedName().c_str(), catalog.GetMenu(), kept) != 0) return false;
    name = kept;
    return true;
}

// Three sites that strain the file format: one with a single element, one shared by two, and one
// with a negative, a tiny and a seven-digit coordinate. The caller owns the layer until
// AddMaterial accepts it.
CLayer* UserMaterial(const char* name) {
    CLayer* m = new CLayer(4.1234, 4.5, 6.25, 90, 90, 120);
    m->m_strName = name;
    m->m_Cells.AddTail(new CCell(0, 0, 0, 1.0, "Zn", "", 0));
    m->m_Cells.AddTail(new CCell(0.3333, 0.6666, 0.5, 0.75, "O", "S", 3));
    m->m_Cells.AddTail(new CCell(-0.125, 1.5e-7, 1234567.0, 0.5, "Mg", "Ca", 5));
    return m;
}

// Casting to a reference makes a menu of another type throw std::bad_cast instead of yielding a
// null pointer to be read later.
const CMaterialsMenuList& MenuOf(const CMaterialsCatalog& c) {
    return dynamic_cast<const CMaterialsMenuList&>(c.GetMenu());
}

}  // namespace

// Installs the fake name dialog around every test, so that adding with a name prompt needs no
// window. A test picks the answer through typedName() before it calls AddMaterial.
class Materials : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // An earlier test may have left a name behind; emptied, the dialog answers Cancel until a
        // test sets one.
        typedName().clear();
        CMaterialsCatalog::SetNameDialogHook(FakeNameDialog);
    }
    void TearDown() override {
        // The hook belongs to the class, not to one catalogue, so it would stay installed after
        // this fixture is gone.
        CMaterialsCatalog::SetNameDialogHook(nullptr);
        ModelTest::TearDown();
    }
    // Menu position, command ID and catalogue index must stay in step: index 0 is 32801, and the
    // first user material, index 8, is 32809. The count is asserted first so the loop cannot index
    // past the shorter list; a failed ASSERT leaves this helper, not the calling test.
    void CheckMenuMatches(const CMaterialsCatalog& c) {
        const CMaterialsMenuList& menu = MenuOf(c);
        ASSERT_EQ(menu.GetItemCount(), c.GetCount());
        for (int i = 0; i < menu.GetItemCount(); ++i) {
            EXPECT_EQ(menu.GetItemID(i), 32801u + static_cast<UINT>(i));
            EXPECT_EQ(menu.GetItemText(i), c.GetMaterial(i)->m_strName);
            EXPECT_EQ(c.GetMaterialForCommand(32801u + static_cast<UINT>(i)), c.GetMaterial(i));
        }
    }
};

TEST_F(Materials, BuiltInMaterialsAndTheirMenu) {
    CMaterialsCatalog c;
    EXPECT_FALSE(c.LoadMaterials());  // no file yet: message 415
    ASSERT_EQ(recorded().boxes.size(), 1u);
    EXPECT_TRUE(zortest::IsFileError(recorded().boxes[0], CMaterialsCatalog::GetMaterialsPath()));
    EXPECT_EQ(recorded().boxTypes[0], ZOR_MB_ICONERROR);
    EXPECT_EQ(c.GetBuiltInCount(), 8);
    ASSERT_EQ(c.GetCount(), 8);
    CheckMenuMatches(c);
    // Order matters as much as content, because the command ID is computed from the index.
    const char* names[] = {"Silicio",          "Dioxido de Silicio",   "Arseniuro de Galio", "Nitruro de Galio",
                           "Fosfuro de Indio", "Antimoniuro de Indio", "In_x Ga_1-x As",     "6H-SiC"};
    int cells[] = {2, 9, 2, 4, 2, 2, 2, 12};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.GetMaterial(i)->m_strName, names[i]);
        EXPECT_EQ(c.GetMaterial(i)->m_Cells.GetCount(), cells[i]) << names[i];
    }
    // Eight materials take 32801 to 32808, so these two IDs lie just outside either end and must
    // give null, not a neighbouring material.
    EXPECT_EQ(c.GetMaterialForCommand(32809), nullptr);
    EXPECT_EQ(c.GetMaterialForCommand(32800), nullptr);

    const CLayer* quartz = c.GetMaterial(1);
    EXPECT_EQ(quartz->m_dC, 5.40463);
    EXPECT_EQ(quartz->m_dGamma, 60.0);
    const CCell* alloy = static_cast<const CCell*>(c.GetMaterial(6)->m_Cells.GetHead());
    EXPECT_EQ(alloy->m_strFirst, "In");
    EXPECT_EQ(alloy->m_strSecond, "Ga");
    EXPECT_EQ(alloy->m_dRatio, 0.53);
    EXPECT_EQ(alloy->m_nType, 5);
    const CCell* sic = static_cast<const CCell*>(c.GetMaterial(7)->m_Cells.GetTail());
    EXPECT_EQ(sic->m_strFirst, "Si");
    // A site with one element reports "Undefined" as its second symbol, the same word the file
    // uses for it.
    EXPECT_EQ(sic->m_strSecond, "Undefined");
    EXPECT_EQ(sic->m_dZ, 1.458);
    EXPECT_EQ(sic->m_nType, 0);

    // The built-in silicon is the default layer of a new simulation.
    CLayer layer(2);
    // Starts from a two-site default layer and changes just what differs from silicon: both
    // symbols, the second position at a quarter of the cell, and the type of both sites.
    static_cast<CCell*>(layer.m_Cells.GetHead())->m_strFirst = "Si";
    CCell* second = static_cast<CCell*>(layer.m_Cells.GetTail());
    second->m_strFirst = "Si";
    second->m_dX = second->m_dY = second->m_dZ = 0.25;
    // GetNext returns the current site and moves p on, which is why the loop header has no step.
    for (POSITION p = layer.m_Cells.GetHeadPosition(); p != nullptr;)
        static_cast<CCell*>(layer.m_Cells.GetNext(p))->m_nType = 5;
    EXPECT_TRUE(IsSameMaterial(layer, *c.GetMaterial(0)));

    // Saving writes nothing of the built-in ones.
    ASSERT_TRUE(c.SaveMaterials());
    EXPECT_EQ(ReadBytes(dir / "data" / "materials.dat"), "");
    CMaterialsCatalog again;
    // The box from the missing file is still recorded and would spoil the check for an empty list
    // below.
    recorded() = zortest::Recorded();
    // An empty file loads without a message, while a missing one failed above, so this also shows
    // that the save created the file.
    EXPECT_TRUE(again.LoadMaterials());
    EXPECT_TRUE(recorded().boxes.empty());
    EXPECT_EQ(again.GetCount(), 8);
}

TEST_F(Materials, UserMaterialSavesAndReloadsIdentical) {
    CMaterialsCatalog c;
    // An empty file lets LoadMaterials succeed with the built-in materials alone; without it the
    // load would return false and record an error box.
    WriteBytes(dir / "data" / "materials.dat", "");
    ASSERT_TRUE(c.LoadMaterials());
    // The second argument skips the identical-material check and the third asks for a name through
    // the dialog. With both false the material is checked and keeps the name it came with.
    ASSERT_TRUE(c.AddMaterial(UserMaterial("\xD3xido de cinc"), false, false));
    ASSERT_TRUE(c.SaveMaterials());
    // A blank line opens the material, then come its name, the lattice line and one line per site:
    // x, y, z, ratio, type, a tab and the two symbols padded to ten characters. Numbers carry six
    // significant digits, so 4.1234 becomes 4.12340 and 1234567 becomes 1.23457e+06. The empty
    // second symbol is written as "Undefined".
    EXPECT_EQ(ReadBytes(dir / "data" / "materials.dat"),
              "\r\n\xD3xido de cinc\r\n"
              "   4.12340    4.50000    6.25000    90.0000    90.0000    120.000\r\n"
              "   0.00000    0.00000    0.00000    1.00000     0\tZn         Undefined \r\n"
              "  0.333300   0.666600   0.500000   0.750000     3\tO          S         \r\n"
              " -0.125000 1.50000e-07 1.23457e+06   0.500000     5\tMg         Ca        \r\n");

    CMaterialsCatalog back;
    ASSERT_TRUE(back.LoadMaterials());
    ASSERT_EQ(back.GetCount(), 9);
    CheckMenuMatches(back);
    // The built-in materials fill indexes 0 to 7, so the first user material is at 8.
    const CLayer* m = back.GetMaterial(8);
    EXPECT_EQ(m->m_strName, "\xD3xido de cinc");
    // Six significant digits survive: all but the large z.
    std::unique_ptr<CLayer> expected(UserMaterial("x"));
    static_cast<CCell*>(expected->m_Cells.GetTail())->m_dZ = 1234570.0;
    // The expected layer is called "x" and has an empty second symbol where the file says
    // "Undefined"; neither makes the two materials different.
    EXPECT_TRUE(IsSameMaterial(*m, *expected));
    EXPECT_TRUE(recorded().boxes.empty());

    // Reading the same file again offers only identical materials: each is
    // refused with message 467.
    recorded() = zortest::Recorded();
    // Loading appends to what the catalogue holds: 9 present, 8 built-in ones added, the user
    // material refused, 17 in all. The refusal does not make the load return false.
    ASSERT_TRUE(back.LoadMaterials());
    EXPECT_EQ(back.GetCount(), 17);  // the built-in ones come again, unchecked
    ASSERT_EQ(recorded().boxes.size(), 1u);
    EXPECT_EQ(recorded().boxes[0], "Ya existe un material id\xE9ntico guardado");
    EXPECT_EQ(recorded().boxTypes[0], ZOR_MB_ICONEXCLAMATION);
}

// An amorphous material keeps its state through the file: after its
// lattice, where a reader of the six lattice numbers alone passes over it.
TEST_F(Materials, AnAmorphousMaterialKeepsItsState) {
    CMaterialsCatalog c;
    WriteBytes(dir / "data" / "materials.dat", "");
    ASSERT_TRUE(c.LoadMaterials());
    CLayer* pOxide = UserMaterial("Oxido de Silicio amorfo");
    pOxide->m_nState = 2;
    ASSERT_TRUE(c.AddMaterial(pOxide, false, false));
    ASSERT_TRUE(c.SaveMaterials());
    const std::string text = ReadBytes(dir / "data" / "materials.dat");
    // The state follows gamma as a seventh number. A layer whose state was not set gets no such
    // field, as the lattice line expected in the test before shows.
    EXPECT_NE(text.find("    90.0000    90.0000    120.000 2\r\n"), std::string::npos) << text;
    CMaterialsCatalog back;
    ASSERT_TRUE(back.LoadMaterials());
    ASSERT_EQ(back.GetCount(), 9);
    EXPECT_EQ(back.GetMaterial(8)->m_nState, 2);
    EXPECT_EQ(back.GetMaterial(0)->m_nState, 0);
}

// Materials that differ in one thing only are different materials: each is
// taken beside the other, and all of them come back from "materials.dat".
TEST_F(Materials, MaterialsDifferingInOneThingAreKept) {
    // The lambdas capture nothing, so they convert to plain function pointers. A new entry must
    // differ from the base and from the other entries, since AddMaterial compares it with
    // everything already stored, and its numbers must fit in six significant digits to survive the
    // file.
    struct Change {
        const char* what;
        void (*apply)(CLayer& m, CCell& site);
    } changes[] = {
        {"a", [](CLayer& m, CCell&) { m.m_dA = 4.125; }},
        {"b", [](CLayer& m, CCell&) { m.m_dB = 4.625; }},
        {"c", [](CLayer& m, CCell&) { m.m_dC = 6.5; }},
        {"alpha", [](CLayer& m, CCell&) { m.m_dAlpha = 89.5; }},
        {"beta", [](CLayer& m, CCell&) { m.m_dBeta = 91; }},
        {"gamma", [](CLayer& m, CCell&) { m.m_dGamma = 60; }},
        {"first symbol", [](CLayer&, CCell& s) { s.m_strFirst = "Se"; }},
        {"second symbol", [](CLayer&, CCell& s) { s.m_strSecond = "Te"; }},
        {"ratio", [](CLayer&, CCell& s) { s.m_dRatio = 0.25; }},
        {"centring type", [](CLayer&, CCell& s) { s.m_nType = 1; }},
        {"x", [](CLayer&, CCell& s) { s.m_dX = 0.5; }},
        {"y", [](CLayer&, CCell& s) { s.m_dY = 0.5; }},
        {"z", [](CLayer&, CCell& s) { s.m_dZ = 0.25; }},
        {"one site more", [](CLayer& m, CCell&) { m.m_Cells.AddTail(new CCell(0.5, 0.5, 0.5, 1.0, "Zn", "", 0)); }},
    };
    // The second site of UserMaterial: "O" and "S" sharing it, ratio 0.75, type 3.
    auto secondSite = [](CLayer& m) { return static_cast<CCell*>(m.m_Cells.GetAt(m.m_Cells.FindIndex(1))); };
    // UserMaterial with a last site that the file keeps to the digit.
    auto make = [](const char* name) {
        CLayer* m = UserMaterial(name);
        // Left at 1234567, this z would come back as 1234570 and the comparison after reloading
        // would fail.
        static_cast<CCell*>(m->m_Cells.GetTail())->m_dZ = 0.75;
        return std::unique_ptr<CLayer>(m);
    };

    CMaterialsCatalog c;
    WriteBytes(dir / "data" / "materials.dat", "");
    ASSERT_TRUE(c.LoadMaterials());
    std::unique_ptr<CLayer> base = make("base");
    for (const Change& ch : changes) {
        std::unique_ptr<CLayer> m = make(ch.what);
        ch.apply(*m, *secondSite(*m));
        EXPECT_FALSE(IsSameMaterial(*base, *m)) << ch.what;
        // Both directions are tried because a comparison that walks one site list could overlook
        // the extra site in the other.
        EXPECT_FALSE(IsSameMaterial(*m, *base)) << ch.what;
        EXPECT_TRUE(IsSameMaterial(*m, *m)) << ch.what;
        // release() hands the layer to the catalogue, so the test must not delete it as well.
        EXPECT_TRUE(c.AddMaterial(m.release(), false, false)) << ch.what;
    }
    // The base goes in last, so it is checked against all the variants, and it is then found at
    // GetCount() - 1 below.
    ASSERT_TRUE(c.AddMaterial(base.release(), false, false));
    EXPECT_TRUE(recorded().boxes.empty());

    // The name and the element positions are not the material.
    std::unique_ptr<CLayer> renamed = make("another name");
    secondSite(*renamed)->m_nFirst = 8;
    secondSite(*renamed)->m_nSecond = 16;
    EXPECT_TRUE(IsSameMaterial(*renamed, *c.GetMaterial(c.GetCount() - 1)));

    const INT_PTR n = c.GetCount();
    // 8 built-in, 14 changed and the base: 23 materials.
    ASSERT_EQ(n, 8 + static_cast<INT_PTR>(std::size(changes)) + 1);
    ASSERT_TRUE(c.SaveMaterials());
    CMaterialsCatalog back;
    ASSERT_TRUE(back.LoadMaterials());
    // Loading runs the identical check too, so an empty list means that rounding in the file made
    // no two variants equal.
    EXPECT_TRUE(recorded().boxes.empty());
    ASSERT_EQ(back.GetCount(), n);
    for (INT_PTR i = 8; i < n; ++i) {
        EXPECT_EQ(back.GetMaterial(i)->m_strName, c.GetMaterial(i)->m_strName);
        EXPECT_TRUE(IsSameMaterial(*back.GetMaterial(i), *c.GetMaterial(i))) << c.GetMaterial(i)->m_strName;
    }
}

TEST_F(Materials, SavedUnderADecimalCommaLocaleReloadsIdentical) {
    // Declared before the locale is switched, so its destructor also runs when the test skips or
    // an ASSERT returns early.
    zortest::CLocaleAtExit restore;
    if (!zortest::UseGermanLocale(dir) || !zortest::DecimalComma()) GTEST_SKIP() << "no German locale here";
    CMaterialsCatalog c;
    WriteBytes(dir / "data" / "materials.dat", "");
    ASSERT_TRUE(c.LoadMaterials());
    ASSERT_TRUE(c.AddMaterial(UserMaterial("Deutsch"), false, false));
    ASSERT_TRUE(c.SaveMaterials());
    std::string bytes = ReadBytes(dir / "data" / "materials.dat");
    EXPECT_EQ(bytes.find(','), std::string::npos);
    CMaterialsCatalog back;
    ASSERT_TRUE(back.LoadMaterials());
    ASSERT_EQ(back.GetCount(), 9);
    EXPECT_EQ(back.GetMaterial(8)->m_strName, "Deutsch");
    // A reader that followed the comma locale would stop at the point and get 4, so the exact
    // value shows that reading ignores the locale.
    EXPECT_EQ(back.GetMaterial(8)->m_dA, 4.1234);
    EXPECT_EQ(back.GetMaterial(8)->m_Cells.GetCount(), 3);
}

TEST_F(Materials, ReadingDamagedFiles) {
    std::string sixty(60, 'n');
    // A line of six numbers is read as a lattice, one with four numbers, a type and two symbols as
    // a site, and other text as a name. A lattice uses up the name before it. The one with 6.0
    // therefore has none, and it is dropped along with its Sn site. "Sin celdas" ends in a bare
    // line feed, which is accepted too.
    WriteBytes(dir / "data" / "materials.dat",
               "\r\n" + sixty + "\r\n"
               "   5.00000    5.00000    5.00000    90.0000    90.0000    90.0000\r\n"
               "   0.00000    0.00000    0.00000    1.00000     0\tGe         Undefined \r\n"
               "   0.25 0.25 0.25 1.0 6 Ge Undefined\r\n"   // centring type out of range
               "   0.5 0.5 0.5 1.0 -1 Ge Undefined\r\n"
               // A lattice line right after cells: a material without a name.
               "   6.00000    6.00000    6.00000    90.0000    90.0000    90.0000\r\n"
               "   0.00000    0.00000    0.00000    1.00000     0\tSn         Undefined \r\n"
               "\r\n"
               "Sin celdas\n"
               "   7.00000    7.00000    7.00000    90.0000    90.0000    90.0000\n"
               "Tercero\r\n"
               "   0.00000    0.00000    0.00000    1.00000     0\tC          Undefined \r\n"  // before its lattice
               "   8.00000    8.00000    8.00000    90.0000    90.0000    90.0000\r\n"        // its name was cleared
               "Cuarto\r\n"
               "   1,5    1,5    1,5    90    90    90\r\n"  // decimal commas are not numbers: a name line
               "   9 9 9 90 90 90\r\n"
               "  0 0 0 1 0 B\r\n");                          // six fields: a name line too
    CMaterialsCatalog c;
    // Bad lines are passed over without failing the load or showing a message.
    ASSERT_TRUE(c.LoadMaterials());
    EXPECT_TRUE(recorded().boxes.empty());
    // 8 built-in plus three: the long name, "Sin celdas" and the comma line. The 6.0 and 8.0
    // lattices have no name, and the final six-field line is a name with no lattice after it.
    ASSERT_EQ(c.GetCount(), 11);
    CheckMenuMatches(c);

    const CLayer* first = c.GetMaterial(8);
    // A name of 60 characters is cut to its first 50.
    EXPECT_EQ(first->m_strName, std::string(50, 'n').c_str());
    // Types 6 and -1 drop their own sites but not the material, so the first Ge site remains.
    ASSERT_EQ(first->m_Cells.GetCount(), 1);
    EXPECT_EQ(static_cast<const CCell*>(first->m_Cells.GetHead())->m_strFirst, "Ge");
    const CLayer* empty = c.GetMaterial(9);
    EXPECT_EQ(empty->m_strName, "Sin celdas");
    EXPECT_EQ(empty->m_dA, 7.0);
    EXPECT_EQ(empty->m_Cells.GetCount(), 0);
    const CLayer* last = c.GetMaterial(10);
    // What a decimal comma would do to a lattice line: it becomes a name.
    EXPECT_EQ(last->m_strName, "   1,5    1,5    1,5    90    90    90");
    EXPECT_EQ(last->m_dA, 9.0);
    EXPECT_EQ(last->m_Cells.GetCount(), 0);
}

TEST_F(Materials, AddingNamingAndDeleting) {
    CMaterialsCatalog c;
    WriteBytes(dir / "data" / "materials.dat", "");
    ASSERT_TRUE(c.LoadMaterials());

    // A layer identical to a stored material is refused, whatever its name.
    CLayer* copy = new CLayer(*c.GetMaterial(2));
    copy->m_strName = "Otro nombre";
    // The recorded message shows that the identical check comes before the name prompt, which
    // would have refused as well with nothing typed. A refused layer stays with the caller, so the
    // same pointer can be offered again.
    EXPECT_FALSE(c.AddMaterial(copy, false, true));
    EXPECT_EQ(recorded().boxes, std::vector<std::string>{"Ya existe un material id\xE9ntico guardado"});
    EXPECT_TRUE(c.AddMaterial(copy, true, false));  // unless the check is skipped
    // Index 8 is the copy just added; taking it out brings the catalogue back to the built-in
    // materials.
    c.RemoveMaterial(8);

    // The name dialog: Cancel refuses, OK names the material.
    CLayer* m = UserMaterial("Capa 3");
    EXPECT_FALSE(c.AddMaterial(m, false, true));
    typedName() = "  \xD3xido  ";
    ASSERT_TRUE(c.AddMaterial(m, false, true));
    // The name is set on the layer that was passed in, with the outer spaces trimmed by
    // ZorCheckMaterialName.
    EXPECT_EQ(m->m_strName, "\xD3xido");
    // It has the same lattice and sites as the one before, so it gets in just because the check is
    // skipped.
    ASSERT_TRUE(c.AddMaterial(UserMaterial("Segundo"), true, false));
    CheckMenuMatches(c);

    // Deleting from the list: the built-in ones refuse with 476; a user
    // material goes from the list, the menu and the next save.
    for (int pos : {0, 7}) EXPECT_EQ(c.DeleteUserMaterial(pos), static_cast<UINT>(IDS_MATERIAL_BUILT_IN));
    EXPECT_EQ(c.GetCount(), 10);
    // Zero means deleted. "Segundo" then moves from index 9 to 8 and the menu IDs must close up
    // with it.
    EXPECT_EQ(c.DeleteUserMaterial(8), 0u);
    ASSERT_EQ(c.GetCount(), 9);
    EXPECT_EQ(c.GetMaterial(8)->m_strName, "Segundo");
    CheckMenuMatches(c);
    c.RemoveMaterial(9);  // beyond the end: nothing
    c.RemoveMaterial(-1);
    EXPECT_EQ(c.GetCount(), 9);
    ASSERT_TRUE(c.SaveMaterials());
    std::string saved = ReadBytes(dir / "data" / "materials.dat");
    // rfind with start position 0 can match at the beginning alone, so this tests that the file
    // starts with "Segundo".
    EXPECT_EQ(saved.rfind("\r\nSegundo\r\n", 0), 0u);
    EXPECT_EQ(saved.find("\xD3xido"), std::string::npos);
}

TEST_F(Materials, CatalogueIsFullAt999) {
    CMaterialsCatalog c;
    WriteBytes(dir / "data" / "materials.dat", "");
    ASSERT_TRUE(c.LoadMaterials());
    // The limit counts the built-in materials, so 991 layers are added here, from index 8 to 998.
    // Their first lattice length runs from 9 to 999, which keeps them distinct.
    for (int i = c.GetCount(); i < 999; ++i) {
        CLayer* m = new CLayer(1.0 + i, 1, 1, 90, 90, 90);
        ASSERT_TRUE(c.AddMaterial(m, true, false));
    }
    CLayer* extra = new CLayer(0.5, 1, 1, 90, 90, 90);
    EXPECT_FALSE(c.AddMaterial(extra, true, false));
    EXPECT_EQ(recorded().boxes, std::vector<std::string>{"Ya no se pueden guardar m\xE1s materiales"});
    // The catalogue did not take the refused layer, so it still belongs to the test.
    delete extra;
    // 32801 + 998 = 33799, the highest command ID the menu can reach.
    EXPECT_EQ(MenuOf(c).GetItemID(998), 33799u);
}

TEST_F(Materials, NameDialogChecks) {
    // The check needs just a menu list, so a hand-made one serves without a catalogue.
    CMaterialsMenuList listed;
    listed.AppendItem(32801, "Silicio");
    listed.AppendItem(32802, "\xD3xido de cinc");
    // Spaces are trimmed before anything else, so "  SILICIO " is taken and "   " counts as
    // missing. The whole name is compared, which lets "Silicio poroso" pass beside "Silicio". A
    // refused name leaves "kept" empty.
    struct Case {
        const char* edited;
        UINT result;
        const char* kept;
    } cases[] = {
        {"silicio", IDS_NAME_TAKEN, ""},
        {"  SILICIO ", IDS_NAME_TAKEN, ""},
        {"\xF3XIDO DE CINC", IDS_NAME_TAKEN, ""},  // Ó folds too
        {"   ", IDS_NAME_MISSING, ""},
        {"", IDS_NAME_MISSING, ""},
        {"Silicio poroso", 0, "Silicio poroso"},
        {" Germanio ", 0, "Germanio"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a name kept by an earlier one cannot be mistaken for this
        // result.
        CString kept;
        EXPECT_EQ(ZorCheckMaterialName(c.edited, listed, kept), c.result) << c.edited;
        EXPECT_EQ(kept, c.kept) << c.edited;
    }
    CString kept;
    // Too long a name is not an error: the result is 0 and 50 of the 60 characters are kept.
    EXPECT_EQ(ZorCheckMaterialName(std::string(60, 'a').c_str(), listed, kept), 0u);
    EXPECT_EQ(kept.GetLength(), 50);
    // The result codes double as string IDs, so a refusal can be turned straight into the message
    // for the user.
    EXPECT_EQ(ZorLoadString(IDS_NAME_MISSING), "Debe escribir un nombre");
    EXPECT_EQ(ZorLoadString(IDS_NAME_TAKEN), "Ya existe un material con ese nombre");
    EXPECT_EQ(ZorLoadString(IDS_MATERIAL_BUILT_IN), "Ese material no puede ser eliminado");
}
