// The MDI child frame of both document kinds. It lets its active view
// raise the minimum size the frame can be given (a graph view keeps its
// form readable).
#pragma once

#include "KivPMDIChildWnd.h"

class CChildFrame : public CKivPMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();


protected:
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    DECLARE_MESSAGE_MAP()
};
