// A result file that grows by one row per implant ("DDBC_1D.dat",
// "MaxAmorf_vs_Dose.dat"): kept open for the run, its rows handed to the
// system in batches (at Flush) rather than one open, write and close each.
#pragma once

#include <cstdio>
#include <string>

class RowFile {
 public:
  RowFile() = default;
  ~RowFile() { Close(); }
  RowFile(const RowFile&) = delete;
  RowFile& operator=(const RowFile&) = delete;

  // The file to append rows to (created when missing); null when it cannot
  // be opened, and the rows are then dropped. Reopened when the name
  // changes.
  std::FILE* For(const std::string& name);
  // Hands the rows written on to the system, so that readers see them.
  void Flush();
  void Close();

 private:
  std::string name_;
  std::FILE* file_ = nullptr;
};
