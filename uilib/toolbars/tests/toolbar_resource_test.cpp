/*
 * Builds toolbar resources byte by byte in two layouts, 16-bit words behind a version word and
 * 32-bit fields without one, and checks that one parser reads both into the same image size and id
 * list. Damaged input must be refused and leave the id list empty. Further tests pin the button
 * sizes derived from an image size, and how a user's button list follows a changed default set.
 */
#include <gtest/gtest.h>

#include "KivPToolbarResource.h"

namespace {

// Words go low byte first, so n ids give 8 + 2n bytes. cut drops bytes from the end and must not
// exceed that total, or the size_t subtraction wraps.
std::vector<BYTE> Resource(WORD w, WORD h, std::vector<WORD> ids, int cut = 0) {
    std::vector<BYTE> v;
    for (WORD x : {WORD(1), w, h, WORD(ids.size())}) {
        v.push_back(BYTE(x));
        v.push_back(BYTE(x >> 8));
    }
    for (WORD x : ids) {
        v.push_back(BYTE(x));
        v.push_back(BYTE(x >> 8));
    }
    v.resize(v.size() - static_cast<size_t>(cut));
    return v;
}

TEST(ToolbarResource, HeaderIdsAndSizes) {
    std::vector<BYTE> r = Resource(16, 15, {57600, 57601, 0, 57603});
    KivPToolbarResource res;
    ASSERT_TRUE(KivPParseToolbarResource(r.data(), r.size(), res));
    EXPECT_EQ(res.sizeImage, (KivPSz{16, 15}));
    EXPECT_EQ(res.ids, (std::vector<UINT>{57600, 57601, 0, 57603}));

    std::vector<BYTE> cut = Resource(16, 15, {57600, 57601}, 1);
    std::vector<BYTE> noImage = Resource(0, 15, {57600});
    EXPECT_FALSE(KivPParseToolbarResource(cut.data(), cut.size(), res));
    // res still held the four ids of the first parse, so an empty list shows that a failure clears
    // it.
    EXPECT_TRUE(res.ids.empty());
    EXPECT_FALSE(KivPParseToolbarResource(noImage.data(), noImage.size(), res));
    // Seven bytes end inside the 8-byte header, before the count is complete.
    EXPECT_FALSE(KivPParseToolbarResource(r.data(), 7, res));

    // Each side gains 6 pixels: 16 x 15 gives 22 x 21. Large doubles both image and button.
    KivPToolbarSizes normal = KivPSizesForImage({16, 15}, FALSE);
    EXPECT_EQ(normal.button, (KivPSz{22, 21}));
    KivPToolbarSizes large = KivPSizesForImage({16, 15}, TRUE);
    EXPECT_EQ(large.button, (KivPSz{44, 42}));
    EXPECT_EQ(large.image, (KivPSz{32, 30}));
}

// What windres makes of "ID TOOLBAR 16, 15" with its items: 32-bit width,
// height, count and ids, no version word.
std::vector<BYTE> WindresResource(DWORD w, DWORD h, std::vector<DWORD> ids, int cut = 0) {
    std::vector<BYTE> v;
    auto put = [&v](DWORD x) {
        for (int i = 0; i < 4; i++) v.push_back(BYTE(x >> (8 * i)));
    };
    put(w);
    put(h);
    put(DWORD(ids.size()));
    for (DWORD x : ids) put(x);
    v.resize(v.size() - static_cast<size_t>(cut));
    return v;
}

TEST(ToolbarResource, WindresLayoutReadsTheSame) {
    KivPToolbarResource res;
    std::vector<BYTE> r = WindresResource(16, 15, {57600, 0, 0xE304});
    ASSERT_TRUE(KivPParseToolbarResource(r.data(), r.size(), res));
    EXPECT_EQ(res.sizeImage, (KivPSz{16, 15}));
    EXPECT_EQ(res.ids, (std::vector<UINT>{57600, 0, 0xE304}));
    // A one-pixel-wide image starts with the word 1 like a version: still
    // read as the 32-bit layout.
    r = WindresResource(1, 15, {7});
    ASSERT_TRUE(KivPParseToolbarResource(r.data(), r.size(), res));
    EXPECT_EQ(res.sizeImage, (KivPSz{1, 15}));
    EXPECT_EQ(res.ids, (std::vector<UINT>{7}));

    struct Case {
        const char* what;
        std::vector<BYTE> data;
    } bad[] = {
        {"cut short", WindresResource(16, 15, {57600, 57601}, 1)},
        {"no height", WindresResource(16, 0, {57600})},
        {"count beyond the data", WindresResource(16, 15, {}, 0)},
        {"id beyond 16 bits", WindresResource(16, 15, {0x10000})},
    };
    // Byte 8 is the low byte of the count, after two 4-byte sizes: three ids are claimed and none
    // follow.
    bad[2].data[8] = 3;
    for (const Case& c : bad) {
        EXPECT_FALSE(KivPParseToolbarResource(c.data.data(), c.data.size(), res)) << c.what;
        EXPECT_TRUE(res.ids.empty()) << c.what;
    }
}

TEST(ToolbarResource, ReconcilingAChangedDefaultSet) {
    struct Case {
        const char* what;
        std::vector<UINT> bar, saved, current, expect;
        // Tells whether saved and current differ, even if bar stays as it was, as in "reordered
        // only".
        BOOL changed;
    } cases[] = {
        {"unchanged", {3, 1, 2}, {1, 2, 3}, {1, 2, 3}, {3, 1, 2}, FALSE},
        // One command added at its default index, one dropped.
        {"added and dropped", {1, 2, 3}, {1, 2, 3}, {1, 4, 3}, {1, 4, 3}, TRUE},
        {"added past the end", {1}, {1, 2}, {1, 2, 3, 5}, {1, 3, 5}, TRUE},
        {"reordered only", {1, 2}, {1, 2}, {2, 1}, {1, 2}, TRUE},
        {"dropped but already removed by the user", {1}, {1, 2}, {1}, {1}, TRUE},
    };
    for (const Case& c : cases) {
        // The call edits the list in place, so it gets a copy. With bar {1}, saved {1, 2} and
        // current {1, 2, 3, 5}, the new 3 and 5 are appended, while 2, which the user removed,
        // stays out.
        std::vector<UINT> bar = c.bar;
        EXPECT_EQ(KivPReconcileDefaults(bar, c.saved, c.current), c.changed) << c.what;
        EXPECT_EQ(bar, c.expect) << c.what;
    }
}

}  // namespace
