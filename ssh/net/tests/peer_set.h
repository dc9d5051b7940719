// Starts the real network peers of a test program (see peers.sh) and stops
// them again. Under Wine the script is run as a Unix program, which Wine
// starts for a Windows process but cannot wait for: readiness is read from
// the files the script writes.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "util/tests/source_tree.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

class PeerSet {
 public:
  PeerSet() {
    static int counter = 0;
    unsigned long pid;
#if defined(_WIN32)
    pid = GetCurrentProcessId();
    unsigned long salt = GetTickCount();
#else
    pid = static_cast<unsigned long>(getpid());
    unsigned long salt = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
    dir_ = "/tmp/zor-net-" + std::to_string(pid) + "-" + std::to_string(salt % 1000000) + "-" +
           std::to_string(counter++);
  }
  ~PeerSet() { stop(); }

  // Starts every peer; false (with the reason) when they did not come up
  // within the time limit.
  bool start(std::string* why) {
    started_ = true;
    if (!run(script() + " " + dir_ + " start")) {
      *why = "cannot run the peer script";
      return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (exists(dir_ + "/ready")) {
        read_ports();
        return true;
      }
      if (exists(dir_ + "/failed")) {
        *why = slurp(dir_ + "/failed");
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    *why = "the peers did not start within 60 s";
    return false;
  }

  void stop() {
    if (started_) run(script() + " " + dir_ + " stop");
    started_ = false;
  }

  int port(const std::string& name) const {
    auto it = ports_.find(name);
    return it == ports_.end() ? 0 : it->second;
  }

  // What a peer wrote (for failure messages).
  std::string log(const std::string& name) const { return slurp(dir_ + "/" + name + ".log"); }

 private:
  static std::string script() {
    return "/bin/bash " + source_tree_path("ssh/net/tests/peers.sh");
  }

  static std::string local_path(const std::string& unix_path) {
#if defined(_WIN32)
    return "Z:" + unix_path;
#else
    return unix_path;
#endif
  }

  static bool exists(const std::string& unix_path) {
    std::FILE* f = std::fopen(local_path(unix_path).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
  }

  static std::string slurp(const std::string& unix_path) {
    std::ifstream in(local_path(unix_path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void read_ports() {
    std::istringstream in(slurp(dir_ + "/ports"));
    std::string line;
    while (std::getline(in, line)) {
      std::size_t eq = line.find('=');
      if (eq != std::string::npos) ports_[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
  }

  static bool run(const std::string& command) {
#if defined(_WIN32)
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string line = command;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
#else
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
#endif
  }

  std::string dir_;
  std::map<std::string, int> ports_;
  bool started_ = false;
};
