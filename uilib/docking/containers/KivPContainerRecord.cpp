#include "KivPContainerRecord.h"

#include <set>

namespace {

KivPTabbedBarCodec* g_pTabbedBarCodec = nullptr;

// Coordinates beyond this are no screen's; a rectangle with them is forged.
constexpr int kMaxCoord = 1 << 20;
// A slider thicker than this is no slider the library makes.
constexpr int kMaxSliderSize = 1024;

int ReadInt(CArchive& ar) {
    int n = 0;
    ar >> n;
    return n;
}

std::unique_ptr<KivPTabbedBarRecord> ReadTabbedBar(CArchive& ar) {
    int nTabs = ReadInt(ar);
    // A tabbed bar is written only while it has tabs.
    if (nTabs <= 0) KivPThrowBadRecord();
    ar.CheckAvailable(static_cast<ULONGLONG>(nTabs) * 4);
    auto rec = std::make_unique<KivPTabbedBarRecord>();
    rec->tabIDs.reserve(static_cast<size_t>(nTabs));
    for (int i = 0; i < nTabs; i++)
        rec->tabIDs.push_back(ReadInt(ar));
    KivPTabbedBarCodec* pCodec = KivPGetTabbedBarCodec();
    if (pCodec == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
    rec->saved = pCodec->Read(ar);
    if (!rec->saved) KivPThrowBadRecord();
    return rec;
}

// Bar ids of the tree (tabbed bars' tabs included), for the duplicate check.
void CollectBarIDs(const KivPContainerRecord& rec, std::vector<int>& ids) {
    for (int id : {rec.nLeftBarID, rec.nRightBarID})
        if (id != 0 && id != -1) ids.push_back(id);
    for (const auto* pTabbed : {rec.leftTabbed.get(), rec.rightTabbed.get()})
        if (pTabbed) ids.insert(ids.end(), pTabbed->tabIDs.begin(), pTabbed->tabIDs.end());
    if (rec.left) CollectBarIDs(*rec.left, ids);
    if (rec.right) CollectBarIDs(*rec.right, ids);
}

}  // namespace

void KivPThrowBadRecord() { AfxThrowArchiveException(CArchiveException::genericException); }

void KivPSetTabbedBarCodec(KivPTabbedBarCodec* pCodec) { g_pTabbedBarCodec = pCodec; }
KivPTabbedBarCodec* KivPGetTabbedBarCodec() { return g_pTabbedBarCodec; }

void KivPSliderRecord::Write(CArchive& ar) const {
    // Only a squeezed group writes the longer record: a layout saved at its
    // own sizes stays the same bytes that earlier builds wrote and read.
    const bool bSqueezed = nSqueezedFrom > 0 || nSqueezedShare >= 0;
    const DWORD dwStyle = bSqueezed ? (dwSliderStyle | KIVP_SLIDER_RECORD_SQUEEZED)
                                    : (dwSliderStyle & ~KIVP_SLIDER_RECORD_SQUEEZED);
    ar << dwAlignment << bBaseVisible << nID << nStep << rect.left << rect.top << rect.right << rect.bottom
       << bVisible << dwStyle << nSize << bDefaultSlider << nMinOffset << nMaxOffset;
    if (bSqueezed) ar << nSqueezedFrom << nSqueezedShare;
}

void KivPSliderRecord::Read(CArchive& ar) {
    ar >> dwAlignment >> bBaseVisible >> nID >> nStep >> rect.left >> rect.top >> rect.right >> rect.bottom >>
        bVisible >> dwSliderStyle >> nSize >> bDefaultSlider >> nMinOffset >> nMaxOffset;
    nSqueezedFrom = 0;
    nSqueezedShare = -1;
    if ((dwSliderStyle & KIVP_SLIDER_RECORD_SQUEEZED) != 0) {
        dwSliderStyle &= ~KIVP_SLIDER_RECORD_SQUEEZED;
        ar >> nSqueezedFrom >> nSqueezedShare;
        // A group keeps a thickness, a node inside one a share; a record
        // marked squeezed that keeps neither, or one of the other kind's,
        // or a value out of range, is damaged.
        const bool bFrom = nSqueezedFrom != 0, bShare = nSqueezedShare != -1;
        if (bFrom == bShare || (bFrom && !bDefaultSlider) || (bShare && bDefaultSlider)) KivPThrowBadRecord();
        if (bFrom && (nSqueezedFrom < 0 || nSqueezedFrom > kMaxCoord)) KivPThrowBadRecord();
        if (bShare && (nSqueezedShare <= 0 || nSqueezedShare >= 10000)) KivPThrowBadRecord();
    }
    unsigned orient = dwSliderStyle & (KIVP_SLIDER_HORZ | KIVP_SLIDER_VERT);
    if (orient != KIVP_SLIDER_HORZ && orient != KIVP_SLIDER_VERT) KivPThrowBadRecord();
    if (nSize < 0 || nSize > kMaxSliderSize) KivPThrowBadRecord();
    for (int v : {rect.left, rect.top, rect.right, rect.bottom})
        if (v < -kMaxCoord || v > kMaxCoord) KivPThrowBadRecord();
    if (rect.right < rect.left || rect.bottom < rect.top) KivPThrowBadRecord();
    if (nMinOffset < -kMaxCoord || nMinOffset > kMaxCoord || nMaxOffset < -kMaxCoord || nMaxOffset > kMaxCoord)
        KivPThrowBadRecord();
}

void KivPContainerRecord::Read(CArchive& ar, int nDepth) {
    if (nDepth > KIVP_MAX_CONTAINER_DEPTH) KivPThrowBadRecord();
    nLeftBarID = ReadInt(ar);
    if (nLeftBarID == -1) leftTabbed = ReadTabbedBar(ar);
    nRightBarID = ReadInt(ar);
    if (nRightBarID == -1) rightTabbed = ReadTabbedBar(ar);
    nSliderID = ReadInt(ar);
    if (nSliderID != 0) {
        slider.Read(ar);
        // Only the group's own slider owns a manager; one inside the tree
        // that claims to would read a whole group more.
        if (slider.bDefaultSlider) KivPThrowBadRecord();
    }
    for (int side = 0; side < 2; side++) {
        int nFlag = ReadInt(ar);
        if (nFlag != 0 && nFlag != 1) KivPThrowBadRecord();
        if (nFlag == 0) continue;
        // A side holds a bar or a sub-node, never both.
        if ((side == 0 ? nLeftBarID : nRightBarID) != 0) KivPThrowBadRecord();
        auto sub = std::make_unique<KivPContainerRecord>();
        sub->Read(ar, nDepth + 1);
        (side == 0 ? left : right) = std::move(sub);
    }
}

int KivPContainerRecord::NodeCount() const {
    return 1 + (left ? left->NodeCount() : 0) + (right ? right->NodeCount() : 0);
}

void KivPManagerRecord::Read(CArchive& ar) {
    // Each object of a group (a tabbed bar's state) has one owner: a value
    // that refers back to an object read before would give it two, and
    // both would free it. References are refused while the group is read
    // (and allowed again after, as archives allow them by default).
    struct NoBackReferences {
        CArchive& ar;
        explicit NoBackReferences(CArchive& a) : ar(a) { ar.SetBackReferencesAllowed(FALSE); }
        ~NoBackReferences() { ar.SetBackReferencesAllowed(TRUE); }
    } noBackReferences(ar);
    root.Read(ar);
    int nCount = ReadInt(ar);
    if (nCount < 0) KivPThrowBadRecord();
    ar.CheckAvailable(static_cast<ULONGLONG>(nCount) * 4);
    bars.clear();
    bars.reserve(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; i++) {
        KivPBarListEntry e;
        e.nID = ReadInt(ar);
        if (e.nID == -1) e.nTabID = ReadInt(ar);
        bars.push_back(e);
    }

    // One bar in two places of a group would be moved, removed and freed
    // twice over: such a record is refused.
    std::vector<int> ids;
    CollectBarIDs(root, ids);
    std::set<int> seen;
    for (int id : ids)
        if (!seen.insert(id).second) KivPThrowBadRecord();
    std::set<int> listed;
    for (const KivPBarListEntry& e : bars) {
        int id = e.nID == -1 ? e.nTabID : e.nID;
        if (id == 0 || id == -1 || !listed.insert(id).second) KivPThrowBadRecord();
    }
}
