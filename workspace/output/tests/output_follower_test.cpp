// What an output window reads of a run's buffer or of a file that a
// download keeps rewriting: only what came since, a bounded piece at a
// time, starting over for a new run.
#include "OutputFollower.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SafeMemFile.h"

namespace {

// The window's text, as the follower's edits make it.
struct Window {
    std::string text;
    size_t nLargestRead = 0;
    void Apply(const ConsoleEdit& e) {
        ASSERT_LE(e.nErase, text.size());
        text.resize(text.size() - e.nErase);
        text += e.text;
    }
    // A refresh and then reads of at most nPiece bytes until caught up.
    void Follow(COutputFollower& f, size_t nPiece) {
        if (f.Refresh()) text.clear();
        while (f.Behind()) Apply(f.Read(nPiece));
        Apply(f.Read(nPiece));
    }
};

void Append(CSafeMemFile& b, const std::string& s) { b.Append(s.data(), s.size()); }

std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    std::string base = dir != nullptr ? dir : ".";
#ifdef _WIN32
    char tmp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, tmp);
    base = tmp;
#endif
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    return base + name + std::to_string(reinterpret_cast<uintptr_t>(&base) & 0xffff);
}

void Write(const std::string& path, const std::string& bytes, const char* mode = "wb") {
    std::FILE* f = std::fopen(path.c_str(), mode);
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

TEST(OutputFollower, ReadsABufferAPieceAtATime) {
    CSafeMemFile buffer;
    COutputFollower f;
    f.FollowBuffer(&buffer);
    Window w;
    Append(buffer, " ");  // as a run starts
    w.Follow(f, 4);
    EXPECT_EQ(w.text, " ");
    Append(buffer, "[ZOR] Tesmor\r\n   1 12.5\r\n");
    // Before the refresh nothing new is read: the window keeps to its period.
    EXPECT_FALSE(f.Behind());
    EXPECT_TRUE(f.Read(4).Empty());
    EXPECT_FALSE(f.Refresh());
    EXPECT_TRUE(f.Behind());
    ConsoleEdit e = f.Read(4);
    EXPECT_EQ(e.text, "[ZOR");  // the four bytes after those already read
    w.Apply(e);
    while (f.Behind()) w.Apply(f.Read(4));
    EXPECT_EQ(w.text, " [ZOR] Tesmor\r\n   1 12.5\r\n");
    // A new run: the buffer emptied and given its one space again.
    buffer.Clear();
    Append(buffer, " ");
    EXPECT_TRUE(f.Refresh());
    w.text.clear();
    while (f.Behind()) w.Apply(f.Read(100));
    EXPECT_EQ(w.text, " ");
    // The same buffer again changes nothing; another one starts over.
    f.FollowBuffer(&buffer);
    EXPECT_FALSE(f.Refresh());
    CSafeMemFile other;
    Append(other, "otro\n");
    f.FollowBuffer(&other);
    w.Follow(f, 100);  // told to start afresh, though the new buffer is longer
    EXPECT_EQ(w.text, "otro\r\n");
}

TEST(OutputFollower, FollowsAFileThatADownloadRewrites) {
    const std::string path = TempPath("zor-follower-");
    std::remove(path.c_str());
    COutputFollower f;
    f.FollowFile(path);
    Window w;
    w.Follow(f, 8);  // not there yet
    EXPECT_EQ(w.text, "");
    Write(path, "Tabla:\n      12\b\b\b\b\b\b\b\b\b");
    w.Follow(f, 8);
    EXPECT_EQ(w.text, "Tabla:\r\n      12");
    // Downloaded again, longer: only the new part is read.
    Write(path, "Tabla:\n      12\b\b\b\b\b\b\b\b\b      11\b\b\b\b\b\b\b\b\b# 3 seconds\n");
    EXPECT_FALSE(f.Refresh());
    ConsoleEdit e = f.Read(1000);
    EXPECT_EQ(e.nErase, 8u);
    EXPECT_EQ(e.text, "# 3 seconds\r\n");
    w.Apply(e);
    // A new run's file as long as the old one but with other text, and
    // a shorter one: the text starts over.
    std::string same(35 + 9 + 13, 'z');
    Write(path, same);
    EXPECT_TRUE(f.Refresh());
    w.text.clear();
    while (f.Behind()) w.Apply(f.Read(10));
    EXPECT_EQ(w.text, same);
    Write(path, "corto\n");
    w.Follow(f, 3);
    EXPECT_EQ(w.text, "corto\r\n");
    // What the run adds at the end of the local copy is read as it comes.
    Write(path, "Ejecuci\xf3n remota fallida\r\n", "ab");
    w.Follow(f, 3);
    EXPECT_EQ(w.text, "corto\r\nEjecuci\xf3n remota fallida\r\n");
    std::remove(path.c_str());
}
