/*
 * Looks a text up in two steps, first in the string resources and then in a built-in English
 * table, so a program can replace any of these texts by defining the same id.
 */
#include "KivPCustomizeStrings.h"

namespace {

struct DefaultText {
    UINT nID;
    const char* text;
};

const DefaultText kTexts[] = {
    {KIVP_IDS_NEW_MENU, "New Menu"},
    {KIVP_IDS_CUSTOMIZE, "Customize"},
    {KIVP_IDS_UNTITLED, "<Untitled>"},
    {KIVP_IDS_CLOSE, "Close"},
    {KIVP_IDS_DELETE_BAR_PROMPT, "Do you really want to delete the toolbar '%s'?"},
    {KIVP_IDS_ALL_COMMANDS, "All Commands"},
    {KIVP_IDS_RESET_BAR_PROMPT, "All your changes will be lost! Do you really want to reset the toolbar '%s'?"},
    {KIVP_IDS_RESET_ALL_PROMPT, "All your changes will be lost! Do you really want to reset all toolbars and menus?"},
};

}  // namespace

CString KivPCustomizeString(UINT nID) {
    CString str;
    // A resource that exists but is empty also falls back to the table; an id found in neither
    // gives an empty string.
    if (str.LoadString(nID) && !str.IsEmpty()) return str;
    for (const DefaultText& t : kTexts)
        if (t.nID == nID) return CString(t.text);
    return CString();
}
