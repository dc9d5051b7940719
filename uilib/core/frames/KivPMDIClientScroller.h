// The scroll bars of an MDI client for the children that reach beyond it.
// The bars span the client and its visible children together; the client's
// own origin never moves: scrolling moves the children instead, so the
// position is always 0 and the range runs from the leftmost (topmost) edge
// to the rightmost (bottommost) one. A maximised child fills the client:
// no bars then.
#pragma once

#include "afxwin.h"

// Posted to the client to set its bars once the queue is through.
const UINT KIVP_WM_UPDATE_MDI_SCROLL = WM_USER + 102;

class CKivPMDIClientScroller {
public:
    explicit CKivPMDIClientScroller(CWnd* pClient) : m_pClient(pClient) {}

    // Sets both bars from the children's rectangles now.
    void Update();
    // Asks for Update later (one request at a time).
    void PostUpdate();
    void OnUpdatePosted();
    // WM_HSCROLL (SB_HORZ) or WM_VSCROLL (SB_VERT) of the client; nThumb is
    // the dragged thumb's place for SB_THUMBTRACK and SB_THUMBPOSITION.
    void OnScroll(int nBar, UINT nCode, int nThumb);

    // The client's rectangle united with those of its visible children, in
    // client coordinates; empty when a child is maximised.
    CRect ScrollExtent() const;
    // Moves every child of the client by (dx, dy).
    void MoveChildren(int dx, int dy);
    BOOL IsTracking() const { return m_nTrackBar >= 0; }

private:
    // Sets one bar to the extent along it; TRUE when its visibility changed.
    BOOL SetBar(int nBar, int nLow, int nHigh, int nPage);
    void EndTracking();

    CWnd* m_pClient;
    BOOL m_bUpdating = FALSE;
    BOOL m_bPosted = FALSE;
    // While the thumb is dragged the bar keeps the range it had when the
    // drag began; m_nTracked is how far the children have moved since.
    int m_nTrackBar = -1;
    int m_nTracked = 0;
};
