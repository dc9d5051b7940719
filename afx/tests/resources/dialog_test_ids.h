// Resource ids of the dialog test program.
#pragma once

#define IDD_TESTFORM 200
#define IDD_TESTPAGE 201
#define IDS_PAGECAPTION 202
#define IDC_ENERGY 1101
#define IDC_FORMNAME 1102
#define IDD_TESTLISTS 203
#define IDD_TESTLISTS_STRAY 204
#define IDC_LISTS_COMBO 1103
#define IDC_LISTS_LIST 1104
