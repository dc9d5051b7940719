#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Driver.h"
#include "Simulation.h"
#include "support/ProcessLockFile.h"
#include "support/Ranmar.h"
#include "target/Crystal.h"

namespace {

// With ZORSIM_ROUTES set (and not "0"), one line on standard error before
// the run: the vector instructions the engine finds on this processor and
// the ways its fast paths take by them (for benchmarks, which must say what
// they measured).
void ReportRoutes() {
  const char* asked = std::getenv("ZORSIM_ROUTES");
  if (asked == nullptr || *asked == '\0' || std::strcmp(asked, "0") == 0) return;
  std::fputs("zorsim routes: processor", stderr);
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2"), fma = __builtin_cpu_supports("fma"),
             avx512 = __builtin_cpu_supports("avx512f");
  std::fprintf(stderr, "%s%s%s%s", avx2 ? " avx2" : "", fma ? " fma" : "", avx512 ? " avx512f" : "",
               avx2 || fma || avx512 ? "" : " (no vector extensions used)");
#else
  std::fputs(" (not x86)", stderr);
#endif
  std::fprintf(stderr, "; random stream %s; placement look %s\n", Ranmar::RouteName(Ranmar::BulkRoute()),
               LookRouteName(PlacementLookRoute()));
}

}  // namespace

int main(int argc, char* argv[]) {
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  // A run stopped by a signal (the remote run's stop, Ctrl+C, a hang-up)
  // or ended by an abort leaves no lock file in the shared table folder.
  ProcessLockFile::ReleaseAllOnSignals();
  ReportRoutes();
  return RunZorsim(TheSimulation(), argc, argv);
}
