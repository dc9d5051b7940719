/*
 * Loads a sheet text, taking the fallback when the resource string is absent or empty.
 */
#include "SheetText.h"

#include "ModelServices.h"

CString ZorSheetString(UINT nID) {
    CString text;
    if (AfxLoadString(nID, text) && !text.IsEmpty()) return text;
    return ZorLoadString(nID);
}
