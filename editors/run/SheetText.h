// Texts of the editors' sheets: the string table of the interface language
// (the program's resources), else the model's built-in Spanish text.
#pragma once

#include "afx.h"

CString ZorSheetString(UINT nID);

#ifdef _WIN32
#include "afxwin.h"
// Sets the texts of a window's controls from the string table: pairs of
// control id and string id.
struct SheetLabel {
    int nControl;
    UINT nString;
};
void ZorSetSheetLabels(CWnd& wnd, const SheetLabel* pLabels, size_t nCount);
// Tells the user which field of a page is empty (by the text of its label,
// as the page shows it) and puts the focus on it.
void ZorReportMissingField(CWnd& page, int nControl, int nLabel);
#endif

#ifdef _WIN32
// Posts to the main frame through the program's route (the model's hook),
// else straight to the application's main window.
void ZorSheetPostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam);
#endif
