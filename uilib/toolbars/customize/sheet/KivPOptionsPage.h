// The "Options" page, always the last of the customisation sheet: check
// boxes that write the library-wide tool-bar and menu options at once.
#pragma once

#include "afxdlgs.h"

class CKivPToolbarCustomize;

class CKivPOptionsPage : public CPropertyPage {
    DECLARE_DYNAMIC(CKivPOptionsPage)
public:
    explicit CKivPOptionsPage(BOOL bIsMenuBarExist = FALSE);
    void SetOwnerSheet(CKivPToolbarCustomize* pSheet) { m_pOwnerSheet = pSheet; }

    BOOL OnInitDialog() override;

    afx_msg void OnShowTooltips();
    afx_msg void OnShowShortcutKeys();
    afx_msg void OnLargeIcons();
    afx_msg void OnLook2000();
    afx_msg void OnRecentlyUsedMenus();
    afx_msg void OnShowAllMenusDelay();
    afx_msg void OnResetUsageData();

    BOOL m_bShowTooltips;
    BOOL m_bShowShortcutKeys;
    BOOL m_bRecentlyUsedMenus;
    BOOL m_bShowAllMenusDelay;
    BOOL m_bLargeIcons;
    BOOL m_bLook2000;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Enables the dependent boxes from the ones they depend on.
    void UpdateDependents();
    void HideAndDisable(UINT nID);
    UINT SheetFlags() const;
    DECLARE_MESSAGE_MAP()

    BOOL m_bIsMenuBarExist;
    CKivPToolbarCustomize* m_pOwnerSheet = nullptr;
};
