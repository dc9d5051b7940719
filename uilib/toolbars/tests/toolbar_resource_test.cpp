#include <gtest/gtest.h>

#include "KivPToolbarResource.h"

namespace {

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
    EXPECT_TRUE(res.ids.empty());
    EXPECT_FALSE(KivPParseToolbarResource(noImage.data(), noImage.size(), res));
    EXPECT_FALSE(KivPParseToolbarResource(r.data(), 7, res));

    KivPToolbarSizes normal = KivPSizesForImage({16, 15}, FALSE);
    EXPECT_EQ(normal.button, (KivPSz{22, 21}));
    KivPToolbarSizes large = KivPSizesForImage({16, 15}, TRUE);
    EXPECT_EQ(large.button, (KivPSz{44, 42}));
    EXPECT_EQ(large.image, (KivPSz{32, 30}));
}

TEST(ToolbarResource, ReconcilingAChangedDefaultSet) {
    struct Case {
        const char* what;
        std::vector<UINT> bar, saved, current, expect;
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
        std::vector<UINT> bar = c.bar;
        EXPECT_EQ(KivPReconcileDefaults(bar, c.saved, c.current), c.changed) << c.what;
        EXPECT_EQ(bar, c.expect) << c.what;
    }
}

}  // namespace
