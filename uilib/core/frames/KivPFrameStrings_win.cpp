#include "KivPFrameStrings.h"

namespace {

struct DefaultString {
    UINT nID;
    const char* text;
};

const DefaultString kDefaults[] = {
    {KIVP_IDS_TOO_MANY_USER_TOOLBARS, "You can't create more than %d user-defined toolbars!"},
    {KIVP_IDS_CLOSE_FULL_SCREEN, "Close Full Screen"},
    {KIVP_IDS_FULL_SCREEN, "Full Screen"},
};

}  // namespace

CString KivPFrameString(UINT nID) {
    CString str;
    if (str.LoadString(nID) && !str.IsEmpty()) return str;
    for (const DefaultString& d : kDefaults)
        if (d.nID == nID) return CString(d.text);
    return CString();
}
