// Resource ids of the resource test program (read by the .rc and the test).
#pragma once

#define IDS_SIMULATION 101
#define IDS_ENERGY 102
#define IDR_TESTMENU 128
#define IDR_TESTTOOLBAR 129
#define IDI_TESTICON 130
#define IDC_TESTCURSOR 131
#define IDD_TESTDIALOG 133
#define IDC_TESTLABEL 1001
#define IDC_TESTEDIT 1002
#define ID_FILE_NEWSIM 32771
#define ID_FILE_OPENSIM 32772
#define ID_RUN_START 32773
