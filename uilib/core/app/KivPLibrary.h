// The UI library's process-wide start-up: the window messages its windows
// exchange (registered once, values kept here).
#pragma once

#include "afxwin.h"

extern UINT KIVM_PROPERTYCHANGED;
extern UINT KIVM_ON_RENAME_TAB;
extern UINT KIVM_ONCHANGE_ACTIVE_TAB;
extern UINT KIVM_ON_MOVE_TAB;
extern UINT KIVM_ON_CHANGING_ACTIVE_TAB;
extern UINT KIVPMSG_CHECKEMPTYMINIFRAME;
extern UINT KIVM_WINDOW_HELP;
extern UINT KIVDATETIME_HOLDTIMER;
extern UINT KIVM_ON_HSCROLL;
extern UINT KIVM_CALENDAR_ON_SELCHANGED;
extern UINT KIVTOOLBAR_GETDOCUMENTCOLORS;

// The drag thresholds of the system (set at start-up).
extern int kivDragThresholdX;
extern int kivDragThresholdY;
