// Library MDI frames for the frame cases: a workspace of their own in the
// registry, a Window menu, a document type whose views print three pages,
// and command counters.
#pragma once

#include "uiharness.h"

#include "KivPMDIChildWnd.h"
#include "KivPMDIFrameWnd.h"
#include "KivPWorkspace.h"

#include <map>
#include <string>
#include <vector>

// Counts the commands that reach it; records its help calls (a context
// other than 0 is not handed on: no help file is shown in the cases).
class CUiFrame : public CKivPMDIFrameWnd {
public:
    std::map<UINT, int> m_commands;
    std::vector<DWORD_PTR> m_helpCalls;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
};

// A workspace of its own (registry section "UiFrames"), emptied before and
// after the case.
struct UiFrameWorkspace {
    CKivPWorkspace ws{TRUE};
    UiFrameWorkspace();
    ~UiFrameWorkspace();
    CString Path() { return ws.GetRegSectionPath(); }
};

class UiFrameFixture {
public:
    // A frame at the rectangle (screen coordinates) with File and Window
    // menus and the Window commands.
    explicit UiFrameFixture(const CRect& rect = CRect(40, 40, 840, 640));
    ~UiFrameFixture();
    // Opens a child of the fixture's document type; its view draws and
    // prints three pages.
    CKivPMDIChildWnd* NewChild();
    int ChildCount() const;

    CUiFrame* m_pFrame = nullptr;
    CMultiDocTemplate* m_pTemplate = nullptr;
};

// A command counted by the frame.
int UiCommandCount(CUiFrame* pFrame, UINT nID);
