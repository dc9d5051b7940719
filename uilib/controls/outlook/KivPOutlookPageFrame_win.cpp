#include "KivPOutlookPageFrame.h"

#include "KivPDockLayoutArchive.h"

#include <memory>
#include <string>
#include <vector>

IMPLEMENT_SERIAL(CKivPOutlookPageFrame, CKivPMiniFrameWnd, VERSIONABLE_SCHEMA | 2)

namespace {

// The frame's record is a plain frame's: read, so that the rest of the
// layout loads, and nothing made of it.
class PageFrameSaved : public KivPMiniFrameSaved {
public:
    KivPMiniFrameRecord rec;
    std::vector<int> GetBarIDs() const override { return {rec.nBarID}; }
    std::string Describe() const override { return "outlook page frame, page " + std::to_string(rec.nBarID); }
};

class PageFrameCodec : public KivPMiniFrameCodec {
public:
    std::unique_ptr<KivPMiniFrameSaved> Read(CArchive& ar, UINT) override {
        auto saved = std::make_unique<PageFrameSaved>();
        saved->rec = KivPMiniFrameRecord::Read(ar);
        return saved;
    }
};

struct PageFrameCodecInstaller {
    PageFrameCodec codec;
    PageFrameCodecInstaller() { KivPRegisterMiniFrameCodec("CKivPOutlookPageFrame", &codec); }
};
PageFrameCodecInstaller g_pageFrameCodec;

}  // namespace

CKivPOutlookPageFrame::CKivPOutlookPageFrame() = default;
CKivPOutlookPageFrame::~CKivPOutlookPageFrame() = default;
