// A host window for tab-window cases: it records the tab window's
// notifications and can veto changes of tab or renames; pages are plain
// child windows of the tab window.
#pragma once

#include "uiharness.h"

#include "KivPTabWnd.h"

#include <memory>
#include <string>
#include <vector>

struct TabNote {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class CTabHost : public CWnd {
public:
    std::vector<TabNote> notes;
    LRESULT vetoChanging = 0;  // the answer to KIVM_ON_CHANGING_ACTIVE_TAB
    LRESULT vetoRename = 0;    // the answer to KIVM_ON_RENAME_TAB
    std::string lastRename;

    int Count(UINT msg) const;
    const TabNote* Last(UINT msg) const;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

struct TabFixture {
    CTabHost host;
    CKivPTabWnd tabs;
    std::vector<std::unique_ptr<CWnd>> pages;

    TabFixture(CKivPTabWnd::Style style, int cx = 400, int cy = 200,
               CKivPBaseTabWnd::Location location = CKivPBaseTabWnd::LOCATION_BOTTOM, BOOL bClose = FALSE);
    ~TabFixture();
    // A page (a plain child of the tab window, id 300 + its number) as a
    // new tab.
    CWnd* AddPage(const char* label, int nInsertAt = -1);
    CPoint TabCentre(int iTab);
    void Click(int x, int y) { UiClick(tabs.m_hWnd, x, y); }
    void ClickTab(int iTab);
    std::string Label(int iTab);
};
