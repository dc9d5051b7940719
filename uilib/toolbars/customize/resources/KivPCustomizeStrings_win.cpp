/*
 * Looks up a text in two stages, first in the program's string resources and then in a table
 * passed by the caller. The lookup is shared with the other text modules, which pass tables of
 * their own.
 */
#include "KivPCustomizeStrings.h"

namespace {

// Texts with %s are format strings, so a program's replacement must fit the same single argument.
const KivPDefaultText kCustomizeTexts[] = {
    {KIVP_IDS_NEW_MENU, "New Menu"},
    {KIVP_IDS_CUSTOMIZE, "Customize"},
    {KIVP_IDS_UNTITLED, "<Untitled>"},
    {KIVP_IDS_CLOSE, "Close"},
    {KIVP_IDS_DELETE_BAR_PROMPT, "Do you really want to delete the toolbar '%s'?"},
    {KIVP_IDS_ALL_COMMANDS, "All Commands"},
    {KIVP_IDS_RESET_BAR_PROMPT, "All your changes will be lost! Do you really want to reset the toolbar '%s'?"},
    {KIVP_IDS_RESET_ALL_PROMPT, "All your changes will be lost! Do you really want to reset all toolbars and menus?"},
    {KIVP_IDS_EXPAND, "Expand (%s)"},
    {KIVP_IDS_MORE_BUTTONS, "More Buttons"},
    {KIVP_IDS_TEAR_OFF_TIP, "Drag to make this menu float"},
    {KIVP_IDS_RESET_TOOLBAR, "&Reset Toolbar"},
    {KIVP_IDS_ADD_OR_REMOVE, "&Add or Remove Buttons"},
    {KIVP_IDS_ONE_ROW, "S&how Buttons on One Row"},
    {KIVP_IDS_TWO_ROWS, "S&how Buttons on Two Rows"},
};

}  // namespace

CString KivPCustomizeString(UINT nID) { return KivPLibraryString(nID, kCustomizeTexts); }

CString KivPLibraryString(UINT nID, const KivPDefaultText* pTexts, size_t nTexts) {
    CString str;
    // A string that loads but is empty counts as missing, so the default is used.
    if (str.LoadString(nID) && !str.IsEmpty()) return str;
    for (size_t i = 0; i < nTexts; ++i)
        if (pTexts[i].nID == nID) return CString(pTexts[i].text);
    return CString();
}
