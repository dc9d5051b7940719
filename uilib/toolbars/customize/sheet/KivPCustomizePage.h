// The "Commands" page of the customisation sheet: categories on the left,
// their commands as buttons with images on the right, the description of
// the selected one below; a command is dragged from the list onto any tool
// bar, menu bar or menu in customise mode.
#pragma once

#include "afxdlgs.h"
#include "afxole.h"
#include "afxstdctrl.h"

class CKivPToolbarButton;
class CKivPToolbarCustomize;

// The owner-drawn command list and the source of command drags.
class CKivPCustomizeCommandsList : public CListBox {
public:
    CKivPCustomizeCommandsList();
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    // Starts the drag of the selected command (the list's press handler
    // runs it; tests call it with the press point).
    DROPEFFECT DragSelected(CPoint point);

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
    int m_nItemWidth;
    int m_nItemHeight;
};

class CKivPCustomizePage : public CPropertyPage {
    DECLARE_DYNAMIC(CKivPCustomizePage)
public:
    CKivPCustomizePage();
    void SetAllCategory(LPCTSTR lpszCategory) { m_strAllCommands = lpszCategory; }
    // The sheet that owns the page (its window may not be bound yet when
    // the first page starts).
    void SetOwnerSheet(CKivPToolbarCustomize* pSheet) { m_pOwnerSheet = pSheet; }
    // Loads a category into the command list.
    void SelectCategory(int iCategory);
    CListBox& Categories() { return m_wndCategories; }
    CKivPCustomizeCommandsList& Commands() { return m_wndCommands; }
    const CString& GetDescription() const { return m_strDescription; }
    CKivPToolbarButton* GetSelectedButton() const { return m_pSelButton; }

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnSelchangeCategory();
    afx_msg void OnSelchangeCommands();
    DECLARE_MESSAGE_MAP()
    CKivPToolbarCustomize* Sheet() const;

    CListBox m_wndCategories;
    CKivPCustomizeCommandsList m_wndCommands;
    CString m_strDescription;
    CKivPToolbarButton* m_pSelButton = nullptr;
    CString m_strAllCommands;
    CKivPToolbarCustomize* m_pOwnerSheet = nullptr;
};
