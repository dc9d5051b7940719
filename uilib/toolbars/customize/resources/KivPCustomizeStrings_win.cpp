#include "KivPCustomizeStrings.h"

namespace {

const KivPDefaultText kCustomizeTexts[] = {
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

CString KivPCustomizeString(UINT nID) { return KivPLibraryString(nID, kCustomizeTexts); }

CString KivPLibraryString(UINT nID, const KivPDefaultText* pTexts, size_t nTexts) {
    CString str;
    if (str.LoadString(nID) && !str.IsEmpty()) return str;
    for (size_t i = 0; i < nTexts; ++i)
        if (pTexts[i].nID == nID) return CString(pTexts[i].text);
    return CString();
}
