// The lines the simulation tree shows for a simulation, and what a
// double-click on each kind of node asks of the main frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cell.h"
#include "Elem.h"
#include "Isotop.h"
#include "Layer.h"
#include "PairPotential.h"
#include "SimTreeContent.h"
#include "SimTreeTexts.h"
#include "Simulation.h"
#include "SubImp.h"
#include "simtree_ids.h"

namespace {

using simtree_test::TreeText;

// "depth:code:text" per node, in pre-order.
void Flatten(const std::vector<SimTreeLine>& lines, int depth, std::vector<std::string>& out) {
    // A parent is pushed before its children are visited, so the flat list keeps the order in
    // which the lines appear in an opened tree. The depth comes from the recursion, not from the
    // line itself.
    for (const SimTreeLine& line : lines) {
        // The numeric node code goes into the string, so renumbering a kNode constant breaks the
        // expected lists below even when the wording stays the same.
        out.push_back(std::to_string(depth) + ":" + std::to_string(line.code) + ":" + line.text.str());
        Flatten(line.children, depth + 1, out);
    }
}

// Builds one section of the model with the texts looked up through TreeText. Depth 0 is the
// section's first level of lines: the section's own heading, such as "Principal", is not part of
// the result and is checked separately through SimTreeSections.
std::vector<std::string> Section(const CSimulation& sim, int code) {
    std::vector<std::string> out;
    Flatten(BuildSimTreeSection(sim, code, TreeText), 0, out);
    return out;
}

// The mass is passed on to a single isotope and not to the element's constructor. The "M=" and
// "Masa Atómica" texts expected below therefore need that isotope in m_Isotopes.
CElem* Element(int z, const char* symbol, float mass, double debye) {
    auto* e = new CElem(z, symbol);
    e->m_Isotopes.Add(new CIsotop(symbol, mass));
    e->m_dDebyeTemp = debye;
    return e;
}

// Both layers of the fixture share the same lattice constants and angles, so their "Parámetro de
// red" and "Ángulos" lines are equal. What tells them apart is the state, the depth range and the
// EDT pair.
CLayer* Layer(int state, double xmin, double xmax, bool edt, const char* edtFile) {
    auto* layer = new CLayer(5.431, 5.431, 5.431, 90.0, 90.0, 90.0);
    layer->m_nState = state;
    layer->m_dXMin = xmin;
    layer->m_dXMax = xmax;
    layer->m_bEDTCreate = edt;
    layer->m_strEDTFile = edtFile;
    return layer;
}

// Builds a sub-implant in which only the projectiles, the kind of direction, the two lists and the
// splitting flag vary. Projectiles are element numbers counted from 1 in the order of m_Elements,
// so 1 is "B" in the fixture.
CSubImp* SubImplant(std::vector<int> projectiles, bool miller, std::vector<double> rs0, std::vector<double> doses,
                    bool splitting) {
    auto* imp = new CSubImp;
    imp->m_Projectiles = std::move(projectiles);
    imp->m_RS0 = std::move(rs0);
    imp->m_DoseDist = std::move(doses);
    imp->m_dEnergy = 2000;
    imp->m_bMiller = miller;
    // Both forms of the direction are filled in whatever the flag says. A sub-implant with miller
    // set must show (0, 0, 1) and one without it (7 º, 22 º), which proves that m_bMiller picks
    // the line.
    imp->m_dDirX = 0, imp->m_dDirY = 0, imp->m_dDirZ = 1;
    imp->m_dTha = 7, imp->m_dPhi = 22;
    imp->m_dDivergence = 0;
    imp->m_nImplants = 200;
    imp->m_dDose = 1e15;
    imp->m_dTemperature = 300;
    imp->m_nRareEvent = 0;
    imp->m_bDoseSplitting = splitting;
    imp->m_dDoseDistResult = 0;
    return imp;
}

// Boron into a silicon layer over an amorphous one, two sub-implants and
// one specific potential.
struct BoronInSilicon {
    CSimulation sim{0, 0, 0, false};
    BoronInSilicon() {
        sim.m_strName = "Boro en Si";
        // The area equals 100 times 50.5 but is stored as a value of its own, so all three numbers
        // reach the tree independently.
        sim.m_dWinA = 100, sim.m_dWinB = 50.5, sim.m_dImplantationArea = 5050;
        sim.m_dCutTha = 1.5, sim.m_dCutPhi = 0.25;
        sim.m_ABC[0] = 0, sim.m_ABC[1] = 0, sim.m_ABC[2] = 1;
        sim.m_FLAT[0] = 1, sim.m_FLAT[1] = 1, sim.m_FLAT[2] = 0;
        // The order of these two calls gives the element numbers used by cells, projectiles and
        // potentials: B becomes 1 and Si becomes 2.
        sim.m_Elements.AddTail(Element(5, "B", 11.0093f, 1480));
        sim.m_Elements.AddTail(Element(14, "Si", 27.9769f, 645));
        CLayer* top = Layer(0, 0, 1000, true, "si.edt");
        auto* cell = new CCell;
        // First atom 2 resolves to "Si", while 0 stands for no element and shows "Indefinido".
        // Type 5 selects the text "Centrado de cara".
        cell->m_nFirst = 2, cell->m_nSecond = 0, cell->m_dRatio = 1, cell->m_nType = 5;
        cell->m_dX = cell->m_dY = cell->m_dZ = 0;
        cell->m_dEd1 = 15, cell->m_dEd2 = 0;
        top->m_Cells.AddTail(cell);
        sim.m_Layers.AddTail(top);
        // This layer gets no cell, so its "Cristal" node is still expected but has no children.
        sim.m_Layers.AddTail(Layer(2, 1000, 5000, false, ""));
        // One RS0 value and no dose list: "RS0" gets a "Capa 1" child and "Distribución Dosis"
        // stays an empty group.
        sim.m_SubImps.AddTail(SubImplant({1}, true, {0.5}, {}, false));
        // The reverse case, with no RS0 and two doses. Projectile 9 is beyond the two elements of
        // the fixture and must show "Indefinido" and keep its place as "Proyectil 2".
        sim.m_SubImps.AddTail(SubImplant({1, 9}, false, {}, {1e14, 2e14}, true));
        auto* pot = new CSpecPot;
        pot->m_nFirst = 1, pot->m_nSecond = 2, pot->m_nType = 3;
        sim.m_SpecPots.AddTail(pot);
        // These three are list choices shown by name: stopping 2 is "Nuestro Modelo", ionization 3
        // is "MP ionización" and level 1 is "Seguir solo la trayectoria principal".
        sim.m_nStopping = 2, sim.m_nIonization = 3, sim.m_nLevelOfSimulation = 1;
        sim.m_nSeed1 = 12, sim.m_nSeed2 = 34;
        sim.m_dSimultaneousDistance = 0.5, sim.m_dSD2 = 0.75;
        sim.m_strPrevDamageFile = "previo.dam";
    }
};

TEST(SimTreeContent, MainAtomsTargetAndImplantsShowEveryValue) {
    BoronInSilicon f;
    // Whole vectors are compared, so an extra line, a lost line or a changed order fails as well
    // as a wrong text. Whole numbers appear without decimals (100) and others keep theirs (50.5).
    EXPECT_EQ(Section(f.sim, kNodeMain), (std::vector<std::string>{
                                             "0:3:Anchura Ventana: 100 Å",
                                             "0:3:Altura Ventana: 50.5 Å",
                                             "0:3:Área Implantación: 5050 Å²",
                                             "0:3:Error Tha: 1.5 º",
                                             "0:3:Error Phi: 0.25 º",
                                             "0:3:Eje de Profundidad: (0, 0, 1)",
                                             "0:3:Eje Vertical: (1, 1, 0)",
                                         }));
    // Symbol and atomic number are padded to two characters, which lines up "B  (Z= 5" with "Si
    // (Z=14". The spaces are part of the expected text.
    EXPECT_EQ(Section(f.sim, kNodeAtoms), (std::vector<std::string>{
                                              "0:6:B  (Z= 5, M=11.0093)",
                                              "1:7:Número Atómico: 5",
                                              "1:7:Masa Atómica: 11.0093 uma",
                                              "1:7:Debye Temp: 1480 K",
                                              "0:6:Si (Z=14, M=27.9769)",
                                              "1:7:Número Atómico: 14",
                                              "1:7:Masa Atómica: 27.9769 uma",
                                              "1:7:Debye Temp: 645 K",
                                          }));
    // The nesting goes layer, crystal, cell, value, which gives depths 0 to 3. Both ends of the
    // depth range share the single "XMin" line, and an empty EDT file name still shows its quotes.
    EXPECT_EQ(Section(f.sim, kNodeTarget), (std::vector<std::string>{
                                               "0:9:Capa 1",
                                               "1:10:Estado: Cristalino",
                                               "1:10:XMin: 0 - 1000 Å",
                                               "1:10:EDTCreate: Ok, \"si.edt\"",
                                               "1:10:Parámetro de red: (5.431, 5.431, 5.431) Å",
                                               "1:10:Ángulos: (90 º, 90 º, 90º)",
                                               "1:11:Cristal",
                                               "2:12:Celda 1",
                                               "3:13:Átomo (x): Si",
                                               "3:13:Átomo (1-x): Indefinido",
                                               "3:13:Ratio Átomo:x= 1",
                                               "3:13:Centrado: Centrado de cara",
                                               "3:13:Coordenadas(XYZ): (0, 0, 0)",
                                               "3:13:Energía Desp.(x): 15 eV",
                                               "3:13:Energía Desp.(1-x): 0 eV",
                                               "0:9:Capa 2",
                                               "1:10:Estado: Amorfo",
                                               "1:10:XMin: 1000 - 5000 Å",
                                               "1:10:EDTCreate: No, \"\"",
                                               "1:10:Parámetro de red: (5.431, 5.431, 5.431) Å",
                                               "1:10:Ángulos: (90 º, 90 º, 90º)",
                                               "1:11:Cristal",
                                           }));
    // The group nodes "RS0" and "Distribución Dosis" appear even when their lists are empty, as
    // each sub-implant shows for one of them. The numbering of projectiles, layers and doses
    // restarts at 1 in each sub-implant.
    EXPECT_EQ(Section(f.sim, kNodeImplants), (std::vector<std::string>{
                                                 "0:15:Sub-Implante 1",
                                                 "1:16:Energía: 2000 eV",
                                                 "1:17:Proyectiles",
                                                 "2:18:Proyectil 1: B",
                                                 "1:16:Dirección (Indices Miller): (0, 0, 1)",
                                                 "1:16:Divergencia: 0 º",
                                                 "1:16:Número Iones: 200",
                                                 "1:16:Dosis: 1e+15 (cm^-2)",
                                                 "1:16:Temperatura: 300 K",
                                                 "1:16:Ruido: 0",
                                                 "1:19:RS0",
                                                 "2:20:Capa 1: 0.5",
                                                 "1:16:División Dosis: Desactivado",
                                                 "1:21:Distribución Dosis",
                                                 "1:16:Distrib.Dosis Res.: 0 (cm^-2)",
                                                 "0:15:Sub-Implante 2",
                                                 "1:16:Energía: 2000 eV",
                                                 "1:17:Proyectiles",
                                                 "2:18:Proyectil 1: B",
                                                 "2:18:Proyectil 2: Indefinido",
                                                 "1:16:Dirección (Ángulos): (7 º, 22 º)",
                                                 "1:16:Divergencia: 0 º",
                                                 "1:16:Número Iones: 200",
                                                 "1:16:Dosis: 1e+15 (cm^-2)",
                                                 "1:16:Temperatura: 300 K",
                                                 "1:16:Ruido: 0",
                                                 "1:19:RS0",
                                                 "1:16:División Dosis: Activado",
                                                 "1:21:Distribución Dosis",
                                                 "2:22:Distribución Dosis 1: 1e+14 (cm^-2)",
                                                 "2:22:Distribución Dosis 2: 2e+14 (cm^-2)",
                                                 "1:16:Distrib.Dosis Res.: 0 (cm^-2)",
                                             }));
}

// Checks the sections whose lines are mostly fixed by their count and a few chosen positions.
// Adding a line to one of them means updating both the size and the indexes that follow it.
TEST(SimTreeContent, ModelSectionsShowTheirChoicesByName) {
    BoronInSilicon f;
    const std::vector<std::string> damage = Section(f.sim, kNodeDamage);
    // ASSERT rather than EXPECT: a shorter list has to end the test here, before the index below
    // reads past its end. The same holds for the other size checks in this test.
    ASSERT_EQ(damage.size(), 6u);
    EXPECT_EQ(damage[5], "0:24:Dañado Previo: previo.dam");
    EXPECT_EQ(Section(f.sim, kNodeStopping), (std::vector<std::string>{
                                                 "0:26:Modelo de Frenado: Nuestro Modelo",
                                                 "0:26:Curva de Ionización: MP ionización",
                                                 "0:27:Apantallamientos",
                                                 "1:28:Potencial Específico 1",
                                                 "2:29:Z1: B",
                                                 "2:29:Z2: Si",
                                                 "2:29:Tipo: 3",
                                             }));
    const std::vector<std::string> outputs = Section(f.sim, kNodeOutputs);
    ASSERT_EQ(outputs.size(), 13u);
    // Finding the prefix at position 0 means "starts with". Only the label is fixed here, and the
    // value after it is left open.
    EXPECT_EQ(outputs[0].rfind("0:31:Verbose: ", 0), 0u) << outputs[0];
    const std::vector<std::string> advanced = Section(f.sim, kNodeAdvanced);
    ASSERT_EQ(advanced.size(), 14u);
    EXPECT_EQ(advanced[5], "0:33:Nivel Simulación: Seguir solo la trayectoria principal");
    EXPECT_EQ(advanced[7], "0:33:Semillas: (12, 34)");
    const std::vector<std::string> advanced2 = Section(f.sim, kNodeAdvanced2);
    ASSERT_EQ(advanced2.size(), 7u);
    // The two distances are separate members with different values, 0.5 and 0.75, so swapping them
    // would show.
    EXPECT_EQ(advanced2[3], "0:35:Distancia Simultáneos1: 0.5");
    EXPECT_EQ(advanced2[4], "0:35:Distancia Simultáneos2: 0.75");
    // kNodeFiles is a heading but not a section built from the model's values, and asking for it
    // yields an empty list.
    EXPECT_TRUE(Section(f.sim, kNodeFiles).empty());
}

// A choice outside its list (a damaged or newer file) shows no neighbouring
// text, and an element number without an element shows "Indefinido".
TEST(SimTreeContent, ValuesOutsideTheirListsShowNothingWrong) {
    BoronInSilicon f;
    auto* layer = static_cast<CLayer*>(f.sim.m_Layers.GetHead());
    // The fixture shows that state 2, centring 5, ionization 3 and level 1 have texts. The values
    // set here, 3, 6, 4 and 2, are each one above those, while stopping is tried below zero with
    // -1.
    layer->m_nState = 3;
    static_cast<CCell*>(layer->m_Cells.GetHead())->m_nType = 6;
    // A negative element number must be rejected as well as one that is too high, before it is
    // used to walk the element list.
    static_cast<CCell*>(layer->m_Cells.GetHead())->m_nFirst = -1;
    f.sim.m_nStopping = -1;
    f.sim.m_nIonization = 4;
    f.sim.m_nLevelOfSimulation = 2;
    // With two elements, 3 is the first number past the end of the list.
    static_cast<CSpecPot*>(f.sim.m_SpecPots.GetHead())->m_nSecond = 3;
    const std::vector<std::string> target = Section(f.sim, kNodeTarget);
    // The label and its separator stay and only the value is empty, so the line keeps its place.
    // Index 8 below is the cell's first atom: layer, its five value lines, "Cristal" and "Celda 1"
    // take 0 to 7.
    EXPECT_EQ(target[1], "1:10:Estado: ");
    EXPECT_EQ(target[8], "3:13:Átomo (x): Indefinido");
    EXPECT_EQ(target[11], "3:13:Centrado: ");
    const std::vector<std::string> stopping = Section(f.sim, kNodeStopping);
    EXPECT_EQ(stopping[0], "0:26:Modelo de Frenado: ");
    EXPECT_EQ(stopping[1], "0:26:Curva de Ionización: ");
    EXPECT_EQ(stopping[5], "2:29:Z2: Indefinido");
    EXPECT_EQ(Section(f.sim, kNodeAdvanced)[5], "0:33:Nivel Simulación: ");
}

// Every heading and label has its text in the resource file.
TEST(SimTreeContent, EveryHeadingHasItsText) {
    std::vector<std::string> titles;
    // The titles are collected in the order of SimTreeSections, so the comparison fixes the order
    // of the nine headings too.
    for (const SimTreeSection& s : SimTreeSections()) titles.push_back(TreeText(s.nTitleID).str());
    EXPECT_EQ(titles, (std::vector<std::string>{"Principal", "Átomos", "Material Blanco", "Implantes", "Dañado",
                                                "Frenado y Potenciales", "Salidas", "Avanzado", "Avanzado 2"}));
    // Headings outside SimTreeSections. Their text is found from the node code through
    // SimTreeTitleID instead of from a section entry.
    const std::vector<std::pair<int, std::string>> others = {
        {kNodeProperties, "Propiedades"},   {kNodeOutput, "Salida"},
        {kNodeStdOut, "Standard"},          {kNodeStdErr, "Error"},
        {kNodeFiles, "Ficheros"},           {kNodeGraphs, "Gráficas"},
        {kNodeViewResult, "Ver Contenido"}, {kNodeGraphResult, "Crear Gráfica"},
    };
    for (const auto& [code, text] : others) EXPECT_EQ(TreeText(SimTreeTitleID(code)).str(), text) << code;
    // The centring texts are taken as one unbroken range of resource ids, with the last one
    // included. Only their presence is checked, not their wording.
    for (UINT id = IDS_TREE_CENTRING_FIRST; id <= IDS_TREE_CENTRING_LAST; ++id)
        EXPECT_FALSE(TreeText(id).IsEmpty()) << id;
}

// SimTreeActionFor works from two inputs alone, the item data and whether the node lies under the
// graphs heading, so it is tested here without a window.
TEST(SimTreeContent, DoubleClickActionsByNode) {
    using A = SimTreeAction;
    // One row of the table. For Edit, param is the page to open, from 0 to 8; for ShowOutput it is
    // 1 for the standard output and 2 for errors; in the other rows it is 0.
    struct Case {
        DWORD_PTR data;
        bool underGraphs;
        A::Kind kind;
        int param;
    };
    // Item data holds either a small node code or an object's address. This value lies above the
    // codes used here and is never dereferenced, so it needs no object behind it.
    const DWORD_PTR pointer = 0x10000;  // a graph's or result's item data
    // Several kinds of line lead to the same page: layer and cell lines both give 2, and the four
    // kinds from a sub-implant give 3. The same pointer value opens a graph under the graphs
    // heading and does nothing elsewhere.
    const Case cases[] = {
        {kNodeMainLine, false, A::Edit, 0},
        {kNodeElementLine, false, A::Edit, 1},
        {kNodeLayerLine, false, A::Edit, 2},
        {kNodeCellLine, false, A::Edit, 2},
        {kNodeSubImplantLine, false, A::Edit, 3},
        {kNodeProjectile, false, A::Edit, 3},
        {kNodeRS0Line, false, A::Edit, 3},
        {kNodeDoseDistLine, false, A::Edit, 3},
        {kNodeDamageLine, false, A::Edit, 4},
        {kNodeStoppingLine, false, A::Edit, 5},
        {kNodePotentialLine, false, A::Edit, 5},
        {kNodeOutputsLine, false, A::Edit, 6},
        {kNodeAdvancedLine, false, A::Edit, 7},
        {kNodeAdvanced2Line, false, A::Edit, 8},
        {kNodeViewResult, false, A::OpenResult, 0},
        {kNodeGraphResult, false, A::NewGraph, 0},
        {kNodeStdOut, false, A::ShowOutput, 1},
        {kNodeStdErr, false, A::ShowOutput, 2},
        {pointer, true, A::OpenGraph, 0},
        // Headings, group nodes, result nodes and simulations do nothing.
        {pointer, false, A::None, 0},
        {kNodeGraphs, false, A::None, 0},
        {kNodeElement, false, A::None, 0},
        {kNodeLayer, false, A::None, 0},
        {kNodeCrystal, false, A::None, 0},
        {kNodeCell, false, A::None, 0},
        {kNodeProjectiles, false, A::None, 0},
        {kNodeScreenings, false, A::None, 0},
        {kNodePotential, false, A::None, 0},
        {kNodeFiles, false, A::None, 0},
        {kNodeProperties, false, A::None, 0},
        {kNodeMain, false, A::None, 0},
        {kNodeOutput, false, A::None, 0},
        {0, false, A::None, 0},
    };
    for (const Case& c : cases) {
        // The data value is streamed on failure because it is what identifies the failing row of
        // the table.
        const SimTreeAction a = SimTreeActionFor(c.data, c.underGraphs);
        EXPECT_EQ(a.kind, c.kind) << c.data;
        EXPECT_EQ(a.param, c.param) << c.data;
    }
}

}  // namespace
