#include "KivPTabState.h"

#include "afxarch.h"

namespace {
// The fewest bytes one stored tab can take: a one-byte length prefix and
// five 32-bit values.
const ULONGLONG kMinRecordBytes = 1 + 5 * 4;
}  // namespace

void KivPStoreTabState(CArchive& ar, const KivPTabState& state) {
    ar << static_cast<int>(state.tabs.size());
    for (const KivPTabStateRecord& r : state.tabs) {
        ar << r.label;
        ar << r.visible << r.id << r.detachable << static_cast<int>(r.textColor) << static_cast<int>(r.backColor);
    }
    ar << state.activeTab << state.location;
}

void KivPLoadTabState(CArchive& ar, KivPTabState& state) {
    state = KivPTabState();
    int count = 0;
    ar >> count;
    if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
    // Nothing is allocated for tabs the bytes cannot hold.
    ar.CheckAvailable(static_cast<ULONGLONG>(count) * kMinRecordBytes);
    KivPTabState loaded;
    loaded.tabs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
        KivPTabStateRecord r;
        int text = 0, back = 0;
        ar >> r.label;
        ar >> r.visible >> r.id >> r.detachable >> text >> back;
        r.textColor = static_cast<COLORREF>(text);
        r.backColor = static_cast<COLORREF>(back);
        loaded.tabs.push_back(r);
    }
    ar >> loaded.activeTab >> loaded.location;
    state = std::move(loaded);
}
