// What a tabbed bar made at run time (control id -1) writes of itself in
// the group that holds it, after its tabs' ids: its class, its styles and
// caption, its window rectangle, then its tab window's tab state. The record is read whole and
// checked before any window is made; the tabbed bar's window is made from
// it once the whole layout is known to be sound, and its tab window then
// takes the stored tabs back.
#pragma once

#include <string>

#include "KivPContainerRecord.h"
#include "KivPTabState.h"

class KivPTabbedBarLayoutSaved : public KivPTabbedBarSaved {
public:
    std::string className;
    DWORD dwAlignment = 0;         // the side it was docked at
    DWORD dwEnabledAlignment = 0;  // the sides it may dock to
    DWORD dwLibraryStyle = 0;      // may float, auto-hide, close
    CString caption;
    // Where it lay in its parent (client coordinates): it comes back as
    // wide and as high as it was, not at the size a new bar is made.
    KivPRc rect;
    KivPTabState tabs;

    void Write(CArchive& ar) const;
    // Throws the archive's exception for a damaged record.
    void Read(CArchive& ar);
    // Made by the window side (KivPTabbedBarLayoutMaker); null without it.
    KivPContainerBar* CreateBar(KivPContainerSite* pSite) override;
};

// The window side: describes a tabbed bar for the record, and makes the bar
// back from one.
struct KivPTabbedBarLayoutMaker {
    bool (*pfnDescribe)(KivPContainerBar& bar, KivPTabbedBarLayoutSaved& saved) = nullptr;
    KivPContainerBar* (*pfnCreate)(const KivPTabbedBarLayoutSaved& saved, KivPContainerSite* pSite) = nullptr;
};
KivPTabbedBarLayoutMaker& KivPGetTabbedBarLayoutMaker();

// Makes the groups' tabbed-bar records readable (and, with a maker,
// writable): registers this record's codec with the group archive.
void KivPUseTabbedBarLayoutCodec();
