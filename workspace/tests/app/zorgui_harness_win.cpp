// The harness's own promises that the acceptance tests lean on.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "ZorguiHarness.h"

using namespace zorgui_test;

namespace {

// "version N" padded to a fixed size, so that a read of part of a file shows.
std::string Version(int n) {
    char head[32];
    std::snprintf(head, sizeof head, "version %05d\n", n);
    return std::string(head) + std::string(8192, 'x');
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    const BOOL ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    ::CloseHandle(h);
    return ok && n == bytes.size();
}

}  // namespace

// The program saves a file as a new one renamed over the old. Read meanwhile
// (as the tests read what the program saved once its write time changes),
// the file is never missing and holds one version whole.
TEST(ZorguiHarness, FileBytesReadsAFileThatSavesReplaceMeanwhile) {
    TempFolder folder("zorgui-harness-file-bytes");
    const std::string path = folder.Path() + "\\saved.sim";
    const std::string temp = path + ".tmp~";
    ASSERT_TRUE(WriteWhole(path, Version(0)));
    std::atomic<bool> done{false};
    std::atomic<int> replaced{0};
    std::thread saver([&] {
        for (int i = 1; i <= 1000; i++) {
            if (!WriteWhole(temp, Version(i))) break;
            // Refused while a reader holds the file open: the next one goes.
            if (::MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                replaced++;
            else
                ::DeleteFileA(temp.c_str());
        }
        done = true;
    });
    int reads = 0, torn = 0, missing = 0;
    std::string bad;
    while (!done) {
        const std::string bytes = FileBytes(path);
        reads++;
        if (bytes == "<missing>") {
            missing++;
        } else if (bytes.size() != Version(0).size() || bytes.compare(0, 8, "version ") != 0) {
            torn++;
            bad = bytes.substr(0, 32);
        }
    }
    saver.join();
    EXPECT_GT(replaced, 0);
    EXPECT_EQ(missing, 0) << "of " << reads << " reads";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads, e.g. " << bad;
}
