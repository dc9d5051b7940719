/*
 * Passes OLE drag events to the bar given to Register. Enter, over and drop each repeat the same
 * test, an owner and data that Accepts takes, because customising can end between two events; a
 * failed test answers DROPEFFECT_NONE without calling the bar. Leaving needs only the owner.
 */
#include "KivPToolbarDropTarget.h"

#include "KivPToolBar.h"
#include "KivPToolbarClipboard.h"

IMPLEMENT_DYNAMIC(CKivPToolbarDropTarget, COleDropTarget)

BOOL CKivPToolbarDropTarget::Register(CKivPToolBar* pOwner) {
    m_pOwner = pOwner;
    return COleDropTarget::Register(pOwner);
}

BOOL CKivPToolbarDropTarget::Accepts(COleDataObject* pDataObject) {
    return CKivPToolBar::IsCustomizeMode() && pDataObject != nullptr &&
           pDataObject->IsDataAvailable(KivPButtonClipboardFormat());
}

DROPEFFECT CKivPToolbarDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    if (m_pOwner == nullptr || !Accepts(pDataObject)) return DROPEFFECT_NONE;
    return m_pOwner->OnDragEnter(pDataObject, dwKeyState, point);
}

DROPEFFECT CKivPToolbarDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    if (m_pOwner == nullptr || !Accepts(pDataObject)) return DROPEFFECT_NONE;
    return m_pOwner->OnDragOver(pDataObject, dwKeyState, point);
}

void CKivPToolbarDropTarget::OnDragLeave(CWnd*) {
    if (m_pOwner != nullptr) m_pOwner->OnDragLeave();
}

DROPEFFECT CKivPToolbarDropTarget::OnDropEx(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT,
                                            CPoint point) {
    if (m_pOwner == nullptr || !Accepts(pDataObject)) return DROPEFFECT_NONE;
    // The bar's yes or no becomes the effect the drag source sees. Any answer other than -1 also
    // keeps MFC from going on to its plain OnDrop.
    return m_pOwner->OnDrop(pDataObject, dropDefault, point) ? dropDefault : DROPEFFECT_NONE;
}
