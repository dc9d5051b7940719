// The texts the frames show (a message box, the full-screen bar, the
// windows item): the application's string table when it has the id, else
// the library's English text.
#pragma once

#include "afxwin.h"

const UINT KIVP_IDS_TOO_MANY_USER_TOOLBARS = 16243;  // "You can't create more than %d user-defined toolbars!"
const UINT KIVP_IDS_CLOSE_FULL_SCREEN = 17025;       // "Close Full Screen"
const UINT KIVP_IDS_FULL_SCREEN = 17026;             // "Full Screen"

CString KivPFrameString(UINT nID);
