// COleDataObject: reading data that another party offers.
#include "afxole.h"

namespace {

// Wraps an IDataObject for a reader: attach one, or take the clipboard's, then list its formats or
// fetch data. Requests go through MakeFormatEtc, which uses the caller's FORMATETC with the format
// replaced, or else a default accepting a wide range of media. GetGlobalData and GetFileData
// narrow the media and build on GetData, giving the caller a result independent of the provider.
// The format enumerator belongs to the attached object, so Detach and Release drop it too.
FORMATETC MakeFormatEtc(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    if (lpFormatEtc != nullptr) {
        FORMATETC fe = *lpFormatEtc;
        fe.cfFormat = cfFormat;
        return fe;
    }
    return FORMATETC{cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM | TYMED_GDI |
                                                              TYMED_MFPICT | TYMED_ENHMF | TYMED_FILE |
                                                              TYMED_ISTORAGE};
}

}  // namespace

COleDataObject::~COleDataObject() { Release(); }

// With bAutoRelease set, the caller's reference passes to this object and Release gives it up;
// otherwise the pointer is only borrowed.
void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease) {
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

// The object is not released: whatever reference was held goes to the caller with the pointer.
LPDATAOBJECT COleDataObject::Detach() {
    LPDATAOBJECT p = m_lpDataObject;
    if (m_lpEnumerator != nullptr) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    m_lpDataObject = nullptr;
    m_bClipboard = FALSE;
    return p;
}

void COleDataObject::Release() {
    if (m_lpEnumerator != nullptr) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    if (m_lpDataObject != nullptr && m_bAutoRelease)
        m_lpDataObject->Release();
    m_lpDataObject = nullptr;
    m_bClipboard = FALSE;
}

BOOL COleDataObject::AttachClipboard() {
    LPDATAOBJECT p = nullptr;
    if (FAILED(::OleGetClipboard(&p)) || p == nullptr)
        return FALSE;
    Attach(p, TRUE);
    // Must follow Attach, whose call to Release resets the flag.
    m_bClipboard = TRUE;
    return TRUE;
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef) {
    if (bAddRef && m_lpDataObject != nullptr)
        m_lpDataObject->AddRef();
    return m_lpDataObject;
}

// Each call starts the listing afresh. If the object supplies no enumerator, GetNextFormat simply
// returns FALSE.
void COleDataObject::BeginEnumFormats() {
    if (m_lpEnumerator != nullptr) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    if (m_lpDataObject != nullptr)
        m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc) {
    if (m_lpEnumerator == nullptr)
        return FALSE;
    ULONG fetched = 0;
    if (m_lpEnumerator->Next(1, lpFormatEtc, &fetched) != S_OK || fetched != 1)
        return FALSE;
    // The target device belongs to the caller now; nobody here uses it.
    if (lpFormatEtc->ptd != nullptr) {
        ::CoTaskMemFree(lpFormatEtc->ptd);
        lpFormatEtc->ptd = nullptr;
    }
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    if (m_lpDataObject == nullptr)
        return FALSE;
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc);
    // Compared with S_OK rather than tested with SUCCEEDED, because S_FALSE is a success code too.
    return m_lpDataObject->QueryGetData(&fe) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
    if (m_lpDataObject == nullptr)
        return FALSE;
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc);
    *lpStgMedium = STGMEDIUM{};
    return m_lpDataObject->GetData(&fe, lpStgMedium) == S_OK;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc);
    // Asks for global memory only, whatever the caller's FORMATETC allowed. GetData runs fe
    // through MakeFormatEtc again, which leaves it unchanged.
    fe.tymed = TYMED_HGLOBAL;
    STGMEDIUM stg;
    if (!GetData(cfFormat, &stg, &fe))
        return nullptr;
    // A provider may answer with a medium that was not requested; it is released, since the caller
    // could not use it as a handle.
    if (stg.tymed != TYMED_HGLOBAL) {
        ::ReleaseStgMedium(&stg);
        return nullptr;
    }
    if (stg.pUnkForRelease == nullptr)
        return stg.hGlobal;  // ours to keep
    // The block belongs to the provider: the caller gets a copy.
    HGLOBAL hCopy = (HGLOBAL)::OleDuplicateData(stg.hGlobal, cfFormat, GMEM_MOVEABLE | GMEM_DDESHARE);
    ::ReleaseStgMedium(&stg);
    return hCopy;
}

CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc);
    fe.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
    STGMEDIUM stg;
    if (!GetData(cfFormat, &stg, &fe))
        return nullptr;
    if (stg.tymed == TYMED_HGLOBAL) {
        HGLOBAL h = stg.hGlobal;
        // A non-null pUnkForRelease means the provider still owns the block, so the file gets a
        // duplicate and the original is released at once.
        if (stg.pUnkForRelease != nullptr) {
            h = (HGLOBAL)::OleDuplicateData(stg.hGlobal, cfFormat, GMEM_MOVEABLE | GMEM_DDESHARE);
            ::ReleaseStgMedium(&stg);
        }
        if (h == nullptr)
            return nullptr;
        CSharedFile* pFile = new CSharedFile;
        pFile->SetHandle(h, FALSE);
        return pFile;
    }
    if (stg.tymed == TYMED_ISTREAM) {
        // Read whole into memory: the stream may be positioned anywhere and
        // the file must not depend on the provider staying alive.
        CMemFile* pFile = new CMemFile;
        LARGE_INTEGER zero = {};
        stg.pstm->Seek(zero, STREAM_SEEK_SET, nullptr);
        BYTE buf[4096];
        ULONG n = 0;
        // Write can throw when memory runs out; the half-filled file and the medium must both be
        // let go before the exception moves on.
        try {
            // A stream of 10000 bytes that fills each request arrives as 4096, 4096 and 1808
            // bytes, and a read of 0 ends the loop.
            while (SUCCEEDED(stg.pstm->Read(buf, sizeof buf, &n)) && n > 0)
                pFile->Write(buf, n);
        } catch (...) {
            delete pFile;
            ::ReleaseStgMedium(&stg);
            throw;
        }
        ::ReleaseStgMedium(&stg);
        // Writing left the position at the end; the caller expects to read from the first byte.
        pFile->SeekToBegin();
        return pFile;
    }
    ::ReleaseStgMedium(&stg);
    return nullptr;
}
