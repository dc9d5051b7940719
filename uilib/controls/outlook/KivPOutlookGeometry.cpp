/*
 * Turns a client rectangle and a few sizes into button, page and arrow rectangles, using plain
 * arithmetic and no window calls. The stack layout walks the tabs from the top down and jumps to
 * the bottom group once it has passed the active tab. The column layout stacks buttons from a
 * scrolled start and then decides which arrows show. Both return their result by value and keep no
 * state.
 */
#include "KivPOutlookGeometry.h"

KivPOutlookStack KivPOutlookStackLayout(const KivPRc& client, const std::vector<bool>& visible, int iActive,
                                        int nButtonHeight, bool bHideSingle) {
    KivPOutlookStack out;
    const int nTabs = static_cast<int>(visible.size());
    out.buttons.assign(visible.size(), KivPRc{});
    int nVisible = 0;
    for (bool b : visible) nVisible += b ? 1 : 0;
    KivPRc rect = client;
    if (nVisible <= 1 && bHideSingle) {
        out.page = rect;
        return out;
    }
    // Reserves one pixel row under the page. With client 0,0,100,200, four visible tabs, tab 1
    // active and height 20, the buttons take 0-20 and 20-40, the page 40-159, and the later
    // buttons 160-180 and 180-200.
    rect.bottom--;
    // Without an active tab every button stands at the top.
    int nAfterActive = 0;
    for (int i = iActive + 1; iActive >= 0 && i < nTabs; i++) nAfterActive += visible[static_cast<size_t>(i)] ? 1 : 0;
    out.page = rect;
    int y = rect.top;
    bool bActivePlaced = false;
    for (int i = 0; i < nTabs; i++) {
        if (!visible[static_cast<size_t>(i)]) {
            if (i == iActive) {
                // A hidden active tab: the page starts where its button would.
                out.page.top = y;
                y = rect.bottom - nButtonHeight * nAfterActive + 1;
                out.page.bottom = y - 1;
                bActivePlaced = true;
            }
            continue;
        }
        out.buttons[static_cast<size_t>(i)] = KivPRc{rect.left, y, rect.right + 1, y + nButtonHeight};
        y += nButtonHeight;
        if (i == iActive) {
            out.page.top = y;
            y = rect.bottom - nButtonHeight * nAfterActive + 1;
            out.page.bottom = y - 1;
            bActivePlaced = true;
        }
    }
    // No active tab was met, so the page gets zero height.
    if (!bActivePlaced) out.page = KivPRc{rect.left, y, rect.right, y};
    // In a window too short for its buttons, the page collapses instead of turning inside out.
    if (out.page.bottom < out.page.top) out.page.bottom = out.page.top;
    return out;
}

KivPOutlookColumn KivPOutlookColumnLayout(const KivPOutlookColumnIn& in) {
    KivPOutlookColumn out;
    const KivPRc& c = in.client;
    const int nAvail = c.Width() - 2;
    const bool bFits = in.scrollButton.cx <= c.Width() - 5 && in.scrollButton.cy <= c.Height() - 5;
    out.bShowUp = in.nFirstVisible > 0 && bFits;
    out.up = KivPRc{c.right - in.scrollButton.cx - 5, c.top + 5, c.right - 5, c.top + 5 + in.scrollButton.cy};
    int y = c.top - in.nScrollOffset;
    for (const KivPSz& s : in.sizes) {
        // At client width 100, a button 60 wide starts at 19; one 120 wide is cut to 99 and starts
        // at 0.
        const int cx = s.cx < c.Width() - 1 ? s.cx : c.Width() - 1;
        const int x = c.left + (nAvail - cx) / 2;
        out.buttons.push_back(KivPRc{x, y, x + cx, y + s.cy});
        y += s.cy;
    }
    out.bMoreBelow = y > c.bottom;
    out.bShowDown = out.bMoreBelow && bFits;
    out.down = KivPRc{c.right - in.scrollButton.cx - 5, c.bottom - in.scrollButton.cy - 5, c.right - 5, c.bottom - 5};
    return out;
}
