// Time to generate one scattering table (every energy and impact parameter
// of one pair of elements), in this thread only and with every core.
//   bench_scatter_table [Z1 mass1 Z2 mass2]      (default B on Si)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "scattering/ScatterCalc.h"

namespace {

double Seconds(double Z1, double m1, double Z2, double m2, int threads) {
  TC tc;
  tc.Init(Z1, Z2, m1, m2, 0);
  auto start = std::chrono::steady_clock::now();
  tc.CalcAll(threads);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  double Z1 = 5, m1 = 11.0, Z2 = 14, m2 = 28.086;
  if (argc == 5) {
    Z1 = std::atof(argv[1]);
    m1 = std::atof(argv[2]);
    Z2 = std::atof(argv[3]);
    m2 = std::atof(argv[4]);
  }
  // The calculator's progress lines go to standard error; the results here
  // go to standard output.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  double one = Seconds(Z1, m1, Z2, m2, 1);
  double all = Seconds(Z1, m1, Z2, m2, 0);
  std::fprintf(stderr, "\n");
  std::printf("scattering table Z1=%g (%g u) on Z2=%g (%g u), %d x %d nodes\n", Z1, m1, Z2, m2,
              ScatterGrid::N_ENERGY, ScatterGrid::N_S);
  std::printf("  1 thread   : %8.3f s\n", one);
  std::printf("  %-2u threads : %8.3f s (%.1fx)\n", cores, all, one / all);
  return 0;
}
