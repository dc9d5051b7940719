// kivdemo's frame part (demo_frames.cpp): the ids the host's frame and
// its MDI children use.
#pragma once

#include "afxwin.h"

// The frame's full-screen toggle ("Close Full Screen" sends it too).
const UINT kDemoFullScreenCommand = 185;
// The Window menu's item that opens the windows dialog.
const UINT kDemoWindowsDialogCommand = 32805;
// Ten user tool bars take these ids on.
const UINT kDemoFirstUserToolbar = 59432;
// The children's document type (no resources of its own).
const UINT kDemoDocResource = 31000;
