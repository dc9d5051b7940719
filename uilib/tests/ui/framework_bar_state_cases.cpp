// The window layer's own control bars go with the workspace: which are
// shown is saved under "<section>\ControlBars" and restored at the next
// load; damaged values leave the bars as the program made them.
#include "uicore_support.h"

#include "KivPRegistry.h"
#include "KivPWorkspace.h"
#include "afxdockstate.h"

#include <string>

namespace {

// Checks that a workspace writes the shown or hidden state of a frame's registered control bars to
// the registry and puts it back on load. Both tests go through the same fixture: save, flip the
// bars by hand, load, then look at each bar's style. The registry helpers read and change single
// saved values in between, so the stored form is checked as well as the effect.
const UINT kBarA = 0xE8A1, kBarB = 0xE8A2;

// A plain frame with two registered bars: A shown, B hidden.
struct BarStateFixture {
    // Members are destroyed after the destructor body has run, so the bars outlive the frame that
    // holds their windows.
    CKivPWorkspace ws{TRUE};
    CFrameWnd* pFrame = nullptr;
    CWnd barA, barB;
    BarStateFixture() {
        CWinApp* pApp = AfxGetApp();
        // MFC allows the registry key to be set only once per application, so a key that is
        // already there is kept.
        if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
        ws.SetRegistryBase("UiFrameworkBars");
        ws.CleanState();
        pFrame = new CFrameWnd;
        UI_CHECK(pFrame->Create(nullptr, "barras", WS_OVERLAPPEDWINDOW, CRect(60, 60, 460, 300)), "frame");
        UI_CHECK(barA.Create("STATIC", "A", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), pFrame, kBarA) &&
                     barB.Create("STATIC", "B", WS_CHILD, CRect(0, 20, 100, 40), pFrame, kBarB),
                 "bars");
        pFrame->RegisterControlBar(&barA);
        pFrame->RegisterControlBar(&barB);
    }
    // The bars are unregistered while the frame still exists. DestroyWindow also deletes the
    // CFrameWnd object, so pFrame must not be used or deleted afterwards.
    ~BarStateFixture() {
        pFrame->UnregisterControlBar(&barA);
        pFrame->UnregisterControlBar(&barB);
        pFrame->DestroyWindow();
        ws.CleanState();
    }
    // Reads the bar's own style bit. IsWindowVisible would also require the parent to be visible,
    // and this frame is never shown.
    bool Shown(CWnd& bar) const { return (bar.GetStyle() & WS_VISIBLE) != 0; }
    void Flip() {
        barA.ShowWindow(SW_HIDE);
        barB.ShowWindow(SW_SHOWNOACTIVATE);
    }
    CString Key(const char* suffix) { return ws.GetRegSectionPath() + "ControlBars-" + suffix; }
    // Returns -1 when the key cannot be opened or the value cannot be read, which no expected
    // count, id or visibility equals.
    int ReadInt(const char* suffix, const char* value) {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        int n = -1;
        if (!reg.Open(Key(suffix)) || !reg.Read(value, n)) return -1;
        return n;
    }
    void WriteInt(const char* suffix, const char* value, int n) {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        UI_CHECK(reg.CreateKey(Key(suffix)) && reg.Write(value, n), "writing %s", value);
    }
};

}  // namespace

UI_TEST(FrameworkBarStateRoundTripsThroughTheWorkspace) {
    BarStateFixture f;
    UI_CHECK(f.ws.SaveState(nullptr, f.pFrame), "SaveState");
    UI_CHECK(f.ReadInt("Summary", "Bars") == 2, "bar count %d", f.ReadInt("Summary", "Bars"));
    UI_CHECK(f.ReadInt("Bar0", "BarID") == static_cast<int>(kBarA) && f.ReadInt("Bar0", "Visible") == 1 &&
                 f.ReadInt("Bar1", "BarID") == static_cast<int>(kBarB) && f.ReadInt("Bar1", "Visible") == 0,
             "bars as saved: %d %d, %d %d", f.ReadInt("Bar0", "BarID"), f.ReadInt("Bar0", "Visible"),
             f.ReadInt("Bar1", "BarID"), f.ReadInt("Bar1", "Visible"));
    // Reverses both bars, so only a load that really applies the saved state can pass the next
    // check.
    f.Flip();
    UI_CHECK(f.ws.LoadState(nullptr, f.pFrame), "LoadState");
    UI_CHECK(f.Shown(f.barA) && !f.Shown(f.barB), "after the load: A %d, B %d", f.Shown(f.barA), f.Shown(f.barB));

    // A bar no longer registered: the next save drops its section.
    f.pFrame->UnregisterControlBar(&f.barB);
    UI_CHECK(f.ws.SaveState(nullptr, f.pFrame), "second SaveState");
    UI_CHECK(f.ReadInt("Summary", "Bars") == 1 && f.ReadInt("Bar1", "BarID") == -1, "stale bar kept: %d %d",
             f.ReadInt("Summary", "Bars"), f.ReadInt("Bar1", "BarID"));
}

UI_TEST(FrameworkBarStateDamagedLeavesTheBarsAlone) {
    struct Case {
        const char* what;
        const char* suffix;
        const char* value;
        int n;
    } cases[] = {
        {"count beyond the limit", "Summary", "Bars", CDockState::kMaxBars + 1},
        {"negative count", "Summary", "Bars", -2},
        {"more bars than sections", "Summary", "Bars", 3},
        {"bar id 0", "Bar1", "BarID", 0},
        {"bar id repeated", "Bar1", "BarID", static_cast<int>(kBarA)},
        {"visibility neither 0 nor 1", "Bar0", "Visible", 7},
    };
    // A new fixture per case starts from a cleaned registry section, so one damaged value never
    // reaches the next case.
    for (const Case& c : cases) {
        BarStateFixture f;
        UI_CHECK(f.ws.SaveState(nullptr, f.pFrame), "%s: SaveState", c.what);
        f.WriteInt(c.suffix, c.value, c.n);
        f.Flip();
        // LoadState still succeeds on damaged values. The flipped state must survive for both
        // bars: with Visible 7 in Bar0, the intact record of B is not applied either.
        UI_CHECK(f.ws.LoadState(nullptr, f.pFrame), "%s: LoadState", c.what);
        UI_CHECK(!f.Shown(f.barA) && f.Shown(f.barB), "%s: the bars changed: A %d, B %d", c.what, f.Shown(f.barA),
                 f.Shown(f.barB));
    }
}
