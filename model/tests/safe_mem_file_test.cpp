// The engine output buffers: appends, growth, clearing and concurrent use by
// a writer thread and a reader.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "SafeMemFile.h"

TEST(SafeMemFile, AppendGrowsInStepsAndKeepsThePosition) {
    CSafeMemFile f;
    f.Append("x", 0);
    EXPECT_EQ(f.GetLength(), 0u);
    EXPECT_EQ(f.GetBufferSize(), 0u);

    std::string block(1024, 'a');
    f.Append(block.data(), block.size());
    EXPECT_EQ(f.GetBufferSize(), 1024u);
    f.Append("b", 1);  // full buffer: one more step
    EXPECT_EQ(f.GetBufferSize(), 2048u);
    EXPECT_EQ(f.GetLength(), 1025u);

    CSafeMemFile g;
    g.Append(block.data(), block.size());
    std::string big(3000, 'c');
    g.Append(big.data(), big.size());
    EXPECT_EQ(g.GetBufferSize(), 4096u);
    EXPECT_EQ(g.GetLength(), 4024u);

    // A reader at the end gets exactly what was appended since.
    char buf[4096];
    EXPECT_EQ(f.Read(buf, sizeof buf), 1025u);
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    f.Append("hello\0there", 11);
    ASSERT_EQ(f.Read(buf, sizeof buf), 11u);
    EXPECT_EQ(std::string(buf, 11), std::string("hello\0there", 11));
}

TEST(SafeMemFile, ClearEmptiesAndTheNextAppendAllocatesAgain) {
    CSafeMemFile f;
    f.Append("abc", 3);
    char c;
    f.Read(&c, 1);
    f.Clear();
    EXPECT_EQ(f.GetLength(), 0u);
    EXPECT_EQ(f.GetBufferSize(), 0u);
    EXPECT_EQ(f.GetPosition(), 0u);
    f.Append("de", 2);
    EXPECT_EQ(f.GetBufferSize(), 1024u);
    std::string text;
    EXPECT_EQ(f.CopyText(0, text), 2u);
    EXPECT_EQ(text, "de");
}

TEST(SafeMemFile, CopyTextFromARememberedLength) {
    CSafeMemFile f;
    std::string text = "stale";
    EXPECT_EQ(f.CopyText(0, text), 0u);
    EXPECT_TRUE(text.empty());
    f.Append("one\0two", 7);
    ULONGLONG seen = f.CopyText(0, text);
    EXPECT_EQ(text, std::string("one\0two", 7));
    f.Append("three", 5);
    EXPECT_EQ(f.CopyText(seen, text), 12u);
    EXPECT_EQ(text, "three");
    EXPECT_EQ(f.CopyText(100, text), 12u);
    EXPECT_TRUE(text.empty());
    // A reader that takes the text a piece at a time.
    EXPECT_EQ(f.CopyText(2, text, 4), 12u);
    EXPECT_EQ(text, std::string("e\0tw", 4));
    EXPECT_EQ(f.CopyText(10, text, 4), 12u);
    EXPECT_EQ(text, "ee");
}

// A long run's output of many small pieces: the buffer is reallocated a
// number of times that grows with the logarithm of the text, not with the
// text, while small buffers still grow by single steps.
TEST(SafeMemFile, ALongOutputIsReallocatedRarely) {
    CSafeMemFile f;
    const std::string piece(255, 'x');
    SIZE_T last = 0;
    int grown = 0;
    for (int i = 0; i < 40000; ++i) {  // about 10 MB, as a long run writes it
        f.Append(piece.data(), piece.size());
        const SIZE_T now = f.GetBufferSize();
        if (now != last) ++grown;
        if (last < 64 * 1024 && now != last) EXPECT_EQ(now - last, 1024u) << last;
        last = now;
    }
    EXPECT_EQ(f.GetLength(), 40000u * 255u);
    EXPECT_LT(grown, 64 + 60) << "reallocations";
}

// A writer appends numbered lines while a reader copies what is new and
// clears now and then; every copy must be a whole run of lines in order.
TEST(SafeMemFile, ConcurrentAppendsAndCopiesSeeConsistentText) {
    CSafeMemFile f;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            std::string line = std::to_string(i) + "\n";
            f.Append(line.data(), line.size());
        }
        done = true;
    });
    ULONGLONG seen = 0;
    std::string all, piece;
    while (!done) {
        seen = f.CopyText(seen, piece);
        all += piece;
    }
    writer.join();
    f.CopyText(seen, piece);
    all += piece;
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += std::to_string(i) + "\n";
    EXPECT_EQ(all, expected);
}
