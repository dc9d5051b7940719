// A group of a tasks pane's page: a caption that collapses or expands it
// and a column of tasks (owned). The pane lays it out; the drawing theme
// paints its caption and its task area.
#pragma once

#include <vector>

#include "afxwin.h"

#include "KivPTask.h"

class CKivPTasksGroup : public CObject {
public:
    CKivPTasksGroup(int nPageIndex, LPCTSTR lpszName, BOOL bIsBottom, BOOL bIsSpecial = FALSE,
                    BOOL bIsCollapsed = FALSE, HICON hIcon = nullptr)
        : m_nPageIndex(nPageIndex), m_strName(lpszName != nullptr ? lpszName : ""), m_bIsBottom(bIsBottom),
          m_bIsSpecial(bIsSpecial), m_bIsCollapsed(bIsCollapsed), m_hIcon(hIcon) {}
    ~CKivPTasksGroup() override {
        for (CKivPTask* pTask : m_lstTasks) delete pTask;
    }
    CKivPTasksGroup(const CKivPTasksGroup&) = delete;
    CKivPTasksGroup& operator=(const CKivPTasksGroup&) = delete;

    int m_nPageIndex;  // the page the group belongs to
    CString m_strName;
    BOOL m_bIsBottom;   // the page's last group may stand at the pane's bottom
    BOOL m_bIsSpecial;  // drawn in the theme's special colours
    BOOL m_bIsCollapsed;
    HICON m_hIcon;
    CRect m_rect;       // the caption
    CRect m_rectGroup;  // the tasks, below the caption
    std::vector<CKivPTask*> m_lstTasks;
};
