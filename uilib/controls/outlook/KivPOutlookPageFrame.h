// The floating frame that earlier builds put a torn-off outlook page in (a
// page now floats in a CKivPOutlookBarDockingPane). Docking layouts those
// builds saved name this class: it stays known so that they still load.
// Its record is read and makes nothing: at the next start the page is in
// the bar the program made it in.
#pragma once

#include "KivPMiniFrameWnd.h"

class CKivPOutlookPageFrame : public CKivPMiniFrameWnd {
    DECLARE_SERIAL(CKivPOutlookPageFrame)
public:
    CKivPOutlookPageFrame();
    ~CKivPOutlookPageFrame() override;
};
