// Ions done out of the block's total, on one self-overwriting line of
// standard error, for a user who watches a terminal while the per-ion table
// goes to a file. Nothing is written when standard error goes to a file or a
// pipe (the desktop program keeps it as the run's error file), so the run's
// files never change with it.
#pragma once

#include <chrono>
#include <cstdint>

class IonProgress {
 public:
  // Whether the progress line is shown: standard error is a terminal and
  // standard output is not.
  static bool Wanted();

  IonProgress(int block, uint32_t total, bool shown = Wanted());
  // After each ion: done of the total are finished. Redrawn at most a few
  // times a second.
  void Update(uint32_t done);
  // The block's last count and the end of the line.
  void Finish(uint32_t done);

 private:
  void Draw(uint32_t done);

  int block_;
  uint32_t total_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_, last_;
};

// Hands standard output on to whoever reads it at most every quarter of a
// second (and at once with Flush), whether it goes to a terminal, a file or
// a pipe: the bytes written are the same, only when they leave changes.
class OutputPacer {
 public:
  // True when it handed the output on.
  bool Tick();
  void Flush();

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};
