/*
 * Pairs resource ids with fallback texts and hands the table to KivPLibraryString, which consults
 * it only when the program's own string is missing or empty.
 */
#include "KivPCustomize2Strings.h"
#include "KivPCustomizeStrings.h"

namespace {

// A newline in a tool button's text parts the longer prompt from the short tip, as in MFC command
// strings. The %d is filled with the manager's tool limit, so a replacement text in the program
// must not add other placeholders.
const KivPDefaultText kCustomize2Texts[] = {
    {KIVP_IDS_SELECT_IMAGE, "You should select an image!"},
    {KIVP_IDS_ENTER_TEXT, "You should enter a text!"},
    {KIVP_IDS_CANT_CREATE_IMAGE, "Can't create a new image!"},
    {KIVP_IDS_CANT_PASTE_IMAGE, "Can't paste bitmap image from the clipboard!"},
    {KIVP_IDS_INTERNAL_ERROR, "Kiv Toolbar internal error. Please contact your application vendor."},
    {KIVP_IDS_CANT_COPY_IMAGE, "Can't copy bitmap image into the clipboard!"},
    {KIVP_IDS_EDITLIST_NEW, "New"},
    {KIVP_IDS_EDITLIST_DELETE, "Delete"},
    {KIVP_IDS_EDITLIST_UP, "Move Item Up"},
    {KIVP_IDS_EDITLIST_DOWN, "Move Item Down"},
    {KIVP_IDS_TOO_MANY_TOOLS, "You may define up to %d tools."},
    {KIVP_ID_IMAGE_FILL, "Fill Tool\nFill"},
    {KIVP_ID_IMAGE_PENCIL, "Pencil Tool\nPencil"},
    {KIVP_ID_IMAGE_PICK, "Select Color Tool\nSelect Color"},
    {KIVP_ID_IMAGE_LINE, "Line Tool\nLine"},
    {KIVP_ID_IMAGE_RECT, "Rectangle Tool\nRectangle"},
    {KIVP_ID_IMAGE_ELLIPSE, "Ellipse Tools\nEllipse"},
    {KIVP_ID_IMAGE_COPY, "Copy Tool\nCopy"},
    {KIVP_ID_IMAGE_PASTE, "Paste Tool\nPaste"},
    {KIVP_ID_IMAGE_CLEAR, "Clear Tool\nClear"},
};

}  // namespace

CString KivPCustomize2String(UINT nID) { return KivPLibraryString(nID, kCustomize2Texts); }
