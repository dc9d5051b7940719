/*
 * Creates the extended combo box and reads item texts through its own item structure.
 */
#include "afxcomboex.h"

#include <vector>

IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The window class must be registered before Create can use it.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_USEREX_CLASSES};
    ::InitCommonControlsEx(&icc);
    return CWnd::Create(WC_COMBOBOXEXA, nullptr, dwStyle, rect, pParentWnd, nID);
}

CString CComboBoxEx::GetItemText(int iIndex) {
    // Items are not longer than what the control's own edit field holds.
    std::vector<char> buf(1024, '\0');
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_TEXT;
    item.iItem = iIndex;
    item.pszText = buf.data();
    item.cchTextMax = static_cast<int>(buf.size());
    if (!SendMessage(CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return CString();
    // The control may point pszText at its own text, so buf is not read directly.
    return CString(item.pszText != nullptr ? item.pszText : "");
}
