/*
 * Supplies texts through the same fallback lookup as the other customisation texts:
 * KivPLibraryString tries the program's resources, then this table, and gives an empty string for
 * an id found in neither.
 */
#include "KivPPagesStrings.h"
#include "KivPCustomizeStrings.h"

namespace {

// Order does not matter, since entries are found by id; with a duplicate id the first one would
// win. The prompt for resetting a menu is a format string with one %s.
const KivPDefaultText kPagesTexts[] = {
    {KIVP_IDS_CANT_CUSTOMIZE_MENUS, "Can't customize menues!"},
    {KIVP_IDS_UNASSIGNED, "[Unassigned]"},
    {KIVP_IDS_DEFAULT_MENU, "Default Menu"},
    {KIVP_IDS_DEFAULT_MENU_DESCR, "Default application menu. Appears when no documents are open."},
    {KIVP_IDS_NO_CONTEXT_MENU, "------------------------------"},
    {KIVP_IDS_RESET_MENU_PROMPT, "All your changes will be lost! Do you really want to reset the menu '%s'?"},
    {KIVP_IDS_DEFAULT_ACCEL, "Default"},
    {KIVP_IDS_ANIMATION_NONE, "(None)"},
    {KIVP_IDS_ANIMATION_UNFOLD, "Unfold"},
    {KIVP_IDS_ANIMATION_SLIDE, "Slide"},
    {KIVP_IDS_ANIMATION_FADE, "Fade"},
    {KIVP_IDS_RESET_KEYBOARD_PROMPT,
     "All your changes will be lost! Do you really want to reset the keyboard assignments?"},
    {KIVP_IDS_RESET_USAGE_PROMPT,
     "This will delete the record of commands you've used in this application and restore the default set of "
     "visible commands to the menus and toolbars. It will not undo any explicit customizations. Are you sure you "
     "want to do this?"},
};

}  // namespace

CString KivPPagesString(UINT nID) { return KivPLibraryString(nID, kPagesTexts); }
