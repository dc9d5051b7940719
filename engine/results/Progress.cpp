#include "results/Progress.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#define ZOR_ISATTY(fd) _isatty(fd)
#define ZOR_FILENO(f) _fileno(f)
#else
#include <unistd.h>
#define ZOR_ISATTY(fd) isatty(fd)
#define ZOR_FILENO(f) fileno(f)
#endif

// On a terminal that also shows standard output the per-ion table is the
// progress already, and a line drawn over it would garble it.
bool IonProgress::Wanted() {
  return ZOR_ISATTY(ZOR_FILENO(stderr)) != 0 && ZOR_ISATTY(ZOR_FILENO(stdout)) == 0;
}

IonProgress::IonProgress(int block, uint32_t total, bool shown)
    : block_(block), total_(total), shown_(shown), start_(std::chrono::steady_clock::now()), last_(start_) {}

void IonProgress::Update(uint32_t done) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - last_ < std::chrono::milliseconds(250)) return;
  last_ = now;
  Draw(done);
}

void IonProgress::Finish(uint32_t done) {
  if (!shown_) return;
  Draw(done);
  std::fputs("\n", stderr);
  std::fflush(stderr);
}

void IonProgress::Draw(uint32_t done) {
  // Standard output first, so a terminal that shows both keeps them in order.
  std::fflush(stdout);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double percent = total_ > 0 ? 100.0 * done / total_ : 100.0;
  std::fprintf(stderr, "\r# Block %d: %u of %u ions (%3.0f%%), %.0f s ", block_, done, total_, percent, seconds);
  std::fflush(stderr);
  drawn_ = true;
}

bool OutputPacer::Tick() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < std::chrono::milliseconds(250)) return false;
  Flush();
  return true;
}

void OutputPacer::Flush() {
  std::cout.flush();
  std::fflush(stdout);
  last_ = std::chrono::steady_clock::now();
}
