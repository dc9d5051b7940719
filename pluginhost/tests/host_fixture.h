// The set-up shared by the host's tests: a browser folder holding the
// plug-ins, the registry switches, the registration of the library, the
// crystal file, and running shimclient.exe with its log read back.
#ifndef GRELT_TESTS_HOST_FIXTURE_H
#define GRELT_TESTS_HOST_FIXTURE_H

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace greltest {

inline const char kClsid[] = "{221ACFCF-26FF-4D53-AFC7-94ABB30D2EB8}";
inline const char kPlugins[] = "Software\\Microsoft\\Internet Explorer\\Plugins";
inline const char kAppPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
inline const int kAtoms = 5000;  // about 120 KB: room for a 100 KB read range

// Keeps the trailing backslash, so file names can be appended directly: "C:\t\a.exe" gives
// "C:\t\". Without a backslash rfind gives npos, npos + 1 wraps to 0 and the result is empty.
inline std::string HereDir() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s = path;
  return s.substr(0, s.rfind('\\') + 1);
}

inline std::string ShimPath() { return HereDir() + "GreltShim.dll"; }

struct RunResult {
  // Stays at this value when the pipe or the process could not be created, so a test that expects
  // 0 fails instead of passing on a program that did not run.
  DWORD exitCode = 0xffffffff;
  std::string output;
};

// Runs a program with its standard output (and error) captured.
// `started` is told the process id as soon as it runs.
inline RunResult RunProgram(const std::string& commandLine, DWORD timeoutMs = 120000,
                            const std::function<void(DWORD)>& started = nullptr) {
  RunResult result;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  // Both pipe ends were created inheritable. The child needs the write end alone, so inheritance
  // is taken off the read end before CreateProcessA.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi = {};
  // CreateProcessA takes a non-const command line, so it gets a writable copy.
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return result;
  }
  // Runs on this thread before any output is read. It has to return soon, because a child that
  // fills the pipe waits until the loop below empties it.
  if (started) started(pi.dwProcessId);
  // The parent's copy of the write end must go. While it is open the pipe has a writer, and
  // PeekNamedPipe would not fail after the child has ended.
  CloseHandle(writeEnd);
  char buffer[4096];
  DWORD got;
  DWORD start = GetTickCount();
  // Peeking first keeps ReadFile from blocking on an empty pipe, which leaves room to look at the
  // process and the time limit whenever no output is waiting.
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) break;  // writer gone
    if (available) {
      if (!ReadFile(readEnd, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) || !got) break;
      result.output.append(buffer, got);
      continue;
    }
    if (WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) {
      // The child can write between the last peek and its exit, so what is left in the pipe is
      // drained before leaving the loop.
      while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available &&
             ReadFile(readEnd, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) && got)
        result.output.append(buffer, got);
      break;
    }
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
    // gives 0x200, or 512 ms.
    if (GetTickCount() - start > timeoutMs) {
      TerminateProcess(pi.hProcess, 99);
      break;
    }
  }
  // The loop can also end on a broken pipe, slightly before the process is gone. Without this wait
  // the exit code could still read as STILL_ACTIVE.
  WaitForSingleObject(pi.hProcess, 5000);
  // With carriage returns gone, tests can search for text that spans lines with a plain "\n".
  result.output.erase(std::remove(result.output.begin(), result.output.end(), '\r'), result.output.end());
  GetExitCodeProcess(pi.hProcess, &result.exitCode);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(readEnd);
  return result;
}

// A null name reads the key's default value. A missing value, another type than REG_SZ or text too
// long for the buffer gives false and leaves `value` as it was.
inline bool ReadDefault(HKEY root, const std::string& key, const char* name, std::string& value) {
  char data[1024] = {};
  DWORD size = sizeof data - 1;
  if (RegGetValueA(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) return false;
  value = data;
  return true;
}

inline void WriteValue(HKEY root, const std::string& key, const char* name, const std::string& value) {
  HKEY handle;
  // ASSERT_EQ leaves this function only; the calling test runs on with a failure recorded. Missing
  // keys along the path are created.
  ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr), ERROR_SUCCESS);
  RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
}

// A file that does not exist gives an empty list, so a run that logged nothing looks the same as
// an empty log.
inline std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Index of the first line at or after `from` that begins with the prefix, or -1.
inline int FindLine(const std::vector<std::string>& lines, const std::string& prefix, int from = 0) {
  // The line at `from` is included. A negative start counts as 0, so the -1 of an earlier failed
  // search can be passed on; callers that need an order must compare the indexes themselves.
  for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
    if (StartsWith(lines[i], prefix)) return i;
  return -1;
}

inline int CountLines(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return StartsWith(l, prefix); }));
}

// Sum of the lengths of the plug-in's stream writes (not those of read ranges).
inline long StreamBytes(const std::vector<std::string>& lines) {
  long sum = 0;
  for (const std::string& l : lines) {
    int offset, len;
    if (StartsWith(l, "NPP_Write ") && l.find("range") == std::string::npos &&
        sscanf(l.c_str(), "NPP_Write offset=%d len=%d", &offset, &len) == 2)
      sum += len;
  }
  return sum;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

class PluginHostTest : public ::testing::Test {
 protected:
  // Static because SetUpTestSuite fills them once and the tests of the suite share them.
  inline static std::string root_, browser_, pluginPath_, xyzPath_, xyzUrl_, log_;
  inline static long xyzSize_;
  inline static std::string savedIexplore_, savedNetscape_;
  inline static bool hadIexplore_, hadNetscape_;

  static void SetUpTestSuite() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps the folders of two simultaneous runs apart. The registry keys below are
    // machine-wide and are not separated this way.
    root_ = std::string(temp) + "grelt-" + std::to_string(GetCurrentProcessId()) + "\\";
    browser_ = root_ + "browser\\";
    CreateDirectoryA(root_.c_str(), nullptr);
    CreateDirectoryA(browser_.c_str(), nullptr);
    CreateDirectoryA((browser_ + "PLUGINS").c_str(), nullptr);
    pluginPath_ = browser_ + "PLUGINS\\nptest.dll";
    CopyFileA((HereDir() + "nptest.dll").c_str(), pluginPath_.c_str(), FALSE);
    CopyFileA((HereDir() + "npnoentry.dll").c_str(), (browser_ + "PLUGINS\\npnoentry.dll").c_str(), FALSE);

    // The crystal: a count line, a comment line and one line per atom.
    xyzPath_ = root_ + "cristal.xyz";
    {
      // The block closes the stream, so the size read below is that of the complete file. Binary
      // mode writes "\n" and "\r\n" just as given.
      std::ofstream out(xyzPath_, std::ios::binary);
      out << kAtoms << "\nsilicon unit cells\n";
      // Atoms fill a grid of 10 by 20 per layer. Atom 234 has the indexes 4, 3 and 1, giving "Si
      // 21.724 16.293 5.431".
      for (int i = 0; i < kAtoms; ++i)
        out << "Si " << (i % 10) * 5.431 << " " << (i / 10 % 20) * 5.431 << " " << (i / 200) * 5.431 << "\r\n";
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    GetFileAttributesExA(xyzPath_.c_str(), GetFileExInfoStandard, &data);
    xyzSize_ = static_cast<long>(data.nFileSizeLow);
    xyzUrl_ = "file:///" + xyzPath_;
    std::replace(xyzUrl_.begin(), xyzUrl_.end(), '\\', '/');
    log_ = root_ + "nptest.log";
    // Set in this process and inherited by the client, since RunProgram passes no environment
    // block of its own.
    SetEnvironmentVariableA("NPTEST_LOG", log_.c_str());

    // The old values must be read before the writes below. The flags tell TearDownTestSuite
    // whether to restore a value or leave no key.
    hadIexplore_ = ReadDefault(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "IEXPLORE.EXE", nullptr, savedIexplore_);
    hadNetscape_ = ReadDefault(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "NETSCAPE.EXE", nullptr, savedNetscape_);
    WriteValue(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "IEXPLORE.EXE", nullptr, browser_ + "iexplore.exe");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kAppPaths) + "NETSCAPE.EXE").c_str());
    // A test cannot click message boxes away.
    WriteValue(HKEY_LOCAL_MACHINE, std::string(kPlugins) + "\\DisableErrorMessages", nullptr, "true");

    RunResult reg = RunProgram("regsvr32.exe /s \"" + ShimPath() + "\"");
    ASSERT_EQ(reg.exitCode, 0u) << reg.output;
  }

  static void TearDownTestSuite() {
    if (hadIexplore_) WriteValue(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "IEXPLORE.EXE", nullptr, savedIexplore_);
    else RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kAppPaths) + "IEXPLORE.EXE").c_str());
    if (hadNetscape_) WriteValue(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "NETSCAPE.EXE", nullptr, savedNetscape_);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kPlugins) + "\\DisableErrorMessages").c_str());
    ClearCache();
    DeleteFileA(pluginPath_.c_str());
    DeleteFileA((browser_ + "PLUGINS\\npnoentry.dll").c_str());
    DeleteFileA(xyzPath_.c_str());
    DeleteFileA(log_.c_str());
    // RemoveDirectoryA takes empty folders only, so the files go first and then the folders from
    // the inside out.
    RemoveDirectoryA((browser_ + "PLUGINS").c_str());
    RemoveDirectoryA(browser_.c_str());
    RemoveDirectoryA(root_.c_str());
  }

  static void ClearCache() {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kPlugins) + "\\Extension").c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kPlugins) + "\\MIME").c_str());
  }

  void SetUp() override {
    // Runs before each test, not between the runs inside one. Tests that loop over cases delete
    // the log, and where needed the cache, themselves.
    ClearCache();
    DeleteFileA(log_.c_str());
  }

  // Runs shimclient with the arguments; the plug-in's and client's log lines.
  std::vector<std::string> RunClient(const std::string& args, RunResult* out = nullptr,
                                     const std::function<void(DWORD)>& started = nullptr) {
    RunResult r = RunProgram("\"" + HereDir() + "shimclient.exe\" " + args, 120000, started);
    // An EXPECT, so that the log is still read and returned after a bad exit code.
    EXPECT_EQ(r.exitCode, 0u) << r.output;
    if (out) *out = r;
    return ReadLines(log_);
  }
};

}  // namespace greltest

#endif
