// Resource and command identifiers of the simulation list pane (its menu is
// shared with the simulation tree). ASCII only: the resource compiler reads
// this file unconverted.
#pragma once

// The "Simulacion" context menu and its commands.
#define IDR_SIMULATION_MENU 164
#define ID_SIM_PROPERTIES 160
#define ID_SIM_START 161
#define ID_SIM_STOP 162
#define ID_SIM_REMOVE 163
#define ID_SIM_DUPLICATE 166
#define ID_SIM_REPLICATE 167
#define ID_SIM_SAVE_AS 182
#define ID_GRAPH_DELETE 413
#define ID_RESULT_DELETE 495
#ifndef ID_FILE_NEW
#define ID_FILE_NEW 0xE100
#endif

// Row images: not running, running, stopped.
#define IDI_SIM_IDLE 194
#define IDI_SIM_RUNNING 195
#define IDI_SIM_STOPPED 196

// Sort arrows of the header.
#define IDB_SORT_ASCENDING 153
#define IDB_SORT_DESCENDING 155

// Column headings.
#define IDS_COL_NAME 116
#define IDS_COL_WINDOW_WIDTH 140
#define IDS_COL_WINDOW_HEIGHT 142
#define IDS_COL_IMPLANT_AREA 144
#define IDS_COL_ERROR_THETA 146
#define IDS_COL_ERROR_PHI 148
#define IDS_COL_HOST 444
#define IDS_COL_VERSION 447
#define IDS_COL_START 491
#define IDS_COL_END 496
#define IDS_COL_STATE 511
