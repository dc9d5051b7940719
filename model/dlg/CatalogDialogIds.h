// Resource ids of the catalogue dialogs (kept ASCII: the resource compiler
// reads this file unconverted).
#pragma once

#define IDD_ELEM_TABLE 122
// The periodic table's pictures (resource type "JPG").
#define IDB_ELEM_TABLE 176
#define IDB_ELEM_TABLE_HOT 177
#define IDD_MATERIAL_NAME 140
#define IDC_MATERIAL_NAME 1059
#define IDC_MATERIAL_LIST 1069
#define IDC_DELETE_MATERIAL 1070
