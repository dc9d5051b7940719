// The button that owns a menu as a list of further menu buttons (command -1
// opens a submenu, 0 is a separator). This part holds the menu tree and its
// archive form; the popup, the conversion from and to Win32 menus and the
// drawing come with the window classes.
#pragma once

#include "KivPToolbarButton.h"

class CKivPToolbarMenuButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CKivPToolbarMenuButton)

public:
    CKivPToolbarMenuButton();
    CKivPToolbarMenuButton(UINT uiID, int iImage, LPCTSTR lpszText = nullptr, BOOL bUserButton = FALSE);
    ~CKivPToolbarMenuButton() override;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CKivPToolbarButton& src) override;

    void SetTearOff(UINT uiBarID) { m_uiTearOffBarID = uiBarID; }
    UINT GetTearOffBarID() const { return m_uiTearOffBarID; }
    const CObList& GetCommands() const { return m_listCommands; }
    // Takes ownership of pItem.
    void AddCommand(CKivPToolbarMenuButton* pItem) { m_listCommands.AddTail(pItem); }
    void RemoveAllCommands();

    BOOL m_bDefault = FALSE;
    BOOL m_bMenuOnly = FALSE;
    BOOL m_bIsRadio = FALSE;
    BOOL m_bMenuPaletteMode = FALSE;
    int m_nPaletteRows = 1;
    BOOL m_bArrowDown = FALSE;
    BOOL m_bDropRight = FALSE;

    static constexpr int kMaxMenuDepth = 32;

protected:
    CObList m_listCommands;  // owned CKivPToolbarMenuButton*
    UINT m_uiTearOffBarID = 0;
};
