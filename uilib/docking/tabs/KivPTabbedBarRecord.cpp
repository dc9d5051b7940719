#include "KivPTabbedBarRecord.h"

#include "KivPBarStyles.h"

#include <cstdlib>

namespace {

// Class names of the library are short; a long one is a damaged value.
constexpr int kMaxClassName = 64;
// No window is larger or lies farther out than this.
constexpr int kMaxTabbedBarExtent = 32767;

bool IsTabbedBarSide(DWORD dw) {
    return dw == CBRS_ALIGN_LEFT || dw == CBRS_ALIGN_TOP || dw == CBRS_ALIGN_RIGHT || dw == CBRS_ALIGN_BOTTOM;
}

class TabbedBarLayoutCodec : public KivPTabbedBarCodec {
public:
    std::unique_ptr<KivPTabbedBarSaved> Read(CArchive& ar) override {
        auto saved = std::make_unique<KivPTabbedBarLayoutSaved>();
        saved->Read(ar);
        return saved;
    }
    void Write(CArchive& ar, KivPContainerBar& bar) override {
        KivPTabbedBarLayoutSaved saved;
        KivPTabbedBarLayoutMaker& maker = KivPGetTabbedBarLayoutMaker();
        // Without a description the record still has its form, and a load
        // makes no bar of it (the bar's side stays empty).
        if (maker.pfnDescribe == nullptr || !maker.pfnDescribe(bar, saved)) saved = KivPTabbedBarLayoutSaved();
        saved.Write(ar);
    }
};

}  // namespace

void KivPTabbedBarLayoutSaved::Write(CArchive& ar) const {
    ar << CString(className.c_str()) << dwAlignment << dwEnabledAlignment << dwLibraryStyle << caption;
    ar << rect.left << rect.top << rect.right << rect.bottom;
    KivPStoreTabState(ar, tabs);
}

void KivPTabbedBarLayoutSaved::Read(CArchive& ar) {
    CString name;
    ar >> name;
    if (name.GetLength() > kMaxClassName) KivPThrowBadRecord();
    className = static_cast<LPCTSTR>(name);
    ar >> dwAlignment >> dwEnabledAlignment >> dwLibraryStyle >> caption;
    // An empty record (nothing described it) has no side.
    if (!className.empty() && !IsTabbedBarSide(dwAlignment)) KivPThrowBadRecord();
    if ((dwEnabledAlignment & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) != 0) KivPThrowBadRecord();
    ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
    // Empty (nothing described it) or a window's size on some screen.
    if (rect.Width() < 0 || rect.Height() < 0 || rect.Width() > kMaxTabbedBarExtent || rect.Height() > kMaxTabbedBarExtent ||
        std::abs(rect.left) > kMaxTabbedBarExtent || std::abs(rect.top) > kMaxTabbedBarExtent)
        KivPThrowBadRecord();
    KivPLoadTabState(ar, tabs);
}

KivPContainerBar* KivPTabbedBarLayoutSaved::CreateBar(KivPContainerSite* pSite) {
    KivPTabbedBarLayoutMaker& maker = KivPGetTabbedBarLayoutMaker();
    if (className.empty() || maker.pfnCreate == nullptr) return nullptr;
    return maker.pfnCreate(*this, pSite);
}

KivPTabbedBarLayoutMaker& KivPGetTabbedBarLayoutMaker() {
    static KivPTabbedBarLayoutMaker maker;
    return maker;
}

void KivPUseTabbedBarLayoutCodec() {
    static TabbedBarLayoutCodec codec;
    KivPSetTabbedBarCodec(&codec);
}
