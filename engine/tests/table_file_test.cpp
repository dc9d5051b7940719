// Cached tables are shared by every run that uses the same table folder: a
// run that reads a table while another one writes the same name must find the
// whole table, never a missing or half-written file.
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "support/TableFile.h"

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

}  // namespace
