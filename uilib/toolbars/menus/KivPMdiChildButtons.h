// What a maximised MDI child shows on the menu bar in place of its own
// caption: its icon at the left end, which drops the child's system menu
// and closes the child on a double click, and its minimise, restore and
// close buttons at the right end. Also the mouse-leave tracking of the
// library's bars.
#pragma once

#include "KivPToolbarMenuButton.h"

class CKivPToolbarSystemMenuButton : public CKivPToolbarMenuButton {
    DECLARE_SERIAL(CKivPToolbarSystemMenuButton)

public:
    CKivPToolbarSystemMenuButton() = default;
    // The item tree is built from the system menu now; the menu itself is
    // the child's (not owned), read again whenever it drops.
    CKivPToolbarSystemMenuButton(HMENU hSystemMenu, HICON hIcon);

    void CopyFrom(const CKivPToolbarButton& src) override;
    BOOL CanBeStored() const override { return FALSE; }
    void CreateFromMenu(HMENU hMenu) override { m_hSysMenu = hMenu; }
    // The tree's menu with the system menu's current checked, disabled and
    // greyed states.
    HMENU CreateMenu() const override;
    CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    // Closes the frame's active MDI child unless its Close is greyed or
    // disabled (nothing in customise mode).
    void OnDblClk(CWnd* pWnd) override;

    HICON m_hSysIcon = nullptr;  // the child's small icon, not owned
    HMENU m_hSysMenu = nullptr;  // the child's system menu, not owned
};

class CKivPToolbarMenuButtonsButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CKivPToolbarMenuButtonsButton)

public:
    CKivPToolbarMenuButtonsButton() = default;
    explicit CKivPToolbarMenuButtonsButton(UINT uiSystemCommand) : m_uiSystemCommand(uiSystemCommand) {}

    void CopyFrom(const CKivPToolbarButton& src) override;
    BOOL CanBeStored() const override { return FALSE; }
    CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;

    UINT m_uiSystemCommand = 0;  // SC_MINIMIZE, SC_RESTORE or SC_CLOSE
};
