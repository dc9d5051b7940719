// Command ids of the status-bar cases' panes (strings in statusbar.rc).
#pragma once

#define ID_UISB_POSITION 0x6A10
#define ID_UISB_MODE 0x6A11
#define ID_UISB_NOSTRING 0x6A1F  // has no string resource
