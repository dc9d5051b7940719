/*
 * Polls a lock file beside the table until this process holds it, none can be opened, or patience
 * runs out. The text inside the lock file carries the builder's name and progress to the processes
 * that wait.
 */
#include "support/TableBuild.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "support/ProcessLockFile.h"

TableBuild::TableBuild(const std::string& path, double patience) {
  namespace fs = std::filesystem;
  using Clock = std::chrono::steady_clock;
  what_ = "process " + std::to_string(CurrentProcessId()) + " building " + fs::path(path).filename().string();
  const auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  std::string shown;
  // Starting at -1 lets the first message out at once: at 0 s the difference is already 1.
  double shownAt = -1.0;
  for (;;) {
    lock_ = std::make_unique<ProcessLockFile>(fs::path(path + ".lock"), what_);
    if (!lock_->opened() || lock_->held()) break;
    waited_ = true;
    // Who builds it and how far it has got, when that changes (at most once
    // a second) and every half minute regardless.
    std::string holder = lock_->Text();
    // An empty text falls back on the last one shown, so a momentary blank counts as no change.
    if (holder.empty()) holder = shown.empty() ? "another run" : shown;
    const double now = elapsed();
    if ((holder != shown && now - shownAt >= 1.0) || now - shownAt >= 30.0) {
      std::fprintf(stderr, "# Waiting (%.0f s) for %s\n", now, holder.c_str());
      shown = holder;
      shownAt = now;
    }
    if (now >= patience) {
      std::fprintf(stderr, "# Waited %.0f s for %s: building it here\n", now, path.c_str());
      lock_.reset();
      return;
    }
    lock_.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (waited_) std::fprintf(stderr, "# Waited %.0f s for %s\n", elapsed(), path.c_str());
}

// Defined here because deleting through the unique_ptr needs the complete ProcessLockFile.
TableBuild::~TableBuild() = default;

// False once patience has run out, since lock_ is then empty; Progress then does nothing.
bool TableBuild::held() const { return lock_ && lock_->held(); }

void TableBuild::Progress(const std::string& done) {
  if (held()) lock_->SetText(what_ + ": " + done);
}
