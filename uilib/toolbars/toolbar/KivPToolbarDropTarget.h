// The OLE drop target of every tool bar: only buttons in the button
// clipboard format, and only while the tool bars are being customised, may
// be dropped; everything else about the drop is the bar's.
#pragma once

#include "afxole.h"

class CKivPToolBar;

class CKivPToolbarDropTarget : public COleDropTarget {
    DECLARE_DYNAMIC(CKivPToolbarDropTarget)
public:
    CKivPToolbarDropTarget() = default;

    BOOL Register(CKivPToolBar* pOwner);

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;

    // TRUE while customising and when the data offers a button.
    static BOOL Accepts(COleDataObject* pDataObject);

protected:
    CKivPToolBar* m_pOwner = nullptr;
};
