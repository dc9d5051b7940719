#include "KivPFrameDocking.h"

#include "KivPControlBar.h"
#include "KivPDockBar.h"

BOOL KivPEnableFrameDocking(CFrameWnd*, DWORD) { return FALSE; }
CKivPDockBar* KivPGetDockBar(CWnd*, DWORD) { return nullptr; }
CKivPDockBar* KivPDockBarFromPoint(CWnd*, CPoint, int, DWORD) { return nullptr; }
BOOL KivPDockControlBar(CFrameWnd*, CKivPControlBar*, DWORD, LPCRECT) { return FALSE; }
