// Resource ids of the dialog test program.
#pragma once

#define IDD_TESTFORM 200
#define IDD_TESTPAGE 201
#define IDS_PAGECAPTION 202
#define IDC_ENERGY 1101
#define IDC_FORMNAME 1102
