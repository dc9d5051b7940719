// The results folder of a run: a second run of the same input while the
// first is alive is refused, a folder left by a run that died is taken
// over, a new run starts the files its implants append to afresh, and a
// run killed at any moment leaves no result file truncated.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace zortest;

// Boron into silicon with the result files rewritten after every implant.
const std::string kInput =
    "Atom B 5 11.009 1250 Atom Si 14 28.0855 645\n"
    "XTal 2 6 0 0 0 15 XTal 2 6 0.25 0.25 0.25 15\n"
    "Projectiles 1 0 ENERGY 3000 Tha 7 Phi 22 LevelOfSimulation 0\n"
    "ShowHisto1D 1 ShowDamage 1 PearsonIV 1 RareEvent 1 REShow 1 REThreshold 0 REInterval 1\n";

// The lock of a folder's ".zorsim.lock" taken as another live run holds it.
class OtherRunHolds {
 public:
  explicit OtherRunHolds(const std::string& folder) {
    const std::string name = folder + "/.zorsim.lock";
    const char text[] = "# zorsim run, process 4242\n";
#ifdef _WIN32
    file_ = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file_, text, sizeof text - 1, &written, nullptr);
    OVERLAPPED at = {};
    at.Offset = 0x40000000;
    held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
#else
    file_ = open(name.c_str(), O_RDWR | O_CREAT, 0644);
    held_ = file_ >= 0 && write(file_, text, sizeof text - 1) > 0 && flock(file_, LOCK_EX | LOCK_NB) == 0;
#endif
  }
  ~OtherRunHolds() {
#ifdef _WIN32
    CloseHandle(file_);
#else
    close(file_);
#endif
  }
  bool held() const { return held_; }

 private:
#ifdef _WIN32
  HANDLE file_;
#else
  int file_;
#endif
  bool held_ = false;
};

// Lines of a file that are not comments.
size_t DataRows(const fs::path& p) { return DataLines(p).size(); }

TEST(ResultsFolder, LiveRunHoldsItsFolder) {
  ScratchDir dir;
  fs::create_directory("Dh.in");
  OtherRunHolds other("Dh.in");
  // (Where the death test's run is a new process that goes through this
  // test again, the hold is already the first process's.)
  if (!testing::internal::InDeathTestChild()) {
    ASSERT_TRUE(other.held());
  }
  EXPECT_EXIT(RunInput("h.in", kInput + "NumberOfImplants 2\n"), ExitCode(303),
              Literal("# Error: Simulation::ReadInput, The output directory Dh.in is in use by another run "
                      "(process 4242)\n"));
}

// A death test's child that goes through the test again (a new process,
// as on Windows) works in the folder its parent made, with the parent's
// files in it: emptying it would pull them from under the parent.
TEST(ScratchFolder, DeathTestChildFindsItsParentsFiles) {
  ScratchDir dir;
  if (!testing::internal::InDeathTestChild()) WriteFile("parent.txt", "made by the parent");
  EXPECT_EXIT(
      {
        std::fprintf(stderr, "%s", ReadFile("parent.txt").c_str());
        std::fflush(stderr);
        std::exit(0);
      },
      ExitCode(0), "made by the parent");
}

TEST(ResultsFolder, FolderOfADeadRunIsTakenOverAndStartedAfresh) {
  ScratchDir dir;
  // What a run killed on the way left: its lock file, the rows its
  // implants appended, a result file half-made.
  fs::create_directory("Dd.in");
  WriteFile("Dd.in/.zorsim.lock", "# zorsim run, process 4242\n");
  std::string rows;
  for (int i = 0; i < 40; ++i) rows += "123.0\n";
  WriteFile("Dd.in/DDBC_1D.dat", rows);
  WriteFile("Dd.in/MaxAmorf_vs_Dose.dat", "1 2 3 4\n1 2 3 4\n");
  WriteFile("Dd.in/SplitZones_01", "7\t1\t2\t3\n");
  WriteFile("Dd.in/Amorph1D.dat.partial", "# 0 10");
  ASSERT_EQ(0, RunInputQuietly("d.in", kInput + "NumberOfImplants 3\n"));
  EXPECT_EQ(3u, DataRows("Dd.in/DDBC_1D.dat"));
  EXPECT_EQ(3u, DataRows("Dd.in/MaxAmorf_vs_Dose.dat"));
  // One line per implant (REInterval 1) and the block's end.
  EXPECT_EQ(4u, DataRows("Dd.in/SplitZones_01"));
  EXPECT_FALSE(fs::exists("Dd.in/Amorph1D.dat.partial"));
  // The run took the dead run's lock and, ending, removed it.
  EXPECT_FALSE(fs::exists("Dd.in/.zorsim.lock"));

  // The same input again in the same folder: the same rows, not twice as
  // many.
  ASSERT_EQ(0, RunInputQuietly("d.in", kInput + "NumberOfImplants 3\n"));
  EXPECT_EQ(3u, DataRows("Dd.in/DDBC_1D.dat"));
  EXPECT_EQ(4u, DataRows("Dd.in/SplitZones_01"));
  for (const auto& entry : fs::directory_iterator("Dd.in")) {
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".partial")) << entry.path();
  }
}

// The files of a results folder, by name, with their bytes.
std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
  return files;
}

// A run that ends leaves nothing of its own in its folder (no lock file
// naming its process): the same input run twice gives the same folder, byte
// for byte, in a crystal and in a random medium.
TEST(ResultsFolder, TwoIdenticalRunsLeaveTheSameFolder) {
  ScratchDir dir;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"crystal.in", kInput + "NumberOfImplants 3\n"},
      {"random.in", kInput + "Amorphous 2 NumberOfImplants 3\n"},
  };
  for (const auto& c : cases) {
    const std::string folder = std::string("D") + c.name;
    ASSERT_EQ(0, RunInputQuietly(c.name, c.text)) << c.name;
    EXPECT_FALSE(fs::exists(folder + "/.zorsim.lock")) << c.name;
    fs::rename(folder, folder + ".first");
    ASSERT_EQ(0, RunInputQuietly(c.name, c.text)) << c.name;
    const auto first = FolderFiles(folder + ".first"), second = FolderFiles(folder);
    EXPECT_GT(first.size(), 5u) << c.name;
    ASSERT_EQ(first.size(), second.size()) << c.name;
    for (auto a = first.begin(), b = second.begin(); a != first.end(); ++a, ++b) {
      EXPECT_EQ(a->first, b->first) << c.name;
      EXPECT_TRUE(a->second == b->second) << c.name << ": " << a->first << " differs";
    }
  }
}

#ifndef _WIN32
TEST(ResultsFolder, RunKilledAtAnyMomentLeavesNoTruncatedFile) {
  ScratchDir dir;
  const std::string input = kInput + "NumberOfImplants 400\n";
  // A first run in another folder makes the tables.
  ASSERT_EQ(0, RunInputQuietly("t.in", kInput + "NumberOfImplants 1\n"));
  WriteFile("k.in", input);
  int killedWhileRunning = 0;
  for (int delay : {150, 300, 450, 600, 750, 900}) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      _exit(RunEngine({"zorsim", "k.in"}));
    }
    usleep(delay * 1000);
    kill(child, delay % 300 == 0 ? SIGKILL : SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    killedWhileRunning += WIFSIGNALED(status) ? 1 : 0;
    // Every result file there is whole.
    const std::vector<std::string> profiles = {"Dk.in/Amorph1D.dat", "Dk.in/.Histo1D.01_01",
                                               "Dk.in/.D_Histo1D.01_01"};
    for (const std::string& profile : profiles) {
      if (fs::exists(profile)) {
        EXPECT_EQ(100u, DataRows(profile)) << profile << " after " << delay << " ms";
      }
    }
    if (fs::exists("Dk.in/PearsonIV_01.dat")) {
      EXPECT_NE(std::string::npos, ReadFile("Dk.in/PearsonIV_01.dat").find("# Kurtosis   m4 = ")) << delay;
    }
    if (fs::exists("Dk.in/Parameters.out")) {
      EXPECT_GT(ReadFile("Dk.in/Parameters.out").size(), 1000u) << delay;
    }
  }
  EXPECT_GT(killedWhileRunning, 3);
  // The folder of the killed runs is taken over, and this run's rows are
  // its own.
  ASSERT_EQ(0, RunInputQuietly("k.in", kInput + "NumberOfImplants 5\n"));
  EXPECT_EQ(5u, DataRows("Dk.in/DDBC_1D.dat"));
  EXPECT_EQ(5u, DataRows("Dk.in/MaxAmorf_vs_Dose.dat"));
}

// Into a pipe, what the run has written comes out while it goes on, not in
// one block at its end: the desktop program shows it live. Twenty slow
// ions (boron at 1 MeV, projectiles only: one row each) write less than a
// pipe's buffer holds, so the first ion's row arrives before the last
// ion's only if it is handed on.
TEST(ResultsFolder, OutputReachesAPipeWhileTheRunGoesOn) {
  ScratchDir dir;
  const std::string boron =
      "Atom B 5 11.009 1250 Atom Si 14 28.0855 645\n"
      "XTal 2 6 0 0 0 15 XTal 2 6 0.25 0.25 0.25 15\n"
      "Projectiles 1 0 ENERGY 1000000 Tha 7 Phi 22 LevelOfSimulation 1\n";
  ASSERT_EQ(0, RunInputQuietly("t.in", boron + "NumberOfImplants 1\n"));
  WriteFile("p.in", boron + "NumberOfImplants 20\n");
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    std::freopen("/dev/null", "w", stderr);
    _exit(RunEngine({"zorsim", "p.in"}));
  }
  close(fds[1]);
  // Read until the first ion's row ("      1  depth ...").
  std::string seen;
  bool firstRow = false;
  for (int waited = 0; !firstRow && waited < 600;) {
    pollfd in = {fds[0], POLLIN, 0};
    if (poll(&in, 1, 100) <= 0) {
      ++waited;
      continue;
    }
    char buffer[4096];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
    firstRow = seen.find("\n      1 ") != std::string::npos;
  }
  int status = 0;
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  close(fds[0]);
  EXPECT_TRUE(firstRow) << seen.substr(0, 2000);
  EXPECT_EQ(std::string::npos, seen.find("\n     20 ")) << "the first ion's row came with the last";
}
#endif

}  // namespace

namespace {

// A run that ends on an error while it holds the build of a table (here the
// isolated-atom density it needs to build the layer's table is missing)
// leaves neither the table's lock file in the table folder nor its own in
// its results folder.
TEST(ResultsFolder, AnErrorWhileATableIsBuiltLeavesNoLockFile) {
  ScratchDir dir;
  EXPECT_EXIT(RunInput("e.in", kInput + "EDTFile[ lost.edt ] NumberOfImplants 1\n"), ExitCode(300),
              Literal("# Error: EDT1D::ReadTable, File (1D) not found: "));
  EXPECT_TRUE(fs::is_directory("Tables"));
  for (const auto& entry : fs::recursive_directory_iterator("."))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".lock")) << entry.path();
  EXPECT_TRUE(fs::is_directory("De.in"));
}

}  // namespace
