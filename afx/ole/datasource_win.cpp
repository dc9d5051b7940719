// COleDataSource: data offered to the clipboard or a drag, through an
// IDataObject whose reference count is the source object's.
#include "afxole.h"

// Keeps a list of offered formats and serves them to receivers through a nested IDataObject. An
// entry either holds a cached medium, which is copied for each request, or is empty, in which case
// the OnRender hooks produce the data when asked. Add creates or replaces entries for the Cache
// and DelayRender methods, and Find matches a request to one. The nested object forwards its
// reference counting to the source, so both live and die together. SetClipboard hands the
// creator's reference to the clipboard.
IMPLEMENT_DYNAMIC(COleDataSource, CObject)

// The source last put on the clipboard (the clipboard hands out a wrapper,
// not our object, so it is remembered here).
static COleDataSource* s_pClipboardOwner = nullptr;

namespace {

// The enumerator of the offered formats: a snapshot taken when asked for.
class CFormatEnumerator : public IEnumFORMATETC {
public:
    // The count starts at 1, which is the reference of whoever asked for the enumerator.
    explicit CFormatEnumerator(std::vector<FORMATETC> formats, size_t pos = 0)
        : m_formats(std::move(formats)), m_pos(pos) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IEnumFORMATETC) {
            *ppv = static_cast<IEnumFORMATETC*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)::InterlockedIncrement(&m_ref); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the member is gone after delete.
        LONG n = ::InterlockedDecrement(&m_ref);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override {
        ULONG n = 0;
        // With three formats and requests of two, the first call gives 2 and S_OK, the second 1
        // and S_FALSE. Plain struct copies suffice, as Add sets every target device pointer to
        // null.
        while (n < celt && m_pos < m_formats.size())
            rgelt[n++] = m_formats[m_pos++];
        if (pceltFetched != nullptr)
            *pceltFetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
        size_t left = m_formats.size() - m_pos;
        // Stops at the end instead of running past it: skipping 5 with 2 left moves by 2 and
        // returns S_FALSE.
        m_pos += celt < left ? celt : left;
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_pos = 0;
        return S_OK;
    }
    // The copy continues from the current position, not from the start.
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** ppenum) override {
        *ppenum = new CFormatEnumerator(m_formats, m_pos);
        return S_OK;
    }

private:
    // Private, so that the object can only be ended through Release.
    virtual ~CFormatEnumerator() = default;
    std::vector<FORMATETC> m_formats;
    size_t m_pos;
    LONG m_ref = 1;
};

// Copies a cached medium for a receiver, who releases the copy with
// ReleaseStgMedium while the cache keeps its own.
BOOL CopyMedium(CLIPFORMAT cfFormat, const STGMEDIUM& src, STGMEDIUM* dst) {
    *dst = STGMEDIUM{};
    // pUnkForRelease stays null from the reset above, which makes the receiver's ReleaseStgMedium
    // free the copy itself.
    dst->tymed = src.tymed;
    switch (src.tymed) {
    case TYMED_HGLOBAL:
    case TYMED_GDI:
    case TYMED_MFPICT:
    case TYMED_ENHMF:
        // These handles share a union, so hGlobal stands for each of them; cfFormat tells
        // OleDuplicateData what kind of handle it is copying.
        dst->hGlobal = (HGLOBAL)::OleDuplicateData(src.hGlobal, cfFormat, GMEM_MOVEABLE | GMEM_DDESHARE);
        return dst->hGlobal != nullptr;
    case TYMED_ISTREAM:
    case TYMED_ISTORAGE:
        // Interfaces are shared: the receiver's release balances this.
        dst->pstm = src.pstm;
        // pstm serves storages as well: the pointers share the union, and AddRef belongs to the
        // IUnknown part common to both interfaces.
        dst->pstm->AddRef();
        return TRUE;
    case TYMED_FILE: {
        // Sizes are in bytes with the terminator: "a.txt" needs (5 + 1) * 2 = 12. ReleaseStgMedium
        // frees the name with CoTaskMemFree, hence the matching allocator.
        size_t n = (wcslen(src.lpszFileName) + 1) * sizeof(WCHAR);
        dst->lpszFileName = static_cast<LPOLESTR>(::CoTaskMemAlloc(n));
        if (dst->lpszFileName == nullptr)
            return FALSE;
        memcpy(dst->lpszFileName, src.lpszFileName, n);
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

// The COM face of a COleDataSource. It has no count of its own and holds a plain pointer to its
// owner, which creates it in the constructor and deletes it in the destructor.
class COleDataSource::XDataObject : public IDataObject {
public:
    explicit XDataObject(COleDataSource* pOwner) : m_pOwner(pOwner) {}
    virtual ~XDataObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *ppv = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOwner->InternalAddRef(); }
    // The last release deletes the owner and this object with it, so no member may be touched
    // afterwards.
    ULONG STDMETHODCALLTYPE Release() override { return m_pOwner->InternalRelease(); }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override {
        if (pformatetcIn == nullptr || pmedium == nullptr)
            return E_INVALIDARG;
        *pmedium = STGMEDIUM{};
        Entry* e = m_pOwner->Find(pformatetcIn);
        if (e == nullptr)
            return DV_E_FORMATETC;
        // TYMED_NULL marks an entry offered for delayed rendering; any other value means a medium
        // is cached and can be copied.
        if (e->stgMedium.tymed != TYMED_NULL)
            return CopyMedium(e->formatEtc.cfFormat, e->stgMedium, pmedium) ? S_OK : E_OUTOFMEMORY;
        // A copy goes to the hooks, limited to the media both sides accept. Find has already made
        // sure that at least one is left.
        FORMATETC fe = e->formatEtc;
        fe.tymed &= pformatetcIn->tymed;
        try {
            if (e->bFileData) {
                CSharedFile file;
                if (!m_pOwner->OnRenderFileData(&fe, &file))
                    return DV_E_FORMATETC;
                pmedium->tymed = TYMED_HGLOBAL;
                // Detach takes the block out of the file, whose destructor would otherwise free
                // what the receiver is about to get.
                pmedium->hGlobal = file.Detach();
                if (pmedium->hGlobal == nullptr)  // nothing written: an empty block
                    pmedium->hGlobal = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 0);
                return S_OK;
            }
            return m_pOwner->OnRenderData(&fe, pmedium) ? S_OK : DV_E_FORMATETC;
        } catch (CException* ex) {
            // A rendering failure must not unwind into the caller's COM code.
            ex->Delete();
            return E_FAIL;
        }
    }
    // The receiver supplies the memory here. Only cached global memory is served; a format
    // awaiting rendering is refused.
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) override {
        if (pformatetc == nullptr || pmedium == nullptr || pmedium->tymed != TYMED_HGLOBAL)
            return DV_E_TYMED;
        Entry* e = m_pOwner->Find(pformatetc);
        if (e == nullptr || e->stgMedium.tymed != TYMED_HGLOBAL)
            return DV_E_FORMATETC;
        SIZE_T n = ::GlobalSize(e->stgMedium.hGlobal);
        // Checked before anything is written: 100 bytes offered against a 64-byte block ends in
        // STG_E_MEDIUMFULL with the block unchanged.
        if (::GlobalSize(pmedium->hGlobal) < n)
            return STG_E_MEDIUMFULL;
        void* dst = ::GlobalLock(pmedium->hGlobal);
        void* src = ::GlobalLock(e->stgMedium.hGlobal);
        if (dst != nullptr && src != nullptr)
            memcpy(dst, src, n);
        ::GlobalUnlock(e->stgMedium.hGlobal);
        ::GlobalUnlock(pmedium->hGlobal);
        return dst != nullptr && src != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // Answers from the list alone; nothing is rendered, so a delayed format counts as available
    // even if its hook later declines.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) override {
        if (pformatetc == nullptr)
            return E_INVALIDARG;
        return m_pOwner->Find(pformatetc) != nullptr ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pformatetcOut) override {
        if (pformatetcOut != nullptr)
            pformatetcOut->ptd = nullptr;
        // Tells the receiver that this format yields the same data as the one it asked about, in
        // keeping with Add dropping the target device.
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override {
        if (ppenumFormatEtc == nullptr)
            return E_INVALIDARG;
        *ppenumFormatEtc = nullptr;
        if (dwDirection != DATADIR_GET)
            return E_NOTIMPL;
        // Copied out of the entries, so later changes to the source do not disturb an enumeration
        // in progress.
        std::vector<FORMATETC> formats;
        for (const Entry& e : m_pOwner->m_entries)
            formats.push_back(e.formatEtc);
        *ppenumFormatEtc = new CFormatEnumerator(std::move(formats));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    using Entry = COleDataSource::Entry;
    COleDataSource* m_pOwner;
};

COleDataSource::COleDataSource() : m_xDataObject(new XDataObject(this)) {}

COleDataSource::~COleDataSource() {
    // Leaving the clipboard first, so that it does not keep a pointer here.
    if (::OleIsCurrentClipboard(m_xDataObject) == S_OK)
        ::OleSetClipboard(nullptr);
    if (s_pClipboardOwner == this)
        s_pClipboardOwner = nullptr;
    Empty();
    delete m_xDataObject;
}

DWORD COleDataSource::InternalAddRef() { return (DWORD)::InterlockedIncrement(&m_dwRef); }

DWORD COleDataSource::InternalRelease() {
    // The local copy matters: OnFinalRelease normally deletes this object before the return.
    LONG n = ::InterlockedDecrement(&m_dwRef);
    if (n == 0)
        OnFinalRelease();
    return (DWORD)n;
}

void COleDataSource::OnFinalRelease() { delete this; }

// The pointer is returned without adding a reference.
LPUNKNOWN COleDataSource::GetInterface(const void* piid) {
    const IID& iid = *static_cast<const IID*>(piid);
    if (iid == IID_IUnknown || iid == IID_IDataObject)
        return m_xDataObject;
    return nullptr;
}

// Returns the first entry that fits, in the order of offering. Media match when one bit is shared:
// a request for TYMED_HGLOBAL | TYMED_ISTREAM (1 | 4) finds an entry with TYMED_HGLOBAL. A
// requested lindex of -1 accepts any index, while another value must be equal.
COleDataSource::Entry* COleDataSource::Find(const FORMATETC* fe) {
    for (Entry& e : m_entries) {
        if (e.formatEtc.cfFormat == fe->cfFormat && (e.formatEtc.tymed & fe->tymed) != 0 &&
            e.formatEtc.dwAspect == fe->dwAspect && (fe->lindex == -1 || e.formatEtc.lindex == fe->lindex))
            return &e;
    }
    return nullptr;
}

// The returned reference is good only until the next Add or Empty, because push_back may move the
// entries.
COleDataSource::Entry& COleDataSource::Add(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymedDefault) {
    FORMATETC fe = lpFormatEtc != nullptr ? *lpFormatEtc : FORMATETC{cfFormat, nullptr, DVASPECT_CONTENT, -1, 0};
    fe.cfFormat = cfFormat;
    fe.ptd = nullptr;  // one rendering for every device
    if (fe.tymed == 0)
        fe.tymed = tymedDefault;
    // A format offered again replaces the earlier offer.
    for (Entry& e : m_entries) {
        // The medium type is not part of an entry's identity: caching a stream for a format
        // already offered as global memory replaces the memory.
        if (e.formatEtc.cfFormat == cfFormat && e.formatEtc.dwAspect == fe.dwAspect &&
            e.formatEtc.lindex == fe.lindex) {
            if (e.stgMedium.tymed != TYMED_NULL)
                ::ReleaseStgMedium(&e.stgMedium);
            e.formatEtc = fe;
            // Back to an empty medium, so the entry counts as delayed until the caller fills it.
            e.stgMedium = STGMEDIUM{};
            e.bFileData = FALSE;
            return e;
        }
    }
    m_entries.push_back(Entry{fe, STGMEDIUM{}, FALSE});
    return m_entries.back();
}

// The source takes over the handle and frees it when the entry is replaced or emptied; the caller
// must not free it.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
    Entry& e = Add(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    // Overrides a medium given in lpFormatEtc, so that the offer agrees with what is really
    // stored.
    e.formatEtc.tymed = TYMED_HGLOBAL;
    e.stgMedium.tymed = TYMED_HGLOBAL;
    e.stgMedium.hGlobal = hGlobal;
}

void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
    Entry& e = Add(cfFormat, lpFormatEtc, lpStgMedium->tymed);
    e.formatEtc.tymed = lpStgMedium->tymed;
    // Only the structure is copied; the medium behind it now belongs to the source.
    e.stgMedium = *lpStgMedium;
}

// The entry keeps no medium, so each GetData request calls OnRenderData anew.
void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    Add(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
}

void COleDataSource::DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    Entry& e = Add(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    e.formatEtc.tymed = TYMED_HGLOBAL;
    // Sends GetData directly to OnRenderFileData, bypassing OnRenderData.
    e.bFileData = TRUE;
}

void COleDataSource::Empty() {
    for (Entry& e : m_entries) {
        if (e.stgMedium.tymed != TYMED_NULL)
            ::ReleaseStgMedium(&e.stgMedium);
    }
    m_entries.clear();
}

// Tries the hook that returns a handle first, then the one that writes to a file. A derived class
// need override only the one that suits it; both decline by default.
BOOL COleDataSource::OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium) {
    if ((lpFormatEtc->tymed & TYMED_HGLOBAL) == 0)
        return FALSE;
    HGLOBAL h = nullptr;
    if (OnRenderGlobalData(lpFormatEtc, &h)) {
        lpStgMedium->tymed = TYMED_HGLOBAL;
        lpStgMedium->hGlobal = h;
        lpStgMedium->pUnkForRelease = nullptr;
        return TRUE;
    }
    CSharedFile file;
    if (OnRenderFileData(lpFormatEtc, &file)) {
        lpStgMedium->tymed = TYMED_HGLOBAL;
        lpStgMedium->hGlobal = file.Detach();
        lpStgMedium->pUnkForRelease = nullptr;
        return lpStgMedium->hGlobal != nullptr;
    }
    return FALSE;
}

BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*) { return FALSE; }

BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*) { return FALSE; }

void COleDataSource::SetClipboard() {
    // The clipboard holds its own reference; ours goes to it.
    if (SUCCEEDED(::OleSetClipboard(m_xDataObject))) {
        s_pClipboardOwner = this;
        // On success the source lives for as long as the clipboard and other holders keep it. On
        // failure the caller still has its reference.
        InternalRelease();
    }
}

// OLE renders the offered formats onto the clipboard and lets go of the data object, so the data
// can outlive the source.
void PASCAL COleDataSource::FlushClipboard() { ::OleFlushClipboard(); }

COleDataSource* PASCAL COleDataSource::GetClipboardOwner() {
    COleDataSource* p = s_pClipboardOwner;
    // Another program may have replaced the clipboard contents since, so the remembered pointer is
    // checked with OLE. It cannot dangle, as the destructor clears it.
    return p != nullptr && ::OleIsCurrentClipboard(p->m_xDataObject) == S_OK ? p : nullptr;
}
