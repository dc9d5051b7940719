// CComboBoxEx: the extended combo box (items with images, an edit field of
// its own). Items go in and out through its own item messages; the plain
// combo box messages the base class sends still reach its list.
#pragma once

#include "afxcmn.h"
#include "afxstdctrl.h"

#ifdef _WIN32

class CComboBoxEx : public CComboBox {
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int InsertItem(const COMBOBOXEXITEM* pCBItem) {
        return (int)SendMessage(CBEM_INSERTITEM, 0, (LPARAM)pCBItem);
    }
    int DeleteItem(int iIndex) { return (int)SendMessage(CBEM_DELETEITEM, (WPARAM)iIndex); }
    BOOL GetItem(COMBOBOXEXITEM* pCBItem) { return (BOOL)SendMessage(CBEM_GETITEM, 0, (LPARAM)pCBItem); }
    BOOL SetItem(const COMBOBOXEXITEM* pCBItem) { return (BOOL)SendMessage(CBEM_SETITEM, 0, (LPARAM)pCBItem); }
    // The text of an item (empty when the index is out of range).
    CString GetItemText(int iIndex);
    CEdit* GetEditCtrl() const { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(CBEM_GETEDITCONTROL)); }
    CComboBox* GetComboBoxCtrl() const {
        return (CComboBox*)CWnd::FromHandle((HWND)SendMessage(CBEM_GETCOMBOCONTROL));
    }
    BOOL HasEditChanged() { return (BOOL)SendMessage(CBEM_HASEDITCHANGED); }
    DWORD GetExtendedStyle() const { return (DWORD)SendMessage(CBEM_GETEXTENDEDSTYLE); }
    DWORD SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles) {
        return (DWORD)SendMessage(CBEM_SETEXTENDEDSTYLE, (WPARAM)dwExMask, (LPARAM)dwExStyles);
    }
    CImageList* GetImageList() const {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(CBEM_GETIMAGELIST));
    }
    CImageList* SetImageList(CImageList* pImageList) {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(CBEM_SETIMAGELIST, 0, (LPARAM)pImageList->GetSafeHandle()));
    }
};

#endif  // _WIN32
