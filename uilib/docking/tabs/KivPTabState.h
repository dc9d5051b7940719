// The stored form of a tab window's tabs, part of the saved docking layout:
// per tab its label, visibility, the control id of its window, whether it
// may be torn off and its two colours; then the active tab and where the
// tabs are. Loading fills records only; the tab window applies them later,
// once the bars they name exist.
#pragma once

#include <vector>

#include "afx.h"

struct KivPTabStateRecord {
    CString label;
    BOOL visible = TRUE;
    int id = 0;  // the control id of the tab's window
    BOOL detachable = FALSE;
    COLORREF textColor = (COLORREF)-1;
    COLORREF backColor = (COLORREF)-1;
};

struct KivPTabState {
    std::vector<KivPTabStateRecord> tabs;
    int activeTab = -1;
    int location = 0;  // 0 tabs at the bottom, 1 at the top
};

void KivPStoreTabState(CArchive& ar, const KivPTabState& state);
// Throws CArchiveException for a count the archive cannot hold (or any
// truncated item); the state is left empty then.
void KivPLoadTabState(CArchive& ar, KivPTabState& state);
