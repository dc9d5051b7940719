/*
 * Pure calculations on their arguments, with no window or stored state: they match a key press to
 * a caption button, split the client rectangle into caption, buttons and list, and pick the index
 * a moved item goes to.
 */
#include "KivPEditListRules.h"

#include <algorithm>

int KivPEditListFindKey(const std::vector<unsigned>& keys, unsigned uiVirtKey, unsigned uiModifiers) {
    const unsigned uiKey = KivPEditListKey(uiVirtKey, uiModifiers);
    if (uiKey == 0) return -1;
    for (size_t i = 0; i < keys.size(); i++)
        if (keys[i] == uiKey) return static_cast<int>(i);
    return -1;
}

KivPEditListLayout KivPLayoutEditList(const KivPRc& client, int nButtons, KivPSz button, int fontHeight, int cxEdge,
                                      int cxVScroll) {
    KivPEditListLayout l;
    const int nCaption = std::max(button.cy, fontHeight * 4 / 3);
    l.caption = {client.left, client.top, client.right, client.top + nCaption};
    // Buttons run from the right edge inwards: with a right edge of 200 and a width of 20, the
    // first spans 179 to 199, the second 159 to 179.
    int x = client.right - button.cx - 1;
    for (int i = 0; i < nButtons; i++, x -= button.cx)
        l.buttons.push_back({x, l.caption.top + 1, x + button.cx, l.caption.top + 1 + std::max(nCaption - 2, 0)});
    l.list = {client.left, l.caption.bottom, client.right, std::max(client.bottom, l.caption.bottom)};
    l.columnWidth = std::max(client.Width() - 2 * cxEdge - cxVScroll, 0);
    return l;
}

int KivPEditListMoveTarget(int nSel, int nCount, bool bUp) {
    if (nSel < 0 || nSel >= nCount) return -1;
    const int nTarget = bUp ? nSel - 1 : nSel + 1;
    return nTarget < 0 || nTarget >= nCount ? -1 : nTarget;
}
