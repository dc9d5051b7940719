// Prints the time to build a silicon 3D electron density table (112^3 points,
// the 1728 sites of a 6x6x6-cell diamond block) on one thread and on every
// core, and checks that both grids are byte-identical.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "density/AtomicDensity.h"
#include "density/ElectronDensity.h"

namespace {
// Writes a density file for element 14 into a temporary directory, loads it into a table, and
// superposes that table over a block of sites twice, into two separate grids. Both runs get the
// same sites and tables, so only the thread count differs between them. The elapsed times give the
// speed-up, and the comparison of the grids decides the exit code.
std::vector<DensitySite> DiamondBlock(double a) {
  const double basis[2][3] = {{0, 0, 0}, {0.25, 0.25, 0.25}};
  const double fcc[4][3] = {{0, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, -0.5}, {0.5, 0, -0.5}};
  std::vector<DensitySite> sites;
  // 2 basis points x 216 cells x 4 face-centred offsets = 1728 sites; cell indices run from -3 to
  // 2, which puts the origin inside the block.
  for (const auto& b : basis)
    for (int i = -3; i < 3; ++i)
      for (int j = -3; j < 3; ++j)
        for (int k = -3; k < 3; ++k)
          for (const auto& f : fcc)
            sites.push_back({(b[0] + i + f[0]) * a, (b[1] + j + f[1]) * a, (b[2] + k + f[2]) * a, 1, 1, 1.0});
  return sites;
}

double Build(EDT& edt, const std::vector<DensitySite>& sites, const EDT1D* tables, unsigned threads) {
  // The grid is set up before the clock starts, so only the superposition is timed.
  edt.Create(5.431, 5.431, 5.431, 112, 112, 112);
  auto t0 = std::chrono::steady_clock::now();
  SuperposeDensities(edt, sites.data(), sites.size(), tables, threads, nullptr);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "zor_edt_bench";
  fs::create_directories(dir);
  std::string den = (dir / "N14.den").string(), error;
  if (!WriteDensityFile(*DhfsFind(14), den, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  static EDT1D tables[2];
  tables[1].ReadTable(den.c_str(), 0);
  auto sites = DiamondBlock(5.431);
  // hardware_concurrency may return 0 when the count is unknown. This figure is only printed; the
  // build gets 0 instead.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());

  EDT one, all;
  double tAll = Build(all, sites, tables, 0);
  std::printf("EDT_Si build (112^3 points x %zu sites), %u threads: %.2f s\n", sites.size(), cores, tAll);
  double tOne = Build(one, sites, tables, 1);
  std::printf("EDT_Si build (112^3 points x %zu sites), 1 thread:  %.2f s\n", sites.size(), tOne);
  std::printf("speed-up %.2fx; grids %s\n", tOne / tAll,
              std::memcmp(one.Data(), all.Data(), one.Bytes()) == 0 ? "byte-identical" : "DIFFER");
  fs::remove_all(dir);
  return std::memcmp(one.Data(), all.Data(), one.Bytes()) == 0 ? 0 : 1;
}
