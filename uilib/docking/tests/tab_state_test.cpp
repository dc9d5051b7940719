/*
 * Saves a small tab state to bytes through an MFC archive in memory and loads it back, checking
 * the round trip, the byte layout and how the loader takes damaged input. Store and Load wrap the
 * two archive directions, and Sample supplies the state that each test starts from. The damaged
 * inputs are prefixes, overwritten counts and pseudo-random byte changes of that stored sample.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KivPTabState.h"
#include "afxarch.h"
#include "afxexcept.h"
#include "afxfile.h"

namespace {

std::vector<BYTE> Store(const KivPTabState& state) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        KivPStoreTabState(ar, state);
        ar.Close();
    }
    // The archive buffers its writes, so the length is right only after it has closed.
    const UINT n = static_cast<UINT>(file.GetLength());
    // Detach hands the buffer over to the caller, hence the free below once it is copied.
    BYTE* p = file.Detach();
    std::vector<BYTE> bytes(p, p + n);
    free(p);
    return bytes;
}

// Loads bytes; false when the archive exception was thrown.
bool Load(std::vector<BYTE> bytes, KivPTabState& state) {
    // CMemFile reads straight from this buffer without copying it, so bytes must outlive the
    // archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        KivPLoadTabState(ar, state);
    } catch (CArchiveException* e) {
        e->Delete();
        ar.Abort();
        return false;
    }
    return true;
}

// The tabs carry opposite flags, and the second has an empty label, so a zero-length string is
// covered too.
KivPTabState Sample() {
    KivPTabState s;
    s.tabs.push_back({"Salida", TRUE, 201, TRUE, RGB(1, 2, 3), (COLORREF)-1});
    s.tabs.push_back({"", FALSE, 202, FALSE, (COLORREF)-1, RGB(148, 175, 230)});
    s.activeTab = 1;
    s.location = 1;
    return s;
}

TEST(TabState, RoundTripKeepsEveryField) {
    KivPTabState back;
    ASSERT_TRUE(Load(Store(Sample()), back));
    const KivPTabState s = Sample();
    ASSERT_EQ(back.tabs.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(back.tabs[i].label, s.tabs[i].label);
        EXPECT_EQ(back.tabs[i].visible, s.tabs[i].visible);
        EXPECT_EQ(back.tabs[i].id, s.tabs[i].id);
        EXPECT_EQ(back.tabs[i].detachable, s.tabs[i].detachable);
        EXPECT_EQ(back.tabs[i].textColor, s.tabs[i].textColor);
        EXPECT_EQ(back.tabs[i].backColor, s.tabs[i].backColor);
    }
    EXPECT_EQ(back.activeTab, 1);
    EXPECT_EQ(back.location, 1);
    // The layout: count, then "Salida" with its one-byte length prefix.
    const std::vector<BYTE> bytes = Store(s);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 6);
    // Five 4-byte fields follow each label, then activeTab and location: 4 + 27 + 21 + 8 = 60
    // bytes.
    EXPECT_EQ(bytes.size(), 4u + (1 + 6 + 20) + (1 + 20) + 8);
}

TEST(TabState, TruncatedOrOversizedInputThrowsAndLeavesNothing) {
    const std::vector<BYTE> bytes = Store(Sample());
    for (size_t n = 0; n < bytes.size(); n++) {
        // Starts filled, so the empty check proves that a failed load clears old tabs.
        KivPTabState back = Sample();
        EXPECT_FALSE(Load(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(n)), back)) << n;
        EXPECT_TRUE(back.tabs.empty()) << n;
    }
    // A count of a billion tabs in a few bytes, and a negative one.
    for (int count : {1000000000, -1}) {
        std::vector<BYTE> bad = bytes;
        std::memcpy(bad.data(), &count, 4);
        KivPTabState back;
        EXPECT_FALSE(Load(bad, back)) << count;
    }
}

}  // namespace

namespace {

// Bytes with random flips must load or throw, never crash or hang (the
// loader runs under the sanitizers here).
TEST(TabState, FlippedBytesLoadOrThrow) {
    const std::vector<BYTE> bytes = Store(Sample());
    // A fixed seed repeats the same 3000 inputs on every run.
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 3000; round++) {
        std::vector<BYTE> bad = bytes;
        const int flips = 1 + static_cast<int>(next() % 4);
        for (int k = 0; k < flips; k++) bad[(next() >> 8) % bad.size()] = static_cast<BYTE>(next() >> 16);
        KivPTabState back;
        if (Load(bad, back)) {
            EXPECT_LE(back.tabs.size(), bytes.size());
        }
    }
}

}  // namespace
