// A docking pane whose only content is another window (an ordinary child
// window or a control bar): the window is re-parented into the pane and
// fills its client area, a wrapped bar's docking settings are taken over,
// and the pane's caption is kept in the registry so that a restored layout
// shows the same title.
#pragma once

#include "KivPDockingControlBar.h"

class CKivPDockingCBWrapper : public CKivPDockingControlBar {
    DECLARE_SERIAL(CKivPDockingCBWrapper)
public:
    CKivPDockingCBWrapper();
    ~CKivPDockingCBWrapper() override;

    virtual BOOL SetWrappedWnd(CWnd* pWnd);
    virtual CWnd* GetWrappedWnd() const { return m_pWnd; }

    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    // The registry key of the caption: "<profile>KivPDockingCBWrapper-<id>[<index>]".
    CString GetWrapperKey(LPCTSTR lpszProfileName, int nIndex, UINT uiID) const;

    // Made by the library around a plain window put in a tab: it deletes
    // itself with its window.
    BOOL m_bAutoDelete = FALSE;

    CRect m_rectInitial{30, 30, 180, 180};
    DWORD m_dwEnabledAlignmentDefault = 0xF000;
    CWnd* m_pWnd = nullptr;

protected:
    void PostNcDestroy() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
