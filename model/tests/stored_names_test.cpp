// The two names the model keeps in one fixed form in its files (the atom of
// a cell that is no element, the isotope of the standard atomic mass): files
// written in one interface language read the same in the other, the files
// keep the form they always had, and what is shown follows the language.
#include <memory>

#include "Cell.h"
#include "Elem.h"
#include "ElemTableBase.h"
#include "Isotop.h"
#include "Layer.h"
#include "MaterialsCatalog.h"
#include "ModelTestSupport.h"
#include "Simulation.h"

using zortest::ReadBytes;
using zortest::WriteBytes;

namespace {

// The English library's texts of the two names (the Spanish ones are the
// model's built-in table).
CString EnglishHook(UINT nID) {
    if (nID == IDS_UNDEFINED) return "Undefined";
    if (nID == IDS_STANDARD_ISOTOPE) return "Standard";
    return CString();
}

struct Language {
    const char* name;
    ZOR_STRING_HOOK hook;
    const char *undefined, *standard;
};
const Language kSpanish = {"Spanish", nullptr, "Indefinido", "Est\xE1ndar"};
const Language kEnglish = {"English", EnglishHook, "Undefined", "Standard"};

class StoredNames : public zortest::ModelTest {
protected:
    void TearDown() override {
        ZorSetStringHook(nullptr);
        zortest::ModelTest::TearDown();
    }
};

// A simulation of boron with its standard isotope, taken from the table of
// elements as the atoms page takes it.
std::unique_ptr<CSimulation> BoronSimulation() {
    CElemTableBase table;
    auto sim = std::make_unique<CSimulation>(1, 1, 0, false);
    sim->m_Elements.AddTail(new CElem(*table.FindElement("B")));
    return sim;
}

CString IsotopeOf(const CSimulation& sim) {
    const CElem* pElem = sim.GetElement(1);
    return pElem != nullptr && pElem->m_Isotopes.GetSize() > 0
               ? static_cast<const CIsotop*>(pElem->m_Isotopes[0])->m_strName
               : CString("<none>");
}

}  // namespace

TEST_F(StoredNames, ShownInTheLanguageStoredInOneForm) {
    for (const Language& lang : {kSpanish, kEnglish}) {
        ZorSetStringHook(lang.hook);
        EXPECT_EQ(ZorShownSymbol(kZorNoElementSymbol), CString(lang.undefined)) << lang.name;
        EXPECT_EQ(ZorStoredSymbol(lang.undefined), CString("Undefined")) << lang.name;
        EXPECT_EQ(ZorShownIsotope(kZorStandardIsotope), CString(lang.standard)) << lang.name;
        EXPECT_EQ(ZorStoredIsotope(lang.standard), CString("Standard")) << lang.name;
        // Other names are the same shown and stored.
        for (const char* name : {"Si", "B10", ""}) {
            EXPECT_EQ(ZorShownSymbol(name), CString(name));
            EXPECT_EQ(ZorStoredSymbol(name), CString(name));
            EXPECT_EQ(ZorShownIsotope(name), CString(name));
            EXPECT_EQ(ZorStoredIsotope(name), CString(name));
        }
        // New cells and the table's isotopes hold the fixed form.
        EXPECT_EQ(CCell().m_strSecond, CString("Undefined")) << lang.name;
        EXPECT_EQ(CCell(0, 0, 0, 1.0, "Si", "", 5).m_strSecond, CString("Undefined")) << lang.name;
        EXPECT_EQ(IsotopeOf(*BoronSimulation()), CString("Standard")) << lang.name;
    }
}

// A simulation file saved in one language and opened in the other keeps
// its standard isotope, stored as the text files have always held.
TEST_F(StoredNames, SimulationFileReadsTheSameInEitherLanguage) {
    const std::pair<Language, Language> cases[] = {{kSpanish, kEnglish}, {kEnglish, kSpanish}, {kSpanish, kSpanish}};
    for (const auto& [writer, reader] : cases) {
        const std::string path = Path("sims/boron.sim"), again = Path("sims/again.sim");
        ZorSetStringHook(writer.hook);
        ASSERT_TRUE(BoronSimulation()->Save(path.c_str(), false, false));
        const std::string bytes = ReadBytes(path);
        EXPECT_NE(bytes.find("\x08Standard"), std::string::npos) << writer.name;
        EXPECT_EQ(bytes.find("Est\xE1ndar"), std::string::npos) << writer.name;
        ZorSetStringHook(reader.hook);
        CSimulation sim(0, 0, 0, false);
        ASSERT_TRUE(sim.Load(path.c_str()));
        EXPECT_EQ(IsotopeOf(sim), CString("Standard")) << writer.name << " to " << reader.name;
        ASSERT_TRUE(sim.Save(again.c_str(), false, false));
        EXPECT_NE(ReadBytes(again).find("\x08Standard"), std::string::npos) << reader.name;
    }
}

// The materials catalogue's file names an atom that is no element as it
// always has; a file of the old form reads the same in either language and
// is written back unchanged.
TEST_F(StoredNames, CatalogueFileReadsTheSameInEitherLanguage) {
    const std::string file =
        "\r\nBlenda\r\n"
        "   5.40000    5.40000    5.40000    90.0000    90.0000    90.0000\r\n"
        "   0.00000    0.00000    0.00000    1.00000     5\tZn         Undefined \r\n"
        "  0.250000   0.250000   0.250000    1.00000     5\tS          Undefined \r\n";
    for (const Language& lang : {kSpanish, kEnglish}) {
        ZorSetStringHook(lang.hook);
        WriteBytes(dir / "data" / "materials.dat", file);
        CMaterialsCatalog catalog;
        ASSERT_TRUE(catalog.LoadMaterials()) << lang.name;
        const CLayer* pMaterial = catalog.GetMaterial(catalog.GetCount() - 1);
        ASSERT_EQ(pMaterial->m_strName, CString("Blenda"));
        const CCell* pCell = static_cast<const CCell*>(pMaterial->m_Cells.GetHead());
        EXPECT_EQ(pCell->m_strFirst, CString("Zn"));
        EXPECT_EQ(pCell->m_strSecond, CString("Undefined")) << lang.name;
        EXPECT_EQ(ZorShownSymbol(pCell->m_strSecond), CString(lang.undefined));
        ASSERT_TRUE(catalog.SaveMaterials());
        EXPECT_EQ(ReadBytes(dir / "data" / "materials.dat"), file) << lang.name;
    }
}
