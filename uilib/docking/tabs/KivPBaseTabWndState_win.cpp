// The base tab window's colours and its stored state.
#include "KivPBaseTabWnd.h"

#include "KivPSystemData.h"

// ---- Colours

void CKivPBaseTabWnd::SetTabAreaColor(COLORREF clr) {
    m_clrActiveTabBk = clr;
    // The old brush has to be released first, since a CBrush can take a new handle only when it
    // holds none. Building from GetTabAreaColor turns a stored -1 into the window colour.
    m_brActiveTab.DeleteObject();
    m_brActiveTab.CreateSolidBrush(GetTabAreaColor());
}

COLORREF CKivPBaseTabWnd::GetTabAreaColor() const {
    return m_clrActiveTabBk != (COLORREF)-1 ? m_clrActiveTabBk : KivGlobalData().windowColor;
}

COLORREF CKivPBaseTabWnd::GetActiveTabTextColor() const {
    return m_clrActiveTabFg != (COLORREF)-1 ? m_clrActiveTabFg : KivGlobalData().windowTextColor;
}

COLORREF CKivPBaseTabWnd::GetTabColor(int iTab) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    if (p == nullptr) return (COLORREF)-1;
    // A tab's own colour wins over the automatic palette, which in turn wins over the theme.
    if (p->m_clrBack != (COLORREF)-1) return p->m_clrBack;
    // The palette repeats: with eight colours, tab 9 gets entry 1. The colour goes by position, so
    // a tab that is moved may change colour.
    if (m_bIsAutoColor && !m_arAutoColors.empty())
        return m_arAutoColors[static_cast<size_t>(iTab) % m_arAutoColors.size()];
    return (COLORREF)-1;  // the theme's face
}

void CKivPBaseTabWnd::EnableAutoColor(BOOL bEnable) {
    if (!bEnable) {
        // Switching off also clears colours given through SetTabBkColor.
        for (int i = 0; i < m_iTabsNum; i++) GetTabInfo(i)->m_clrBack = (COLORREF)-1;
    } else if (m_arAutoColors.empty()) {
        InitAutoColors();
    }
    m_bIsAutoColor = bEnable;
    if (GetSafeHwnd() != nullptr) {
        RecalcLayout();
        RedrawWindow();
    }
}

void CKivPBaseTabWnd::SetAutoColors(const std::vector<COLORREF>& colors) {
    // Own colours come first in GetTabColor, so they are cleared or they would hide the new
    // palette.
    for (int i = 0; i < m_iTabsNum; i++) GetTabInfo(i)->m_clrBack = (COLORREF)-1;
    if (colors.empty()) {
        m_bIsDefaultAutoColor = TRUE;
        InitAutoColors();
    } else {
        // With the flag off, InitAutoColors returns at once, so a settings change does not
        // overwrite the caller's colours.
        m_bIsDefaultAutoColor = FALSE;
        m_arAutoColors = colors;
    }
    if (GetSafeHwnd() != nullptr) RedrawWindow();
}

void CKivPBaseTabWnd::InitAutoColors() {
    if (!m_bIsDefaultAutoColor) return;
    // Displays with 256 colours or fewer get five strong colours; deeper ones get eight soft
    // shades.
    if (KivGlobalData().bitsPerPixel <= 8) {
        m_arAutoColors = {RGB(0, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(192, 192, 192), RGB(255, 255, 0)};
    } else {
        m_arAutoColors = {RGB(148, 175, 230), RGB(255, 219, 117), RGB(189, 205, 159), RGB(240, 158, 159),
                          RGB(186, 166, 225), RGB(154, 191, 180), RGB(247, 182, 131), RGB(213, 164, 187)};
    }
}

void CKivPBaseTabWnd::SetDrawNoPrefix(BOOL bNoPrefix, BOOL bRedraw) {
    m_bLabelNoPrefix = bNoPrefix;
    if (bRedraw && GetSafeHwnd() != nullptr) RedrawWindow();
}

// ---- Stored state

void CKivPBaseTabWnd::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        KivPTabState state;
        for (int i = 0; i < m_iTabsNum; i++) {
            const CKivPTabInfo* p = GetTabInfo(i);
            KivPTabStateRecord r;
            r.label = p->m_strText;
            r.visible = p->m_bVisible;
            // The control id is the key by which ApplyRestoredTabInfo finds the tab again; a tab
            // without a window stores 0.
            r.id = p->m_pWnd != nullptr ? p->m_pWnd->GetDlgCtrlID() : 0;
            r.detachable = p->m_bIsDetachable;
            r.textColor = p->m_clrText;
            r.backColor = p->m_clrBack;
            state.tabs.push_back(r);
        }
        state.activeTab = m_iActiveTab;
        state.location = m_location;
        KivPStoreTabState(ar, state);
    } else {
        // Only remembered: the bars the records name may not exist yet.
        KivPLoadTabState(ar, m_restored);
    }
}

void CKivPBaseTabWnd::ApplyRestoredTabInfo(BOOL bUseTabIndexes) {
    // Searches afresh on each call, because attaching and reordering change the indexes between
    // calls.
    auto findById = [this](int id) {
        for (int i = 0; i < m_iTabsNum; i++)
            if (GetTabWnd(i) != nullptr && GetTabWnd(i)->GetDlgCtrlID() == id) return i;
        return -1;
    };
    // Bars named by the stored state but held elsewhere join this window.
    if (m_pDockHook != nullptr) {
        for (const KivPTabStateRecord& r : m_restored.tabs)
            if (findById(r.id) < 0) m_pDockHook->AttachRestoredBar(this, r.id);
    }
    // The stored order first; tabs the state does not name keep their
    // order after them.
    int next = 0;
    for (size_t k = 0; k < m_restored.tabs.size(); k++) {
        const KivPTabStateRecord& r = m_restored.tabs[k];
        int i = bUseTabIndexes ? static_cast<int>(k) : findById(r.id);
        CKivPTabInfo* p = GetTabInfo(i);
        // A record without a tab is skipped and does not advance next, so it leaves no gap in the
        // order.
        if (p == nullptr) continue;
        // With ids 10, 20, 30 and a stored order of 30, 10, the first record moves 30 from index 2
        // to 0. Then 10 is found at 1, already its place, and the result is 30, 10, 20.
        if (!bUseTabIndexes && i != next) {
            m_arTabs.RemoveAt(i);
            m_arTabs.InsertAt(next, p);
            // The active index follows its tab. In that example, if 10 was active at index 0, the
            // insertion before it makes the index 1.
            if (m_iActiveTab == i) m_iActiveTab = next;
            else if (m_iActiveTab >= next && m_iActiveTab < i) m_iActiveTab++;
        }
        next++;
        if (!r.label.IsEmpty()) p->m_strText = r.label;
        p->m_clrText = r.textColor;
        p->m_clrBack = r.backColor;
        // The stored flag counts only if the window is a docking bar now.
        p->m_bIsDetachable = r.detachable && m_pDockHook != nullptr && m_pDockHook->IsDockingBar(p->m_pWnd);
    }
    // Visibility waits for a second pass because ShowTab may activate a tab by index, and the
    // indexes are settled only after the reordering. The layout is put off to the single call
    // below.
    for (size_t k = 0; k < m_restored.tabs.size(); k++) {
        const int i = bUseTabIndexes ? static_cast<int>(k) : findById(m_restored.tabs[k].id);
        if (i >= 0) ShowTab(i, m_restored.tabs[k].visible, FALSE);
    }
    // A stored value other than LOCATION_TOP falls back to the bottom.
    m_location = m_restored.location == LOCATION_TOP ? LOCATION_TOP : LOCATION_BOTTOM;
    if (GetSafeHwnd() != nullptr) RecalcLayout();
    // IsTabVisible is false for an index out of range as well as for a hidden tab, so a stale
    // stored index changes nothing.
    if (IsTabVisible(m_restored.activeTab) && m_restored.activeTab != m_iActiveTab) SetActiveTab(m_restored.activeTab);
}
