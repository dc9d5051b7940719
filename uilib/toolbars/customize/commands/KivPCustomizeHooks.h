// What the user-tools page and the button image dialogs ask of the
// customisation sheet that holds or opened them. A sheet derives from this
// beside CPropertySheet; without one the defaults apply.
#pragma once

#include "afxwin.h"
#include "afxcoll.h"
#include "afxgdi.h"

class CKivPUserTool;

class CKivPCustomizeHooks {
public:
    virtual ~CKivPCustomizeHooks();

    virtual void OnInitToolsPage() {}
    virtual void OnBeforeChangeTool(CKivPUserTool* /*pSelTool*/) {}
    virtual void OnAfterChangeTool(CKivPUserTool* /*pSelTool*/) {}
    // FALSE keeps the user on the tools page (and the sheet open).
    virtual BOOL CheckToolsValidity(const CObList& /*lstTools*/) { return TRUE; }
    // Offers a button image for editing; TRUE when the user accepted the
    // change (the bitmap then holds it). By default the image editor runs.
    virtual BOOL OnEditToolbarMenuImage(CWnd* pWndParent, CBitmap& bitmap, int nBitsPerPixel);

    // The open customisation sheet, null when none: the sheet registers
    // itself while its window exists.
    static CKivPCustomizeHooks* GetActive() { return m_pActive; }
    static void SetActive(CKivPCustomizeHooks* pHooks) { m_pActive = pHooks; }

private:
    static CKivPCustomizeHooks* m_pActive;
};
