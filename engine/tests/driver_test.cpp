// The zorsim program from the command line to "Parameters.out": input
// checks and their exit codes, dose splitting and the output directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "transport/DoseSplitting.h"
#include "EngineTestSupport.h"
#include "results/OutputDirectory.h"
#include "stopping/StoppingModels.h"

namespace {

namespace fs = std::filesystem;
using zortest::Literal;
using zortest::ReadFile;
using zortest::RunEngine;
using zortest::RunInput;
using zortest::ScratchDir;

// EXPECT_EXIT runs the engine in a child process because it ends by exiting; the test process
// lives on and can look at the directory afterwards.
TEST(Driver, NoArgumentCreatesNothing) {
  ScratchDir dir;
  // POSIX passes on only the low eight bits of an exit status, so 300 reaches the parent as 300 -
  // 256 = 44; the codes therefore go through zortest::ExitCode instead of being compared as they
  // stand. The message goes through Literal because EXPECT_EXIT takes a plain string as a regular
  // expression, in which dots, parentheses and plus signs have meanings of their own.
  EXPECT_EXIT(RunEngine({"zorsim"}), zortest::ExitCode(300),
              Literal("# Error, I do not known the name of input file.\n"));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Driver, MissingInputFile) {
  ScratchDir dir;
  EXPECT_EXIT(RunEngine({"zorsim", "nothere.in"}), zortest::ExitCode(300),
              Literal("# Error: Input::ReadParameters, Can't open nothere.in\n"));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A folder named as the input file is not an empty input: the run stops
// before it makes its output folder.
TEST(Driver, FolderAsInputFile) {
  ScratchDir dir;
  fs::create_directory("folder.in");
#ifdef _WIN32
  const char* message = "# Error: Input::ReadParameters, Can't open folder.in\n";
#else
  // On POSIX systems a directory can usually be opened for reading and only the read fails, while
  // Windows refuses to open it as a file; the same mistake is thus noticed one step later here and
  // has its own wording.
  const char* message = "# Error: Input::ReadParameters, Can't read folder.in\n";
#endif
  EXPECT_EXIT(RunEngine({"zorsim", "folder.in"}), zortest::ExitCode(300), Literal(message));
  EXPECT_FALSE(fs::exists("Dfolder.in"));
}

// An input without any keyword must leave the defaults standing: the parameter echo is compared
// whole with a stored file, then single values are checked in the Simulation that RunInput hands
// back.
TEST(Driver, EmptyInputWritesTheDefaults) {
  ScratchDir dir;
  std::unique_ptr<Simulation> sim;
  ASSERT_EQ(0, RunInput("e.in", "", &sim));
  EXPECT_EQ(ReadFile(zortest::DataDir() / "empty.Parameters.out"), ReadFile("De.in/Parameters.out"));
  // List counts its elements from 1, so two elements are At(1) and At(2).
  ASSERT_EQ(2, sim->atoms.NumberOfElements());
  EXPECT_STREQ("B", sim->atoms.At(1)->data.GetSymbol());
  EXPECT_STREQ("Si", sim->atoms.At(2)->data.GetSymbol());
  EXPECT_EQ(1, sim->layers.NumberOfElements());
  EXPECT_EQ(1, sim->blocks.NumberOfElements());
  EXPECT_EQ(Vec3(0, 1, 0), sim->flat);
  EXPECT_EQ("Histo1D.", sim->hstFile);  // the ending blank goes after the echo
  EXPECT_EQ("Our", sim->stopping);
  // The Simulation keeps the model as the text key, while gSTP, which is shared by the whole
  // process, keeps the constant found for it; both must agree after set-up.
  EXPECT_EQ(kStoppingOur, gSTP.StoppingModel());
  EXPECT_EQ(kIonizationZBL, gSTP.IonizationModel());
  EXPECT_TRUE(fs::is_regular_file("De.in/MaxAmorf_vs_Dose.dat"));
}

// Without FLAT, ABC 1 1 0 gets 0 0 1, which is perpendicular to it (1*0 + 1*0 + 0*1 = 0) although
// the default 0 1 0 is not. ABC 1 1 1 has no such automatic choice and is refused in DriverErrors
// unless FLAT is given; 1 -1 0 fits, as 1 - 1 + 0 = 0.
TEST(Driver, FlatFromAbc) {
  ScratchDir dir;
  std::unique_ptr<Simulation> sim;
  ASSERT_EQ(0, RunInput("a.in", "ABC 1 1 0", &sim));
  EXPECT_EQ(Vec3(0, 0, 1), sim->flat);
  ASSERT_EQ(0, RunInput("b.in", "ABC 1 1 1 FLAT 1 -1 0", &sim));
  EXPECT_EQ(Vec3(1, -1, 0), sim->flat);
}

// The name is a D before the last part of the input path, ending included. The folders of the path
// are dropped, so the output goes to the current directory, wherever the input lies.
TEST(Driver, OutputDirectoryNames) {
  EXPECT_EQ("Da.in", OutputDirectoryName("a.in"));
  EXPECT_EQ("Da.in", OutputDirectoryName("some/where/a.in"));
  EXPECT_EQ("Dplain", OutputDirectoryName("plain"));
#ifdef _WIN32
  // Only Windows takes the backslash as a separator; elsewhere it is an ordinary character of a
  // file name, so this check cannot hold there.
  EXPECT_EQ("Da.in", OutputDirectoryName("C:\\sims\\a.in"));
#endif
  ScratchDir dir;
  fs::create_directories("sub dir");
  // Blanks and shell characters are part of the name, never executed.
  const std::string name = "sub dir/my run;touch x.in";
  ASSERT_EQ(0, RunInput(name, "ENERGY 100"));
  EXPECT_TRUE(fs::is_regular_file("Dmy run;touch x.in/Parameters.out"));
  // This file would exist if the name had reached a shell, which would take the part after the
  // semicolon as a second command, touch x.in.
  EXPECT_FALSE(fs::exists("x.in"));
  // An existing directory is reused.
  ASSERT_EQ(0, RunInput(name, "ENERGY 100"));
}

// A plain file already has the name that the output directory needs, and one folder cannot hold
// both. The code is 301 here, against 300 for an input that cannot be read.
TEST(Driver, OutputDirectoryThatCannotBeMade) {
  ScratchDir dir;
  zortest::WriteFile("Dx.in", "a file in the way");
  EXPECT_EXIT(RunInput("x.in", ""), zortest::ExitCode(301),
              Literal("# Error: Simulation::ReadInput, Can't create the output directory Dx.in\n"));
}

// One refused input: the text of the input file, the exit code before the system shortens it, and
// the error text, written plainly and not as a regular expression.
struct BadInput {
  std::string text;
  int code;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadInput; without it a failing case would be shown as raw bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << "[" << c.text << "] -> " << c.code; }

class DriverErrors : public ::testing::TestWithParam<BadInput> {};

// The cases share nothing: each has its own directory and its own child process, so one that exits
// cannot disturb the next.
TEST_P(DriverErrors, StopWithCodeAndText) {
  ScratchDir dir;
  const BadInput& c = GetParam();
  EXPECT_EXIT(RunInput("bad.in", c.text), zortest::ExitCode(c.code), Literal(c.message));
}

// Too many Atom entries for the program's table. The first Atom in an input replaces the default
// elements instead of joining them, which is why the XTal case with one Atom allows only the index
// 1..1 and not 1..2.
std::string ElevenAtoms() {
  std::string s;
  for (int i = 0; i < 11; ++i) s += "Atom Si 14 28.0855 645\n";
  return s;
}

// The start shared by the refusals that name Simulation::ReadInput; messages without it are
// written out in full below.
const std::string R = "# Error: Simulation::ReadInput, ";
// Printed for a question mark, for an empty key and for an unknown one. Keys are matched with
// their case, so "our" is unknown although "Our" exists.
const std::string kStoppingHelp =
    "# The stopping you can select are:\n# ?\n#  This help\n# Our\n#  Our model\n"
    "# ZBL\n#  BK stopping\n# None\n#  No stopping\n";
const std::string kIonizationHelp =
    "# The ionization you can select are:\n# MP\n#  MP  ionization\n# CGJ\n#  CGJ ionization\n"
    "# BK\n#  BK  ionization\n# ZBL\n#  ZBL ionization\n";

// Layers and blocks are numbered from 1 in input order, even where the layers are compared by
// depth: "XMin 100 XMax 1e9 NextLayer XMax 30" reports layer 2 before layer 1. A new layer starts
// from the defaults, XMin 0 and XMax 1e9, so "XMax 100 NextLayer" overlaps. Five NextLayer make
// six layers, one above MAXLAYER. The literal "\x7f" is kept apart from "ELF" because a
// hexadecimal escape takes in every hex digit that follows, and E is one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverErrors,
    ::testing::Values(
        BadInput{"HSTFile[ x", 600, "# Error: Input::ReadParameters, Incomplete string in bad.in\n"},
        BadInput{"Verbose yes", 602, "# Boolean error (Verbose) in: bad.in\n"},
        BadInput{ElevenAtoms(), 404, "Maximum number of atoms reached. Please recompile.\n"},
        BadInput{"ABC 1 1 1", 500, "# Error: You must define de Y axe with FLAT token\n"},
        BadInput{"ABC 0 1 0", 500, "# Error: You must define de Y axe with FLAT token\n"},
        BadInput{"DoseSplitting On Dose 5e13", 501, "# Error: Dose distribution greater than specified Dose\n"},
        BadInput{"DoseSplitting On Dose 1e15 DoseDistribution 1e14 1e15 0.0", 501,
                 "# Error: Dose distribution greater than specified Dose\n"},
        BadInput{"Stopping[ ? ]", 502, kStoppingHelp},
        BadInput{"Stopping[ our ]", 502, kStoppingHelp},
        BadInput{"Stopping[ ]", 502, kStoppingHelp},
        BadInput{"Ionization[ ? ]", 503, kIonizationHelp},
        BadInput{"Ionization[ Bk ]", 503, kIonizationHelp},
        BadInput{"FLAT 1 0 0", 510, R + "ABC and FLAT must be non-zero and perpendicular\n"},
        BadInput{"ABC 0 0 0 FLAT 0 1 0", 510, R + "ABC and FLAT must be non-zero and perpendicular\n"},
        BadInput{"ABC 1 0 0 FLAT 1 1 0", 510, R + "ABC and FLAT must be non-zero and perpendicular\n"},
        BadInput{"NextLayer NextLayer NextLayer NextLayer NextLayer", 409,
                 R + "Maximum number of layers reached\nMAXLAYER = 5\n"},
        BadInput{"LatticeParameter 5.431 0 5.431", 505, R + "LatticeParameter and Angles of layer 1 must be greater than 0\n"},
        BadInput{"NextLayer Angles 90 -90 90", 505, R + "LatticeParameter and Angles of layer 2 must be greater than 0\n"},
        BadInput{"XTal 3 6 0 0 0 15", 507, R + "Element index of XTal in layer 1 must be 1..2\n"},
        BadInput{"XTal2 1 0 0.5 6 0 0 0 15 15", 507, R + "Element index of XTal in layer 1 must be 1..2\n"},
        BadInput{"Atom Si 14 28.0855 645 XTal 2 6 0 0 0 15", 507, R + "Element index of XTal in layer 1 must be 1..1\n"},
        BadInput{"Projectiles 3 0", 507, R + "Projectile index in block 1 must be 1..2\n"},
        BadInput{"NextSimulation Projectiles 1 -2 0", 507, R + "Projectile index in block 2 must be 1..2\n"},
        BadInput{"Projectiles 1 0.5 2 0", 507, R + "Projectile index in block 1 must be 1..2\n"},
        BadInput{"NumberOfImplants 0", 509, R + "NumberOfImplants of block 1 must be greater than 0\n"},
        BadInput{"NextSimulation NumberOfImplants -4", 509, R + "NumberOfImplants of block 2 must be greater than 0\n"},
        BadInput{"ENERGY -15000", 511, R + "ENERGY of block 1 must be greater than 0\n"},
        BadInput{"ENERGY 0", 511, R + "ENERGY of block 1 must be greater than 0\n"},
        BadInput{"NextSimulation ENERGY -1e-3", 511, R + "ENERGY of block 2 must be greater than 0\n"},
        BadInput{"XMin 100 XMax 0", 506, R + "XMin of layer 1 must be below its XMax\n"},
        BadInput{"NextLayer XMin 50 XMax 50", 506, R + "XMin of layer 2 must be below its XMax\n"},
        // Targets the ion loop cannot follow rightly: nothing at the surface
        // (the layers that "Eliminar Capa" left behind), a gap, an overlap.
        BadInput{"XMin 1e10 XMax 2e10", 508,
                 R + "The target must begin at the surface: layer 1 begins at XMin 1e+10, not at 0\n"},
        BadInput{"XMin 100 XMax 200 NextLayer XMin 200 XMax 300", 508,
                 R + "The target must begin at the surface: layer 1 begins at XMin 100, not at 0\n"},
        BadInput{"XMin -5 XMax 100", 508, R + "The target must begin at the surface: layer 1 begins at XMin -5, not at 0\n"},
        BadInput{"XMax 30 NextLayer XMin 40 XMax 1e9", 508,
                 R + "Gap between layer 1 (XMin 0, XMax 30) and layer 2 (XMin 40, XMax 1e+09): each layer must "
                     "begin where the one before it ends\n"},
        BadInput{"XMax 100 NextLayer XMin 100.00000001 XMax 1e9", 508,
                 R + "Gap between layer 1 (XMin 0, XMax 100) and layer 2 (XMin 100.00000001, XMax 1e+09): each "
                     "layer must begin where the one before it ends\n"},
        BadInput{"XMin 100 XMax 1e9 NextLayer XMax 30", 508,
                 R + "Gap between layer 2 (XMin 0, XMax 30) and layer 1 (XMin 100, XMax 1e+09): each layer must "
                     "begin where the one before it ends\n"},
        BadInput{"XMax 100 NextLayer XMin 50 XMax 1e9", 508,
                 R + "Overlap of layer 1 (XMin 0, XMax 100) and layer 2 (XMin 50, XMax 1e+09): each layer must "
                     "begin where the one before it ends\n"},
        BadInput{"XMax 100 NextLayer", 508,
                 R + "Overlap of layer 1 (XMin 0, XMax 100) and layer 2 (XMin 0, XMax 1e+09): each layer must "
                     "begin where the one before it ends\n"},
        BadInput{"Dose 0", 403, R + "Dose of block 1 must be greater than 0 (RealIons <=0)\n"},
        BadInput{"NextSimulation Dose -1e14", 403, R + "Dose of block 2 must be greater than 0 (RealIons <=0)\n"},
        BadInput{"ImplantationArea 0", 403, R + "ImplantationArea must be greater than 0 (RealIons <=0)\n"},
        BadInput{"DoseSplitting On Dose 0", 403,
                 R + "No block left to simulate: every block is split with a Dose not above 0 (RealIons <=0)\n"},
        BadInput{"NumberOfImplants 3 DoseSplitting On Dose 1e24", 406,
                 "# Error: DoseSplitting of block 1: its 10 dose pieces reach 1.11111e+23 of its Dose 1e+24 at/cm^2; "
                 "a DoseDistribution must cover the rest\n"},
        BadInput{std::string("\x7f" "ELF\x02\x01 \x01\x90\xff\n\x00\x00 garbage"), 605,
                 "# Error: Input::ReadParameters, No keyword found in bad.in\n"}));

// Inputs whose runs would end short of what they ask for, or with profiles
// of no real ion, are refused as they are read: nothing is simulated and no
// output folder is made.
TEST(Driver, InputsThatWouldSimulateNothingMakeNoFolder) {
  ScratchDir dir;
  const std::pair<const char*, int> refused[] = {
      {"NumberOfImplants 3 DoseSplitting On Dose 1e24", 406}, {"XMin 100 XMax 0", 506}, {"Dose 0", 403},
      {"XMin 1e10 XMax 2e10", 508}};
  for (const auto& [text, code] : refused) {
    // Only the start of the message is checked, since DriverErrors compares the full texts; the
    // code tells the refusals apart.
    EXPECT_EXIT(RunInput("z.in", text), zortest::ExitCode(code), "# Error: ") << text;
    // All inputs use the name z.in, so a folder left by one of them would also fail the checks
    // after it.
    EXPECT_FALSE(fs::exists("Dz.in")) << text;
  }
}

// Layers that tile the depth from the surface on are read, in whatever
// order the input lists them.
TEST(Driver, LayersThatFollowEachOtherAreRead) {
  ScratchDir dir;
  // Each text comes with its number of layers. In the last one the layers are listed as 100-200,
  // 0-100 and 200-300, which tile the depth only once they are ordered; the deepest may end at 300
  // instead of 1e9.
  const std::pair<const char*, int> targets[] = {
      {"", 1},
      {"XMin 0 XMax 100 NextLayer XMin 100 XMax 1e9", 2},
      {"XMin 0 XMax 1e-3 NextLayer XMin 1e-3 XMax 2.5e-3 NextLayer XMin 2.5e-3 XMax 1e9", 3},
      {"XMin 100 XMax 200 NextLayer XMin 0 XMax 100 NextLayer XMin 200 XMax 300", 3},
  };
  int n = 0;
  for (const auto& [text, layers] : targets) {
    const std::string name = "t" + std::to_string(++n) + ".in";
    zortest::WriteFile(name, text);
    std::string program = "zorsim", input = name;
    // ReadInput takes arguments as main does: writable strings, closed by a null pointer that the
    // count of 2 leaves out. The two std::string objects own the characters and must outlive the
    // call.
    char* argv[] = {program.data(), input.data(), nullptr};
    Simulation sim;
    sim.SetDefaults();
    // Only the reading is tested, without a run. There is no child process here, so a refusal
    // would end the whole test program instead of failing one check.
    sim.ReadInput(2, argv);
    EXPECT_EQ(layers, sim.layers.NumberOfElements()) << text;
  }
}

// The stopping code uses the models that the run's set-up selected, also
// when the run is not the global simulation object.
TEST(Driver, ModelKeysAreFoundInTheirTables) {
  ScratchDir dir;
  std::unique_ptr<Simulation> sim;
  ASSERT_EQ(0, RunInput("m.in", "Stopping[ None ] Ionization[ MP ]", &sim));
  EXPECT_EQ(kStoppingNone, gSTP.StoppingModel());
  EXPECT_EQ(kIonizationMP, gSTP.IonizationModel());
  // gSTP still holds the models of the run before. The second input selects a different one of
  // each kind, so a selection that did not replace the old one would show.
  ASSERT_EQ(0, RunInput("m.in", "Stopping[ ZBL ] Ionization[ CGJ ]", &sim));
  EXPECT_EQ(kStoppingZBL, gSTP.StoppingModel());
  EXPECT_EQ(kIonizationCGJ, gSTP.IonizationModel());
}

// Doses of the blocks after splitting (the blocks a run goes on to
// simulate), with their splitting flags.
std::vector<std::pair<double, int>> Pieces(const std::string& input) {
  // SetUpInput is used in place of RunInput to get the blocks without simulating them. The doses
  // are copied out because the Simulation is destroyed on return. Each call writes d.in again, so
  // Dd.in/Parameters.out describes the latest call.
  std::unique_ptr<Simulation> sim;
  zortest::SetUpInput("d.in", input, sim);
  std::vector<std::pair<double, int>> out;
  // The flag is 1 on a piece that more pieces of the same block follow, and 0 on the last piece or
  // on an unsplit block.
  for (const SimulationBlock& b : sim->blocks) out.push_back({b.dose, b.doseSplitting});
  return out;
}

using P = std::vector<std::pair<double, int>>;

// Each piece is ten times the one before, until the dose is used up: 1.11e16 - 1e14 - 1e15 leaves
// exactly 1e16. For 3.1e15 the third piece would be 1e16, but only 2e15 is left. These whole
// numbers are exact in a double, so plain equality is enough. A dose below the first piece, such
// as 5e13, ends with code 501.
TEST(DoseSplitting, AutomaticSeries) {
  ScratchDir dir;
  EXPECT_EQ((P{{1e14, 1}, {1e15, 1}, {1e16, 0}}), Pieces("DoseSplitting On Dose 1.11e16"));
  // The last piece is capped by the dose left.
  EXPECT_EQ((P{{1e14, 1}, {1e15, 1}, {2e15, 0}}), Pieces("DoseSplitting On Dose 3.1e15"));
  std::string params = ReadFile("Dd.in/Parameters.out");
  // A distribution of just 0.0 in the echo stands for the automatic series.
  EXPECT_NE(std::string::npos, params.find("DoseSplitting  On\nDoseDistribution = 0.0\n"));
}

// The 0.0 closes the list, and what the listed pieces leave over becomes one more: 1e15 - 1e13 -
// 1e14 = 8.9e14. Listed pieces that add up to more than the dose are refused with 501.
TEST(DoseSplitting, GivenDistribution) {
  ScratchDir dir;
  P pieces = Pieces("DoseSplitting On Dose 1e15 DoseDistribution 1e13 1e14 0.0");
  ASSERT_EQ(3u, pieces.size());
  EXPECT_EQ(1e13, pieces[0].first);
  EXPECT_EQ(1e14, pieces[1].first);
  EXPECT_DOUBLE_EQ(8.9e14, pieces[2].first);
  EXPECT_EQ(0, pieces[2].second);
  std::string params = ReadFile("Dd.in/Parameters.out");
  // The echo is written after the splitting: the first block shows its own 1e13, not the 1e15 of
  // the input, and the remainder appears further on as a block of its own.
  EXPECT_NE(std::string::npos, params.find("Dose           = 1.000e+13at/cm^2\nDoseSplitting  On\n"
                                           "DoseDistribution = 1.000e+13,1.000e+14,0.0\n"));
  EXPECT_NE(std::string::npos, params.find("Dose           = 8.900e+14at/cm^2\n"));
}

// The split block with dose 0 yields no piece, and the run goes on with the other block. Were it
// the only one, nothing would be left and the input would be refused with 403.
TEST(DoseSplitting, ZeroDoseBlocksAndUnsplitBlocks) {
  ScratchDir dir;
  // Dropped when split (refused when not: see DriverErrors).
  EXPECT_EQ((P{{5e13, 0}}), Pieces("DoseSplitting On Dose 0 NextSimulation DoseSplitting Off Dose 5e13"));
}

TEST(DoseSplitting, AtMostTenPieces) {
  // SplitDoses is called directly on a list built by hand, so no input file or scratch directory
  // is needed.
  List<SimulationBlock> in;
  SimulationBlock b;
  b.doseSplitting = 1;
  // 1e14, 1e15, ... 1e22 and the rest, 3.89e22, as the tenth.
  b.dose = 5e22;
  in.Add(b);
  List<SimulationBlock> out = SplitDoses(in);
  ASSERT_EQ(10, out.NumberOfElements());
  EXPECT_EQ(1e14, out.At(1)->data.dose);
  // Powers of ten up to 1e22 are exact in a double, so the series can be compared without a
  // tolerance.
  EXPECT_EQ(1e22, out.At(9)->data.dose);
  EXPECT_EQ(0, out.At(10)->data.doseSplitting);
  double sum = 0.0;
  for (const SimulationBlock& piece : out) sum += piece.dose;
  // The remainder and this sum are rounded at such sizes, hence the comparison within a few last
  // places.
  EXPECT_DOUBLE_EQ(5e22, sum);
  // A dose that ten pieces do not reach is refused.
  in.At(1)->data.dose = 1e30;
  // Ten automatic pieces run from 1e14 to 1e23 and reach about 1.11e23, far below 1e30. The second
  // call relies on the list still holding the unsplit block with its flag at 1.
  EXPECT_EXIT(SplitDoses(in), zortest::ExitCode(406), "# Error: DoseSplitting of block 1: its 10 dose pieces reach");
}

}  // namespace
