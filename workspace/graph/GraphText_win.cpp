/*
 * Fetches interface texts and builds the file error message from them.
 */
#include "GraphText.h"

#include "ModelServices.h"
#include "graph_ids.h"

CString GraphString(UINT nID) {
    CString text = ZorLoadString(nID);
    // An empty result counts as not found, so the module's own table is tried next.
    if (text.IsEmpty()) text.LoadString(nID);
    return text;
}

void GraphFileError(LPCTSTR lpszPath, const CString& error) {
    CString text;
    text.Format(GraphString(IDS_GRAPH_FILE_ERROR), lpszPath != nullptr ? lpszPath : "",
                static_cast<LPCTSTR>(error));
    if (text.GetLength() > 1024) text.Truncate(1024);
    AfxMessageBox(text, MB_ICONSTOP);
}
