// The control bar's recent place in the registry: saved, loaded back, and
// every stored value checked.
#include "dock_support.h"

#include "KivPBarGlobals.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"

namespace {

// Several tests call this in one process, while MFC expects SetRegistryKey to be called once,
// hence the test for a key already set.
void EnsureRegistryKey() {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
}

// The registry base path that the workspace passes to the bars.
CString BasePath(LPCTSTR lpszSection) { return BuildRegistryPath(lpszSection, ""); }

// Builds the key that the bar is expected to use: name, dash and decimal id, straight after the
// base path. Id 0xE870 with KivPControlBar ends in "KivPControlBar-59504". No separator is added,
// so the base must bring its own.
CString BarKey(const CString& base, LPCTSTR lpszName, UINT nID) {
    CString key;
    key.Format("%s%s-%u", static_cast<LPCTSTR>(base), lpszName, nID);
    return key;
}

}  // namespace

UI_TEST(ControlBarRecentPlaceSurvivesSaveAndLoad) {
    EnsureRegistryKey();
    const UINT nID = 0xE870;
    UiDockFixture fx;
    CKivPDockBar* pTop = fx.Top();
    // This bar takes row 0, so the bar under test, docked with -1 for a new row, lands in row 1
    // and its saved index differs from zero.
    fx.Dock(100, 24, 0, 0);
    CUiDockTestBar* pBar = fx.Dock(90, 24, 40, -1, RGB(0, 0x80, 0), nID);
    pBar->SetMRUWidth(321);
    // Taken before saving, as the reference for both the stored value and the one loaded back.
    const CRect rectDocked = fx.InDock(pBar);
    const CString base = BasePath("UiDockState");
    UI_CHECK(pBar->SaveState(base), "SaveState");
    {
        CKivPRegistryPtr holder;
        // The second argument is true where these tests just read the registry and false where
        // they write it.
        CKivPRegistry& reg = holder.Create(false, true);
        UI_CHECK(reg.Open(BarKey(base, "KivPControlBar", nID)), "key %s",
                 static_cast<LPCTSTR>(BarKey(base, "KivPControlBar", nID)));
        int n = -1;
        DWORD dw = 0;
        CRect rect;
        UI_CHECK(reg.Read("RecentRowIndex", n) && n == 1, "RecentRowIndex %d", n);
        UI_CHECK(reg.Read("RecentFrameAlignment", dw) && dw == CBRS_ALIGN_TOP, "alignment %lx", dw);
        UI_CHECK(reg.Read("RectRecentDocked", rect) && rect == rectDocked, "docked rect");
        UI_CHECK(reg.Read("IsFloating", n) && n == 0, "IsFloating %d", n);
        UI_CHECK(reg.Read("MRUWidth", n) && n == 321, "MRUWidth %d", n);
    }
    // With an index the key ends in the decimal id and the index in hex;
    // the visibility goes under the base bars' own section.
    UI_CHECK(pBar->SaveState(base, 0x1A), "SaveState with an index");
    // Index 0x1A is appended as "1a" with no separator, giving "KivPControlBar-595041a". The
    // KivPBaseControlBar key without a suffix comes from the first save, so finding it also shows
    // that the second save left it in place.
    for (const CString& key : {BarKey(base, "KivPControlBar", nID) + "1a", BarKey(base, "KivPBaseControlBar", nID),
                               BarKey(base, "KivPBaseControlBar", nID) + "1a"}) {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        UI_CHECK(reg.Open(key), "key %s", static_cast<LPCTSTR>(key));
        int nVisible = 0;
        if (key.Find("Base") >= 0)
            UI_CHECK(reg.Read("IsVisible", nVisible) && nVisible == 1, "IsVisible under %s", static_cast<LPCTSTR>(key));
    }
    // Another bar of the same id reads it back.
    CUiDockTestBar* pOther = fx.NewBar(90, 24, RGB(0, 0, 0), nID);
    // Set to a different side first, so that the top alignment checked below can come only from
    // the registry.
    pOther->GetRecentDockInfo().m_dwRecentAlignmentToFrame = CBRS_ALIGN_LEFT;
    UI_CHECK(pOther->LoadState(base), "LoadState");
    const CKivPRecentDockInfo& info = pOther->GetRecentDockInfo();
    UI_CHECK(info.m_nRecentRowIndex == 1 && info.m_dwRecentAlignmentToFrame == CBRS_ALIGN_TOP, "row %d align %lx",
             info.m_nRecentRowIndex, info.m_dwRecentAlignmentToFrame);
    UI_CHECK(info.m_rectRecentDocked == rectDocked && pOther->GetMRUWidth() == 321, "rect and MRU width");
    UI_CHECK(pOther->IsVisibilityLoaded() && pOther->GetRecentVisibleState(), "IsVisible loaded");
    // A missing key changes nothing.
    UI_CHECK(!pOther->LoadState(BasePath("UiDockNoSuchProfile")), "missing key loaded");
    UI_CHECK(pOther->GetMRUWidth() == 321, "missing key changed MRU width");
    (void)pTop;
}

UI_TEST(ControlBarStoredValuesAreChecked) {
    EnsureRegistryKey();
    const UINT nID = 0xE871;
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        // The values are written under the very key that LoadState will read for this id; each one
        // is out of range, reversed or otherwise invalid.
        UI_CHECK(reg.CreateKey(BarKey(BasePath("UiDockCorrupt"), "KivPControlBar", nID)), "key");
        reg.Write("ID", 0x7FFFFFFF);
        // Left and right are reversed and beyond 16 bits; swapped and limited to -32768..32767
        // they give (-32768, 5, 32767, 50).
        reg.Write("RectRecentFloat", CRect(100000, 5, -100000, 50));
        reg.Write("RectRecentDocked", CRect(300, 40, 10, 0));
        // Left (0x1000) and top (0x2000) at once name no single side; the bar must end up with top
        // alone.
        reg.Write("RecentFrameAlignment", static_cast<DWORD>(0x3000));
        reg.Write("RecentRowIndex", 1000000);
        reg.Write("MRUWidth", -5);
        // Any nonzero number means floating, but the member must hold exactly TRUE, since 7 would
        // fail the comparison below.
        reg.Write("IsFloating", 7);
    }
    UiDockFixture fx;
    CKivPDockBar* pTop = fx.Top();
    fx.Dock(100, 24, 0, 0);
    CUiDockTestBar* pBar = fx.NewBar(90, 24, RGB(0, 0, 0x80), nID);
    UI_CHECK(pBar->LoadState(BasePath("UiDockCorrupt")), "LoadState");
    const CKivPRecentDockInfo& info = pBar->GetRecentDockInfo();
    UI_CHECK(pBar->m_nID == nID, "id %u", pBar->m_nID);
    UI_CHECK(info.m_rectRecentFloatingRect == CRect(-32768, 5, 32767, 50), "float rect (%ld,%ld,%ld,%ld)",
             info.m_rectRecentFloatingRect.left, info.m_rectRecentFloatingRect.top,
             info.m_rectRecentFloatingRect.right, info.m_rectRecentFloatingRect.bottom);
    UI_CHECK(info.m_rectRecentDocked == CRect(10, 0, 300, 40), "docked rect normalised");
    UI_CHECK(info.m_dwRecentAlignmentToFrame == CBRS_ALIGN_TOP, "alignment %lx", info.m_dwRecentAlignmentToFrame);
    UI_CHECK(info.m_nRecentRowIndex == 255, "row index %d", info.m_nRecentRowIndex);
    UI_CHECK(pBar->GetMRUWidth() == 0 && pBar->m_bWasFloatingBeforeMove == TRUE, "MRU %d", pBar->GetMRUWidth());

    // Restoring the layout with that index adds one row, not 255.
    KivPBarGlobals::bRestoringDockState = TRUE;
    // The flag is on just for this call and is cleared before the result is checked, so a failure
    // cannot leave later docking in restore mode.
    const BOOL bDocked = pBar->DockToBar(pTop, nullptr, KIVP_DM_RECT);
    KivPBarGlobals::bRestoringDockState = FALSE;
    UI_CHECK(bDocked, "DockToBar");
    UiPump();
    UI_CHECK(pTop->GetRows().GetCount() == 2 && fx.RowIndexOf(pBar) == 1, "%d rows, bar in %d",
             static_cast<int>(pTop->GetRows().GetCount()), fx.RowIndexOf(pBar));
    // Two rows of 24 make 48; empty rows added to reach index 255 would show up in the row count
    // above.
    UI_CHECK(pTop->GetThickness() == 48, "thickness %d", pTop->GetThickness());
    fx.CheckInvariants(pTop);
}

UI_TEST(ControlBarArchiveKeepsAlignmentAndVisibility) {
    UiDockFixture fx;
    CUiDockTestBar* pBar = fx.Dock(100, 24, 0, 0);
    CMemFile file;
    {
        // The inner block matters: the archive's destructor flushes its buffer into the file, and
        // without that the length and the reading below would be wrong.
        CArchive ar(&file, CArchive::store);
        pBar->Serialize(ar);
        // A damaged record: stray bits beside a left alignment, hidden.
        ar << static_cast<DWORD>(0xFFFF1FFF) << static_cast<DWORD>(0);
    }
    // A record is two DWORDs, alignment and visibility, so the bar's own record and the damaged
    // one take 8 bytes each.
    UI_CHECK(file.GetLength() == 16, "%d bytes", static_cast<int>(file.GetLength()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CUiDockTestBar* pBack = fx.NewBar(100, 24, RGB(0, 0, 0));
    // With the alignment bits cleared, the top alignment found afterwards must come from the
    // archive.
    pBack->SetBarStyle(pBack->GetBarStyle() & ~CBRS_ALIGN_ANY);
    pBack->Serialize(ar);
    UI_CHECK(pBack->GetCurrentAlignment() == CBRS_ALIGN_TOP && pBack->GetRecentVisibleState(), "alignment %lx",
             pBack->GetCurrentAlignment());
    CUiDockTestBar* pDamaged = fx.NewBar(100, 24, RGB(0, 0, 0));
    const DWORD dwStyle = pDamaged->GetBarStyle() & ~CBRS_ALIGN_ANY;
    pDamaged->SetBarStyle(dwStyle);
    // Reads on from the same archive, so it gets the second record; loading the bars in the other
    // order would swap the records.
    pDamaged->Serialize(ar);
    // Of 0xFFFF1FFF only 0x1000 lies within the alignment bits (0xF000). The bar must take that
    // one and keep its other style bits as they were; the zero DWORD makes it hidden.
    UI_CHECK(pDamaged->GetBarStyle() == (dwStyle | 0x1000) && !pDamaged->GetRecentVisibleState(), "style %lx",
             pDamaged->GetBarStyle());
}
