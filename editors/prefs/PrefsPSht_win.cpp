/*
 * Puts the preferences sheet together from three pages held as members and takes its window down
 * before they are destroyed.
 */
#include "PrefsPSht.h"

#include "prefsheet_ids.h"

IMPLEMENT_DYNAMIC(CPrefsPSht, CKivPPropertySheet)

CPrefsPSht::CPrefsPSht(int nLook, UINT iSelectPage, UINT nIconsID, int nIconWidth, CWnd* pParentWnd)
    : CKivPPropertySheet(IDS_PREFS, pParentWnd, iSelectPage) {
    SetLook(static_cast<PropSheetLook>(nLook), 100);
    if (nLook == PropSheetLook_OneNoteTabs) m_wndTab.EnableAutoColor(TRUE);
    if (nIconsID != 0) SetIconsList(nIconsID, nIconWidth, RGB(255, 0, 255));
    // The order of these calls sets the page numbers: an iSelectPage of 2 opens m_Page3.
    AddPage(&m_Page1);
    AddPage(&m_Page2);
    AddPage(&m_Page3);
}

CPrefsPSht::~CPrefsPSht() {
    // The window goes before the pages it holds.
    if (m_hWnd != nullptr) DestroyWindow();
}
