#include "KivPToolbarClipboard.h"

#include <cstring>

#include "KivPStateVersion.h"
#include "KivPToolbarButton.h"
#include "KivPWorkspace.h"

namespace {

// A button on the clipboard goes from this program to itself: it travels in
// the current form, every field present (a copied edit keeps its context
// menu and calculator button), whatever version of a stored state was read
// last.
class ClipboardVersion : public KivPStateVersionScope {
public:
    ClipboardVersion() : KivPStateVersionScope(CKivPWorkspace::WorkspaceInstance() != nullptr, -1, -1) {}
};

}  // namespace

CLIPFORMAT KivPButtonClipboardFormat() {
    static CLIPFORMAT cf = 0;
    if (cf == 0) {
        char szName[64];
        wsprintfA(szName, "KivToolbarButton%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(
                                                       ::GetModuleHandle(nullptr))));
        cf = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA(szName));
    }
    return cf;
}

BOOL KivPPrepareButtonDrag(const CKivPToolbarButton& button, COleDataSource& source) {
    if (!button.CanBeStored()) return TRUE;
    std::vector<BYTE> bytes;
    {
        ClipboardVersion version;
        bytes = KivPButtonToBytes(button);
    }
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
    if (hMem == nullptr) return FALSE;
    void* p = ::GlobalLock(hMem);
    if (p == nullptr) {
        ::GlobalFree(hMem);
        return FALSE;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    ::GlobalUnlock(hMem);
    source.CacheGlobalData(KivPButtonClipboardFormat(), hMem);
    return TRUE;
}

CKivPToolbarButton* KivPButtonFromOleData(COleDataObject* pDataObject) {
    if (pDataObject == nullptr) return nullptr;
    HGLOBAL hMem = pDataObject->GetGlobalData(KivPButtonClipboardFormat());
    if (hMem == nullptr) return nullptr;
    CKivPToolbarButton* pButton = nullptr;
    if (const BYTE* p = static_cast<const BYTE*>(::GlobalLock(hMem))) {
        ClipboardVersion version;
        pButton = KivPButtonFromBytes(p, ::GlobalSize(hMem));
        ::GlobalUnlock(hMem);
    }
    ::GlobalFree(hMem);
    return pButton;
}
