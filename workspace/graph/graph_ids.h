// Resource identifiers of the result graphs: the graph form, the curve
// columns dialog, the graph control's context menu, their texts and the
// graph window's icon. Plain #defines: the resource compiler reads this too.
#pragma once

#define IDI_GRAPH_WINDOW 193

// The graph form.
#define IDD_GRAPH_FORM 409
#define IDC_GRAPH_CURVES 1132
#define IDC_GRAPH_CONTROL 1133
#define IDC_GRAPH_ADD 1134
#define IDC_GRAPH_DELETE 1135
#define IDC_GRAPH_AXES 1136
#define IDC_GRAPH_NAME 1137
#define IDC_GRAPH_NAME_LABEL 1138

// The curve columns dialog.
#define IDD_GRAPH_PREVIEW 411
#define IDC_PREVIEW_TEXT 1126
#define IDC_PREVIEW_XCOLUMN 1128
#define IDC_PREVIEW_YCOLUMN 1129
#define IDC_PREVIEW_XLABEL 1130
#define IDC_PREVIEW_YLABEL 1131

// The graph control's context menu.
#define IDR_GRAPH_MENU 491
#define ID_GRAPH_COPY 492
#define ID_GRAPH_SAVEBITMAP 493
#define ID_GRAPH_PRINT 494

// Texts.
#define IDS_GRAPH_NAME_LABEL 116
#define IDS_GRAPH_NO_AXES 412
#define IDS_GRAPH_BAD_COLUMN 414
#define IDS_GRAPH_FILE_ERROR 415
#define IDS_GRAPH_BAD_FORMAT 416
#define IDS_GRAPH_CHANGE_AXES 417
#define IDS_GRAPH_AXIS_X 418
#define IDS_GRAPH_AXIS_Y 419
#define IDS_GRAPH_ADD 420
#define IDS_GRAPH_DELETE 421
// Added to the title of a graph whose files a new run has not yet brought.
#define IDS_GRAPH_EARLIER_RUN 8280
