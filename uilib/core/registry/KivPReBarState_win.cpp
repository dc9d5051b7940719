/*
 * Stores and restores the band order and sizes of the rebars below a frame. Both public calls run
 * VisitReBars, which enumerates the child windows and passes direction and result through a Visit
 * record. SaveOne writes two parallel arrays in band order, the band records and the child window
 * identifiers. LoadOne matches bands by those identifiers, moves each into its stored place and
 * then applies its record.
 */
#include "KivPReBarState.h"

#include "KivPReBar.h"
#include "KivPRegistry.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The band record as stored: the form without the chevron fields (80
// bytes in a 32-bit program).
const UINT kBandRecordSize = REBARBANDINFOA_V6_SIZE;
// Style, child, child size, size, identifier, ideal size, header size.
const UINT kSavedMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE |
                        RBBIM_HEADERSIZE;

// Only the library's rebar bars: a rebar control some other code made is
// that code's to save.
bool IsReBar(HWND hWnd) {
    // The permanent lookup makes no temporary wrapper: a window without a lasting CWnd object
    // gives null and is passed over.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CKivPReBar));
}

// The profile is put in front without a separator: "Main" and identifier 5 give "MainKivRebar-5".
// Rebars of one frame need different identifiers, or they share a key.
CString KeyOf(LPCTSTR lpszProfile, HWND hReBar) {
    CString strKey;
    strKey.Format("%sKivRebar-%ld", lpszProfile, static_cast<long>(::GetDlgCtrlID(hReBar)));
    return strKey;
}

bool SaveOne(LPCTSTR lpszProfile, HWND hReBar) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    if (!reg.CreateKey(KeyOf(lpszProfile, hReBar))) return false;
    const int nBands = static_cast<int>(::SendMessageA(hReBar, RB_GETBANDCOUNT, 0, 0));
    // A rebar without bands counts as saved, though only its key is created.
    if (nBands <= 0) return true;
    std::vector<REBARBANDINFOA> bands(static_cast<size_t>(nBands));
    std::vector<DWORD> ids(static_cast<size_t>(nBands));
    for (int i = 0; i < nBands; i++) {
        REBARBANDINFOA& rbi = bands[static_cast<size_t>(i)];
        std::memset(&rbi, 0, sizeof rbi);
        // The size tells the control which form of the structure it is given, so it has to be set
        // before the message is sent.
        rbi.cbSize = kBandRecordSize;
        rbi.fMask = kSavedMask;
        ::SendMessageA(hReBar, RB_GETBANDINFOA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rbi));
        if (rbi.fStyle & RBBS_FIXEDSIZE) rbi.cxMinChild += 4;
        // The control identifier is what can be recognised in a later run. A band without a child
        // gets 0, and LoadOne leaves childless bands unmatched.
        ids[static_cast<size_t>(i)] = rbi.hwndChild != nullptr ? static_cast<DWORD>(::GetDlgCtrlID(rbi.hwndChild)) : 0;
        // A window handle means nothing at the next start.
        rbi.fMask &= ~RBBIM_CHILD;
        rbi.hwndChild = nullptr;
    }
    // Records are packed at the stored size, because the structure in memory can be longer. At 80
    // bytes each, three bands take 240.
    std::vector<BYTE> rbiBytes(static_cast<size_t>(nBands) * kBandRecordSize);
    for (int i = 0; i < nBands; i++)
        std::memcpy(&rbiBytes[static_cast<size_t>(i) * kBandRecordSize], &bands[static_cast<size_t>(i)], kBandRecordSize);
    reg.Write("RBI", rbiBytes.data(), static_cast<UINT>(rbiBytes.size()));
    reg.Write("IDs", reinterpret_cast<LPBYTE>(ids.data()), static_cast<UINT>(ids.size() * sizeof(DWORD)));
    return true;
}

bool LoadOne(LPCTSTR lpszProfile, HWND hReBar) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    if (!reg.Open(KeyOf(lpszProfile, hReBar))) return false;
    BYTE* pRbi = nullptr;
    BYTE* pIds = nullptr;
    UINT nRbi = 0, nIds = 0;
    const bool bRead = reg.Read("RBI", &pRbi, &nRbi) && reg.Read("IDs", &pIds, &nIds);
    // Holds references to both pointers, so each return below frees whatever was read, even if
    // only the first value was.
    struct Freer {
        BYTE*& a;
        BYTE*& b;
        ~Freer() {
            free(a);
            free(b);
        }
    } freer{pRbi, pIds};
    // Unreadable values skip this rebar only; true lets the enumeration go on.
    if (!bRead) return true;
    const UINT nSaved = nIds / sizeof(DWORD);
    const int nBands = static_cast<int>(::SendMessageA(hReBar, RB_GETBANDCOUNT, 0, 0));
    // Values that do not fit each other or the bar leave it as it is.
    if (nSaved == 0 || nIds % sizeof(DWORD) != 0 || nRbi != nSaved * kBandRecordSize ||
        static_cast<int>(nSaved) != nBands)
        return true;
    // Works like a selection sort: bands before i are settled, so the search starts at i. With 30,
    // 10, 20 stored and 10, 20, 30 on the bar, the first pass moves 30 from index 2 to 0, and the
    // rest is then in place.
    for (UINT i = 0; i < nSaved; i++) {
        DWORD id = 0;
        std::memcpy(&id, pIds + i * sizeof(DWORD), sizeof id);
        for (int j = static_cast<int>(i); j < nBands; j++) {
            REBARBANDINFOA rbi{};
            rbi.cbSize = kBandRecordSize;
            rbi.fMask = RBBIM_CHILD;
            ::SendMessageA(hReBar, RB_GETBANDINFOA, static_cast<WPARAM>(j), reinterpret_cast<LPARAM>(&rbi));
            // If no band has the stored identifier, nothing is moved or set for this record.
            if (rbi.hwndChild == nullptr || static_cast<DWORD>(::GetDlgCtrlID(rbi.hwndChild)) != id) continue;
            if (j != static_cast<int>(i)) ::SendMessageA(hReBar, RB_MOVEBAND, static_cast<WPARAM>(j), static_cast<LPARAM>(i));
            REBARBANDINFOA saved{};
            std::memcpy(&saved, pRbi + i * kBandRecordSize, kBandRecordSize);
            // Only the sizes, style and identifier come from the registry:
            // never a window, text or bitmap handle.
            saved.cbSize = kBandRecordSize;
            // The stored mask is narrowed, not replaced, so a field it does not mark as present is
            // not applied.
            saved.fMask &= kSavedMask & ~RBBIM_CHILD;
            saved.hwndChild = nullptr;
            saved.lpText = nullptr;
            saved.hbmBack = nullptr;
            ::SendMessageA(hReBar, RB_SETBANDINFOA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&saved));
            break;
        }
    }
    return true;
}

// Lives on the stack of VisitReBars, which suffices because EnumChildWindows returns only after
// the last callback.
struct Visit {
    LPCTSTR lpszProfile;
    bool bSave;
    bool bOk;
};

BOOL CALLBACK VisitChild(HWND hWnd, LPARAM lParam) {
    auto* pVisit = reinterpret_cast<Visit*>(lParam);
    // TRUE continues the enumeration, which also reaches windows nested deeper than the frame's
    // direct children.
    if (!IsReBar(hWnd)) return TRUE;
    const bool bDone = pVisit->bSave ? SaveOne(pVisit->lpszProfile, hWnd) : LoadOne(pVisit->lpszProfile, hWnd);
    if (!bDone) pVisit->bOk = false;
    // FALSE ends the enumeration, so after a key that cannot be created or opened the remaining
    // rebars are not visited.
    return bDone ? TRUE : FALSE;
}

BOOL VisitReBars(LPCTSTR lpszProfile, CWnd* pFrame, bool bSave) {
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr || lpszProfile == nullptr) return FALSE;
    Visit visit{lpszProfile, bSave, true};
    ::EnumChildWindows(pFrame->GetSafeHwnd(), VisitChild, reinterpret_cast<LPARAM>(&visit));
    // The result comes from the record, so a frame without rebars counts as success.
    return visit.bOk ? TRUE : FALSE;
}

}  // namespace

BOOL CKivPReBarState::SaveState(LPCTSTR lpszProfile, CWnd* pFrame) { return VisitReBars(lpszProfile, pFrame, true); }

BOOL CKivPReBarState::LoadState(LPCTSTR lpszProfile, CWnd* pFrame) { return VisitReBars(lpszProfile, pFrame, false); }
