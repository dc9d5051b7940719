// One task of a tasks pane's group: a link that posts its command, or a
// child window shown in its place. The pane lays it out (m_rect) and the
// drawing theme paints it.
#pragma once

#include "afxwin.h"

class CKivPTasksGroup;

class CKivPTask : public CObject {
public:
    CKivPTask(CKivPTasksGroup* pGroup, LPCTSTR lpszName, int nIcon, UINT uiCommandID, DWORD_PTR dwUserData = 0,
              HWND hwndTask = nullptr, BOOL bAutoDestroyWindow = FALSE, int nWindowHeight = 0)
        : m_pGroup(pGroup), m_strName(lpszName != nullptr ? lpszName : ""), m_nIcon(nIcon),
          m_uiCommandID(uiCommandID), m_dwUserData(dwUserData), m_hwndTask(hwndTask),
          m_bAutoDestroyWindow(bAutoDestroyWindow), m_nWindowHeight(nWindowHeight) {}
    ~CKivPTask() override {
        if (m_bAutoDestroyWindow && m_hwndTask != nullptr && ::IsWindow(m_hwndTask)) ::DestroyWindow(m_hwndTask);
    }
    CKivPTask(const CKivPTask&) = delete;
    CKivPTask& operator=(const CKivPTask&) = delete;

    CKivPTasksGroup* m_pGroup;
    CString m_strName;
    int m_nIcon;         // in the pane's image list; -1 none
    UINT m_uiCommandID;  // 0: a label that posts nothing
    DWORD_PTR m_dwUserData;
    HWND m_hwndTask;  // a child window shown in the task's place
    BOOL m_bAutoDestroyWindow;
    int m_nWindowHeight;
    CRect m_rect;  // client coordinates of the pane
    BOOL m_bVisible = TRUE;
    BOOL m_bEnabled = TRUE;
};
