// The frames of an in-place OLE activation, as far as a server's frames
// need them: the in-place frame the server shows inside the container, and
// the container's frames (its main frame and document frame) that the
// server borrows to put its bars in. The container frames are attached to
// the container's windows, not subclassed: the server calls their layout.
// Windows builds only; include afxwin.h.
#pragma once

#include "afxwin.h"

#ifdef _WIN32

class COleIPFrameWnd;

class COleCntrFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(COleCntrFrameWnd)
public:
    explicit COleCntrFrameWnd(COleIPFrameWnd* pInPlaceFrame = nullptr);
    ~COleCntrFrameWnd() override;

    // Lays the server's bars out in the container's window and lets the
    // in-place frame follow.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void PostNcDestroy() override {}

    COleIPFrameWnd* m_pInPlaceFrame;
};

class COleIPFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(COleIPFrameWnd)
public:
    COleIPFrameWnd();
    ~COleIPFrameWnd() override;

    // The container's frames are known: the server creates its bars in
    // them. pWndFrame: the container's main frame; pWndDoc: its document
    // frame (NULL for an SDI container).
    virtual BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc);
    // Starts an in-place activation in the container's window hWndContainer
    // (wrapped in a container frame); FALSE when the bars could not be made.
    BOOL BeginInPlace(HWND hWndContainer, HWND hWndContainerDoc = nullptr);
    // The item's rectangle in the container changed.
    virtual void RepositionFrame(LPCRECT lpPosRect, LPCRECT lpClipRect);
    // The item's borders are negotiated again with the container for the
    // frame rectangle given (the container's client coordinates).
    virtual void RenegotiateBorders(LPCRECT lpRectFrame);

    CFrameWnd* m_pMainFrame = nullptr;  // the container's main frame (a COleCntrFrameWnd)
    CFrameWnd* m_pDocFrame = nullptr;
    BOOL m_bInsideRecalc = FALSE;
    CRect m_rectPos;
    CRect m_rectClip;
    CRect m_rectBorders;  // what the last negotiation gave the server's bars
};

class COleDocIPFrameWnd : public COleIPFrameWnd {
    DECLARE_DYNCREATE(COleDocIPFrameWnd)
public:
    COleDocIPFrameWnd() = default;
};

#endif  // _WIN32
