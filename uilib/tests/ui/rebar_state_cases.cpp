// A frame's rebar bands saved to the registry and brought back in their
// order and sizes; damaged or mismatched values leave the bands as they
// are.
#include "uicore_support.h"

#include "KivPReBar.h"
#include "KivPReBarState.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPWorkspace.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

namespace {

// The identifier becomes part of the registry key: 0xE9A0 is 59808, so the bands are stored under
// KivRebar-59808, and the plain control would use KivRebar-59809.
const UINT kReBarID = 0xE9A0, kPlainID = 0xE9A1;
// These are the control identifiers of the child windows, not the bands' own wID values, which run
// from 1000 to 1002. In hex they are 0x65, 0x66 and 0x67, so as little-endian 32-bit values they
// are saved as 65000000, 66000000 and 67000000.
const UINT kBandIDs[] = {101, 102, 103};
const int kBandHeights[] = {20, 26, 32};

// A frame with a rebar bar of three bands, each holding a child window
// whose identifier names it, and beside it a plain rebar control of one
// band that is no rebar bar.
struct ReBarFixture {
    CFrameWnd* pFrame = nullptr;
    HWND hReBar = nullptr;
    HWND hPlain = nullptr;
    CKivPReBar reBar;
    ReBarFixture() {
        pFrame = new CFrameWnd;
        UI_CHECK(pFrame->Create(nullptr, "bandas", WS_OVERLAPPEDWINDOW, CRect(60, 60, 560, 360)), "frame");
        hReBar = ::CreateWindowExA(0, REBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | RBS_VARHEIGHT | CCS_NODIVIDER, 0,
                                   0, 500, 100, pFrame->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kReBarID)),
                                   AfxGetInstanceHandle(), nullptr);
        // Subclassing ties the control to a CKivPReBar object. The second control has the same
        // window class but gets no such object, and that is the difference by which the save must
        // skip it.
        UI_CHECK(hReBar != nullptr && reBar.SubclassWindow(hReBar), "rebar");
        hPlain = ::CreateWindowExA(0, REBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_NODIVIDER | CCS_BOTTOM, 0, 0,
                                   500, 30, pFrame->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPlainID)),
                                   AfxGetInstanceHandle(), nullptr);
        // The plain control gets a band of its own, so that nothing being saved for it cannot be
        // put down to its having no bands.
        REBARBANDINFOA rbiPlain{};
        rbiPlain.cbSize = REBARBANDINFOA_V6_SIZE;
        rbiPlain.fMask = RBBIM_SIZE;
        rbiPlain.cx = 100;
        UI_CHECK(hPlain != nullptr && ::SendMessageA(hPlain, RB_INSERTBANDA, static_cast<WPARAM>(-1),
                                                     reinterpret_cast<LPARAM>(&rbiPlain)) != 0,
                 "plain rebar");
        for (int i = 0; i < 3; i++) {
            HWND hChild = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 60, kBandHeights[i], hReBar,
                                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kBandIDs[i])),
                                            AfxGetInstanceHandle(), nullptr);
            REBARBANDINFOA rbi{};
            rbi.cbSize = REBARBANDINFOA_V6_SIZE;
            rbi.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID;
            // RBBS_BREAK starts a new row for each band, so the three heights do not influence one
            // another within a shared row.
            rbi.fStyle = RBBS_BREAK;
            rbi.hwndChild = hChild;
            rbi.cxMinChild = 40;
            rbi.cyMinChild = static_cast<UINT>(kBandHeights[i]);
            rbi.cx = 200;
            // The identifier must not be zero: Order() reads a zero wID as a band whose
            // information could not be fetched.
            rbi.wID = 1000 + static_cast<UINT>(i);
            ::SendMessageA(hReBar, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&rbi));
        }
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UiPump();
    }
    ~ReBarFixture() {
        // Destroying the frame takes both child controls with it, and a CFrameWnd deletes itself
        // after its last message. There must be no delete of pFrame here.
        pFrame->DestroyWindow();
        UiPump();
    }
    // The child identifiers of the bands in their order.
    std::vector<UINT> Order() const {
        std::vector<UINT> ids;
        const int n = static_cast<int>(::SendMessageA(hReBar, RB_GETBANDCOUNT, 0, 0));
        for (int i = 0; i < n; i++) ids.push_back(Band(i).wID == 0 ? 0 : ::GetDlgCtrlID(Band(i).hwndChild));
        return ids;
    }
    // The structure starts zeroed, so a failed query returns a wID and child handle of zero.
    // Callers that send the result back must narrow fMask first, or the child and identifier would
    // be set again too.
    REBARBANDINFOA Band(int i) const {
        REBARBANDINFOA rbi{};
        rbi.cbSize = REBARBANDINFOA_V6_SIZE;
        rbi.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
        ::SendMessageA(hReBar, RB_GETBANDINFOA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rbi));
        return rbi;
    }
    // Positions are settled from left to right, and the order is read again on each pass because a
    // move shifts the bands in between. From 101, 102, 103 to 103, 101, 102, the first pass moves
    // index 2 to 0, and the other two find their bands in place. An identifier that no band has is
    // passed over.
    void SetOrder(const std::vector<UINT>& ids) {
        for (size_t i = 0; i < ids.size(); i++) {
            const std::vector<UINT> now = Order();
            for (size_t j = i; j < now.size(); j++)
                if (now[j] == ids[i] && j != i) ::SendMessageA(hReBar, RB_MOVEBAND, j, i);
        }
    }
    // Moves the last band first and makes the (then) second one taller.
    void Shuffle() {
        ::SendMessageA(hReBar, RB_MOVEBAND, 2, 0);
        // After the move, index 1 is the band of child 101, whose minimum height goes from 20 to
        // 44. The mask limits the change to the child size.
        REBARBANDINFOA rbi{};
        rbi.cbSize = REBARBANDINFOA_V6_SIZE;
        rbi.fMask = RBBIM_CHILDSIZE;
        rbi.cxMinChild = 40;
        rbi.cyMinChild = 44;
        ::SendMessageA(hReBar, RB_SETBANDINFOA, 1, reinterpret_cast<LPARAM>(&rbi));
    }
};

const std::vector<UINT> kSavedOrder = {101, 102, 103};
// This is what Shuffle makes of the saved order: the last band goes to the front and the other two
// move one place back.
const std::vector<UINT> kShuffled = {103, 101, 102};

CString Profile() {
    CWinApp* pApp = AfxGetApp();
    // MFC expects SetRegistryKey to be called once per application, so a key already set by
    // another test is kept.
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    return BuildRegistryPath("UiReBarState", "");
}

CString ReBarKey(UINT uiID = kReBarID) {
    CString key;
    key.Format("%sKivRebar-%ld", static_cast<LPCTSTR>(Profile()), static_cast<long>(uiID));
    return key;
}

}  // namespace

UI_TEST(ReBarStateRoundTripsAndRefusesDamagedValues) {
    const CString profile = Profile();
    {
        CKivPRegistryPtr holder;
        // Values left by an earlier run would be restored by the first load below, which is meant
        // to find nothing.
        holder.Create(false, false).DeleteKey(profile);
    }
    ReBarFixture f;
    UI_CHECK(f.Order() == kSavedOrder, "bands at the start");
    // Nothing saved yet: the bands stay.
    f.Shuffle();
    // The bands are shuffled before this load because in their starting order a wrong restore
    // could not be told from no change.
    CKivPReBarState::LoadState(profile, f.pFrame);
    UI_CHECK(f.Order() == kShuffled, "a first start changed the bands");
    f.SetOrder(kSavedOrder);
    // SetOrder moves bands but leaves their sizes alone, so the band of child 101 is still 44
    // high. All three heights are put back before saving; otherwise 44 would be saved as the good
    // value.
    for (int i = 0; i < 3; i++) {
        REBARBANDINFOA rbi = f.Band(i);
        rbi.fMask = RBBIM_CHILDSIZE;
        rbi.cyMinChild = static_cast<UINT>(kBandHeights[i]);
        ::SendMessageA(f.hReBar, RB_SETBANDINFOA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rbi));
    }
    UI_CHECK(f.Order() == kSavedOrder, "bands put back");

    UI_CHECK(CKivPReBarState::SaveState(profile, f.pFrame), "saved");
    const std::string key = static_cast<LPCTSTR>(ReBarKey());
    const std::string out = UiRegQuery(key);
    // The identifiers: three 32-bit child ids.
    UI_CHECK(out.find("IDs") != std::string::npos && out.find("650000006600000067000000") != std::string::npos,
             "IDs: %s", out.c_str());
    UI_CHECK(out.find("RBI") != std::string::npos && out.find("REG_BINARY") != std::string::npos, "RBI: %s",
             out.c_str());
    // Looking for the value name is enough here, whether the key of the plain control is missing
    // or merely empty.
    const std::string plain = UiRegQuery(static_cast<LPCTSTR>(ReBarKey(kPlainID)));
    UI_CHECK(plain.find("RBI") == std::string::npos, "a rebar control that is no rebar bar saved: %s", plain.c_str());

    f.Shuffle();
    UI_CHECK(f.Order() == kShuffled, "shuffled");
    CKivPReBarState::LoadState(profile, f.pFrame);
    UI_CHECK(f.Order() == kSavedOrder, "order after the load");
    // The order alone would not prove that sizes are restored: the first band has to come back
    // from 44 to 20.
    for (int i = 0; i < 3; i++)
        UI_CHECK(f.Band(i).cyMinChild == static_cast<UINT>(kBandHeights[i]), "band %d height %u", i,
                 f.Band(i).cyMinChild);

    // Damaged or foreign values: the bands stay as they are (and a record
    // that names window and text handles is applied without them).
    const UINT n = REBARBANDINFOA_V6_SIZE;
    std::vector<BYTE> rbiGood;
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        UI_CHECK(reg.Open(ReBarKey()), "open");
        BYTE* p = nullptr;
        UINT cb = 0;
        // The value is one fixed-size record per band with nothing before or after, so three bands
        // give exactly 3 * n bytes. The cases below rely on this when they cut the data at record
        // borders.
        UI_CHECK(reg.Read("RBI", &p, &cb) && cb == 3 * n, "RBI of %u bytes, %u expected", cb, 3 * n);
        rbiGood.assign(p, p + cb);
        // Read returns a malloc'ed block that belongs to the caller, so it is freed once the bytes
        // are copied.
        free(p);
    }
    const DWORD ids3[] = {101, 102, 103}, ids2[] = {101, 102}, idsOther[] = {103, 102, 101};
    std::vector<BYTE> rbiHandles = rbiGood;
    for (int i = 0; i < 3; i++) {
        // Records are copied out and back with memcpy because the vector holds plain bytes; only
        // the n bytes that are stored take part.
        REBARBANDINFOA rec;
        std::memcpy(&rec, &rbiHandles[static_cast<size_t>(i) * n], n);
        // With every mask bit set, the record claims that all its fields are valid, including the
        // invented text pointer, window and bitmap below. The load must still take only what it
        // restores itself and leave each band its real child window.
        rec.fMask = 0xFFFFFFFF;
        rec.lpText = reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(0x1234));
        rec.hwndChild = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x5678));
        rec.hbmBack = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(0x9ABC));
        std::memcpy(&rbiHandles[static_cast<size_t>(i) * n], &rec, n);
    }
    struct Case {
        const char* name;
        std::vector<BYTE> rbi;  // empty: the value is missing
        std::vector<BYTE> ids;
        // kShuffled means that the load refused the values and left the bands where SetOrder had
        // put them. In the last case the sound records are paired with reversed identifiers, and
        // the resulting order follows the identifiers.
        std::vector<UINT> expected;
    } cases[] = {
        {"RBI cut short", std::vector<BYTE>(rbiGood.begin(), rbiGood.end() - 7),
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(ids3), reinterpret_cast<const BYTE*>(ids3) + 12), kShuffled},
        {"two bands saved", std::vector<BYTE>(rbiGood.begin(), rbiGood.begin() + 2 * n),
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(ids2), reinterpret_cast<const BYTE*>(ids2) + 8), kShuffled},
        {"IDs not whole", rbiGood,
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(ids3), reinterpret_cast<const BYTE*>(ids3) + 11), kShuffled},
        {"IDs missing", rbiGood, {}, kShuffled},
        {"RBI missing", {}, std::vector<BYTE>(reinterpret_cast<const BYTE*>(ids3), reinterpret_cast<const BYTE*>(ids3) + 12),
         kShuffled},
        {"handles in the records", rbiHandles,
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(ids3), reinterpret_cast<const BYTE*>(ids3) + 12), kSavedOrder},
        {"another order", rbiGood,
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(idsOther), reinterpret_cast<const BYTE*>(idsOther) + 12),
         std::vector<UINT>{103, 102, 101}},
    };
    for (Case& c : cases) {
        {
            CKivPRegistryPtr holder;
            CKivPRegistry& reg = holder.Create(false, false);
            // The key is removed so that no value survives from the case before. "RBI missing"
            // follows a case that wrote good records; left in place, they would form a valid pair
            // with its identifiers, and the load would succeed.
            reg.DeleteKey(ReBarKey());
            UI_CHECK(reg.CreateKey(ReBarKey()), "%s: key", c.name);
            if (!c.rbi.empty()) reg.Write("RBI", c.rbi.data(), static_cast<UINT>(c.rbi.size()));
            if (!c.ids.empty()) reg.Write("IDs", c.ids.data(), static_cast<UINT>(c.ids.size()));
        }
        // From the shuffled order each time.
        f.SetOrder(kShuffled);
        // If the bands did not start out shuffled, a refused load and an applied one could not be
        // told apart.
        UI_CHECK(f.Order() == kShuffled, "%s: shuffled first", c.name);
        CKivPReBarState::LoadState(profile, f.pFrame);
        UI_CHECK(f.Order() == c.expected, "%s: order %u %u %u", c.name, f.Order()[0], f.Order()[1], f.Order()[2]);
        // The bands keep their own windows.
        for (int i = 0; i < 3; i++) UI_CHECK(::IsWindow(f.Band(i).hwndChild), "%s: band %d lost its window", c.name, i);
    }
    CKivPRegistryPtr holder;
    holder.Create(false, false).DeleteKey(profile);
}

// The workspace saves the frame's rebars with the rest of its state and
// brings their bands back at the next load.
UI_TEST(ReBarStateGoesWithTheWorkspace) {
    // Called only for its side effect of setting the application's registry key; the path is not
    // needed.
    Profile();
    CKivPWorkspace ws(TRUE);
    ws.SetRegistryBase("UiReBarWorkspace");
    ws.CleanState();
    ReBarFixture f;
    // The null section name makes the workspace use its own section, the one GetRegSectionPath
    // returns for the check below.
    UI_CHECK(ws.SaveState(nullptr, f.pFrame), "SaveState");
    CString key;
    key.Format("%sKivRebar-%ld", static_cast<LPCTSTR>(ws.GetRegSectionPath()), static_cast<long>(kReBarID));
    const std::string out = UiRegQuery(static_cast<LPCTSTR>(key));
    UI_CHECK(out.find("650000006600000067000000") != std::string::npos, "the rebar under the section: %s",
             out.c_str());
    // The bands are moved after saving, so the order found after LoadState can only come from the
    // registry.
    f.SetOrder(kShuffled);
    UI_CHECK(ws.LoadState(nullptr, f.pFrame), "LoadState");
    UI_CHECK(f.Order() == kSavedOrder, "order after the workspace's load %u %u %u", f.Order()[0], f.Order()[1],
             f.Order()[2]);
    ws.CleanState();
}
