#include "KivPDockTracker.h"

namespace {

// The program's cursor, or the system's drag and drop cursor of the same
// state (ole32's cursors 1 no-drop, 2 move, 3 copy), or a standard one: a
// missing resource never leaves the drag without a cursor.
HCURSOR LoadTrackerCursor(UINT nID, int nOleCursor, LPCSTR lpszStandard) {
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_GROUP_CURSOR);
    if (hInst != nullptr && ::FindResourceA(hInst, MAKEINTRESOURCEA(nID), reinterpret_cast<LPCSTR>(RT_GROUP_CURSOR)))
        if (HCURSOR h = ::LoadCursorA(hInst, MAKEINTRESOURCEA(nID))) return h;
    if (HMODULE hOle = ::GetModuleHandleA("ole32.dll"))
        if (HCURSOR h = ::LoadCursorA(hOle, MAKEINTRESOURCEA(nOleCursor))) return h;
    return ::LoadCursorA(nullptr, lpszStandard);
}

}  // namespace

CKivPDockTracker::~CKivPDockTracker() {
    // Loaded cursors are shared: they go with their module.
    m_hcurDelete = m_hcurMove = m_hcurCopy = nullptr;
}

void CKivPDockTracker::LoadCursors() {
    if (m_hcurDelete == nullptr)
        m_hcurDelete = LoadTrackerCursor(kNoDropCursorID, 1, reinterpret_cast<LPCSTR>(IDC_NO));
    if (m_hcurMove == nullptr)
        m_hcurMove = LoadTrackerCursor(kMoveCursorID, 2, reinterpret_cast<LPCSTR>(IDC_ARROW));
    if (m_hcurCopy == nullptr)
        m_hcurCopy = LoadTrackerCursor(kCopyCursorID, 3, reinterpret_cast<LPCSTR>(IDC_ARROW));
}

BOOL CKivPDockTracker::OnBeginDrag(CWnd* pWnd) {
    LoadCursors();
    m_bDragBegun = TRUE;
    return COleDropSource::OnBeginDrag(pWnd);
}

SCODE CKivPDockTracker::GiveFeedback(DROPEFFECT dropEffect) {
    LoadCursors();
    HCURSOR hCursor = (dropEffect & DROPEFFECT_COPY) == DROPEFFECT_COPY   ? m_hcurCopy
                      : (dropEffect & DROPEFFECT_MOVE) == DROPEFFECT_MOVE ? m_hcurMove
                                                                          : m_hcurDelete;
    if (hCursor == nullptr) return COleDropSource::GiveFeedback(dropEffect);
    ::SetCursor(hCursor);
    // The default cursors would replace the one just set.
    return S_OK;
}

SCODE CKivPDockTracker::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
    if (m_bDragStarted && m_hcurDelete != nullptr) ::SetCursor(m_hcurDelete);
    m_bEscapePressed = bEscapePressed;
    return COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
}
