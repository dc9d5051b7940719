// The simulation document: defaults of a new simulation, its parts, the
// element look-ups and the part constructors.
#include "Cell.h"
#include "Elem.h"
#include "Isotop.h"
#include "Layer.h"
#include "ModelTestSupport.h"
#include "Simulation.h"
#include "PairPotential.h"
#include "SubImp.h"

using zortest::ModelTest;

class SimulationModel : public ModelTest {};

TEST_F(SimulationModel, NewSimulationDefaults) {
    // The three counts give the new simulation one layer, one CSubImp and one CSpecPot, whose
    // heads are read below. The list of elements has no count here and starts empty.
    CSimulation sim(1, 1, 1, false);
    EXPECT_EQ(sim.m_Elements.GetCount(), 0);
    ASSERT_EQ(sim.m_Layers.GetCount(), 1);
    const CLayer* layer = static_cast<CLayer*>(sim.m_Layers.GetHead());
    EXPECT_EQ(layer->m_strName, "Silicio");
    EXPECT_EQ(layer->m_dXMax, 1e10);
    ASSERT_EQ(layer->m_Cells.GetCount(), 2);
    const CCell* c2 = static_cast<CCell*>(layer->m_Cells.GetTail());
    EXPECT_EQ(c2->m_dX, 0.25);
    EXPECT_EQ(c2->m_nType, 5);
    // Element numbers count from 1, so 0 points to no entry. The cell carries the symbol "Si"
    // although the simulation has no elements yet.
    EXPECT_EQ(c2->m_nFirst, 0);
    EXPECT_EQ(c2->m_strFirst, "Si");
    EXPECT_EQ(c2->m_strSecond, "Undefined");
    const CSubImp* imp = static_cast<CSubImp*>(sim.m_SubImps.GetHead());
    EXPECT_EQ(imp->m_Projectiles, std::vector<int>{0});
    EXPECT_EQ(imp->m_RS0, std::vector<double>{1.85});
    EXPECT_TRUE(imp->m_DoseDist.empty());
    EXPECT_EQ(imp->m_nImplants, 200);
    const CSpecPot* pot = static_cast<CSpecPot*>(sim.m_SpecPots.GetHead());
    EXPECT_EQ(pot->m_nFirst + pot->m_nSecond + pot->m_nType, 0);
    EXPECT_EQ(sim.m_dAmorphization, 4.99e21);
    EXPECT_EQ(sim.m_nMaxIterations, 100000);
    EXPECT_TRUE(sim.m_bTempDependence);
    EXPECT_TRUE(sim.GetTitle().IsEmpty());
}

TEST_F(SimulationModel, ElementLookups) {
    CSimulation sim(0, 0, 0, false);
    sim.m_Elements.AddTail(new CElem(5, "B"));
    sim.m_Elements.AddTail(new CElem(14, "Si"));
    // The look-up answers a position counted from 1: "B" was added first and is 1, "Si" is 2. The
    // comparison minds the letter case, and 0 means not found.
    EXPECT_EQ(sim.FindElement("Si"), 2);
    EXPECT_EQ(sim.FindElement("si"), 0);
    EXPECT_EQ(sim.FindElement("Ge"), 0);
    // The flag chooses between symbol (true) and atomic number (false). Positions outside 1 to 2,
    // here 3 and 0, answer an empty symbol or a zero instead of failing.
    EXPECT_EQ(std::get<CString>(sim.GetElementValue(1, true)), "B");
    EXPECT_EQ(std::get<UINT>(sim.GetElementValue(2, false)), 14u);
    EXPECT_EQ(std::get<CString>(sim.GetElementValue(3, true)), "");
    EXPECT_EQ(std::get<UINT>(sim.GetElementValue(0, false)), 0u);
    sim.DeleteElements();
    EXPECT_EQ(sim.m_Elements.GetCount(), 0);
}

TEST_F(SimulationModel, PartConstructors) {
    CElem si(14, "Si");
    EXPECT_EQ(si.m_dDebyeTemp, 519.0);
    si.m_Isotopes.Add(new CIsotop("Si28", 27.977f));
    si.m_Isotopes.Add(new CIsotop("Si29", 28.976f));
    si.m_Isotopes.Add(new CIsotop("Si30", 29.974f));
    // Copying an element keeps only its first isotope, three going in and one coming out, and that
    // one is a new object, not a shared pointer.
    CElem copy(si);
    ASSERT_EQ(copy.m_Isotopes.GetSize(), 1);
    EXPECT_EQ(static_cast<CIsotop*>(copy.m_Isotopes.GetAt(0))->m_strName, "Si28");
    EXPECT_NE(copy.m_Isotopes.GetAt(0), si.m_Isotopes.GetAt(0));

    // An empty symbol is replaced by "Undefined", for the first atom just as for the second.
    CCell cell(0.5, 0.5, 0.5, 0.3, "", "Ge", 2);
    EXPECT_EQ(cell.m_strFirst, "Undefined");
    EXPECT_EQ(cell.m_dEd1, 15.0);

    // The counts size three separate vectors: two projectiles, three RS0 values of 1.85 each and
    // one dose entry of 0.
    CSubImp imp(2, 3, 1);
    EXPECT_EQ(imp.m_Projectiles.size(), 2u);
    EXPECT_EQ(imp.m_RS0, (std::vector<double>{1.85, 1.85, 1.85}));
    EXPECT_EQ(imp.m_DoseDist, std::vector<double>{0.0});

    CLayer layer(3);
    EXPECT_EQ(layer.m_Cells.GetCount(), 3);
    // The copied layer has cells of its own, so editing a cell in one layer leaves the other as it
    // was.
    CLayer deep(layer);
    EXPECT_EQ(deep.m_Cells.GetCount(), 3);
    EXPECT_NE(deep.m_Cells.GetHead(), layer.m_Cells.GetHead());
}

TEST_F(SimulationModel, CreatedByClassName) {
    // The counter is static and other tests advance it too, so only the difference is compared.
    const int before = CSimulation::GetNameCounter();
    CObject* ob = CRuntimeClass::CreateObject("CSimulation");
    ASSERT_NE(ob, nullptr);
    CSimulation* sim = static_cast<CSimulation*>(ob);
    EXPECT_EQ(sim->m_Layers.GetCount(), 0);
    EXPECT_EQ(CSimulation::GetNameCounter(), before + 1);
    delete ob;
    for (const char* name : {"CElem", "CIsotop", "CLayer", "CCell", "CSubImp", "CSpecPot", "CSimRun", "CResultsList",
                             "CSimResult", "CGraphsList", "CGraph", "CSimpleGraph", "CVersion"}) {
        CObject* p = CRuntimeClass::CreateObject(name);
        EXPECT_NE(p, nullptr) << name;
        if (p != nullptr) {
            // MFC archives store a schema number with the class name, so a changed number would
            // matter to files already written.
            EXPECT_EQ(p->GetRuntimeClass()->m_wSchema, 1u) << name;
        }
        // A failed creation leaves a null pointer here, which delete accepts, and the loop goes on
        // to the remaining names.
        delete p;
    }
}
