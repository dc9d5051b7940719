#include "KivPMiniFrameRecord.h"

namespace {

// No screen reaches this far; a rectangle beyond it is forged.
constexpr LONG kMaxFrameCoord = 1 << 20;
// Bigger than any frame a screen shows.
constexpr LONG kMaxExtent = 1 << 16;
constexpr DWORD kKnownButtons = KIVP_MINIFRAME_PIN | KIVP_MINIFRAME_CLOSE | KIVP_MINIFRAME_PIN2 | KIVP_MINIFRAME_OPTIONS;
constexpr DWORD kChildStyle = 0x40000000;  // WS_CHILD
constexpr ULONGLONG kRecordBytes = 9 * 4;

bool InRange(LONG v) { return v > -kMaxFrameCoord && v < kMaxFrameCoord; }

}  // namespace

void KivPMiniFrameRecord::Write(CArchive& ar) const {
    ar << dwStyle << left << top << right << bottom << bVisible << nBarID;
    if (nBarID == -1) ar << nTabID;
    ar << dwCaptionButtons << bPinned;
}

KivPMiniFrameRecord KivPMiniFrameRecord::Read(CArchive& ar) {
    ar.CheckAvailable(kRecordBytes);
    KivPMiniFrameRecord rec;
    ar >> rec.dwStyle >> rec.left >> rec.top >> rec.right >> rec.bottom >> rec.bVisible >> rec.nBarID;
    if (rec.nBarID == -1) {
        ar.CheckAvailable(kRecordBytes - 6 * 4);
        ar >> rec.nTabID;
    }
    ar >> rec.dwCaptionButtons >> rec.bPinned;
    if (!rec.IsSound()) AfxThrowArchiveException(CArchiveException::genericException);
    return rec;
}

bool KivPMiniFrameRecord::IsSound() const {
    if (!InRange(left) || !InRange(top) || !InRange(right) || !InRange(bottom)) return false;
    if (right <= left || bottom <= top || right - left > kMaxExtent || bottom - top > kMaxExtent) return false;
    if ((dwCaptionButtons & ~kKnownButtons) != 0) return false;
    if (bVisible > 1 || bPinned > 1) return false;
    // A frame is a pop-up window; a child style here is no frame of ours.
    if ((dwStyle & kChildStyle) != 0) return false;
    return nBarID >= 0 || (nBarID == -1 && nTabID > 0);
}
