// The frame's own control bars as the user left them: which are shown.
// Kept through the application's profile functions, so under the
// application's registry key once one is set.
#pragma once

#include "afxwin.h"

#ifdef _WIN32

#include <vector>

struct CControlBarInfo {
    UINT m_nBarID = 0;
    BOOL m_bVisible = TRUE;
};

class CDockState : public CObject {
public:
    // At most this many bars are read back: more names damaged data.
    static constexpr int kMaxBars = 256;

    std::vector<CControlBarInfo> m_arrBarInfo;

    void Clear() { m_arrBarInfo.clear(); }
    // Writes "<profile>-Summary" ("Bars", "ScreenCX", "ScreenCY") and one
    // "<profile>-Bar<n>" section a bar ("BarID", "Visible"); sections of
    // bars beyond the count written last time go.
    void SaveState(LPCTSTR lpszProfileName) const;
    // FALSE, and the state left empty, when nothing was saved or any value
    // is out of its range (a bar id of 0, a repeated id, a visibility other
    // than 0 or 1, a count below 0 or above kMaxBars).
    BOOL LoadState(LPCTSTR lpszProfileName);
};

#endif
