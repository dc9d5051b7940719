// CRichEditDoc, CRichEditView and CRichEditCntrItem (see afxrich.h).
//
// The view is a "RichEdit20A" window (riched20.dll, loaded on first use):
// the single-byte class, so that plain text streams in and out in the
// program's code page. The view's messages pass through its message map
// first; what it does not handle (painting, keys, the mouse) is the
// control's own.
#include "afxrich.h"

#include <climits>

// Joins the document and view framework to a rich edit control: the view's window is the control
// itself, and the document passes loading, storing, clearing and the modified flag on to its first
// rich edit view. Text moves through Stream, which gives the control a callback that reads from or
// writes to the archive. Printing goes through PrintPage, called once for each stretch of text,
// and is finished by EndPrintPages.
IMPLEMENT_SERIAL(CRichEditCntrItem, CCmdTarget, 0)
IMPLEMENT_DYNAMIC(CRichEditDoc, CDocument)
IMPLEMENT_DYNCREATE(CRichEditView, CView)

namespace {

const char kRichEditClass[] = "RichEdit20A";

// The static is set on the first call only, so the library is loaded once and the handle is kept.
// A failed load is remembered too, and later calls return false without trying again.
bool LoadRichEdit() {
    static HMODULE hLib = ::LoadLibraryA("riched20.dll");
    return hLib != nullptr;
}

// Carries the archive and the first exception the archive threw: the
// exception cannot cross the control's stream, so it is thrown again
// once the stream has returned.
struct StreamCookie {
    CArchive* pArchive;
    CException* pError;
};

// The control calls this repeatedly, asking for at most cb bytes each time. Returning 0 with a
// count of 0 tells it that the data has ended.
DWORD CALLBACK ReadFromArchive(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb) {
    StreamCookie* c = reinterpret_cast<StreamCookie*>(dwCookie);
    try {
        *pcb = static_cast<LONG>(c->pArchive->Read(pbBuff, static_cast<UINT>(cb)));
        return 0;
    } catch (CException* e) {
        // The exception object is kept, not deleted, because Stream throws this same pointer
        // again.
        c->pError = e;
    }
    *pcb = 0;
    // A nonzero return makes the control stop streaming and puts the value in dwError.
    return 1;
}

DWORD CALLBACK WriteToArchive(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb) {
    StreamCookie* c = reinterpret_cast<StreamCookie*>(dwCookie);
    try {
        c->pArchive->Write(pbBuff, static_cast<UINT>(cb));
        *pcb = cb;
        return 0;
    } catch (CException* e) {
        c->pError = e;
    }
    *pcb = 0;
    return 1;
}

}  // namespace

// ---- CRichEditCntrItem --------------------------------------------------------------------

CRichEditCntrItem::CRichEditCntrItem(REOBJECT*, CRichEditDoc* pContainer) : m_pDocument(pContainer) {}
CRichEditCntrItem::~CRichEditCntrItem() = default;

// ---- CRichEditDoc -------------------------------------------------------------------------

CRichEditDoc::CRichEditDoc() : m_bRTF(TRUE) {}
CRichEditDoc::~CRichEditDoc() = default;

// Gives the first view of the right class in the document's list, or null when there is none, so
// callers test the result.
CRichEditView* CRichEditDoc::GetView() const {
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CRichEditView))) return static_cast<CRichEditView*>(pView);
    }
    return nullptr;
}

void CRichEditDoc::Serialize(CArchive& ar) {
    CRichEditView* pView = GetView();
    if (pView != nullptr) pView->Serialize(ar);
}

void CRichEditDoc::DeleteContents() {
    CRichEditView* pView = GetView();
    if (pView != nullptr) pView->DeleteContents();
    CDocument::DeleteContents();
}

// Typing sets the control's flag, not the document's, so the document counts as changed when
// either one is set.
BOOL CRichEditDoc::IsModified() {
    CRichEditView* pView = GetView();
    if (pView != nullptr && pView->GetSafeHwnd() != nullptr &&
        ::SendMessageA(pView->GetSafeHwnd(), EM_GETMODIFY, 0, 0))
        return TRUE;
    return CDocument::IsModified();
}

// Both flags are written: if only the document's were cleared, IsModified would still report the
// control's.
void CRichEditDoc::SetModifiedFlag(BOOL bModified) {
    CRichEditView* pView = GetView();
    if (pView != nullptr && pView->GetSafeHwnd() != nullptr)
        ::SendMessageA(pView->GetSafeHwnd(), EM_SETMODIFY, bModified, 0);
    CDocument::SetModifiedFlag(bModified);
}

// ---- CRichEditView ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRichEditView, CView)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateNeedClip)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateEditSelectAll)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CRichEditView::CRichEditView() : m_nWordWrap(WrapToWindow), m_rectMargin(1800, 1440, 1800, 1440), m_sizePaper(12240, 15840) {}

// The view owns the print layout; deleting a null pointer does nothing.
CRichEditView::~CRichEditView() { delete m_pPrintLayout; }

CRichEditCtrl& CRichEditView::GetRichEditCtrl() const {
    return *reinterpret_cast<CRichEditCtrl*>(const_cast<CRichEditView*>(this));
}

CRichEditDoc* CRichEditView::GetDocument() const { return static_cast<CRichEditDoc*>(m_pDocument); }

BOOL CRichEditView::PreCreateWindow(CREATESTRUCT& cs) {
    // The library registers the window class when it loads, so this must succeed before the window
    // is created.
    if (!LoadRichEdit()) return FALSE;
    if (!CView::PreCreateWindow(cs)) return FALSE;
    // Set after the base call, so that this class name is the one that stays.
    cs.lpszClass = kRichEditClass;
    // ES_NOHIDESEL keeps the selection visible while another window has the focus, and ES_SAVESEL
    // keeps it when the focus returns.
    cs.style |= WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL | ES_SAVESEL;
    if (m_nWordWrap == WrapNone) cs.style |= WS_HSCROLL | ES_AUTOHSCROLL;
    return TRUE;
}

int CRichEditView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CView::OnCreate(lpcs) == -1) return -1;
    // Output files are long: no limit but memory.
    ::SendMessageA(m_hWnd, EM_EXLIMITTEXT, 0, LONG_MAX);
    ::SendMessageA(m_hWnd, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
    WrapChanged();
    return 0;
}

void CRichEditView::WrapChanged() {
    // Target device NULL with line width 0 wraps at the window's edge; a
    // width of 1 does not wrap.
    ::SendMessageA(m_hWnd, EM_SETTARGETDEVICE, 0, m_nWordWrap == WrapNone ? 1 : 0);
}

void CRichEditView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    WrapChanged();
}

// Hands WM_PAINT to the control's own window procedure, which draws the text. OnDraw is therefore
// left empty.
void CRichEditView::OnPaint() { Default(); }

void CRichEditView::OnDraw(CDC*) {}

void CRichEditView::OnDestroy() {
    CRichEditDoc* pDoc = GetDocument();
    CRichEditCntrItem* pItem = pDoc ? pDoc->GetInPlaceActiveItem(this) : nullptr;
    // Done before the base handler runs, while the view still handles its own destruction.
    if (pItem != nullptr) pItem->Deactivate();
    CView::OnDestroy();
}

void CRichEditView::Serialize(CArchive& ar) { Stream(ar, FALSE); }

void CRichEditView::Stream(CArchive& ar, BOOL bSelection) {
    CRichEditDoc* pDoc = GetDocument();
    // A view without a document uses RTF, the same as a document whose m_bRTF is set.
    WPARAM format = (pDoc == nullptr || pDoc->m_bRTF) ? SF_RTF : SF_TEXT;
    if (bSelection) format |= SFF_SELECTION;
    // The cookie can live on the stack because SendMessageA returns only after the last callback.
    StreamCookie cookie = {&ar, nullptr};
    EDITSTREAM es = {reinterpret_cast<DWORD_PTR>(&cookie), 0, nullptr};
    if (ar.IsLoading()) {
        es.pfnCallback = ReadFromArchive;
        ::SendMessageA(m_hWnd, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&es));
        // Text just read is what the file holds: not a change of the user's.
        if (!bSelection) ::SendMessageA(m_hWnd, EM_SETMODIFY, FALSE, 0);
    } else {
        es.pfnCallback = WriteToArchive;
        ::SendMessageA(m_hWnd, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&es));
    }
    // This test must come first. A failed callback also sets dwError, so the other order would
    // replace the archive's own exception with a general file error.
    if (cookie.pError != nullptr) throw cookie.pError;
    if (es.dwError != 0) AfxThrowFileException(CFileException::genericException);
}

// The undo buffer is emptied along with the text, so that undo cannot bring the former contents
// back.
void CRichEditView::DeleteContents() {
    if (m_hWnd == nullptr) return;
    ::SetWindowTextA(m_hWnd, "");
    ::SendMessageA(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0);
    ::SendMessageA(m_hWnd, EM_SETMODIFY, FALSE, 0);
}

// Returns the index of the first character that did not fit, which is the start of the next page.
// With bDraw FALSE the text is only measured.
long CRichEditView::PrintPage(HDC hDC, long nIndexStart, long nIndexStop, BOOL bDraw) {
    FORMATRANGE fr = {};
    fr.hdc = hDC;
    fr.hdcTarget = hDC;
    // The page in twips: the device's printable area, less the margins.
    const int dpiX = ::GetDeviceCaps(hDC, LOGPIXELSX), dpiY = ::GetDeviceCaps(hDC, LOGPIXELSY);
    // At 600 dots per inch, 4800 dots become 4800 * 1440 / 600 = 11520 twips, or 8 inches. The
    // fallback of 96 keeps the divisor from being zero.
    const long pageW = ::MulDiv(::GetDeviceCaps(hDC, HORZRES), 1440, dpiX > 0 ? dpiX : 96);
    const long pageH = ::MulDiv(::GetDeviceCaps(hDC, VERTRES), 1440, dpiY > 0 ? dpiY : 96);
    fr.rcPage = {0, 0, pageW, pageH};
    // On a page 11520 twips wide, the default side margins of 1800 leave the text running from
    // 1800 to 9720.
    fr.rc = {m_rectMargin.left, m_rectMargin.top, pageW - m_rectMargin.right, pageH - m_rectMargin.bottom};
    fr.chrg.cpMin = nIndexStart;
    fr.chrg.cpMax = nIndexStop;
    return static_cast<long>(::SendMessageA(m_hWnd, EM_FORMATRANGE, bDraw, reinterpret_cast<LPARAM>(&fr)));
}

// A null range makes the control free the formatting data it cached for the device, so call this
// after the last page.
void CRichEditView::EndPrintPages() { ::SendMessageA(m_hWnd, EM_FORMATRANGE, FALSE, 0); }

void CRichEditView::OnEditCopy() { ::SendMessageA(m_hWnd, WM_COPY, 0, 0); }
void CRichEditView::OnEditCut() { ::SendMessageA(m_hWnd, WM_CUT, 0, 0); }
void CRichEditView::OnEditPaste() { ::SendMessageA(m_hWnd, WM_PASTE, 0, 0); }
// The range 0 to -1 means the whole text.
void CRichEditView::OnEditSelectAll() { ::SendMessageA(m_hWnd, EM_SETSEL, 0, -1); }

void CRichEditView::OnUpdateNeedSel(CCmdUI* pCmdUI) {
    CHARRANGE cr = {};
    ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    // Equal ends mean a bare caret, with nothing to copy or cut.
    pCmdUI->Enable(cr.cpMin != cr.cpMax);
}

void CRichEditView::OnUpdateNeedClip(CCmdUI* pCmdUI) {
    // A format of 0 asks whether the control can paste anything now on the clipboard.
    pCmdUI->Enable(::SendMessageA(m_hWnd, EM_CANPASTE, 0, 0) != 0);
}

void CRichEditView::OnUpdateEditSelectAll(CCmdUI* pCmdUI) { pCmdUI->Enable(::GetWindowTextLengthA(m_hWnd) > 0); }
