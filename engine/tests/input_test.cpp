// The keyword reader: value kinds, list ends, separators and the way block
// values carry over from one block to the next.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "EngineTestSupport.h"
#include "input/Input.h"
#include "input/KeywordTable.h"
#include "Simulation.h"

namespace {

using zortest::Literal;

// Runs a text through the same steps as a real read: defaults, keyword table, stream. The name
// test.in is only a label that comes back at the end of the error messages; the words come from
// the string, so no file of that name is needed. The table is built over sim and current, so both
// must live as long as input does.
struct Read {
  std::unique_ptr<Simulation> sim = std::make_unique<Simulation>();
  SimulationBlock current;
  Input input{"test.in"};

  // The defaults go in before the text is read, so a keyword the text leaves out keeps its
  // default. The table must be built before ReadStream, which finds its keywords there.
  explicit Read(const std::string& text) {
    sim->SetDefaults();
    BuildKeywordTable(input, *sim, current);
    std::istringstream in(text);
    input.ReadStream(in, 0);
  }
  // Blocks and layers are counted from 1, so Block(1) is the first one in the text.
  const SimulationBlock& Block(int n) { return sim->blocks.At(n)->data; }
  const LayerRecord& Layer(int n) { return sim->layers.At(n)->data; }
};

// Holds for a layer the text says nothing about. Used on a layer that follows another, it also
// shows that nothing leaked over from the one before.
void ExpectDefaultLayer(const LayerRecord& l) {
  EXPECT_EQ(Vec3(5.431, 5.431, 5.431), l.latticeParameter);
  EXPECT_EQ(Vec3(90, 90, 90), l.angles);
  EXPECT_EQ(0, l.amorphous);
  EXPECT_EQ(0.0, l.xMin);
  EXPECT_EQ(1e9, l.xMax);
  EXPECT_EQ("", l.edtFile);
  EXPECT_EQ(0, l.edtCreate);
  EXPECT_EQ(0, l.xtal.NumberOfElements());
}

// The first and last names pin the order of the table as well as its length: a keyword added,
// dropped or moved at either end shows up here.
TEST(Input, TableHas84Keywords) {
  Read r("");
  EXPECT_EQ(84, r.input.keywords.NumberOfElements());
  EXPECT_EQ("Projectiles", r.input.keywords.At(1)->data.name);
  EXPECT_EQ("AnchoCajas", r.input.keywords.At(84)->data.name);
}

// The end of the input stores the current layer and block even when no keyword came, so there is
// one of each rather than none.
TEST(Input, EmptyFileGivesOneDefaultLayerAndBlock) {
  // (Blanks and line ends alone hold no word: the file counts as empty.)
  Read r(" \n\t\r\n");
  ASSERT_EQ(1, r.sim->layers.NumberOfElements());
  ExpectDefaultLayer(r.Layer(1));
  ASSERT_EQ(1, r.sim->blocks.NumberOfElements());
  const SimulationBlock& b = r.Block(1);
  EXPECT_EQ(200.0, b.energy);
  EXPECT_EQ(10, b.numberOfImplants);
  EXPECT_EQ(1e13, b.dose);
  EXPECT_EQ(300.0, b.temperature);
  EXPECT_EQ(1.85, b.rs0[4]);
  EXPECT_EQ(0, b.NumberOfProjectiles());
  EXPECT_EQ(0, r.sim->atoms.NumberOfElements());  // the driver adds B and Si
}

// A separator stores the record read so far and the end of the input stores one more, hence two
// records from one separator. The extra block repeats the values of the first (energy 50 in both),
// while the extra layer starts again from the defaults and has no crystal entries.
TEST(Input, SeparatorsAtTheEndAddOneMore) {
  Read blocks("ENERGY 50 NextSimulation");
  ASSERT_EQ(2, blocks.sim->blocks.NumberOfElements());
  EXPECT_EQ(50.0, blocks.Block(2).energy);
  EXPECT_EQ(50.0, blocks.Block(1).energy);

  Read layers("XMin 10 XTal 1 6 0 0 0 15 NextLayer");
  ASSERT_EQ(2, layers.sim->layers.NumberOfElements());
  EXPECT_EQ(10.0, layers.Layer(1).xMin);
  EXPECT_EQ(1, layers.Layer(1).xtal.NumberOfElements());
  ExpectDefaultLayer(layers.Layer(2));
}

// The second block names only ENERGY, so its tilt 7, azimuth 22, dose and RS0 list can only come
// from the first. The first must still read 200, which shows that the later ENERGY does not reach
// back into a stored block.
TEST(Input, BlockValuesPersistIntoTheNextBlock) {
  Read r("Tha 7 Phi 22 Dose 1e14 RS0 1.5 0.0 NextSimulation ENERGY 50");
  ASSERT_EQ(2, r.sim->blocks.NumberOfElements());
  SimulationBlock first = r.Block(1), second = r.Block(2);
  EXPECT_EQ(200.0, first.energy);
  EXPECT_EQ(50.0, second.energy);
  second.energy = first.energy;
  EXPECT_EQ(first.tilt, second.tilt);
  EXPECT_EQ(7.0, second.tilt);
  EXPECT_EQ(22.0, second.azimuth);
  EXPECT_EQ(1e14, second.dose);
  EXPECT_EQ(first.rs0, second.rs0);
}

// The closing 0.0 is not stored as a value. RS0 repeats its last value over the places left, so
// 1.5 2.0 0.0 gives 1.5 2 2 2 2, while DoseDistribution leaves them at zero. A list of five values
// still needs its 0.0, and an RS0 list with no values keeps the default 1.85.
TEST(Input, ListTerminatorsAndRepetition) {
  Read rs0("RS0 1.5 2.0 0.0");
  EXPECT_EQ((std::array<double, 5>{1.5, 2.0, 2.0, 2.0, 2.0}), rs0.Block(1).rs0);
  Read dist("DoseDistribution 1e14 0.0");
  EXPECT_EQ(1e14, dist.Block(1).doseDistribution[0]);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(0.0, dist.Block(1).doseDistribution[i]);
  Read full("RS0 1 2 3 4 5 0.0 DoseDistribution 5 4 3 2 1 0.0");
  EXPECT_EQ((std::array<double, 5>{1, 2, 3, 4, 5}), full.Block(1).rs0);
  EXPECT_EQ(1.0, full.Block(1).doseDistribution[4]);
  Read emptyList("RS0 0.0");
  EXPECT_EQ(1.85, emptyList.Block(1).rs0[0]);
}

// The second block starts with the 1 2 3 of the first. Writing only 2 and the closing 0 over it
// would leave 2 0 3, so the list end has to clear the later places too.
TEST(Input, ProjectileListEndClearsLaterPlaces) {
  Read r("Projectiles 1 2 3 0 NextSimulation Projectiles 2 0");
  EXPECT_EQ(3, r.Block(1).NumberOfProjectiles());
  EXPECT_EQ((std::array<int32_t, 10>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0}), r.Block(2).projectiles);
  Read ten("Projectiles 1 2 3 4 5 6 7 8 9 10 0");
  EXPECT_EQ(10, ten.Block(1).NumberOfProjectiles());
}

TEST(Input, NumbersWordsAndTexts) {
  Read r("Seed1 12.9 Seed2 -3.7 MaxIterationsPerImplant 7.9 Verbose On Therm No ASCII 1 "
         "Stopping[ ZBL ] HSTFile[ two words ] GPInit[ ] ABC 1 1 0");
  EXPECT_EQ(12, r.sim->seed1);
  EXPECT_EQ(-3, r.sim->seed2);
  EXPECT_EQ(7u, r.sim->maxIterationsPerImplant);
  EXPECT_EQ(1, r.sim->verbose);
  EXPECT_EQ(0, r.sim->therm);
  EXPECT_EQ(1, r.sim->ascii);
  EXPECT_EQ("ZBL ", r.sim->stopping);
  EXPECT_EQ("two words ", r.sim->hstFile);
  EXPECT_EQ("", r.sim->gpInit);
  EXPECT_EQ(Vec3(1, 1, 0), r.sim->abc);
}

TEST(Input, UnknownWordsAreSkippedOneByOne) {
  // No comment syntax: a keyword inside a "//" line is still a keyword, and
  // a keyword spelt in another case is just a word.
  Read r("//Main Tokens verbose On // Atom C 6 12.0 300\n//Notation: 0|1 means Off|On");
  // Had the lower-case verbose counted as the keyword, the On after it would have made this 1.
  EXPECT_EQ(0, r.sim->verbose);
  ASSERT_EQ(1, r.sim->atoms.NumberOfElements());
  const Atom& c = r.sim->atoms.At(1)->data;
  EXPECT_STREQ("C", c.GetSymbol());
  EXPECT_EQ(6, c.z);
  EXPECT_EQ(12.0, c.mass);
  EXPECT_EQ(300.0, c.debyeTemperature);
  EXPECT_EQ(0.0, c.amplitude);
}

TEST(Input, CrystalEntriesAndPairTable) {
  // XTal gives one atom number, the cell type, a position and one energy; the atom serves as both
  // first and second with fraction 1. XTal2 gives two atom numbers, the fraction, the cell type,
  // the position and an energy for each atom.
  Read r("Atom Si 14 28.0855 645 Atom Ge 32 72.63 374 "
         "XTal 1 6 0.25 0.25 0.25 15 XTal2 1 2 0.75 2 0.5 0 0 13 14 "
         "SpecificPotential 14 32 3 Amorphous 2 EDTFile[ my.edt ] EDTCreate 1");
  const LayerRecord& l = r.Layer(1);
  ASSERT_EQ(2, l.xtal.NumberOfElements());
  XTalEntry a = l.xtal.At(1)->data, b = l.xtal.At(2)->data;
  EXPECT_EQ(Vec3(0.25, 0.25, 0.25), a.position);
  EXPECT_EQ(1, a.first);
  EXPECT_EQ(1, a.second);
  EXPECT_EQ(1.0, a.fraction);
  EXPECT_EQ(6, a.cellType);
  EXPECT_EQ(15.0, a.energySecond);
  EXPECT_EQ(2, b.second);
  EXPECT_EQ(0.75, b.fraction);
  EXPECT_EQ(2, b.cellType);
  EXPECT_EQ(Vec3(0.5, 0, 0), b.position);
  EXPECT_EQ(13.0, b.energyFirst);
  EXPECT_EQ(14.0, b.energySecond);
  // The entry is stored only in the order it was written: 14 32 does not fill 32 14.
  EXPECT_EQ(3, r.sim->specificPotential[14][32]);
  EXPECT_EQ(0, r.sim->specificPotential[32][14]);
  EXPECT_EQ(2, l.amorphous);
  EXPECT_EQ("my.edt ", l.edtFile);
  EXPECT_EQ(1, l.edtCreate);
  EXPECT_STREQ("Ge", r.sim->atoms.At(2)->data.GetSymbol());
}

// Unlike blocks, layers inherit nothing: the 5.65 lattice of the first is back at 5.431 in the
// second. The second also holds just its own entry, with energy 20, not the two together.
TEST(Input, NextLayerHandsOverEntriesAndResets) {
  Read r("LatticeParameter 5.65 5.65 5.65 XTal 1 6 0 0 0 15 NextLayer XMin 100 XTal 1 1 0 0 0 20");
  ASSERT_EQ(2, r.sim->layers.NumberOfElements());
  EXPECT_EQ(1, r.Layer(1).xtal.NumberOfElements());
  EXPECT_EQ(15.0, r.Layer(1).xtal.At(1)->data.energyFirst);
  EXPECT_EQ(Vec3(5.431, 5.431, 5.431), r.Layer(2).latticeParameter);
  EXPECT_EQ(100.0, r.Layer(2).xMin);
  ASSERT_EQ(1, r.Layer(2).xtal.NumberOfElements());
  EXPECT_EQ(20.0, r.Layer(2).xtal.At(1)->data.energyFirst);
  // The current record still holds the last layer after the final append.
  EXPECT_EQ(1, r.sim->currentLayer.xtal.NumberOfElements());
}

// A text that must stop the read, with the exit code and the error text expected from it.
struct BadRead {
  const char* text;
  int code;
  const char* message;
};

// GoogleTest finds this function by its name and signature and uses it to show a failing case;
// without it the parameter would be printed as raw bytes.
void PrintTo(const BadRead& c, std::ostream* os) { *os << "[" << c.text << "] -> " << c.code; }

class InputErrors : public ::testing::TestWithParam<BadRead> {};

TEST_P(InputErrors, StopWithCodeAndText) {
  const BadRead& c = GetParam();
  // The read runs in a child process, so its exit ends only that process and the other cases go
  // on. The expected message is taken as a regular expression, and these texts hold dots and an
  // open bracket, hence Literal.
  EXPECT_EXIT(Read r(c.text), zortest::ExitCode(c.code), Literal(c.message));
}

const std::string E = "# Error: Input::ReadParameters, ";

// Words without any keyword give 605, whereas blanks alone are accepted as an empty file. A list
// that runs past its places without an end mark gives 601, as with eleven projectiles for ten
// places. A value that is missing, not a number or out of range gives 603, so ABC 1 0 fails for
// want of its third number. The limits are tried just outside their ends: Z at 0 and 103, cell
// type at 0 and 7, pair numbers at -1 and 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputErrors,
    ::testing::Values(
        BadRead{"HSTFile[ a b", 600, "# Error: Input::ReadParameters, Incomplete string in test.in\n"},
        BadRead{"//Main Tokens", 605, "# Error: Input::ReadParameters, No keyword found in test.in\n"},
        BadRead{"verbose On energy 5000", 605, "# Error: Input::ReadParameters, No keyword found in test.in\n"},
        BadRead{"RS0 1 2 3 4 5 6 0.0", 601,
                "# Error: Input::ReadParameters, RS0 token must end with 0.0\nMAXLAYER = 5\n"},
        BadRead{"DoseDistribution 1 2 3 4 5 6", 601,
                "# Error: Input::ReadParameters, DoseDistribution token must end with 0.0\nMAXLAYER = 5\n"},
        BadRead{"Projectiles 1 1 1 1 1 1 1 1 1 1 1 0", 601,
                "# Error: Input::ReadParameters, Projectiles token must end with 0.0\nN_ATOMS = 10\n"},
        BadRead{"Verbose yes", 602, "# Boolean error (Verbose) in: test.in\n"},
        BadRead{"Therm", 602, "# Boolean error (Therm) in: test.in\n"},
        BadRead{"Seed1 abc", 603, "# Error: Input::ReadParameters, Can't read a number for Seed1 in test.in\n"},
        BadRead{"ABC 1 0", 603, "# Error: Input::ReadParameters, Can't read a number for ABC in test.in\n"},
        BadRead{"NumberOfImplants 1e12", 603,
                "# Error: Input::ReadParameters, Number out of range for NumberOfImplants in test.in\n"},
        BadRead{"MaxIterationsPerImplant -5", 603,
                "# Error: Input::ReadParameters, Number out of range for MaxIterationsPerImplant in test.in\n"},
        BadRead{"Atom b 5 11 519", 604, "# Error: Input::ReadParameters, Bad element symbol 'b' for Atom in test.in\n"},
        BadRead{"Atom Boro 5 11 519", 604,
                "# Error: Input::ReadParameters, Bad element symbol 'Boro' for Atom in test.in\n"},
        BadRead{"Atom B 0 11 519", 504,
                "# Error: Input::ReadParameters, Element B needs Z in 1..102 and a mass above 0 in test.in\n"},
        BadRead{"Atom X 103 300 519", 504,
                "# Error: Input::ReadParameters, Element X needs Z in 1..102 and a mass above 0 in test.in\n"},
        BadRead{"Atom B 5 0 519", 504,
                "# Error: Input::ReadParameters, Element B needs Z in 1..102 and a mass above 0 in test.in\n"},
        BadRead{"XTal 1 7 0 0 0 15", 506, "# Error: Input::ReadParameters, Cell type of XTal must be 1..6 in test.in\n"},
        BadRead{"XTal2 1 1 1.0 0 0 0 0 15 15", 506,
                "# Error: Input::ReadParameters, Cell type of XTal2 must be 1..6 in test.in\n"},
        BadRead{"SpecificPotential 100 14 1", 508,
                "# Error: Input::ReadParameters, Atomic numbers of SpecificPotential must be 0..99 in test.in\n"},
        BadRead{"SpecificPotential 14 -1 1", 508,
                "# Error: Input::ReadParameters, Atomic numbers of SpecificPotential must be 0..99 in test.in\n"},
        BadRead{"Stopping[ ZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBLZBL ]", 408,
                "# Error: Input::ReadParameters, Text of Stopping[ longer than 79 characters in test.in\n"}));

// The blank kept after a word counts towards the limit: 78 letters make 79 characters and 254 make
// 255, both just fitting. One letter more in EDTFile makes 256 and stops with 408.
TEST(Input, LongestTextsFit) {
  std::string word78(78, 'x');
  Read r("Ionization[ " + word78 + " ] EDTFile[ " + std::string(254, 'y') + " ]");
  EXPECT_EQ(79u, r.sim->ionization.size());
  EXPECT_EQ(255u, r.Layer(1).edtFile.size());
  EXPECT_EXIT(Read("EDTFile[ " + std::string(255, 'y') + " ]"), zortest::ExitCode(408),
              Literal(E + "Text of EDTFile[ longer than 255 characters in test.in\n"));
}

}  // namespace
