// Resource identifiers of the simulation sheet and its pages (shared by
// simsheet.rc and the code; ASCII only).
#pragma once

// The pages' dialog templates.
#define IDD_SIMPPG1 108
#define IDD_SIMPPG2 123
#define IDD_SIMPPG3 133
#define IDD_SIMPPG4 134
#define IDD_SIMPPG5 135
#define IDD_SIMPPG6 136
#define IDD_SIMPPG7 137
#define IDD_SIMPPG8 138
#define IDD_SIMPPG9 139

// Controls of the pages. Every page holds the grid's placeholder.
#define IDC_SIMPPG_GRID 1042
#define IDC_ADD_ELEMENT 1044
#define IDC_REMOVE_ELEMENT 1045
#define IDC_ADD_LAYER 1046
#define IDC_REMOVE_LAYER 1047
#define IDC_ADD_CELL 1048
#define IDC_REMOVE_CELL 1049
#define IDC_ADD_SUBIMPLANT 1050
#define IDC_REMOVE_SUBIMPLANT 1051
#define IDC_ADD_PROJECTILE 1057
#define IDC_REMOVE_PROJECTILE 1058
#define IDC_ADD_DISTRIBUTION 1060
#define IDC_REMOVE_DISTRIBUTION 1061
#define IDC_CRYSTAL_VIEW 1068
#define IDC_VIEW_MATERIALS 1071
#define IDC_ADD_RS0 1071
#define IDC_REMOVE_RS0 1072
#define IDC_ADD_POTENTIAL 1073
#define IDC_REMOVE_POTENTIAL 1074

// Strings with the program's own numbers.
#define IDS_GRID_PROPERTIES 114
#define IDS_GRID_VALUES 115
#define IDS_SIM_PROPERTIES 119
#define IDS_PAGE_ATOMS 124
#define IDS_PAGE_MAIN 125
#define IDS_PAGE_TARGET 126
#define IDS_PAGE_IMPLANTS 127
#define IDS_NEW_SIMULATION 135
#define IDS_FILE_CLOSE_PROMPT 57602

// Strings of the sheet numbered in its own range.
#define IDS_PAGE_DAMAGE 8201
#define IDS_PAGE_STOPPING 8202
#define IDS_PAGE_OUTPUTS 8203
#define IDS_PAGE_ADVANCED 8204
#define IDS_PAGE_ADVANCED2 8205
#define IDS_MSG_POSITIVE 8210
#define IDS_MSG_FRACTION 8211
#define IDS_MSG_NAME_EMPTY 8212
#define IDS_MSG_NAME_CHARS 8213
#define IDS_MSG_ELEMENT_TWICE 8214
#define IDS_ADD_ELEMENT 8215
#define IDS_ADD_ELEMENT_TIP 8216
#define IDS_REMOVE_ELEMENT 8217
#define IDS_REMOVE_ELEMENT_TIP 8218

// Checks of typed values and of the sheet as a whole.
#define IDS_MSG_BAD_REAL 8230
#define IDS_MSG_BAD_INTEGER 8231
#define IDS_MSG_DEPTH_AXIS_ZERO 8232
#define IDS_MSG_VERTICAL_AXIS_ZERO 8233
#define IDS_MSG_AXES_NOT_PERPENDICULAR 8234
#define IDS_MSG_POTENTIAL_ONE_ELEMENT 8235
#define IDS_GRID_TRUE 8236  /* a switch row's two values */
#define IDS_GRID_FALSE 8237
