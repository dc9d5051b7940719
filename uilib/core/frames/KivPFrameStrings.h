// The texts the frames show (a message box, the full-screen bar, the
// windows item): the application's string table when it has the id, else
// the library's English text.
#pragma once

#include "afxwin.h"

const UINT KIVP_IDS_TOO_MANY_USER_TOOLBARS = 16243;  // "You can't create more than %d user-defined toolbars!"
const UINT KIVP_IDS_CLOSE_FULL_SCREEN = 17025;       // "Close Full Screen"
const UINT KIVP_IDS_FULL_SCREEN = 17026;             // "Full Screen"
// The "Windows" dialog: its caption, its list's label and its buttons.
const UINT KIVP_IDS_WINDOWS_CAPTION = 17140;         // "Windows"
const UINT KIVP_IDS_WINDOWS_SELECT = 17141;          // "Select &window:"
const UINT KIVP_IDS_WINDOWS_ACTIVATE = 17142;        // "&Activate"
const UINT KIVP_IDS_WINDOWS_OK = 17143;              // "&OK"
const UINT KIVP_IDS_WINDOWS_SAVE = 17144;            // "&Save"
const UINT KIVP_IDS_WINDOWS_CLOSE = 17145;           // "&Close Window(s)"
const UINT KIVP_IDS_WINDOWS_CASCADE = 17146;         // "Cascade"
const UINT KIVP_IDS_WINDOWS_TILE_HORZ = 17147;       // "Tile &Horizontally"
const UINT KIVP_IDS_WINDOWS_TILE_VERT = 17148;       // "Tile &Vertically"
const UINT KIVP_IDS_WINDOWS_MINIMIZE = 17149;        // "&Minimize"
const UINT KIVP_IDS_WINDOWS_HELP = 17150;            // "&Help"

CString KivPFrameString(UINT nID);
