// The graph control as the graph view uses it: a double click lets the
// control do its own handling and then tells the view (WM_GRAPH_DBLCLK,
// which reads the settings back); the context menu offers copying to the
// clipboard, saving as a bitmap and printing.
#pragma once

#include "Ntgraphctrl1.h"
#include "graph_ids.h"

class CCustomGraphCtrl : public CNtgraphctrl1 {
    DECLARE_DYNCREATE(CCustomGraphCtrl)
public:
    // Runs a command of the context menu (what choosing it does).
    void RunMenuCommand(UINT nID);

protected:
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnCopy();
    afx_msg void OnSaveAsBitmap();
    afx_msg void OnPrint();
    DECLARE_MESSAGE_MAP()
};
