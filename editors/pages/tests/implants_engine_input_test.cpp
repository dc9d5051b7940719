// The implants page's projectiles as the engine runs them: a projectile row
// left "Undefined" before a chosen one must not hide it. The page's rows are
// stored into a simulation, its engine input is written, and the engine's
// own parameter echo tells what it implanted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Cell.h"
#include "Elem.h"
#include "ElementChoiceRows.h"
#include "ImplantsPageRows.h"
#include "Isotop.h"
#include "KivPPropListCore.h"
#include "Layer.h"
#include "Simulation.h"
#include "SubImp.h"

namespace {

// Silicon (element 1) with boron (element 2): the engine implants element 1
// when it is given no projectile, so only boron shows the choice was kept.
void SiliconWithBoron(CSimulation& sim) {
    CElem* si = new CElem(14, "Si");
    si->m_dDebyeTemp = 645.0;
    si->m_Isotopes.Add(new CIsotop("Si28", 28.0855f));
    CElem* b = new CElem(5, "B");
    b->m_dDebyeTemp = 1250.0;
    b->m_Isotopes.Add(new CIsotop("B11", 11.009f));
    sim.m_Elements.AddTail(si);
    sim.m_Elements.AddTail(b);
    CLayer* layer = static_cast<CLayer*>(sim.m_Layers.GetHead());
    layer->m_dXMax = 1e9;
    layer->m_dA = layer->m_dB = layer->m_dC = 5.431;
    layer->m_strEDTFile = "Si.edt";
    for (POSITION pos = layer->m_Cells.GetHeadPosition(); pos != nullptr;) {
        CCell* cell = static_cast<CCell*>(layer->m_Cells.GetNext(pos));
        cell->m_nFirst = 1;
        cell->m_nSecond = 0;
    }
    sim.m_bRandomize = false;
}

}  // namespace

TEST(ImplantsEngineInput, UndefinedProjectileBeforeAChosenOne) {
    CSimulation sim(1, 1, 0, false);
    SiliconWithBoron(sim);
    // The page as the user left it: "Añadir Proyectil" gave a second row,
    // boron was chosen there and the first row stayed "Undefined".
    CSubImp sub(0, 1, 0);
    sub.m_Projectiles = {0, 2};
    sub.m_nImplants = 3;
    sub.m_dEnergy = 3000.0;
    struct Grid : CKivPPropListCore {} grid;
    grid.AddRow(ImplantsBuildGroup(sub, SimElementSymbols(sim)));
    ASSERT_FALSE(ImplantsValidate(grid).IsFault());
    ImplantsStore(grid, sim);

    CString error;
    const CString input = sim.BuildEngineInput(error);
    ASSERT_TRUE(error.IsEmpty()) << error.str();
    const std::string text = input.str();
    EXPECT_NE(text.find("\tProjectiles\t\t2\t0"), std::string::npos) << text;

#if defined(ZOR_ZORSIM)
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("zor_projectiles_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         std::to_string(static_cast<long long>(std::hash<std::string>()(text) % 100000)));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Tables");
    std::ofstream(dir / "SiB.in", std::ios::binary) << text;
    // A small uniform stand-in for the layer's 3D electron density.
    std::ofstream(dir / "Tables" / "Si.edt") << "5.431 2\n5.431 2\n5.431 2\n0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2\n";
    const std::string command =
        "cd '" + dir.string() + "' && '" ZOR_ZORSIM "' SiB.in >engine.out 2>engine.err";
    const int rc = std::system(command.c_str());
    std::ifstream errFile(dir / "engine.err");
    std::stringstream err;
    err << errFile.rdbuf();
    ASSERT_EQ(rc, 0) << err.str();
    std::ifstream echoFile(dir / "DSiB.in" / "Parameters.out");
    std::stringstream echo;
    echo << echoFile.rdbuf();
    EXPECT_NE(echo.str().find("Implanted atoms 2, 0, 0"), std::string::npos) << echo.str();
    std::filesystem::remove_all(dir);
#endif
}
