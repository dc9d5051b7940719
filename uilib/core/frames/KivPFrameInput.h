// The pre-translation every library main frame runs before its base
// class's: keys and clicks for open pop-up menus and tool bars, Alt alone
// and F10 for the menu bar, Escape to a window dragged with the mouse and
// out of full screen, Alt and Alt+F4 on a minimised frame.
#pragma once

#include "afxwin.h"

class CKivPFrameCore;
class CKivPMenuBar;
class CKivPBaseControlBar;
class CKivPDockManager;

// TRUE when the message was consumed. bFullScreenEscape: Escape leaves full
// screen (the in-place frames have none).
BOOL KivPFramePreTranslate(CKivPFrameCore& core, MSG* pMsg, BOOL bFullScreenEscape);

// The menu bar shows the system menu and the window buttons of a maximised
// MDI child (NULL: none).
void KivPShowMaximizedChildButtons(CKivPMenuBar* pMenuBar, CMDIChildWnd* pMaximizedChild);

// A splitter window takes its panes' clipping itself (WS_CLIPCHILDREN
// would leave its splitter bars unpainted).
BOOL KivPIsSplitterWindow(const CWnd* pWnd);

// Places the frame's view (child AFX_IDW_PANE_FIRST) on what the dock
// manager leaves of the client area, less the frame's border, at the bottom
// of the Z order.
void KivPPlaceFrameView(CFrameWnd* pFrame, const CKivPDockManager& dockManager, const CRect& rectBorder);

// ID_VIEW_TOOLBAR and its kind: the item is checked while the bar is shown
// (routing goes on when there is no such bar), and the command shows or
// hides it (FALSE without the bar, so that the command is routed on).
void KivPUpdateBarMenu(CCmdUI* pCmdUI, CKivPBaseControlBar* pBar);
BOOL KivPToggleBar(CKivPBaseControlBar* pBar);
