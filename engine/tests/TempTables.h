// A fresh table folder for one test, named by TABLES3DDIR while it lives.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TableTestEnv.h"

#ifdef _WIN32
#include <process.h>
inline long long ProcessId() {
  return _getpid();
}
#else
#include <unistd.h>
inline long long ProcessId() {
  return getpid();
}
#endif

// A null value removes the variable, so a caller can put back the state "was not set" as well as
// an earlier value.
inline void SetEnvironment(const char* name, const char* value) {
  if (value)
    SetEnvVar(name, value);
  else
    UnsetEnvVar(name);
}

// The code goes through ExitStatus first, so an expected 300 is compared as 44 on POSIX and as 300
// on Windows.
inline ::testing::ExitedWithCode EngineExit(int code) {
  return ::testing::ExitedWithCode(ExitStatus(code));
}

// Death-test matcher: the output contains the text (no regex escaping of
// paths needed).
struct ContainsText {
  using is_gtest_matcher = void;
  std::string text;
  bool MatchAndExplain(const std::string& s, std::ostream*) const {
    return s.find(text) != std::string::npos;
  }
  void DescribeTo(std::ostream* os) const { *os << "contains \"" << text << "\""; }
  void DescribeNegationTo(std::ostream* os) const { *os << "does not contain \"" << text << "\""; }
};

// The explicit matcher type makes a death test search for the text as it stands; a plain string
// would be taken as a regular expression.
inline ::testing::Matcher<const std::string&> HasText(std::string text) {
  return ::testing::Matcher<const std::string&>(ContainsText{std::move(text)});
}

class TempTables {
 public:
  TempTables() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string base = std::string("zor-") + (info ? info->test_suite_name() : "suite") + "-" +
                       (info ? info->name() : "test") + "-";
    // Names of parameterized tests contain '/', which would split the folder name into nested
    // folders and defeat the filename comparison below.
    for (char& c : base)
      if (c == '/') c = '_';
    if (const char* old = std::getenv("TABLES3DDIR")) {
      hadOld_ = true;
      // Copied, because later changes to the environment may invalidate the pointer from getenv.
      old_ = old;
    }
    // A Windows death test runs the test again in a child process: the
    // child takes over its parent's folder (named in the environment
    // it inherited) so that both see the same paths.
    const char* inherited = std::getenv("ZOR_TEST_TABLES");
    // rfind at position 0 tests for a prefix: "zor-Suite-Name-1234" matches base "zor-Suite-Name-"
    // whatever process number follows, and the closing "-" keeps test Name from matching Name2.
    if (inherited && std::filesystem::path(inherited).filename().string().rfind(base, 0) == 0) {
      dir = inherited;
      owned_ = false;
    } else {
      dir = std::filesystem::temp_directory_path() / (base + std::to_string(ProcessId()));
      // Process numbers get reused, so a folder left by an earlier run may already bear this name.
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      SetEnvironment("ZOR_TEST_TABLES", dir.string().c_str());
    }
    // Path() appends file names directly, so the prefix has to end in '/'.
    prefix = dir.generic_string() + "/";
    SetEnvironment("TABLES3DDIR", prefix.c_str());
  }
  ~TempTables() {
    // Comes before the ownership check, since the constructor changes this variable in both cases.
    SetEnvironment("TABLES3DDIR", hadOld_ ? old_.c_str() : nullptr);
    if (!owned_) return;
    SetEnvironment("ZOR_TEST_TABLES", nullptr);
    std::error_code ec;
    // With an error code a failed removal leaves the folder behind instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(dir, ec);
  }

  std::string Path(const std::string& file) const { return prefix + file; }
  bool Exists(const std::string& file) const { return std::filesystem::exists(dir / file); }
  std::uintmax_t Size(const std::string& file) const {
    // Throws if the file does not exist, whereas Read() returns an empty string then.
    return std::filesystem::file_size(dir / file);
  }
  std::string Read(const std::string& file) const {
    std::ifstream in(dir / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& file, const std::string& bytes) const {
    std::ofstream out(dir / file, std::ios::binary);
    out << bytes;
  }
  // Names of the files in the folder, sorted.
  std::string Listing() const {
    std::string all;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    // Each name is followed by a space, the last one too: files b and a give "a b ", an empty
    // folder gives "".
    for (const auto& n : names) all += n + " ";
    return all;
  }

  std::filesystem::path dir;
  std::string prefix;

 private:
  bool hadOld_ = false;
  bool owned_ = true;
  std::string old_;
};
