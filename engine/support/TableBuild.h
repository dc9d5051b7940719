// The build of a missing table in a table folder that several runs share:
// one run builds it, the others wait for it and then read what it wrote,
// instead of each spending the build's time on the same table.
#pragma once

#include <memory>
#include <string>

class ProcessLockFile;

class TableBuild {
 public:
  // How long a run waits for another's build before it builds the table
  // itself: far beyond any table's build time on a loaded machine.
  static constexpr double kPatienceSeconds = 1800.0;

  // Holds the build of the table file at path through the lock file path +
  // ".lock". While another run holds it, waits, telling on standard error
  // which run builds the table and how far it has got, at most patience
  // seconds; past that, or where no lock file can be made, it goes on
  // without the hold (the table's write through a temporary file keeps it
  // whole either way). The system drops a hold when its process ends, so a
  // killed builder holds nobody up, and what it left half-written was never
  // under the table's name.
  explicit TableBuild(const std::string& path, double patience = kPatienceSeconds);
  // The hold ends (and its lock file goes) with the object.
  ~TableBuild();
  TableBuild(const TableBuild&) = delete;
  TableBuild& operator=(const TableBuild&) = delete;

  // Whether another run held the build meanwhile: the table may be there now.
  bool waited() const { return waited_; }
  bool held() const;
  // How far the build has got, shown to the runs that wait.
  void Progress(const std::string& done);

 private:
  std::string what_;
  std::unique_ptr<ProcessLockFile> lock_;
  bool waited_ = false;
};
