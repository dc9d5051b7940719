// The damage, stopping and potentials, outputs and advanced pages' rows
// without a window: built from a simulation, checked with the pages'
// messages at their boundaries, stored back and written for the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Advanced2PageRows.h"
#include "AdvancedPageRows.h"
#include "DamagePageRows.h"
#include "PageRefusals.h"
#include "Elem.h"
#include "KivPPropListCore.h"
#include "OutputsPageRows.h"
#include "PairPotential.h"
#include "PotentialsPageRows.h"
#include "Simulation.h"

namespace {

const char* const kPositive = kPositiveText;
const char kFraction[] = "El valor ha de ser entre 0 y 1";

struct Grid : CKivPPropListCore {
    CKivPProp* Row(DWORD_PTR id) const { return FindItemByData(id, TRUE); }
    // Types the text into the row, as the in-place editor hands it over.
    void Type(DWORD_PTR id, const char* text) {
        CKivPProp* p = Row(id);
        ASSERT_NE(p, nullptr) << id;
        ASSERT_TRUE(p->CommitText(text)) << id << " " << text;
    }
};

// One value typed into one row, and what the page's check says of it.
struct CheckCase {
    DWORD_PTR row;
    const char* text;
    bool refused;
};

// Each case on a fresh grid of the page: refused ones name their row and
// the message, accepted ones pass and are stored.
template <class Build, class Validate>
void RunChecks(const std::vector<CheckCase>& cases, Build build, Validate validate, const char* message) {
    for (const CheckCase& c : cases) {
        CSimulation sim(0, 0, 0, false);
        Grid grid;
        grid.AddRow(build(sim));
        ASSERT_FALSE(validate(grid).IsFault()) << "the defaults pass";
        grid.Type(c.row, c.text);
        SimFault fault = validate(grid);
        EXPECT_EQ(fault.IsFault(), c.refused) << "row " << c.row << " = " << c.text;
        if (c.refused) {
            EXPECT_EQ(fault.pRow, grid.Row(c.row)) << "row " << c.row << " = " << c.text;
            EXPECT_EQ(fault.strText, message == kPositive ? PositiveRefusal(fault.pRow).c_str() : message);
        }
    }
}

std::string EngineInput(const CSimulation& sim) {
    CString error;
    CString text = sim.BuildEngineInput(error);
    EXPECT_TRUE(error.IsEmpty()) << static_cast<LPCTSTR>(error);
    return std::string(static_cast<LPCTSTR>(text));
}

void ExpectLine(const std::string& in, const std::string& line) {
    EXPECT_NE(in.find("\t" + line + "\r\n"), std::string::npos) << line << "\n" << in;
}

CElem* Element(const char* symbol, int z) {
    CElem* p = new CElem;
    p->m_strSymbol = symbol;
    p->m_nZ = z;
    return p;
}

CSpecPot* Potential(int first, int second, int type) {
    CSpecPot* p = new CSpecPot;
    p->m_nFirst = first;
    p->m_nSecond = second;
    p->m_nType = type;
    return p;
}

}  // namespace

// Zero is accepted in every real row, below zero is refused; the file row
// takes any text.
TEST(DamagePage, ChecksEachRealRow) {
    std::vector<CheckCase> cases;
    for (DWORD_PTR id = DAMAGE_ROW_RECOMBINATION; id <= DAMAGE_ROW_CUTOFF; ++id) {
        cases.push_back({id, "0", false});
        cases.push_back({id, "-1e-9", true});
    }
    cases.push_back({DAMAGE_ROW_PREVIOUS_FILE, "-1", false});
    RunChecks(cases, [](const CSimulation& s) { return DamagePageBuildRows(s, "Dañado"); }, DamagePageValidate,
              kPositive);
}

// The first faulty row in order is the one reported; nothing is stored
// until all pass; then the values reach the ".in" under the engine's names.
TEST(DamagePage, OrderStoreAndEngineKeywords) {
    CSimulation sim(0, 0, 0, false);
    sim.m_strPrevDamageFile = "old.dam";
    Grid grid;
    grid.AddRow(DamagePageBuildRows(sim, "Dañado"));
    ASSERT_EQ(grid.GetPropertyCount(), 1);
    EXPECT_EQ(grid.GetProperty(0)->GetName(), "Dañado");
    EXPECT_EQ(grid.GetProperty(0)->GetSubItemsCount(), 6);
    EXPECT_EQ(grid.Row(DAMAGE_ROW_CUTOFF)->GetName(), "Energ. Corte");
    // The density is read in any notation and shown short.
    EXPECT_EQ(grid.Row(DAMAGE_ROW_AMORPHIZATION)->FormatProperty(), "4.99e+21");

    grid.Type(DAMAGE_ROW_DISPLACEMENT, "-3");
    grid.Type(DAMAGE_ROW_KINCHIN_PEASE, "-2");
    EXPECT_EQ(DamagePageValidate(grid).pRow, grid.Row(DAMAGE_ROW_KINCHIN_PEASE));
    grid.Type(DAMAGE_ROW_KINCHIN_PEASE, "0");
    grid.Type(DAMAGE_ROW_DISPLACEMENT, "0");
    grid.Type(DAMAGE_ROW_CUTOFF, "-0.5");
    EXPECT_EQ(DamagePageValidate(grid).pRow, grid.Row(DAMAGE_ROW_CUTOFF)) << "rows 1 to 4 valid";

    grid.Type(DAMAGE_ROW_CUTOFF, "0.25");
    grid.Type(DAMAGE_ROW_RECOMBINATION, "0");
    grid.Type(DAMAGE_ROW_AMORPHIZATION, "5.2e22");
    grid.Type(DAMAGE_ROW_PREVIOUS_FILE, "");
    ASSERT_FALSE(DamagePageValidate(grid).IsFault());
    DamagePageStore(grid, sim);
    EXPECT_EQ(sim.m_dRecombination, 0.0);
    EXPECT_EQ(sim.m_dKinchinPease, 0.0);
    EXPECT_DOUBLE_EQ(sim.m_dAmorphization, 5.2e22);
    EXPECT_EQ(sim.m_dDisplacement, 0.0);
    EXPECT_DOUBLE_EQ(sim.m_dCutOff, 0.25);
    EXPECT_EQ(sim.m_strPrevDamageFile, "") << "an empty name: no previous damage";

    const std::string in = EngineInput(sim);
    EXPECT_NE(in.find("//Damage model"), std::string::npos);
    ExpectLine(in, "RecombinationFactor\t0");
    ExpectLine(in, "AmorphizationDensity\t5.2e+22");
    ExpectLine(in, "CutOffEnergy\t0.25");
    EXPECT_EQ(in.find("PreviousDamageFile"), std::string::npos);
}

// Switches and texts go back as they were set, empty texts too, and every
// combination is accepted; the two-dimensional histogram is no keyword.
TEST(OutputsPage, StoresSwitchesAndTexts) {
    CSimulation sim(0, 0, 0, false);
    sim.m_strGPInit = "set term png";
    Grid grid;
    grid.AddRow(OutputsPageBuildRows(sim, "Salidas"));
    ASSERT_EQ(grid.GetProperty(0)->GetSubItemsCount(), 13);
    EXPECT_EQ(grid.GetProperty(0)->GetName(), "Salidas");
    EXPECT_EQ(grid.Row(OUTPUT_ROW_HISTO1D)->GetValue().vt, VT_BOOL);
    EXPECT_EQ(grid.Row(OUTPUT_ROW_GP_INIT)->GetValue().vt, VT_BSTR);
    EXPECT_EQ(grid.Row(OUTPUT_ROW_RE_SHOW)->GetDescription(),
              "Muestra fichero de profundidades en la reducción de ruido estadístico");

    // Every switch the other way round.
    const DWORD_PTR switches[] = {OUTPUT_ROW_VERBOSE,   OUTPUT_ROW_PEARSON, OUTPUT_ROW_HISTO1D,
                                  OUTPUT_ROW_HISTO2D,   OUTPUT_ROW_FULL_DOSE, OUTPUT_ROW_RE_SHOW,
                                  OUTPUT_ROW_SHOW_DAMAGE, OUTPUT_ROW_ASCII};
    const bool before[] = {sim.m_bVerbose, sim.m_bPearsonIV,  sim.m_bShowHisto1D, sim.m_bShowHisto2D,
                           sim.m_bFullDoseOutput, sim.m_bREShow, sim.m_bShowDamage, sim.m_bASCII};
    for (size_t i = 0; i < 8; ++i) grid.Type(switches[i], before[i] ? "False" : "True");
    grid.Type(OUTPUT_ROW_HST_FILE, "histo.dat");
    grid.Type(OUTPUT_ROW_GP_INIT, "");
    grid.Type(OUTPUT_ROW_GP_PLOT_DAMAGE, "plot 'dam.dat' w l");
    OutputsPageStore(grid, sim);
    const bool after[] = {sim.m_bVerbose, sim.m_bPearsonIV,  sim.m_bShowHisto1D, sim.m_bShowHisto2D,
                          sim.m_bFullDoseOutput, sim.m_bREShow, sim.m_bShowDamage, sim.m_bASCII};
    for (size_t i = 0; i < 8; ++i) EXPECT_NE(after[i], before[i]) << switches[i];
    EXPECT_EQ(sim.m_strHSTFile, "histo.dat");
    EXPECT_EQ(sim.m_strGPInit, "");
    EXPECT_EQ(sim.m_strGPPlotDamage, "plot 'dam.dat' w l");

    const std::string in = EngineInput(sim);
    ExpectLine(in, std::string("Verbose\t") + (sim.m_bVerbose ? "1" : "0"));
    ExpectLine(in, std::string("ShowHisto1D\t") + (sim.m_bShowHisto1D ? "1" : "0"));
    ExpectLine(in, std::string("ShowDamage\t") + (sim.m_bShowDamage ? "1" : "0"));
    ExpectLine(in, "HSTFile[ histo.dat ]");
    ExpectLine(in, "GPPlotDamage[ plot 'dam.dat' w l ]");
    EXPECT_EQ(in.find("GPInit["), std::string::npos);
    EXPECT_EQ(in.find("Histo2D"), std::string::npos);
}

// Below zero is refused in the sigma, percentage, seed and noise-reduction
// rows; the surface fractions take 0 to 1 inclusive; the starting position
// takes anything.
TEST(AdvancedPage, ChecksAtTheirBoundaries) {
    std::vector<CheckCase> positive;
    for (DWORD_PTR id : {ADV_ROW_ENERGY_SIGMA, ADV_ROW_ENERGY_PERCENT, ADV_ROW_SEED1, ADV_ROW_SEED2,
                         ADV_ROW_RE_THRESHOLD, ADV_ROW_RE_INTERVAL}) {
        positive.push_back({id, "0", false});
        positive.push_back({id, "-1", true});
    }
    for (DWORD_PTR id : {ADV_ROW_POS_X, ADV_ROW_POS_Y, ADV_ROW_POS_Z}) positive.push_back({id, "-12.5", false});
    auto build = [](const CSimulation& s) { return AdvancedPageBuildRows(s, "Avanzado"); };
    RunChecks(positive, build, AdvancedPageValidate, kPositive);
    std::vector<CheckCase> fractions;
    for (DWORD_PTR id : {ADV_ROW_SURFACE_ENERGY, ADV_ROW_SURFACE_DEPTH}) {
        fractions.push_back({id, "0", false});
        fractions.push_back({id, "1", false});
        fractions.push_back({id, "1.0001", true});
        fractions.push_back({id, "-0.0001", true});
    }
    RunChecks(fractions, build, AdvancedPageValidate, kFraction);

    // A negative seed comes before a bad surface threshold.
    CSimulation sim(0, 0, 0, false);
    Grid grid;
    grid.AddRow(build(sim));
    grid.Type(ADV_ROW_SURFACE_ENERGY, "2");
    grid.Type(ADV_ROW_SEED1, "-5");
    SimFault fault = AdvancedPageValidate(grid);
    EXPECT_EQ(fault.pRow, grid.Row(ADV_ROW_SEED1));
    EXPECT_EQ(fault.strText, PositiveRefusal(fault.pRow).c_str());
}

// The rows' layout (the position in its own sub-group, two seeds of one
// name), options shown from the simulation and stored as positions, and
// the values under the engine's keywords.
TEST(AdvancedPage, OptionsAndValuesRoundTrip) {
    CSimulation sim(0, 0, 0, false);
    sim.m_nEnergySpread = 2;
    sim.m_nDivType = 7;  // no such option: the first is shown
    sim.m_nREType = 1;
    Grid grid;
    grid.AddRow(AdvancedPageBuildRows(sim, "Avanzado"));
    CKivPProp* pGroup = grid.GetProperty(0);
    ASSERT_EQ(pGroup->GetSubItemsCount(), 15);
    EXPECT_EQ(pGroup->GetSubItem(9)->GetName(), "Posición de Partida");
    EXPECT_EQ(pGroup->GetSubItem(9)->GetSubItemsCount(), 3);
    EXPECT_EQ(grid.Row(ADV_ROW_POS_X)->GetParent(), pGroup->GetSubItem(9));
    EXPECT_EQ(grid.Row(ADV_ROW_SEED1)->GetName(), grid.Row(ADV_ROW_SEED2)->GetName());
    EXPECT_EQ(SimVarText(grid.Row(ADV_ROW_ENERGY_SPREAD)->GetValue()), "Distribución Gausiana");
    EXPECT_EQ(SimVarText(grid.Row(ADV_ROW_DIV_TYPE)->GetValue()), "Sin Dispersión");
    EXPECT_EQ(SimVarText(grid.Row(ADV_ROW_RE_TYPE)->GetValue()), "Distancia recorrida");
    EXPECT_FALSE(grid.Row(ADV_ROW_LEVEL)->IsAllowEdit()) << "list-only";
    EXPECT_EQ(grid.Row(ADV_ROW_LEVEL)->GetOptionCount(), 2);

    static_cast<CSimProp*>(grid.Row(ADV_ROW_LEVEL))->SetOptionIndex(1);
    static_cast<CSimProp*>(grid.Row(ADV_ROW_ENERGY_SPREAD))->SetOptionIndex(1);
    // A choice made through the text alone (the remembered index lost).
    CSimProp* pDiv = static_cast<CSimProp*>(grid.Row(ADV_ROW_DIV_TYPE));
    ASSERT_TRUE(pDiv->CommitText("Distribución Gausiana"));
    pDiv->StoreOptionIndex(-1);
    grid.Type(ADV_ROW_RANDOMIZE, "False");
    grid.Type(ADV_ROW_TEMP_DEPENDENCE, "False");
    grid.Type(ADV_ROW_SEED1, "0");
    grid.Type(ADV_ROW_SEED2, "987654");
    grid.Type(ADV_ROW_POS_Y, "-3.5");
    grid.Type(ADV_ROW_SURFACE_DEPTH, "1");
    grid.Type(ADV_ROW_ENERGY_SIGMA, "12.5");
    ASSERT_FALSE(AdvancedPageValidate(grid).IsFault());
    AdvancedPageStore(grid, sim);
    EXPECT_EQ(sim.m_nLevelOfSimulation, 1);
    EXPECT_EQ(sim.m_nEnergySpread, 1);
    EXPECT_EQ(sim.m_nDivType, 2);
    EXPECT_EQ(sim.m_nREType, 1);
    EXPECT_FALSE(sim.m_bRandomize);
    EXPECT_FALSE(sim.m_bTempDependence);
    EXPECT_EQ(sim.m_nSeed1, 0);
    EXPECT_EQ(sim.m_nSeed2, 987654);
    EXPECT_DOUBLE_EQ(sim.m_POS[1], -3.5);
    EXPECT_DOUBLE_EQ(sim.m_dpX, 1.0);
    EXPECT_DOUBLE_EQ(sim.m_dEnergySigma, 12.5);

    const std::string in = EngineInput(sim);
    EXPECT_NE(in.find("//Advanced 1"), std::string::npos);
    ExpectLine(in, "LevelOfSimulation\t1");
    ExpectLine(in, "Randomize\t0");
    ExpectLine(in, "Seed2\t987654");
    ExpectLine(in, "POS\t0\t-3.5\t0");
    ExpectLine(in, "EnergySpread\t1");
    ExpectLine(in, "EnergySigma\t12.5");
    ExpectLine(in, "DivType\t2");
    ExpectLine(in, "REType\t1");
    ExpectLine(in, "pX\t1");
}

// The interaction radius and the GHI limit must be above 0, the others 0 or
// above, each with the same message.
TEST(Advanced2Page, ChecksAtTheirBoundaries) {
    std::vector<CheckCase> cases = {
        {ADV2_ROW_INTERACTION_RADIUS, "0", true},  {ADV2_ROW_INTERACTION_RADIUS, "1e-6", false},
        {ADV2_ROW_GHI_LIMIT, "0", true},           {ADV2_ROW_GHI_LIMIT, "-0.1", true},
        {ADV2_ROW_THRESHOLD_ENERGY, "0", false},   {ADV2_ROW_THRESHOLD_ENERGY, "-1", true},
        {ADV2_ROW_SIMULTANEOUS, "0", false},       {ADV2_ROW_SIMULTANEOUS, "-1", true},
        {ADV2_ROW_SIMULTANEOUS2, "0", false},      {ADV2_ROW_SIMULTANEOUS2, "-1", true},
        {ADV2_ROW_MAX_ITERATIONS, "0", false},     {ADV2_ROW_MAX_ITERATIONS, "-1", true},
        {ADV2_ROW_MAX_DEPTH, "0", false},          {ADV2_ROW_MAX_DEPTH, "-1e3", true},
    };
    RunChecks(cases, [](const CSimulation& s) { return Advanced2PageBuildRows(s, "Avanzado 2"); },
              Advanced2PageValidate, kPositive);
}

TEST(Advanced2Page, OrderStoreAndEngineKeywords) {
    CSimulation sim(0, 0, 0, false);
    Grid grid;
    grid.AddRow(Advanced2PageBuildRows(sim, "Avanzado 2"));
    ASSERT_EQ(grid.GetProperty(0)->GetSubItemsCount(), 7);
    EXPECT_EQ(grid.Row(ADV2_ROW_SIMULTANEOUS)->GetName(), grid.Row(ADV2_ROW_SIMULTANEOUS2)->GetName());
    EXPECT_EQ(grid.Row(ADV2_ROW_MAX_ITERATIONS)->GetValue().vt, VT_I4);
    EXPECT_EQ(grid.Row(ADV2_ROW_MAX_DEPTH)->FormatProperty(), "1.000000e+10");

    // A negative depth is found once every earlier row passes.
    grid.Type(ADV2_ROW_MAX_DEPTH, "-1");
    grid.Type(ADV2_ROW_GHI_LIMIT, "0");
    EXPECT_EQ(Advanced2PageValidate(grid).pRow, grid.Row(ADV2_ROW_GHI_LIMIT));
    grid.Type(ADV2_ROW_GHI_LIMIT, "0.2");
    EXPECT_EQ(Advanced2PageValidate(grid).pRow, grid.Row(ADV2_ROW_MAX_DEPTH));

    grid.Type(ADV2_ROW_MAX_DEPTH, "2.5e4");
    grid.Type(ADV2_ROW_THRESHOLD_ENERGY, "0");
    grid.Type(ADV2_ROW_SIMULTANEOUS2, "0.125");
    grid.Type(ADV2_ROW_MAX_ITERATIONS, "5000");
    grid.Type(ADV2_ROW_INTERACTION_RADIUS, "3");
    ASSERT_FALSE(Advanced2PageValidate(grid).IsFault());
    Advanced2PageStore(grid, sim);
    EXPECT_DOUBLE_EQ(sim.m_dMaxDepth, 2.5e4);
    EXPECT_EQ(sim.m_dThresholdEnergy, 0.0);
    EXPECT_DOUBLE_EQ(sim.m_dSD2, 0.125);
    EXPECT_DOUBLE_EQ(sim.m_dSimultaneousDistance, 0.5) << "the first of the two rows kept its value";
    EXPECT_EQ(sim.m_nMaxIterations, 5000);
    EXPECT_DOUBLE_EQ(sim.m_dGhiLimit, 0.2);
    EXPECT_DOUBLE_EQ(sim.m_dInteractionRadius, 3.0);

    const std::string in = EngineInput(sim);
    EXPECT_NE(in.find("//Advanced 2"), std::string::npos);
    ExpectLine(in, "SD2\t0.125");
    ExpectLine(in, "GhiLimit\t0.2");
    ExpectLine(in, "ThresholdEnergy\t0");
    ExpectLine(in, "InteractionRadius\t3");
    ExpectLine(in, "MaxDepth\t25000");
    ExpectLine(in, "MaxIterationsPerImplant\t5000");
}

namespace {
// A simulation with boron, silicon and arsenic.
void AddThreeElements(CSimulation& sim) {
    sim.m_Elements.AddTail(Element("B", 5));
    sim.m_Elements.AddTail(Element("Si", 14));
    sim.m_Elements.AddTail(Element("As", 33));
}

std::vector<std::string> PotentialNames(const Grid& grid) {
    std::vector<std::string> v;
    CKivPProp* pScreening = grid.Row(POT_ROW_SCREENING_GROUP);
    for (int i = 0; pScreening != nullptr && i < pScreening->GetSubItemsCount(); ++i)
        v.push_back(static_cast<LPCTSTR>(pScreening->GetSubItem(i)->GetName()));
    return v;
}

CKivPProp* PotentialRow(const Grid& grid, int n, DWORD_PTR id) {
    return grid.Row(POT_ROW_SCREENING_GROUP)->GetSubItem(n)->FindSubItemByData(id);
}
}  // namespace

// The models and the potentials shown from the simulation; adding and
// removing potentials renumbers them; the only one cannot go.
TEST(PotentialsPage, AddRemoveAndNumbering) {
    CSimulation sim(0, 0, 0, false);
    AddThreeElements(sim);
    Grid grid;
    grid.AddRow(PotentialsPageBuildRows(sim, "Frenado y Potenciales"));
    EXPECT_EQ(SimVarText(grid.Row(POT_ROW_STOPPING)->GetValue()), "Nuestro Modelo");
    EXPECT_EQ(SimVarText(grid.Row(POT_ROW_IONIZATION)->GetValue()), "BK ionización");
    CSimProp* pScreening = static_cast<CSimProp*>(grid.Row(POT_ROW_SCREENING_GROUP));
    ASSERT_NE(pScreening, nullptr);
    EXPECT_EQ(pScreening->GetName(), "Apantallamientos");
    EXPECT_EQ(pScreening->GetSubItemsCount(), 0);
    EXPECT_EQ(PotentialsRemoveGroupOf(pScreening), PotentialRemoval::NotInPotential);

    CSpecPot blank;
    for (int i = 0; i < 3; ++i) PotentialsAddGroup(pScreening, blank, sim);
    EXPECT_EQ(PotentialNames(grid),
              (std::vector<std::string>{"Potencial Específico 1", "Potencial Específico 2", "Potencial Específico 3"}));
    CKivPProp* pZ1 = PotentialRow(grid, 0, POT_ROW_Z1);
    EXPECT_EQ(SimVarText(pZ1->GetValue()), "Indefinido");
    EXPECT_EQ(pZ1->GetOptionCount(), 4);
    EXPECT_EQ(pZ1->GetOption(3), "As");
    EXPECT_EQ(SimVarText(PotentialRow(grid, 0, POT_ROW_TYPE)->GetValue()), "ZBL");
    EXPECT_EQ(PotentialRow(grid, 0, POT_ROW_TYPE)->GetOptionCount(), 7);

    // The second goes: the third becomes number 2.
    static_cast<CSimProp*>(PotentialRow(grid, 2, POT_ROW_Z1))->SetOptionIndex(3);
    EXPECT_EQ(PotentialsRemoveGroupOf(PotentialRow(grid, 1, POT_ROW_TYPE)), PotentialRemoval::Removed);
    EXPECT_EQ(PotentialNames(grid), (std::vector<std::string>{"Potencial Específico 1", "Potencial Específico 2"}));
    EXPECT_EQ(SimVarText(PotentialRow(grid, 1, POT_ROW_Z1)->GetValue()), "As");
    // A group row itself counts as being in the potential.
    EXPECT_EQ(PotentialsRemoveGroupOf(pScreening->GetSubItem(0)), PotentialRemoval::Removed);
    EXPECT_EQ(PotentialsRemoveGroupOf(PotentialRow(grid, 0, POT_ROW_Z2)), PotentialRemoval::OnlyOne);
    EXPECT_EQ(PotentialNames(grid), (std::vector<std::string>{"Potencial Específico 1"}));
    EXPECT_EQ(PotentialsRemoveGroupOf(grid.Row(POT_ROW_STOPPING)), PotentialRemoval::NotInPotential);
}

// Potentials with no element vanish at store, one element is enough; the
// models are stored as positions and the ".in" names the elements by Z.
TEST(PotentialsPage, StoreDropsPotentialsWithoutElements) {
    CSimulation sim(0, 0, 0, false);
    AddThreeElements(sim);
    sim.m_SpecPots.AddTail(Potential(1, 3, 4));
    Grid grid;
    grid.AddRow(PotentialsPageBuildRows(sim, "Frenado y Potenciales"));
    CSimProp* pScreening = static_cast<CSimProp*>(grid.Row(POT_ROW_SCREENING_GROUP));
    ASSERT_EQ(pScreening->GetSubItemsCount(), 1);
    EXPECT_EQ(SimVarText(PotentialRow(grid, 0, POT_ROW_Z2)->GetValue()), "As");
    EXPECT_EQ(SimVarText(PotentialRow(grid, 0, POT_ROW_TYPE)->GetValue()), "Lenz-Jensen");
    CSpecPot blank;
    PotentialsAddGroup(pScreening, blank, sim);
    PotentialsAddGroup(pScreening, blank, sim);
    static_cast<CSimProp*>(PotentialRow(grid, 2, POT_ROW_Z2))->SetOptionIndex(2);
    static_cast<CSimProp*>(PotentialRow(grid, 2, POT_ROW_TYPE))->SetOptionIndex(6);
    static_cast<CSimProp*>(grid.Row(POT_ROW_STOPPING))->SetOptionIndex(0);
    static_cast<CSimProp*>(grid.Row(POT_ROW_IONIZATION))->SetOptionIndex(3);

    PotentialsStore(grid, sim);
    EXPECT_EQ(sim.m_nStopping, 0);
    EXPECT_EQ(sim.m_nIonization, 3);
    ASSERT_EQ(sim.m_SpecPots.GetCount(), 2);
    const CSpecPot* p1 = static_cast<const CSpecPot*>(sim.m_SpecPots.GetHead());
    const CSpecPot* p2 = static_cast<const CSpecPot*>(sim.m_SpecPots.GetTail());
    EXPECT_EQ(p1->m_nFirst, 1);
    EXPECT_EQ(p1->m_nSecond, 3);
    EXPECT_EQ(p1->m_nType, 4);
    EXPECT_EQ(p2->m_nFirst, 0);
    EXPECT_EQ(p2->m_nSecond, 2);
    EXPECT_EQ(p2->m_nType, 6);

    const std::string in = EngineInput(sim);
    ExpectLine(in, "Stopping[ None ]");
    ExpectLine(in, "Ionization[ MP ]");
    ExpectLine(in, "SpecificPotential\t5\t33\t4");
}

// Element references: found on the grid (first row in order) and on the
// simulation; removing an element shifts the numbers above it, on the grid
// (through the options, which lose the symbol) and on the simulation.
TEST(PotentialsPage, ElementReferencesAndRemoval) {
    CSimulation sim(0, 0, 0, false);
    AddThreeElements(sim);
    sim.m_SpecPots.AddTail(Potential(1, 3, 0));
    sim.m_SpecPots.AddTail(Potential(3, 3, 1));
    Grid grid;
    grid.AddRow(PotentialsPageBuildRows(sim, "Frenado y Potenciales"));
    EXPECT_EQ(PotentialsFindReference(grid, 3), PotentialRow(grid, 0, POT_ROW_Z2));
    EXPECT_EQ(PotentialsFindReference(grid, 1), PotentialRow(grid, 0, POT_ROW_Z1));
    EXPECT_EQ(PotentialsFindReference(grid, 2), nullptr);
    EXPECT_TRUE(PotentialsSimReferences(sim, 3));
    EXPECT_FALSE(PotentialsSimReferences(sim, 2));

    // Silicon (2) leaves the simulation; the atoms page has stored already.
    CElem* pSi = sim.GetElement(2);
    sim.m_Elements.RemoveAt(sim.m_Elements.Find(pSi));
    delete pSi;
    CSimProp* pZ2 = static_cast<CSimProp*>(PotentialRow(grid, 0, POT_ROW_Z2));
    CSimProp* pZ1 = static_cast<CSimProp*>(PotentialRow(grid, 0, POT_ROW_Z1));
    PotentialsRefreshElementOptions(pZ1, sim, 2);
    PotentialsRefreshElementOptions(pZ2, sim, 2);
    EXPECT_EQ(pZ1->GetOptionIndex(TRUE), 1);
    EXPECT_EQ(SimVarText(pZ1->GetValue()), "B");
    EXPECT_EQ(pZ2->GetOptionIndex(TRUE), 2);
    EXPECT_EQ(SimVarText(pZ2->GetValue()), "As");
    ASSERT_EQ(pZ2->GetOptionCount(), 3);
    EXPECT_EQ(pZ2->GetOption(0), "Indefinido");
    EXPECT_EQ(pZ2->GetOption(1), "B");
    EXPECT_EQ(pZ2->GetOption(2), "As");
    // An addition (-1) only rebuilds the list.
    sim.m_Elements.AddTail(Element("Ge", 32));
    PotentialsRefreshElementOptions(pZ2, sim, -1);
    EXPECT_EQ(pZ2->GetOptionIndex(TRUE), 2);
    EXPECT_EQ(pZ2->GetOptionCount(), 4);

    PotentialsShiftSim(sim, 2);
    const CSpecPot* p1 = static_cast<const CSpecPot*>(sim.m_SpecPots.GetHead());
    const CSpecPot* p2 = static_cast<const CSpecPot*>(sim.m_SpecPots.GetTail());
    EXPECT_EQ(p1->m_nFirst, 1);
    EXPECT_EQ(p1->m_nSecond, 2);
    EXPECT_EQ(p2->m_nFirst, 2);
    EXPECT_EQ(p2->m_nSecond, 2);
    PotentialsShiftSim(sim, -1);
    EXPECT_EQ(p1->m_nSecond, 2) << "a negative number changes nothing";
}

// Two elements of one symbol are told apart by position, not by text.
TEST(PotentialsPage, RepeatedSymbolsKeepTheirPosition) {
    CSimulation sim(0, 0, 0, false);
    sim.m_Elements.AddTail(Element("Si", 14));
    sim.m_Elements.AddTail(Element("Si", 14));
    sim.m_SpecPots.AddTail(Potential(2, 1, 0));
    Grid grid;
    grid.AddRow(PotentialsPageBuildRows(sim, "Frenado y Potenciales"));
    EXPECT_EQ(PotentialsFindReference(grid, 2), PotentialRow(grid, 0, POT_ROW_Z1));
    PotentialsStore(grid, sim);
    const CSpecPot* p = static_cast<const CSpecPot*>(sim.m_SpecPots.GetHead());
    EXPECT_EQ(p->m_nFirst, 2);
    EXPECT_EQ(p->m_nSecond, 1);
}
