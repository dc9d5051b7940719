// Every resource the user-tools page, the edit list and the button image
// dialogs load is in the program that links their fragment.
#include "customize2_support.h"

#include "KivPCustomize2Res.h"

namespace {

UI_TEST(Customize2ResourcesArePresent) {
    HINSTANCE hInst = AfxGetResourceHandle();
    // A resource is identified by type and ID together, so the editor tools ID stands here twice,
    // as a bitmap and as a tool bar. Cursors are looked up as groups, the type LoadCursor searches
    // for, and not as single RT_CURSOR images.
    struct {
        UINT nID;
        LPCSTR type;
        const char* what;
    } resources[] = {
        {KIVP_IDD_TOOLS_PAGE, RT_DIALOG, "Tools page"},
        {KIVP_IDD_BUTTON_APPEARANCE, RT_DIALOG, "Button Appearance"},
        {KIVP_IDD_IMAGE_EDITOR, RT_DIALOG, "Edit Button Image"},
        {KIVP_IDR_IMAGE_EDITOR_TOOLS, RT_BITMAP, "editor tools bitmap"},
        {KIVP_IDR_IMAGE_EDITOR_TOOLS, MAKEINTRESOURCEA(241), "editor tool bar"},
        {KIVP_IDB_EDITLIST_NEW, RT_BITMAP, "New button"},
        {KIVP_IDB_EDITLIST_DELETE, RT_BITMAP, "Delete button"},
        {KIVP_IDB_EDITLIST_UP, RT_BITMAP, "Move Up button"},
        {KIVP_IDB_EDITLIST_DOWN, RT_BITMAP, "Move Down button"},
        {KIVP_IDC_CURSOR_RECT, RT_GROUP_CURSOR, "rectangle cursor"},
        {KIVP_IDC_CURSOR_ELLIPSE, RT_GROUP_CURSOR, "ellipse cursor"},
        {KIVP_IDC_CURSOR_FILL, RT_GROUP_CURSOR, "fill cursor"},
        {KIVP_IDC_CURSOR_LINE, RT_GROUP_CURSOR, "line cursor"},
        {KIVP_IDC_CURSOR_PENCIL, RT_GROUP_CURSOR, "pencil cursor"},
        {KIVP_IDC_CURSOR_PICK, RT_GROUP_CURSOR, "pick cursor"},
    };
    for (const auto& r : resources)
        UI_CHECK(::FindResourceA(hInst, MAKEINTRESOURCEA(r.nID), r.type) != nullptr, "%s (%u) missing", r.what, r.nID);
    // Holds message texts and also command IDs of the image tools, whose strings share the ID of
    // the command they describe.
    const UINT strings[] = {KIVP_IDS_SELECT_IMAGE,    KIVP_IDS_ENTER_TEXT,     KIVP_IDS_CANT_CREATE_IMAGE,
                            KIVP_IDS_CANT_PASTE_IMAGE, KIVP_IDS_INTERNAL_ERROR, KIVP_IDS_CANT_COPY_IMAGE,
                            KIVP_IDS_EDITLIST_NEW,     KIVP_IDS_EDITLIST_DELETE, KIVP_IDS_EDITLIST_UP,
                            KIVP_IDS_EDITLIST_DOWN,    KIVP_IDS_TOO_MANY_TOOLS, KIVP_ID_IMAGE_FILL,
                            KIVP_ID_IMAGE_PENCIL,      KIVP_ID_IMAGE_PICK,      KIVP_ID_IMAGE_LINE,
                            KIVP_ID_IMAGE_RECT,        KIVP_ID_IMAGE_ELLIPSE,   KIVP_ID_IMAGE_COPY,
                            KIVP_ID_IMAGE_PASTE,       KIVP_ID_IMAGE_CLEAR};
    for (UINT nID : strings) {
        char sz[256] = {};
        // LoadStringA returns the number of characters copied, so 0 means that the string is
        // missing or empty.
        UI_CHECK(::LoadStringA(hInst, nID, sz, sizeof sz) > 0, "string %u missing", nID);
    }
    char sz[256] = {};
    ::LoadStringA(hInst, KIVP_IDS_TOO_MANY_TOOLS, sz, sizeof sz);
    // The %d must survive in the resource: the page puts its limit there, giving "up to 10 tools."
    // for a range of ten.
    UI_CHECK_EQ_STR(std::string(sz), "You may define up to %d tools.");
    ::LoadStringA(hInst, KIVP_ID_IMAGE_ELLIPSE, sz, sizeof sz);
    // MFC splits a command's string at the line break: the first part is the status bar prompt,
    // the second the tooltip.
    UI_CHECK_EQ_STR(std::string(sz), "Ellipse Tools\nEllipse");
}

}  // namespace
