// The saved layout's groups with a tabbed bar made at run time (id -1) and
// a floating frame of several panes: both read back with every pane they
// name, and a value cut short anywhere in them is refused whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "KivPDockLayoutArchive.h"
#include "KivPTabbedBarRecord.h"
#include "afxexcept.h"
#include "afxfile.h"

namespace {

// The class name the archive gives a frame of several panes.
class CKivPMultiMiniFrameWnd : public CObject {
    DECLARE_SERIAL(CKivPMultiMiniFrameWnd)
public:
    void Serialize(CArchive& ar) override {
        KivPMiniFrameRecord rec;
        rec.dwStyle = 0x80000000u;
        rec.left = 300, rec.top = 200, rec.right = 500, rec.bottom = 360;
        rec.bVisible = 1;
        rec.nBarID = 202;
        rec.Write(ar);
        // Two panes side by side, a vertical slider between them.
        ar << 202 << 205 << 7;
        KivPSliderRecord slider;
        slider.nID = 7;
        slider.rect = {90, 0, 94, 140};
        slider.bVisible = TRUE;
        slider.dwSliderStyle = 2;
        slider.nSize = 4;
        slider.Write(ar);
        ar << 0 << 0 << 2 << 202 << 205;
    }
};
IMPLEMENT_SERIAL(CKivPMultiMiniFrameWnd, CObject, VERSIONABLE_SCHEMA | 2)

KivPTabbedBarLayoutSaved TabbedPair() {
    KivPTabbedBarLayoutSaved saved;
    saved.className = "CKivPTabbedControlBar";
    saved.dwAlignment = 0x1000;
    saved.dwEnabledAlignment = 0xF000;
    saved.dwLibraryStyle = 0x0F;
    saved.caption = "Dos";
    saved.rect = {0, 0, 320, 400};
    for (int id : {201, 203}) {
        KivPTabStateRecord r;
        r.label = id == 201 ? "Uno" : "Dos";
        r.id = id;
        r.detachable = TRUE;
        saved.tabs.tabs.push_back(r);
    }
    saved.tabs.activeTab = 1;
    return saved;
}

// A group docked left holding a run-time tabbed bar with panes 201 and 203,
// and a frame of several panes with 202 and 205.
std::vector<BYTE> Value() {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << 0;
        ar << 2 << 1 << -1 << 201 << 0;
        KivPSliderRecord slider;
        slider.dwAlignment = 0x1000;
        slider.nID = 5;
        slider.rect = {180, 0, 184, 400};
        slider.bVisible = TRUE;
        slider.dwSliderStyle = 2;
        slider.nSize = 4;
        slider.bDefaultSlider = TRUE;
        slider.Write(ar);
        ar << -1 << 2 << 201 << 203;
        TabbedPair().Write(ar);
        ar << 0 << 0 << 0 << 0 << 1 << -1 << 201;
        ar << 1;
        CKivPMultiMiniFrameWnd frame;
        ar.WriteObject(&frame);
        ar << 0;
        ar.Close();
    }
    const UINT n = static_cast<UINT>(file.GetLength());
    BYTE* p = file.Detach();
    std::vector<BYTE> bytes(p, p + n);
    free(p);
    return bytes;
}

TEST(DockLayoutGroups, TabbedBarsAndMultiFramesReadBackWithTheirPanes) {
    KivPUseTabbedBarLayoutCodec();
    const std::vector<BYTE> bytes = Value();
    KivPDockLayout layout;
    layout.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    ASSERT_EQ(layout.docked.size(), 2u);
    EXPECT_EQ(layout.docked[0].nID, -1);
    EXPECT_EQ(layout.docked[0].nTabID, 201);
    ASSERT_TRUE(layout.docked[1].group);
    const KivPContainerRecord& root = layout.docked[1].group->root;
    EXPECT_EQ(root.nLeftBarID, -1);
    ASSERT_TRUE(root.leftTabbed);
    EXPECT_EQ(root.leftTabbed->tabIDs, (std::vector<int>{201, 203}));
    auto* pSaved = dynamic_cast<KivPTabbedBarLayoutSaved*>(root.leftTabbed->saved.get());
    ASSERT_NE(pSaved, nullptr);
    EXPECT_EQ(pSaved->className, "CKivPTabbedControlBar");
    EXPECT_EQ(pSaved->caption, CString("Dos"));
    EXPECT_EQ(pSaved->rect, (KivPRc{0, 0, 320, 400}));
    ASSERT_EQ(pSaved->tabs.tabs.size(), 2u);
    EXPECT_EQ(pSaved->tabs.tabs[1].id, 203);
    EXPECT_EQ(pSaved->tabs.activeTab, 1);
    // Every pane of the group, the tabs included, is placed by the layout.
    EXPECT_EQ(layout.DockedPaneIDs(), (std::vector<int>{201, 201, 203}));

    ASSERT_EQ(layout.miniFrames.size(), 1u);
    EXPECT_EQ(layout.miniFrames[0].className, "CKivPMultiMiniFrameWnd");
    EXPECT_EQ(layout.miniFrames[0].saved->GetBarIDs(), (std::vector<int>{202, 205}));
    auto* pMulti = dynamic_cast<KivPMultiMiniFrameSaved*>(layout.miniFrames[0].saved.get());
    ASSERT_NE(pMulti, nullptr);
    EXPECT_EQ(pMulti->rec.left, 300);
    EXPECT_EQ(pMulti->group.root.slider.rect.left, 90);
    // Without a window side a record makes no bar.
    EXPECT_EQ(pSaved->CreateBar(nullptr), nullptr);
}

TEST(DockLayoutGroups, CutShortAnywhereOrForgedIsRefusedWhole) {
    KivPUseTabbedBarLayoutCodec();
    const std::vector<BYTE> bytes = Value();
    for (size_t n = 0; n < bytes.size(); n++) {
        KivPDockLayout layout;
        bool bRefused = false;
        try {
            layout.ReadBytes(bytes.data(), static_cast<UINT>(n));
        } catch (CException* e) {
            e->Delete();
            bRefused = true;
        }
        EXPECT_TRUE(bRefused) << "cut at " << n;
        EXPECT_TRUE(layout.docked.empty() && layout.miniFrames.empty()) << "cut at " << n;
    }
    // A tabbed bar's record with a side that is no side, or a rectangle
    // wider than any screen.
    KivPTabbedBarLayoutSaved noSide = TabbedPair(), tooWide = TabbedPair();
    noSide.dwAlignment = 0x3000;
    tooWide.rect = {0, 0, 70000, 400};
    for (const KivPTabbedBarLayoutSaved* pForged : {&noSide, &tooWide}) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            pForged->Write(ar);
            ar.Close();
        }
        const UINT n = static_cast<UINT>(file.GetLength());
        BYTE* p = file.Detach();
        bool bRefused = false;
        {
            CMemFile in(p, n);
            CArchive ar(&in, CArchive::load);
            KivPTabbedBarLayoutSaved saved;
            try {
                saved.Read(ar);
            } catch (CException* e) {
                e->Delete();
                bRefused = true;
            }
            ar.Abort();
        }
        free(p);
        EXPECT_TRUE(bRefused) << pForged->rect.Width();
    }
}

}  // namespace
