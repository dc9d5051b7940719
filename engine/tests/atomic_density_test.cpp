/*
 * Tests electron densities built from fitted element data: looking a fit up by number or symbol,
 * evaluating it at a radius, writing it out as a table file and parsing the fit table itself. The
 * last test covers the atomic numbers collected from an input file. Tests that touch the disk work
 * in a folder from TempDir and delete it as their final step, which a failed ASSERT skips because
 * it leaves the test at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "density/AtomicDensity.h"
#include "input/InputElements.h"

namespace fs = std::filesystem;

namespace {
fs::path TempDir(const char* tag) {
  fs::path d = fs::temp_directory_path() / (std::string("zor_den_") + tag + "_" +
                                            std::to_string(reinterpret_cast<uintptr_t>(&tag) & 0xffffff));
  // Clears what an aborted run may have left under the same name; a stale file would upset the
  // count of files in the format test.
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Stops at the first text that is not a number, so a malformed line shows up as a short vector; a
// file that cannot be opened gives an empty one.
std::vector<std::pair<double, double>> ReadPairs(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::pair<double, double>> v;
  double r, rho;
  while (in >> r >> rho) v.emplace_back(r, rho);
  return v;
}
}  // namespace

TEST(AtomicDensity, PublishedCheckValues) {
  struct Case {
    int Z;
    double r, rho;
  } cases[] = {{14, 0.5, 2.3085}, {14, 1.0, 0.28984}, {14, 2.0, 0.015728}, {5, 1.0, 0.16221}, {33, 1.0, 0.42241}};
  for (const auto& c : cases) {
    const DhfsFit* f = DhfsFind(c.Z);
    ASSERT_NE(f, nullptr);
    // The tolerance is relative, to suit five-digit reference values: 0.015728 may be off by about
    // 7.9e-7, just over half a unit in its last digit.
    EXPECT_NEAR(DhfsDensity(*f, c.r), c.rho, c.rho * 5e-5) << "Z=" << c.Z << " r=" << c.r;
  }
}

TEST(AtomicDensity, TableCoversHydrogenToUranium) {
  const auto& t = DhfsTable();
  ASSERT_EQ(t.size(), 92u);
  EXPECT_EQ(t.front().symbol, "H");
  // Rows are in order of Z from 1, so Z = 14 sits at index 13.
  EXPECT_EQ(t[13].symbol, "Si");
  EXPECT_EQ(t.back().symbol, "U");
  EXPECT_EQ(DhfsFind("As")->Z, 33);
  EXPECT_EQ(DhfsFind(93), nullptr);
  EXPECT_EQ(DhfsFind("Xx"), nullptr);
}

// Every written table must be usable by the engine's reader (which stops at
// the first density <= 0) and hold the element's Z electrons.
TEST(AtomicDensity, EveryWrittenTableIsPositiveAndHoldsZElectrons) {
  fs::path dir = TempDir("all");
  for (const auto& fit : DhfsTable()) {
    fs::path p = dir / DensityFileName(fit.Z);
    std::string error;
    ASSERT_TRUE(WriteDensityFile(fit, p.string(), error)) << error;
    auto pairs = ReadPairs(p);
    ASSERT_EQ(pairs.size(), 1000u) << fit.symbol;
    EXPECT_DOUBLE_EQ(pairs.front().first, 1e-3);
    EXPECT_DOUBLE_EQ(pairs.back().first, 20.0);
    double integral = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
      ASSERT_GT(pairs[i].second, 0.0) << fit.symbol << " at r=" << pairs[i].first;
      if (i) {
        ASSERT_GT(pairs[i].first, pairs[i - 1].first);
        double r0 = pairs[i - 1].first, r1 = pairs[i].first;
        // Trapezoid rule on 4 pi r^2 rho, the electrons per unit radius; the sum over all shells
        // must give Z within 0.1 %, such as 0.014 electrons for silicon.
        integral += 0.5 * (r1 - r0) *
                    (4 * std::numbers::pi * r0 * r0 * pairs[i - 1].second + 4 * std::numbers::pi * r1 * r1 * pairs[i].second);
      }
    }
    EXPECT_NEAR(integral, fit.Z, fit.Z * 1e-3) << fit.symbol;
  }
  fs::remove_all(dir);
}

TEST(AtomicDensity, FileLinesArePairsInEightDigitExponentForm) {
  fs::path dir = TempDir("fmt");
  std::string error;
  fs::path p = dir / "N14.den";
  ASSERT_TRUE(WriteDensityFile(*DhfsFind(14), p.string(), error));
  std::string first;
  {
    // The inner scope closes the stream before the folder is removed, since Windows does not
    // delete an open file.
    std::ifstream in(p);
    std::getline(in, first);
  }
  EXPECT_EQ(first.substr(0, 15), "1.00000000e-03 ");
  // Two numbers of 14 characters and one space make 29, so trailing blanks or a carriage return
  // would fail here.
  EXPECT_EQ(first.size(), 29u) << first;
  // No temporary file is left beside the table.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) (void)e, ++files;
  EXPECT_EQ(files, 1);
  EXPECT_EQ(DensityFileName(5), "N05.den");
  fs::remove_all(dir);
}

TEST(AtomicDensity, ParserRejectsBrokenTables) {
  std::vector<DhfsFit> fits;
  std::string error;
  // The row has four of the eight columns.
  EXPECT_FALSE(ParseDhfsTable("# c\nZ s A1 a1 A2 a2 A3 a3\n1\tH\t0.5\t1\n", fits, error));
  EXPECT_FALSE(ParseDhfsTable("Z s A1 a1 A2 a2 A3 a3\n1 H 0.5 1 0.4 2 0 1\n", fits, error));  // sum 0.9
  EXPECT_FALSE(ParseDhfsTable("Z s A1 a1 A2 a2 A3 a3\n2 He 0.5 1 0.5 2 0 1\n", fits, error));  // starts at 2
  // A valid table with CRLF line ends: the weights 0.5 + 0.5 + 0 add up to 1 and the rows start at
  // Z = 1.
  EXPECT_TRUE(ParseDhfsTable("Z s A1 a1 A2 a2 A3 a3\r\n1 H 0.5 1 0.5 2 0 1\r\n", fits, error)) << error;
}

TEST(InputElementsTest, AtomLinesOutsideBracketedTexts) {
  fs::path dir = TempDir("in");
  fs::path p = dir / "a.in";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before InputElements reads it.
  std::ofstream(p) << "//Main Tokens\nAtom B 5 11.0 519\nHSTFile[ Atom Xx 99 ]\n"
                      "Atom As 33 74.9 285\nAtom Si 14 28.086 645\nXTal 3 6 0 0 0 15\n";
  std::vector<int> zs;
  std::string error;
  ASSERT_TRUE(InputElements(p.string(), zs, error)) << error;
  // Numbers keep the order of the file, and the 99 inside the brackets is not taken.
  EXPECT_EQ(zs, (std::vector<int>{5, 33, 14}));
  std::ofstream(p) << "ENERGY 1000\n";
  ASSERT_TRUE(InputElements(p.string(), zs, error));
  // Without Atom lines the result is boron and silicon; it also replaces the earlier contents of
  // zs instead of adding to them.
  EXPECT_EQ(zs, (std::vector<int>{5, 14}));
  EXPECT_FALSE(InputElements((dir / "missing.in").string(), zs, error));
  // Atomic numbers that are no int (the conversion would be undefined).
  for (const char* z : {"1e300", "-3e9", "nan", "inf"}) {
    std::ofstream(p) << "Atom B " << z << " 11.0 519\n";
    EXPECT_FALSE(InputElements(p.string(), zs, error)) << z;
    // Checking the message makes sure the number itself was refused, not the file.
    EXPECT_NE(error.find("bad atomic number"), std::string::npos) << z;
  }
  // A folder is no input without elements (which would get B and Si).
  fs::create_directory(dir / "folder.in");
  EXPECT_FALSE(InputElements((dir / "folder.in").string(), zs, error));
  fs::remove_all(dir);
}
