// Resource and command identifiers of the desktop program. Shared by its
// resource script, the English resource library and the code; the numbers
// are part of what the English library must match, so they never change.
#pragma once

// ---- Resources
#define IDR_MAINFRAME 128          // main menu, tool bar "Standard", icon, accelerators
#define IDR_ZORGUITYPE 129         // both document kinds: child menu, document strings
#define IDR_EDIT_MENU 130          // context menu of the text views
#define IDR_TOOLBAR_MENU 131       // context menu of the tool bars and the bars' view menu
#define IDB_MAINFRAME_HOT 165      // hot images of tool bar 128
#define IDI_TEXTVIEW 192           // small icon of a text view's frame
#define IDD_ABOUTBOX 100
#define IDC_ABOUT_LINK 1041
#define IDC_ABOUT_VERSION 1150
#define IDD_REPLICATE 6100          // how many replicas of a simulation
#define IDC_REPLICAS 6101

// ---- Strings
#define IDS_OLE_INIT_FAILED 100
#define IDS_TOOLBAR_STANDARD 101
#define IDS_WINDOWS_DIALOG 107
#define IDS_SIMLIST_CAPTION 110
#define IDS_SIMTREE_CAPTION 111
#define IDS_CUSTOMIZE 112
#define IDS_CONFIRM_EXIT 113
#define IDS_SIM_PROPERTIES 119
#define IDS_ANOTHER_INSTANCE 120
#define IDS_NEW_SIMULATION 135
#define IDS_LANG_DLL_FAILED 498
#define IDS_CANNOT_LOAD 499
#define IDS_NO_ENTRY_POINT 500
#define IDS_COMPONENT_MISSING 501
#define IDS_REPLICAS_RANGE 6102
#define IDS_SELECT_SIMULATION 6103
#define IDS_RUN_STILL_STOPPING 6104
#define IDS_EXIT_RUNS_STOPPING 6105

// ---- Commands
#define ID_SIM_EDIT 160
#define ID_SIM_RUN 161
#define ID_SIM_STOP 162
#define ID_SIM_CLOSE 163
#define ID_SIM_COPY 166
#define ID_TOOLS_OPTIONS 180
#define ID_SIM_SAVEAS 182
#define ID_VIEW_FULLSCREEN 185
#define ID_VIEW_CUSTOMIZE 0x8002
#define ID_VIEW_TOOLBARS 0x8003       // placeholder item replaced by the bars' list
#define ID_VIEW_SIMTREE 0x8018        // also the shared tree bar's control id
#define ID_VIEW_USER_TOOLBAR1 0x8019  // ... 0x8022: user-defined tool bars
#define ID_VIEW_USER_TOOLBAR10 0x8022
#define ID_VIEW_SIMLIST 0x8023        // also the list bar's control id
#define ID_WINDOW_MANAGER 0x8037

// Control ids of the user-defined tool bars.
#define ID_FIRST_USER_TOOLBAR 0xE828
#define ID_LAST_USER_TOOLBAR 0xE831

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
