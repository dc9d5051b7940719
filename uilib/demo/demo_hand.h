// A real mouse drag for the kivdemo parts whose buttons travel by drag and
// drop: the input arrives queued, as a user's does, and the drag loops read
// it.
#pragma once

#include "afxwin.h"

// Drags with the left button from ptFrom to ptTo (screen points), with Ctrl
// or Alt held, and returns once the drop has been handled.
void DemoHandDrag(CPoint ptFrom, CPoint ptTo, bool bCtrl, bool bAlt);
