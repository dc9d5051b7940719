// The saved docking layout of a frame: a sound value reads back block by
// block; a value cut short anywhere, with a count that does not match its
// entries, or with an unknown block is refused whole (the frame then keeps
// the layout the program built).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KivPDockLayoutArchive.h"
#include "afxexcept.h"
#include "afxfile.h"

namespace {

// The class name the archive gives a floating frame (the window class is
// not linked here).
class CKivPMiniFrameWnd : public CObject {
    DECLARE_SERIAL(CKivPMiniFrameWnd)
public:
    KivPMiniFrameRecord rec;
    void Serialize(CArchive& ar) override { rec.Write(ar); }
};
IMPLEMENT_SERIAL(CKivPMiniFrameWnd, CObject, VERSIONABLE_SCHEMA | 2)

// Where the four counts sit in the value built below.
struct Offsets {
    size_t tabbed = 0, docked = 0, miniFrames = 0, autoHide = 0;
};

// What the value below holds where (the defaults make sense together).
struct Places {
    int nPaneEntry = 201;      // the docked block's pane entry
    int nGroupPane = 201;      // the pane its group holds
    DWORD dwGroupSide = 0x1000;
    int nFloating = 204;
    int nAutoHidden = 203;
    BOOL bAutoHiddenShown = TRUE;
};

// One pane (201) in a group docked left, one floating frame (pane 204),
// one auto-hidden pane (203) on the bottom.
std::vector<BYTE> SoundValue(Offsets* pOffsets = nullptr, const Places& places = Places()) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        auto pos = [&]() {
            ar.Flush();
            return static_cast<size_t>(file.GetLength());
        };
        Offsets o;
        o.tabbed = pos();
        ar << 0;
        o.docked = pos();
        ar << 2 << 1 << places.nPaneEntry << 0;
        KivPSliderRecord slider;
        slider.dwAlignment = places.dwGroupSide;
        slider.bBaseVisible = TRUE;
        slider.nID = 5;
        slider.rect = {180, 0, 184, 400};
        slider.bVisible = TRUE;
        slider.dwSliderStyle = 2;  // vertical
        slider.nSize = 4;
        slider.bDefaultSlider = TRUE;
        slider.Write(ar);
        // The group: one node holding 201 on its left, and its bar list.
        ar << places.nGroupPane << 0 << 0 << 0 << 0 << 1 << places.nGroupPane;
        o.miniFrames = pos();
        ar << 1;
        CKivPMiniFrameWnd frame;
        frame.rec.dwStyle = 0x80000000u;
        frame.rec.left = 420, frame.rec.top = 160, frame.rec.right = 620, frame.rec.bottom = 320;
        frame.rec.bVisible = 1;
        frame.rec.nBarID = places.nFloating;
        ar.WriteObject(&frame);
        o.autoHide = pos();
        ar << 1;
        KivPLayoutAutoHideEntry e;
        e.nID = places.nAutoHidden;
        e.dwAlignment = 0x8000;
        e.bVisible = places.bAutoHiddenShown;
        e.rect = {0, 300, 600, 440};
        KivPWriteAutoHideEntry(ar, e);
        ar.Close();
        if (pOffsets != nullptr) *pOffsets = o;
    }
    const UINT n = static_cast<UINT>(file.GetLength());
    BYTE* p = file.Detach();
    std::vector<BYTE> bytes(p, p + n);
    free(p);
    return bytes;
}

bool Refused(const std::vector<BYTE>& bytes) {
    KivPDockLayout layout;
    layout.autoHide.emplace_back();  // must survive a refused value
    try {
        layout.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (CException* e) {
        e->Delete();
        return layout.autoHide.size() == 1 && layout.docked.empty();
    }
    return false;
}

void PutInt(std::vector<BYTE>& bytes, size_t at, int value) {
    for (int i = 0; i < 4; i++) bytes[at + static_cast<size_t>(i)] = static_cast<BYTE>(static_cast<unsigned>(value) >> (8 * i));
}

TEST(DockLayoutArchive, ASoundValueReadsBackBlockByBlock) {
    const std::vector<BYTE> bytes = SoundValue();
    KivPDockLayout layout;
    layout.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_TRUE(layout.tabbed.empty());
    ASSERT_EQ(layout.docked.size(), 2u);
    EXPECT_FALSE(layout.docked[0].bSlider);
    EXPECT_EQ(layout.docked[0].nID, 201);
    ASSERT_TRUE(layout.docked[1].bSlider);
    EXPECT_EQ(layout.docked[1].slider.nID, 5);
    ASSERT_NE(layout.docked[1].group, nullptr);
    EXPECT_EQ(layout.DockedPaneIDs(), (std::vector<int>{201, 201}));
    ASSERT_EQ(layout.miniFrames.size(), 1u);
    EXPECT_EQ(layout.miniFrames[0].className, "CKivPMiniFrameWnd");
    EXPECT_EQ(layout.miniFrames[0].saved->GetBarIDs(), std::vector<int>{204});
    ASSERT_EQ(layout.autoHide.size(), 1u);
    const KivPLayoutAutoHideEntry& e = layout.autoHide[0];
    EXPECT_EQ(e.nID, 203);
    EXPECT_EQ(e.dwAlignment, 0x8000u);
    EXPECT_EQ(e.rect.bottom, 440);
    EXPECT_TRUE(e.bFirstInGroup && e.bLastInGroup && e.bActiveInGroup);
}

TEST(DockLayoutArchive, AValueCutShortAnywhereIsRefused) {
    const std::vector<BYTE> bytes = SoundValue();
    for (size_t n = 0; n < bytes.size(); n++)
        EXPECT_TRUE(Refused(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(n)))) << n;
}

TEST(DockLayoutArchive, CountsThatDoNotMatchTheirEntriesAreRefused) {
    Offsets o;
    const std::vector<BYTE> sound = SoundValue(&o);
    const struct {
        const char* block;
        size_t at;
        int count;
    } kCounts[] = {{"tabbed", o.tabbed, 0}, {"docked", o.docked, 2}, {"mini frames", o.miniFrames, 1},
                   {"auto-hide", o.autoHide, 1}};
    for (const auto& c : kCounts) {
        for (int value : {c.count - 1, c.count + 1, -1, 0x7FFFFFFF, static_cast<int>(0x80000000u), 513}) {
            std::vector<BYTE> bytes = sound;
            PutInt(bytes, c.at, value);
            EXPECT_TRUE(Refused(bytes)) << c.block << " count " << value;
        }
    }
}

TEST(DockLayoutArchive, AnUnknownBlockOrClassIsRefused) {
    Offsets o;
    const std::vector<BYTE> sound = SoundValue(&o);
    std::vector<BYTE> bytes = sound;
    PutInt(bytes, o.docked + 4, 2);  // the first docked entry is neither a pane nor a group
    EXPECT_TRUE(Refused(bytes));
    bytes = sound;
    // The floating frame's class name changed to one nobody registered.
    const size_t at = o.miniFrames + 4 + 2 + 2 + 2;  // count, tag, schema, name length
    ASSERT_EQ(bytes[at], 'C');
    bytes[at] = 'X';
    EXPECT_TRUE(Refused(bytes));
    // A pane id of 0 in the docked block.
    bytes = sound;
    PutInt(bytes, o.docked + 8, 0);
    EXPECT_TRUE(Refused(bytes));
}

// Values whose records are each sound but do not fit together are refused
// whole; a pane closed while auto-hidden comes back closed.
TEST(DockLayoutArchive, RecordsThatDoNotFitTogetherAreRefusedWhole) {
    struct Case {
        const char* what;
        Places places;
        bool refused;
    };
    auto with = [](auto change) {
        Places p;
        change(p);
        return p;
    };
    const Case cases[] = {
        {"sound", Places(), false},
        {"docked and floating", with([](Places& p) { p.nFloating = 201; }), true},
        {"floating and auto-hidden", with([](Places& p) { p.nAutoHidden = 204; }), true},
        {"docked and auto-hidden", with([](Places& p) { p.nAutoHidden = 201; }), true},
        {"a pane entry its group lacks", with([](Places& p) { p.nPaneEntry = 202; }), true},
        {"a group at no side", with([](Places& p) { p.dwGroupSide = 0; }), true},
        {"a group at two sides", with([](Places& p) { p.dwGroupSide = 0x3000; }), true},
        {"a side with other bits", with([](Places& p) { p.dwGroupSide = 0x1003; }), true},
        {"each side", with([](Places& p) { p.dwGroupSide = 0x8000; }), false},
        {"an auto-hidden pane closed", with([](Places& p) { p.bAutoHiddenShown = FALSE; }), false},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> bytes = SoundValue(nullptr, c.places);
        EXPECT_EQ(Refused(bytes), c.refused) << c.what;
        if (c.refused) continue;
        KivPDockLayout layout;
        layout.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        ASSERT_EQ(layout.autoHide.size(), 1u) << c.what;
        EXPECT_EQ(layout.autoHide[0].bVisible, c.places.bAutoHiddenShown) << c.what;
        EXPECT_EQ(layout.docked[1].slider.dwAlignment, c.places.dwGroupSide) << c.what;
    }
}

}  // namespace
