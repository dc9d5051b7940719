/*
 * Finds a text in two steps, string resources first and then a fixed English table.
 */
#include "KivPFrameStrings.h"

namespace {

struct DefaultString {
    UINT nID;
    const char* text;
};

// Has an entry for each id declared in the header. The "%d" is returned as it stands, so the
// caller has to format it.
const DefaultString kDefaults[] = {
    {KIVP_IDS_TOO_MANY_USER_TOOLBARS, "You can't create more than %d user-defined toolbars!"},
    {KIVP_IDS_CLOSE_FULL_SCREEN, "Close Full Screen"},
    {KIVP_IDS_FULL_SCREEN, "Full Screen"},
    {KIVP_IDS_WINDOWS_CAPTION, "Windows"},
    {KIVP_IDS_WINDOWS_SELECT, "Select &window:"},
    {KIVP_IDS_WINDOWS_ACTIVATE, "&Activate"},
    {KIVP_IDS_WINDOWS_OK, "&OK"},
    {KIVP_IDS_WINDOWS_SAVE, "&Save"},
    {KIVP_IDS_WINDOWS_CLOSE, "&Close Window(s)"},
    {KIVP_IDS_WINDOWS_CASCADE, "Cascade"},
    {KIVP_IDS_WINDOWS_TILE_HORZ, "Tile &Horizontally"},
    {KIVP_IDS_WINDOWS_TILE_VERT, "Tile &Vertically"},
    {KIVP_IDS_WINDOWS_MINIMIZE, "&Minimize"},
    {KIVP_IDS_WINDOWS_HELP, "&Help"},
};

}  // namespace

CString KivPFrameString(UINT nID) {
    CString str;
    // An empty resource string counts as missing.
    if (str.LoadString(nID) && !str.IsEmpty()) return str;
    for (const DefaultString& d : kDefaults)
        if (d.nID == nID) return CString(d.text);
    // An id found in neither place gives an empty string.
    return CString();
}
