// The window-free rules of the edit list: its caption buttons' keys, the
// layout of caption, buttons and list, and where a moved item goes.
#pragma once

#include <vector>

#include "KivPGeometry.h"

// Modifier bits of a button's key (the accelerator table's FSHIFT,
// FCONTROL and FALT), kept in the high word beside the virtual key.
enum : unsigned {
    kivEditListShift = 0x04,
    kivEditListCtrl = 0x08,
    kivEditListAlt = 0x10,
};

inline unsigned KivPEditListKey(unsigned uiVirtKey, unsigned uiModifiers) {
    return uiVirtKey == 0 ? 0u : ((uiModifiers & 0xFFFFu) << 16) | (uiVirtKey & 0xFFFFu);
}

// The index of the button whose key is exactly this key with exactly these
// modifiers, -1 when none (a button without a key never matches).
int KivPEditListFindKey(const std::vector<unsigned>& keys, unsigned uiVirtKey, unsigned uiModifiers);

struct KivPEditListLayout {
    KivPRc caption;
    std::vector<KivPRc> buttons;  // in the order the buttons were added, from the right
    KivPRc list;
    int columnWidth = 0;
};

// client: the control's client rectangle; button: the size of the first
// button (0 x 0 without buttons); fontHeight: the text height of the
// caption's font; cxEdge, cxVScroll: the system metrics.
KivPEditListLayout KivPLayoutEditList(const KivPRc& client, int nButtons, KivPSz button, int fontHeight, int cxEdge,
                                      int cxVScroll);

// The index an item moves to, -1 when it cannot move (no selection, the
// first item up, the last item down).
int KivPEditListMoveTarget(int nSel, int nCount, bool bUp);
