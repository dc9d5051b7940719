// The pre-translation every library main frame runs before its base
// class's: keys and clicks for open pop-up menus and tool bars, Escape out
// of full screen, Alt and Alt+F4 on a minimised frame.
#pragma once

#include "afxwin.h"

class CKivPFrameCore;
class CKivPMenuBar;

// TRUE when the message was consumed. bFullScreenEscape: Escape leaves full
// screen (the in-place frames have none).
BOOL KivPFramePreTranslate(CKivPFrameCore& core, MSG* pMsg, BOOL bFullScreenEscape);

// The menu bar shows the system menu and the window buttons of a maximised
// MDI child (NULL: none).
void KivPShowMaximizedChildButtons(CKivPMenuBar* pMenuBar, CMDIChildWnd* pMaximizedChild);

// A splitter window takes its panes' clipping itself (WS_CLIPCHILDREN
// would leave its splitter bars unpainted).
BOOL KivPIsSplitterWindow(const CWnd* pWnd);
