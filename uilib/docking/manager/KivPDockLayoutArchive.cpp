/*
 * Turns the stored bytes of a docking layout into records and refuses bytes that do not fit
 * together. ReadBytes opens a loading archive over memory and lets Read fill a temporary layout.
 * Read takes the four blocks in their stored order, leaves tab states, sliders and groups to their
 * own readers, and gives each mini frame to the codec found under its class name in one shared
 * map. No block carries a length, so each reader must consume exactly what was written or
 * everything after it shifts. MakesSense then compares the blocks with each other.
 */
#include "KivPDockLayoutArchive.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "KivPBarStyles.h"

namespace {

int ReadLayoutInt(CArchive& ar) {
    int n = 0;
    ar >> n;
    return n;
}

// A static inside the function is built on the first call, so a codec registered while another
// source file's globals are constructed finds the map ready. The map holds plain pointers and
// deletes none of them, so a codec must outlive its last lookup.
std::map<std::string, KivPMiniFrameCodec*>& Codecs() {
    static std::map<std::string, KivPMiniFrameCodec*> codecs;
    return codecs;
}

class SingleMiniFrameCodec : public KivPMiniFrameCodec {
public:
    std::unique_ptr<KivPMiniFrameSaved> Read(CArchive& ar, UINT) override {
        auto saved = std::make_unique<KivPSingleMiniFrameSaved>();
        saved->rec = KivPMiniFrameRecord::Read(ar);
        return saved;
    }
};

class MultiMiniFrameCodec : public KivPMiniFrameCodec {
public:
    std::unique_ptr<KivPMiniFrameSaved> Read(CArchive& ar, UINT) override {
        auto saved = std::make_unique<KivPMultiMiniFrameSaved>();
        saved->rec = KivPMiniFrameRecord::Read(ar);
        saved->group.Read(ar);
        return saved;
    }
};

struct DefaultCodecs {
    SingleMiniFrameCodec single;
    MultiMiniFrameCodec multi;
    DefaultCodecs() {
        // emplace leaves an existing entry alone, so a codec registered earlier under the same
        // name is kept, whereas KivPRegisterMiniFrameCodec overwrites.
        Codecs().emplace("CKivPMiniFrameWnd", &single);
        Codecs().emplace("CKivPMultiMiniFrameWnd", &multi);
    }
};

// Appends a node's own bars, then its tabs, then the left and right subtrees. With left bar 101,
// right bar -1 and right tabs 102 and 103 the result is 101, 102, 103. Repeated ids are kept,
// which lets MakesSense notice a pane named twice in one group.
void CollectNodeIDs(const KivPContainerRecord& node, std::vector<int>& ids) {
    for (int nID : {node.nLeftBarID, node.nRightBarID})
        if (nID != 0 && nID != -1) ids.push_back(nID);
    for (const auto* pTabbed : {node.leftTabbed.get(), node.rightTabbed.get()})
        if (pTabbed != nullptr) ids.insert(ids.end(), pTabbed->tabIDs.begin(), pTabbed->tabIDs.end());
    if (node.left) CollectNodeIDs(*node.left, ids);
    if (node.right) CollectNodeIDs(*node.right, ids);
}
DefaultCodecs g_defaultCodecs;

// Stands in for a mini frame's object while the value is read: it takes the
// index the writer gave the object, so that later class references agree.
class Placeholder : public CObject {};
Placeholder g_placeholder;

// Compares for equality instead of testing bits, so 0 or two sides combined is refused.
bool IsSide(DWORD dw) {
    return dw == CBRS_ALIGN_LEFT || dw == CBRS_ALIGN_TOP || dw == CBRS_ALIGN_RIGHT || dw == CBRS_ALIGN_BOTTOM;
}

bool IsFlag(int n) { return n == 0 || n == 1; }

}  // namespace

// The last registration for a name wins. Registering a null codec makes Read treat the class as
// unknown.
void KivPRegisterMiniFrameCodec(const char* lpszClassName, KivPMiniFrameCodec* pCodec) {
    Codecs()[lpszClassName] = pCodec;
}

KivPMiniFrameCodec* KivPFindMiniFrameCodec(const char* lpszClassName) {
    auto it = Codecs().find(lpszClassName);
    return it != Codecs().end() ? it->second : nullptr;
}

std::vector<int> KivPSingleMiniFrameSaved::GetBarIDs() const {
    // A run-time tabbed bar's pane stays in the group it is in at the start:
    // the frame takes that group whole (its first tab finds it).
    if (rec.nBarID == 0 || rec.nBarID == -1) return {};
    return {rec.nBarID};
}

std::string KivPSingleMiniFrameSaved::Describe() const {
    std::ostringstream out;
    out << "bar " << rec.nBarID;
    if (rec.nBarID == -1) out << " tab " << rec.nTabID;
    out << " rect " << rec.left << " " << rec.top << " " << rec.right << " " << rec.bottom
        << " visible " << rec.bVisible;
    return out.str();
}

std::vector<int> KivPGroupPaneIDs(const KivPManagerRecord& group) {
    std::vector<int> ids;
    CollectNodeIDs(group.root, ids);
    return ids;
}

std::vector<int> KivPMultiMiniFrameSaved::GetBarIDs() const { return KivPGroupPaneIDs(group); }

std::string KivPMultiMiniFrameSaved::Describe() const {
    std::ostringstream out;
    out << "bars";
    for (int nID : GetBarIDs()) out << " " << nID;
    out << " rect " << rec.left << " " << rec.top << " " << rec.right << " " << rec.bottom << " visible "
        << rec.bVisible;
    return out.str();
}

int KivPReadLayoutCount(CArchive& ar, UINT nMinEntryBytes) {
    const int n = ReadLayoutInt(ar);
    // Negative counts must go before the cast below, which would turn -1 into a huge unsigned
    // number. The product is 64-bit; 10 auto-hide entries of 44 bytes ask for 440.
    if (n < 0 || n > KIVP_MAX_LAYOUT_ENTRIES) KivPThrowBadRecord();
    ar.CheckAvailable(static_cast<ULONGLONG>(n) * nMinEntryBytes);
    return n;
}

void KivPDockLayout::Read(CArchive& ar) {
    tabbed.clear();
    docked.clear();
    miniFrames.clear();
    autoHide.clear();

    const int nTabbed = KivPReadLayoutCount(ar, 8);
    for (int i = 0; i < nTabbed; i++) {
        KivPLayoutTabbedEntry e;
        e.nID = ReadLayoutInt(ar);
        KivPLoadTabState(ar, e.tabs);
        tabbed.push_back(std::move(e));
    }

    const int nDocked = KivPReadLayoutCount(ar, 8);
    for (int i = 0; i < nDocked; i++) {
        KivPLayoutDockedEntry e;
        const int nKind = ReadLayoutInt(ar);
        if (nKind == 1) {
            e.nID = ReadLayoutInt(ar);
            if (e.nID == -1) e.nTabID = ReadLayoutInt(ar);
            // An id of -1 has one more number behind it: 1, -1, 105 means the tabbed bar whose
            // first tab holds pane 105. Neither 0 nor -1 can name that pane.
            if (e.nID == 0 || (e.nID == -1 && (e.nTabID == 0 || e.nTabID == -1))) KivPThrowBadRecord();
        } else if (nKind == 0) {
            e.bSlider = true;
            e.slider.Read(ar);
            // The slider's own record tells whether a group follows, so it has to be read first.
            // For other sliders the group stays null.
            if (e.slider.bDefaultSlider) {
                e.group = std::make_unique<KivPManagerRecord>();
                e.group->Read(ar);
            }
        } else {
            // An unknown block: nothing after it can be trusted.
            KivPThrowBadRecord();
        }
        docked.push_back(std::move(e));
    }

    const int nMiniFrames = KivPReadLayoutCount(ar, 4);
    for (int i = 0; i < nMiniFrames; i++) {
        KivPLayoutMiniFrameEntry e;
        // Passing no expected class accepts whichever class was stored; the codec lookup below
        // decides whether it can be read.
        CRuntimeClass* pClass = ar.ReadClass(nullptr, &e.nSchema);
        if (pClass == nullptr) KivPThrowBadRecord();
        e.className = pClass->m_lpszClassName;
        KivPMiniFrameCodec* pCodec = KivPFindMiniFrameCodec(pClass->m_lpszClassName);
        if (pCodec == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
        // Must come after the class record and before the codec reads, the point at which the
        // archive numbers an object it loads itself.
        ar.MapObject(&g_placeholder);
        e.saved = pCodec->Read(ar, e.nSchema);
        if (!e.saved) KivPThrowBadRecord();
        miniFrames.push_back(std::move(e));
    }

    // Eleven numbers are the least an entry takes: id, alignment, visible, the count of further
    // ids, four corners and three flags. Further ids come on top and have their own count check.
    const int nAutoHide = KivPReadLayoutCount(ar, 4 * 11);
    for (int i = 0; i < nAutoHide; i++) {
        KivPLayoutAutoHideEntry e;
        e.nID = ReadLayoutInt(ar);
        e.dwAlignment = static_cast<DWORD>(ReadLayoutInt(ar));
        e.bVisible = ReadLayoutInt(ar);
        const int nIDs = KivPReadLayoutCount(ar, 4);
        for (int k = 0; k < nIDs; k++) {
            const int nID = ReadLayoutInt(ar);
            // A dropped id has still been read, so the rectangle starts at the right place.
            if (static_cast<DWORD>(nID) != 0xFFFFFFFFu) e.sameTabIDs.push_back(nID);
        }
        e.rect.left = ReadLayoutInt(ar);
        e.rect.top = ReadLayoutInt(ar);
        e.rect.right = ReadLayoutInt(ar);
        e.rect.bottom = ReadLayoutInt(ar);
        e.bFirstInGroup = ReadLayoutInt(ar);
        e.bLastInGroup = ReadLayoutInt(ar);
        e.bActiveInGroup = ReadLayoutInt(ar);
        if (e.nID == 0 || e.nID == -1 || !IsSide(e.dwAlignment) || !IsFlag(e.bVisible) || !IsFlag(e.bFirstInGroup) ||
            !IsFlag(e.bLastInGroup) || !IsFlag(e.bActiveInGroup))
            KivPThrowBadRecord();
        // Corners in order and within the 16-bit range windows use.
        const int kLimit = 32767;
        // With the corners in order, testing the low limit on left and top and the high limit on
        // right and bottom bounds all four. An empty rectangle passes.
        if (e.rect.left > e.rect.right || e.rect.top > e.rect.bottom || e.rect.left < -kLimit ||
            e.rect.top < -kLimit || e.rect.right > kLimit || e.rect.bottom > kLimit)
            KivPThrowBadRecord();
        autoHide.push_back(std::move(e));
    }
    // Bytes after the last block mean a count that does not match.
    BYTE extra = 0;
    // Read returns the number of bytes it got instead of throwing at the end of the data, so 0
    // here means the value ended where expected.
    if (ar.Read(&extra, 1) != 0) KivPThrowBadRecord();
    if (!MakesSense()) KivPThrowBadRecord();
}

bool KivPDockLayout::MakesSense() const {
    // Each pane has one place: one docked group, one floating frame or one
    // auto-hide entry.
    std::set<int> placed;
    // insert reports false in second when the id is already in the set, that is, when the pane has
    // a place already.
    auto place = [&placed](int nID) { return placed.insert(nID).second; };
    for (size_t i = 0; i < docked.size(); i++) {
        const KivPLayoutDockedEntry& e = docked[i];
        if (!e.bSlider) {
            // A pane entry names a pane of the group that follows it.
            size_t k = i + 1;
            while (k < docked.size() && !docked[k].bSlider) k++;
            if (k == docked.size() || !docked[k].group) return false;
            const std::vector<int> ids = KivPGroupPaneIDs(*docked[k].group);
            const int nID = e.nID == -1 ? e.nTabID : e.nID;
            if (std::find(ids.begin(), ids.end(), nID) == ids.end()) return false;
            // The id is not placed here, because the group places it below and it would otherwise
            // count as a duplicate.
            continue;
        }
        if (!e.group) continue;
        // A group docks at one side of the frame.
        if (!IsSide(e.slider.dwAlignment & CBRS_ALIGN_ANY) || (e.slider.dwAlignment & ~CBRS_ALIGN_ANY) != 0)
            return false;
        for (int nID : KivPGroupPaneIDs(*e.group))
            if (!place(nID)) return false;
    }
    // Relies on saved being set, which Read ensures; a layout filled by other means must do the
    // same before calling this.
    for (const auto& e : miniFrames)
        for (int nID : e.saved->GetBarIDs())
            if (!place(nID)) return false;
    for (const auto& e : autoHide)
        if (!place(e.nID)) return false;
    return true;
}

void KivPDockLayout::ReadBytes(const BYTE* pData, UINT nSize) {
    // The cast only satisfies the file's constructor; the archive is opened for loading and does
    // not write to the bytes.
    CMemFile file(const_cast<BYTE*>(pData), nSize);
    CArchive ar(&file, CArchive::load);
    KivPDockLayout layout;
    try {
        layout.Read(ar);
    } catch (...) {
        // Detaches the archive from the file, so that its destructor does not try to close it
        // while the exception is on its way out.
        ar.Abort();
        throw;
    }
    ar.Close();
    *this = std::move(layout);
}

// A pane with its own entry appears twice, once for the entry and once for its group: entry 101
// before a group of 101 and 102 gives 101, 101, 102.
std::vector<int> KivPDockLayout::DockedPaneIDs() const {
    std::vector<int> ids;
    for (const auto& e : docked) {
        if (!e.bSlider) {
            ids.push_back(e.nID == -1 ? e.nTabID : e.nID);
        } else if (e.group) {
            for (int nID : KivPGroupPaneIDs(*e.group)) ids.push_back(nID);
        }
    }
    return ids;
}

void KivPWriteAutoHideEntry(CArchive& ar, const KivPLayoutAutoHideEntry& e) {
    // The order must match the auto-hide loop in Read. The literal 0 is the count of further ids,
    // so sameTabIDs is lost when an entry is written and read back.
    ar << e.nID << static_cast<int>(e.dwAlignment) << static_cast<int>(e.bVisible) << 0 << e.rect.left << e.rect.top
       << e.rect.right << e.rect.bottom << static_cast<int>(e.bFirstInGroup) << static_cast<int>(e.bLastInGroup)
       << static_cast<int>(e.bActiveInGroup);
}
