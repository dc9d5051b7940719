// OLE data transfer in the MFC manner: a data source that offers data in
// clipboard formats (registered by name with RegisterClipboardFormat), a
// data object that reads what a drag or the clipboard offers, and drag and
// drop through the system's DoDragDrop with a drop source and per-window
// drop targets. Windows builds only; OLE must be initialised (AfxOleInit)
// on the thread.
#pragma once

#include "afxadv.h"
#include "afxwin.h"

#ifdef _WIN32

#include <ole2.h>

#include <vector>

class CWnd;

typedef DWORD DROPEFFECT;

// OleInitialize for the calling thread; FALSE when it fails.
BOOL AFXAPI AfxOleInit();
void AFXAPI AfxOleTerm();

// An IDataObject offered by someone else (a drag, the clipboard), read in
// the formats it offers.
class COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    // The clipboard's content, held until Release.
    BOOL AttachClipboard();
    LPDATAOBJECT GetIDataObject(BOOL bAddRef);

    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC lpFormatEtc);

    // Whether the data is offered in the format (any storage medium unless
    // lpFormatEtc says which).
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
    // A global memory block the caller owns (GlobalFree), NULL when the
    // format is not offered in global memory.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    // The data as a file to read (the caller deletes it); NULL when the
    // format is not offered in global memory or a stream.
    CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);

protected:
    LPDATAOBJECT m_lpDataObject = nullptr;
    LPENUMFORMATETC m_lpEnumerator = nullptr;
    BOOL m_bAutoRelease = TRUE;
    BOOL m_bClipboard = FALSE;
};

class COleDropSource;

// Data offered to others: cached now (CacheGlobalData, CacheData) or
// rendered when asked (DelayRenderData + OnRenderData). Reference counted
// like a COM object: a heap object given to the clipboard is deleted when
// the clipboard lets it go; one on the stack lives as long as its scope.
class COleDataSource : public CObject {
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    ~COleDataSource() override;

    // Takes ownership of hGlobal.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
    // Takes ownership of the medium.
    void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
    void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    void DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    void Empty();

    // Runs a drag of this data from the current mouse position; returns
    // the effect the target chose, DROPEFFECT_NONE when it was refused or
    // cancelled. The drag starts only once the mouse leaves lpRectStartDrag
    // (screen coordinates; a small square round the cursor when NULL).
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);
    // Puts the data on the clipboard, which takes this object (allocate
    // it with new).
    void SetClipboard();
    static void PASCAL FlushClipboard();
    static COleDataSource* PASCAL GetClipboardOwner();

    // The object's IDataObject (IID_IUnknown or IID_IDataObject), without
    // a reference added; NULL for other interfaces.
    LPUNKNOWN GetInterface(const void* piid);
    DWORD InternalAddRef();
    DWORD InternalRelease();

protected:
    // Delayed rendering: fill the medium for the format; the base tries
    // OnRenderGlobalData, then OnRenderFileData into global memory.
    virtual BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium);
    virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
    virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);
    // Called when the last reference goes: deletes the object.
    virtual void OnFinalRelease();

private:
    struct Entry {
        FORMATETC formatEtc;
        STGMEDIUM stgMedium;  // tymed TYMED_NULL while rendering is delayed
        BOOL bFileData;       // delayed rendering through OnRenderFileData
    };
    class XDataObject;
    friend class XDataObject;
    Entry* Find(const FORMATETC* lpFormatEtc);
    Entry& Add(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymedDefault);

    std::vector<Entry> m_entries;
    XDataObject* m_xDataObject;
    LONG m_dwRef = 1;
};

// The side of a drag that decides whether it goes on and shows feedback.
class COleDropSource : public CObject {
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    ~COleDropSource() override;

    // DRAGDROP_S_CANCEL on Escape or the cancel button, DRAGDROP_S_DROP
    // when the drag button is released (after the drag really started,
    // else cancel), S_OK to go on.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    // Waits, with the mouse captured by pWnd, until the mouse leaves the
    // start rectangle or the drag delay passes (TRUE: start the drag), or
    // the button is released or Escape pressed (FALSE).
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    LPUNKNOWN GetInterface(const void* piid);

    BOOL m_bDragStarted = FALSE;
    DWORD m_dwButtonCancel = 0;  // MK_ flag that cancels the drag
    DWORD m_dwButtonDrop = 0;    // MK_ flag whose release drops
    CRect m_rectStartDrag;       // screen coordinates

    static UINT nDragMinDist;  // pixels (the system's drag rectangle)
    static UINT nDragDelay;    // milliseconds

private:
    class XDropSource;
    XDropSource* m_xDropSource;
};

// Registers a window as a place to drop. Each method receives the window,
// the data offered (valid for the call), the key state and the point in
// the window's client coordinates.
class COleDropTarget : public CObject {
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    ~COleDropTarget() override;

    BOOL Register(CWnd* pWnd);
    virtual void Revoke();

    // The effect a drop here would have (DROPEFFECT_NONE: refused).
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    // (DROPEFFECT)-1 (the default): not handled, OnDrop is called instead.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    LPUNKNOWN GetInterface(const void* piid);

    HWND m_hWnd = nullptr;  // the registered window

private:
    class XDropTarget;
    friend class XDropTarget;
    XDropTarget* m_xDropTarget;
};

#endif  // _WIN32
