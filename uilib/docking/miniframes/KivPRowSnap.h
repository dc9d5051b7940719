// The size a floating tool bar's frame snaps to while the user sizes it:
// the tool bar can only take the sizes its buttons make when wrapped into
// rows, so the frame follows the nearest of them instead of leaving an
// empty margin or cutting buttons off.
#pragma once

#include <functional>

#include "KivPGeometry.h"

// layoutForWidth(w): the bar's size with its buttons wrapped to width w
// (its height never grows as w grows); nFullWidth: a width that holds every
// button in one row. Sized by a left or right side (bByHeight false) the bar
// wraps to the width asked; by the top or bottom, it takes the narrowest
// layout whose height is at most the height asked (one row when even that
// is taller).
KivPSz KivPSnapToRows(const std::function<KivPSz(int)>& layoutForWidth, int nFullWidth, KivPSz wanted,
                      bool bByHeight);
