// One entry of the quick-customisation menus that a tool bar's chevron
// opens: a button of the bar, checked while it shows on the bar; a click
// hides or shows it at once and the menu stays open. The last entry,
// "&Reset Toolbar", asks the bar to restore its defaults. Every entry acts
// on the bar whose chevron menu is open (m_pWndToolBar).
#pragma once

#include "KivPToolbarMenuButton.h"

class CKivPToolBar;

class CKivPCustomizeMenuButton : public CKivPToolbarMenuButton {
    DECLARE_SERIAL(CKivPCustomizeMenuButton)

public:
    enum : int { ResetEntry = 17016 };
    enum : UINT { EntryCommand = static_cast<UINT>(-20) };  // a button without command

    CKivPCustomizeMenuButton() = default;
    CKivPCustomizeMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText = nullptr, BOOL bUserButton = FALSE);

    // The entry stands for the bar's button at iIndex (ResetEntry: the
    // reset entry); its check mark follows that button's visible flag.
    void SetItem(int iIndex, BOOL bExistsOnBar, BOOL bAddSeparator);
    void CopyFrom(const CKivPToolbarButton& src) override;
    BOOL CanBeStored() const override { return FALSE; }
    CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    // TRUE: handled here, the menu stays open and no command runs.
    BOOL OnClickMenuItem() override;
    // The two parts of an entry's row: the button's image and text after
    // the check column (clrText: the row's text colour), and the check
    // column, which shows whether the button is on the bar.
    virtual void DrawEntry(CDC* pDC, const CRect& rectEntry, CKivPButtonImages* pImages, COLORREF clrText);
    virtual void DrawCheck(CDC* pDC, const CRect& rectCheck);

    int m_iButtonIndex = -1;
    BOOL m_bIsButtonVisible = FALSE;
    BOOL m_bIsSeparatorEntry = FALSE;
    BOOL m_bExistsOnBar = FALSE;
    BOOL m_bAddSeparator = FALSE;
    BOOL m_bIsEnabled = TRUE;
    BOOL m_bIsRowToggle = FALSE;

    // The bar whose chevron menu is open.
    static CKivPToolBar* m_pWndToolBar;
};
