// A property sheet living as a child window inside a dialog: its tab
// control fills it and the pages fill the tab control's display area. The
// sheet's own buttons stay hidden; the dialog around it has its own.
#pragma once

#include "afxdlgs.h"

class CPropertySheetCtrl : public CPropertySheet {
    DECLARE_DYNAMIC(CPropertySheetCtrl)
public:
    CPropertySheetCtrl();
    ~CPropertySheetCtrl() override;

    // An accelerator table that gets the first chance at the messages
    // meant for the sheet (null: none).
    void SetAccel(HACCEL hAccel) { m_hAccel = hAccel; }
    HACCEL GetAccel() const { return m_hAccel; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Tab control over the whole client area, pages in its display area.
    void LayoutControls();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HACCEL m_hAccel = nullptr;
};
