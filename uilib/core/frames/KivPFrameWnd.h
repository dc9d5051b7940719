// The library's SDI main frame: the same docking, menu bar, user tool bars,
// keys, pop-up hooks, placement and full screen as the MDI frame, with the
// view placed on what the dock manager leaves of the client area.
#pragma once

#include "afxwin.h"

#include "KivPMainFrameBase.h"

class CKivPPopupMenu;

class CKivPFrameWnd : public CKivPMainFrameBase<CFrameWnd> {
    DECLARE_DYNCREATE(CKivPFrameWnd)
public:
    CKivPFrameWnd();
    ~CKivPFrameWnd() override;

    BOOL OnShowPopupMenu(CKivPPopupMenu* pMenuPopup);
    void AdjustClientArea() override;

    // ---- MFC overrides
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;

protected:
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
