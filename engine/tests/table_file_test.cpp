// Cached tables are shared by every run that uses the same table folder: a
// run that reads a table while another one writes the same name must find the
// whole table, never a missing or half-written file.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <exception>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "support/Fatal.h"
#include "support/ProcessLockFile.h"
#include "support/TableBuild.h"
#include "support/TableFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

TEST(TableFile, ReadersAlwaysFindTheWholeTableWhileOthersRewriteIt) {
  zortest::ScratchDir dir;
  const std::string path = "Shared.dat";
  std::vector<double> table(20000);
  for (size_t i = 0; i < table.size(); ++i) table[i] = 0.5 * static_cast<double>(i);
  const size_t bytes = table.size() * sizeof(double);
  ASSERT_TRUE(WriteTableAtomically(path, nullptr, 0, table.data(), bytes));

  std::atomic<bool> done{false};
  std::atomic<int> failedWrites{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w)
    writers.emplace_back([&] {
      for (int i = 0; i < 100; ++i)
        if (!WriteTableAtomically(path, nullptr, 0, table.data(), bytes)) ++failedWrites;
    });
  std::thread stopper([&] {
    for (auto& t : writers) t.join();
    done = true;
  });

  int reads = 0, misses = 0;
  std::vector<double> got(table.size());
  while (!done || reads == 0) {
    ++reads;
    if (!ReadExactTable(path, got.data(), bytes) || got != table) ++misses;
  }
  stopper.join();
  EXPECT_EQ(0, misses) << "of " << reads << " reads";
  EXPECT_EQ(0, failedWrites.load());
  EXPECT_EQ(bytes, static_cast<size_t>(TableFileSize(path)));
  // No temporary file is left beside the table.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(1u, files);
}

TEST(TableFile, AnUnwritableFolderIsAFailureAndLeavesNothing) {
  zortest::ScratchDir dir;
  const double value = 1.0;
  EXPECT_FALSE(WriteTableAtomically("missing-folder/T.dat", nullptr, 0, &value, sizeof value));
  EXPECT_FALSE(std::filesystem::exists("missing-folder"));
}

// A run that finds another building a table waits for it, told who builds
// it and how far it has got, and then holds the build itself (and finds the
// table there). The system's lock works between the holds of one process
// as between processes.
TEST(TableBuild, AWaiterSeesTheBuildersProgressAndHoldsTheBuildAfterIt) {
  zortest::ScratchDir dir;
  const std::string table = "T.lit";
  auto builder = std::make_unique<TableBuild>(table);
  ASSERT_TRUE(builder->held());
  EXPECT_FALSE(builder->waited());
  EXPECT_TRUE(std::filesystem::exists(table + ".lock"));
  builder->Progress("3 of 112 planes");
  std::atomic<bool> started{false};
  std::thread release([&] {
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double value = 2.0;
    ASSERT_TRUE(WriteTableAtomically(table, nullptr, 0, &value, sizeof value));
    builder.reset();
  });
  testing::internal::CaptureStderr();
  started = true;
  const auto start = std::chrono::steady_clock::now();
  {
    TableBuild waiter(table);
    const double waitedFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    release.join();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(waiter.held());
    EXPECT_TRUE(waiter.waited());
    EXPECT_GE(waitedFor, 1.0);
    EXPECT_NE(std::string::npos, told.find(" building T.lit: 3 of 112 planes\n")) << told;
    EXPECT_NE(std::string::npos, told.find("# Waited ")) << told;
    EXPECT_EQ(sizeof(double), static_cast<size_t>(TableFileSize(table)));
  }
  // The last hold gone, its lock file goes with it.
  EXPECT_FALSE(std::filesystem::exists(table + ".lock"));
}

// The wait is bounded: past it the run builds the table itself.
TEST(TableBuild, TheWaitIsBounded) {
  zortest::ScratchDir dir;
  TableBuild builder("U.lit");
  testing::internal::CaptureStderr();
  TableBuild waiter("U.lit", 0.3);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(waiter.waited());
  EXPECT_FALSE(waiter.held());
  EXPECT_NE(std::string::npos, told.find("# Waited ")) << told;
  EXPECT_NE(std::string::npos, told.find("U.lit: building it here\n")) << told;
}

// A builder killed half-way holds nobody up, and what it had written is
// not the table.
TEST(TableBuild, AKilledBuilderHoldsNothing) {
  zortest::ScratchDir dir;
  EXPECT_DEATH(
      {
        TableBuild builder("V.lit");
        if (!builder.held()) std::exit(0);
        zortest::WriteFile("V.lit.tmp_half", "half a table");
        std::abort();
      },
      "");
  const auto start = std::chrono::steady_clock::now();
  TableBuild next("V.lit", 60.0);
  EXPECT_TRUE(next.held());
  EXPECT_FALSE(next.waited());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  EXPECT_FALSE(std::filesystem::exists("V.lit"));
}

// Every way a run can end without its destructors running leaves no lock
// file of the tables it was building (and the next run finds the folder as
// it was): an error's exit, a failed check, an uncaught exception's end, the
// termination signals, and on Windows TerminateProcess (a local run's stop).
TEST(TableBuild, NoLockFileOutlivesAnEndThatSkipsDestructors) {
  zortest::ScratchDir dir;
  struct End {
    const char* name;
    std::function<void()> end;
    // How the process must end, for the death test.
    std::function<bool(int)> status;
  };
  auto anyDeath = [](int status) { return status != 0; };
  std::vector<End> ends = {
      {"error exit", [] { FatalError(301, "# Error: the end\n"); }, zortest::ExitCode(301)},
      {"failed check", [] { ZOR_ASSERT(1 + 1 == 3); }, anyDeath},
      // Where an exception nobody catches ends up, without unwinding.
      {"terminate", [] { std::terminate(); }, anyDeath},
#ifdef _WIN32
      {"TerminateProcess", [] { TerminateProcess(GetCurrentProcess(), 7); }, testing::ExitedWithCode(7)},
#else
      {"SIGTERM", [] { std::raise(SIGTERM); }, testing::KilledBySignal(SIGTERM)},
      {"SIGINT", [] { std::raise(SIGINT); }, testing::KilledBySignal(SIGINT)},
      {"SIGHUP", [] { std::raise(SIGHUP); }, testing::KilledBySignal(SIGHUP)},
#endif
  };
  int n = 0;
  for (const End& e : ends) {
    ++n;
    const std::string first = "First" + std::to_string(n) + ".lit", second = "Second" + std::to_string(n) + ".lit";
    std::printf("ending with: %s\n", e.name);
    auto holdTwoAndEnd = [&] {
      ProcessLockFile::ReleaseAllOnSignals();
      TableBuild a(first);
      TableBuild b(second);
      if (!a.held() || !b.held() || !std::filesystem::exists(first + ".lock")) std::_Exit(0);
      e.end();
      std::_Exit(0);
    };
    EXPECT_EXIT(holdTwoAndEnd(), e.status, "") << e.name;
    EXPECT_FALSE(std::filesystem::exists(first + ".lock")) << e.name;
    EXPECT_FALSE(std::filesystem::exists(second + ".lock")) << e.name;
    // The build is free for the next run at once.
    TableBuild next(first, 60.0);
    EXPECT_TRUE(next.held()) << e.name;
    EXPECT_FALSE(next.waited()) << e.name;
  }
}

#ifndef _WIN32
// A run started to ignore a hang-up (under nohup) keeps ignoring it.
TEST(TableBuild, AnIgnoredSignalStaysIgnored) {
  zortest::ScratchDir dir;
  auto ignoreHangUp = [] {
    std::signal(SIGHUP, SIG_IGN);
    ProcessLockFile::ReleaseAllOnSignals();
    TableBuild build("H.lit");
    std::raise(SIGHUP);
    std::_Exit(std::filesystem::exists("H.lit.lock") ? 3 : 4);
  };
  EXPECT_EXIT(ignoreHangUp(), testing::ExitedWithCode(3), "");
}
#endif

}  // namespace
