/*
 * Lets the user bind and unbind accelerator keys for one table at a time, that of the frame or of
 * a document template. Choosing a target copies its table into m_accel, choosing a category fills
 * the command list, and choosing a command lists its keys out of m_accel. Assign and Remove edit a
 * second copy and hand it to ApplyTable, which adopts it only if the keyboard manager accepts it.
 * The selection handlers call one another directly, since setting a selection in code sends no
 * notification. The target therefore has to be loaded before the keys of a command are listed.
 */
#include "KivPKeyboardPage.h"
#include "KivPCommandCatalog.h"

#include "KivPCustomizeRules.h"
#include "KivPKeyboardManager.h"
#include "KivPKeyHelper.h"
#include "KivPPagesRes.h"
#include "KivPPagesStrings.h"
#include "KivPToolBar.h"
#include "KivPToolbarButton.h"
#include "KivPToolbarCustomize.h"
#include "afxdocview.h"

IMPLEMENT_DYNAMIC(CKivPKeyboardPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CKivPKeyboardPage, CPropertyPage)
ON_CBN_SELCHANGE(KIVP_IDC_KBD_CATEGORY, OnSelchangeCategory)
ON_LBN_SELCHANGE(KIVP_IDC_KBD_COMMANDS, OnSelchangeCommandsList)
ON_LBN_SELCHANGE(KIVP_IDC_KBD_CURRENT_KEYS, OnSelchangeCurrentKeysList)
ON_CBN_SELCHANGE(KIVP_IDC_KBD_TARGET, OnSelchangeViewType)
ON_EN_CHANGE(KIVP_IDC_KBD_NEW_KEY, OnUpdateNewShortcutKey)
ON_BN_CLICKED(KIVP_IDC_KBD_ASSIGN, OnAssign)
ON_BN_CLICKED(KIVP_IDC_KBD_REMOVE, OnRemove)
ON_BN_CLICKED(KIVP_IDC_KBD_RESET_ALL, OnResetAll)
END_MESSAGE_MAP()

namespace {

// Copies the table entry by entry in the same order, so an index found in the result is also valid
// in m_accel.
std::vector<KivPAccelKey> Keys(const std::vector<ACCEL>& table) {
    std::vector<KivPAccelKey> keys;
    keys.reserve(table.size());
    for (const ACCEL& a : table) keys.push_back({a.fVirt, a.key, a.cmd});
    return keys;
}

// A control missing from the dialog template is skipped, so callers need no check of their own.
void Enable(CWnd* pPage, int nID, BOOL bEnable) {
    if (CWnd* p = pPage->GetDlgItem(nID)) p->EnableWindow(bEnable);
}

}  // namespace

// The frame may be null: the page then offers no "Default" target and shows no command
// descriptions.
CKivPKeyboardPage::CKivPKeyboardPage(CFrameWnd* pParentFrame, BOOL bAutoSet)
    : CPropertyPage(KIVP_IDD_KEYBOARD_PAGE), m_pParentFrame(pParentFrame), m_bAutoSet(bAutoSet) {}

CKivPKeyboardPage::~CKivPKeyboardPage() = default;

// DDX_Control attaches the list and edit members on the first exchange, so they can be used only
// after the base OnInitDialog has run.
void CKivPKeyboardPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, KIVP_IDC_KBD_CATEGORY, m_wndCategoryList);
    DDX_Control(pDX, KIVP_IDC_KBD_COMMANDS, m_wndCommandsList);
    DDX_Control(pDX, KIVP_IDC_KBD_TARGET, m_wndViewTypeList);
    DDX_Control(pDX, KIVP_IDC_KBD_ICON, m_wndViewIcon);
    DDX_Control(pDX, KIVP_IDC_KBD_CURRENT_KEYS, m_wndCurrentKeysList);
    DDX_Control(pDX, KIVP_IDC_KBD_NEW_KEY, m_wndNewKey);
}

// Tries the sheet set explicitly, then the parent window, then the active sheet. The result can
// still be null, and callers check for it.
CKivPToolbarCustomize* CKivPKeyboardPage::Sheet() const {
    CKivPToolbarCustomize* pSheet = m_pOwnerSheet;
    if (pSheet == nullptr) pSheet = DYNAMIC_DOWNCAST(CKivPToolbarCustomize, GetParent());
    if (pSheet == nullptr) pSheet = CKivPToolbarCustomize::GetActiveSheet();
    return pSheet;
}

// Fills the categories and targets, then runs the selection handlers by hand in order of
// dependence: target table, category, new key.
BOOL CKivPKeyboardPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (CKivPToolbarCustomize* pSheet = Sheet()) {
        pSheet->FillCategoriesComboBox(m_wndCategoryList, FALSE);
        if (m_strAllCommands.IsEmpty()) m_strAllCommands = pSheet->GetAllCommandsName();
    }
    m_wndCategoryList.SetCurSel(0);

    // With m_bAutoSet, each multi-document template that has its own accelerator table becomes a
    // target.
    if (m_bAutoSet && AfxGetApp() != nullptr) {
        for (POSITION pos = AfxGetApp()->GetFirstDocTemplatePosition(); pos != nullptr;) {
            CDocTemplate* pDocTemplate = AfxGetApp()->GetNextDocTemplate(pos);
            auto* pTemplate = DYNAMIC_DOWNCAST(CMultiDocTemplate, pDocTemplate);
            if (pTemplate == nullptr || pTemplate->m_hAccelTable == nullptr) continue;
            bool bListed = false;
            // Templates sharing a resource ID get one entry between them: if two use the same ID,
            // the second is skipped.
            for (int i = 0; i < m_wndViewTypeList.GetCount() && !bListed; i++) {
                auto* pListed = reinterpret_cast<CMultiDocTemplate*>(m_wndViewTypeList.GetItemData(i));
                bListed = pListed != nullptr && pListed->m_nIDResource == pTemplate->m_nIDResource;
            }
            if (bListed) continue;
            CString strName;
            pTemplate->GetDocString(strName, CDocTemplate::fileNewName);
            // AddString returns the place the text really got, which in a sorted combo need not be
            // the end, so the item data is set through that index.
            const int i = m_wndViewTypeList.AddString(strName);
            m_wndViewTypeList.SetItemData(i, reinterpret_cast<DWORD_PTR>(pTemplate));
        }
    }
    if (m_pParentFrame != nullptr && m_pParentFrame->m_hAccelTable != nullptr) {
        const int i = m_wndViewTypeList.AddString(KivPPagesString(KIVP_IDS_DEFAULT_ACCEL));
        // Item data 0 marks the frame's own table; OnSelchangeViewType reads it back as a null
        // template.
        m_wndViewTypeList.SetItemData(i, 0);
        m_wndViewTypeList.SetCurSel(i);
    }
    // Without a "Default" entry the first template is chosen. If the list is empty the selection
    // stays CB_ERR, and the working copy ends up empty.
    if (m_wndViewTypeList.GetCurSel() == CB_ERR) m_wndViewTypeList.SetCurSel(0);
    OnSelchangeViewType();
    OnSelchangeCategory();
    // Nothing pressed yet: no owner shown, nothing to assign.
    OnUpdateNewShortcutKey();
    return TRUE;
}

// A selected template takes precedence over the frame. The handle is read from its owner on each
// call, so a replaced table is picked up.
HACCEL CKivPKeyboardPage::TargetTable() const {
    if (m_pSelTemplate != nullptr) return m_pSelTemplate->m_hAccelTable;
    return m_pParentFrame != nullptr ? m_pParentFrame->m_hAccelTable : nullptr;
}

// Switches the page to another target: its icon, its table handle and a fresh working copy.
void CKivPKeyboardPage::OnSelchangeViewType() {
    const int iSel = m_wndViewTypeList.GetCurSel();
    m_pSelTemplate =
        iSel != CB_ERR ? reinterpret_cast<CMultiDocTemplate*>(m_wndViewTypeList.GetItemData(iSel)) : nullptr;
    HICON hIcon = nullptr;
    if (m_pSelTemplate != nullptr) {
        if (CWinApp* pApp = AfxGetApp()) hIcon = pApp->LoadIcon(m_pSelTemplate->m_nIDResource);
    } else if (m_pParentFrame != nullptr && m_pParentFrame->GetSafeHwnd() != nullptr) {
        hIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(m_pParentFrame->GetSafeHwnd(), GCLP_HICON));
    }
    if (hIcon == nullptr) hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    if (m_wndViewIcon.GetSafeHwnd() != nullptr) m_wndViewIcon.SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon));

    // The selection is tested here as well because TargetTable falls back to the frame when no
    // template is set; with nothing selected, no table may be edited.
    m_hAccelTable = iSel != CB_ERR ? TargetTable() : nullptr;
    m_accel.clear();
    if (m_hAccelTable != nullptr) {
        // With a null buffer the call returns the number of entries. For a table of 12, n is 12,
        // the vector grows to 12 and the second call fills it.
        const int n = ::CopyAcceleratorTableA(m_hAccelTable, nullptr, 0);
        if (n > 0) {
            m_accel.resize(static_cast<size_t>(n));
            ::CopyAcceleratorTableA(m_hAccelTable, m_accel.data(), n);
        }
    }
    // An index kept from the previous table means nothing in the new one, so the keys are listed
    // again and m_iSelEntry is reset.
    OnSelchangeCommandsList();
}

// Rebuilds the command list from the button list stored as the category's item data. The cast of
// each element requires that list to hold CKivPToolbarButton objects.
void CKivPKeyboardPage::OnSelchangeCategory() {
    m_wndCommandsList.ResetContent();
    m_wndNewKey.EnableWindow(FALSE);
    const int iCategory = m_wndCategoryList.GetCurSel();
    auto* pList = iCategory != CB_ERR ? reinterpret_cast<CObList*>(m_wndCategoryList.GetItemDataPtr(iCategory)) : nullptr;
    // GetItemDataPtr reports failure as CB_ERR cast to a pointer, so a null test alone would let
    // -1 through.
    if (pList != nullptr && reinterpret_cast<INT_PTR>(pList) != CB_ERR) {
        CString strCategory;
        m_wndCategoryList.GetLBText(iCategory, strCategory);
        // The two vectors grow together, after the filter, so that shown[i] is the text of
        // buttons[i].
        std::vector<KivPCatalogEntryText> entries;
        std::vector<CKivPToolbarButton*> buttons;
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
            auto* pButton = static_cast<CKivPToolbarButton*>(pList->GetNext(pos));
            if (!KivPIsRealCommand(pButton->m_nID)) continue;
            entries.push_back({pButton->m_strText, pButton->m_strTextCustom});
            buttons.push_back(pButton);
        }
        const std::vector<CString> shown = KivPCommandListTexts(entries, strCategory == m_strAllCommands);
        for (size_t i = 0; i < buttons.size(); i++) {
            const int iAt = m_wndCommandsList.AddString(shown[i]);
            m_wndCommandsList.SetItemDataPtr(iAt, buttons[i]);
        }
    }
    // On an empty list this selects nothing, and the handler below then clears the command and
    // disables the new-key edit.
    m_wndCommandsList.SetCurSel(0);
    OnSelchangeCommandsList();
}

// Clears everything that depends on the old command first, so a failed lookup leaves no
// description, key list or removable entry behind.
void CKivPKeyboardPage::OnSelchangeCommandsList() {
    m_strDescription.Empty();
    m_wndCurrentKeysList.ResetContent();
    m_iSelEntry = -1;
    Enable(this, KIVP_IDC_KBD_REMOVE, FALSE);
    const int iSel = m_wndCommandsList.GetCurSel();
    m_pSelButton = iSel != LB_ERR ? static_cast<CKivPToolbarButton*>(m_wndCommandsList.GetItemDataPtr(iSel)) : nullptr;
    // A failed GetItemDataPtr gives LB_ERR as a pointer, which must not be taken for a button.
    if (reinterpret_cast<INT_PTR>(m_pSelButton) == LB_ERR) m_pSelButton = nullptr;
    if (m_pSelButton != nullptr) {
        if (m_pParentFrame != nullptr) m_pParentFrame->GetMessageString(m_pSelButton->m_nID, m_strDescription);
        ListKeys();
    }
    SetDlgItemText(KIVP_IDC_PAGE_DESCRIPTION, m_strDescription);
    m_wndNewKey.EnableWindow(m_pSelButton != nullptr);
}

void CKivPKeyboardPage::ListKeys() {
    m_wndCurrentKeysList.ResetContent();
    if (m_pSelButton == nullptr) return;
    // The command ID is narrowed to 16 bits because ACCEL stores cmd as a WORD.
    for (int i : KivPAccelKeysOf(Keys(m_accel), static_cast<std::uint16_t>(m_pSelButton->m_nID))) {
        CString str;
        CKivPKeyHelper(&m_accel[static_cast<size_t>(i)]).Format(str);
        const int iAt = m_wndCurrentKeysList.AddString(str);
        // If the command owns entries 2 and 7 of m_accel, its two rows carry 2 and 7, whatever
        // their positions in the list.
        m_wndCurrentKeysList.SetItemData(iAt, static_cast<DWORD_PTR>(i));
    }
}

// Turns the selected row into an index into m_accel, with -1 for none; Remove is enabled only for
// a real index.
void CKivPKeyboardPage::OnSelchangeCurrentKeysList() {
    const int iSel = m_wndCurrentKeysList.GetCurSel();
    m_iSelEntry = iSel != LB_ERR ? static_cast<int>(m_wndCurrentKeysList.GetItemData(iSel)) : -1;
    Enable(this, KIVP_IDC_KBD_REMOVE, m_iSelEntry >= 0);
}

// Has three outcomes: with no key defined the owner is blank and its label hidden; a taken key
// shows its owner and leaves Assign disabled; a free key enables Assign if a command is selected.
void CKivPKeyboardPage::OnUpdateNewShortcutKey() {
    m_strAssignedTo.Empty();
    CWnd* pLabel = GetDlgItem(KIVP_IDC_KBD_ASSIGNED_LABEL);
    if (pLabel != nullptr) pLabel->ShowWindow(SW_HIDE);
    Enable(this, KIVP_IDC_KBD_ASSIGN, FALSE);
    if (m_wndNewKey.IsKeyDefined()) {
        const ACCEL* pAccel = m_wndNewKey.GetAccel();
        // The lookup gets the flags and the key but not the command, so a key already held by the
        // selected command counts as taken too.
        const int iOwner = KivPFindAccelKey(Keys(m_accel), pAccel->fVirt, pAccel->key);
        if (iOwner >= 0) {
            CKivPToolbarCustomize* pSheet = Sheet();
            if (pSheet != nullptr) m_strAssignedTo = pSheet->GetCommandName(m_accel[static_cast<size_t>(iOwner)].cmd);
            // Covers both a missing sheet and a command without a name, so a taken key never shows
            // an empty owner.
            if (m_strAssignedTo.IsEmpty()) m_strAssignedTo = "????";
        } else {
            m_strAssignedTo = KivPPagesString(KIVP_IDS_UNASSIGNED);
            Enable(this, KIVP_IDC_KBD_ASSIGN, m_pSelButton != nullptr);
        }
        if (pLabel != nullptr) pLabel->ShowWindow(SW_SHOW);
    }
    SetDlgItemText(KIVP_IDC_KBD_ASSIGNED_TO, m_strAssignedTo);
}

// On success the vectors are swapped, which leaves the caller holding the old table. An empty
// table is refused before the manager is asked.
BOOL CKivPKeyboardPage::ApplyTable(std::vector<ACCEL>& table) {
    CKivPKeyboardManager* pManager = CKivPKeyboardManager::Instance();
    if (pManager == nullptr || table.empty() ||
        !pManager->UpdateAcceleratorTable(m_pSelTemplate, table.data(), static_cast<int>(table.size()),
                                          m_pParentFrame))
        return FALSE;
    m_accel.swap(table);
    // The update may have given the target a new handle, so it is read again.
    m_hAccelTable = TargetTable();
    return TRUE;
}

void CKivPKeyboardPage::OnAssign() {
    if (m_pSelButton == nullptr || !m_wndNewKey.IsKeyDefined()) return;
    const ACCEL* pAccel = m_wndNewKey.GetAccel();
    // A key already taken is never bound twice, whatever enabled the button.
    if (KivPFindAccelKey(Keys(m_accel), pAccel->fVirt, pAccel->key) >= 0) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    // Works on a copy, so that a refusal leaves m_accel matching the real table.
    std::vector<ACCEL> table = m_accel;
    // Takes the key and flags from the edit and replaces the command. Appended to a table of 10,
    // the entry gets index 10 and the others keep theirs.
    ACCEL entry = *pAccel;
    entry.cmd = static_cast<WORD>(m_pSelButton->m_nID);
    table.push_back(entry);
    if (!ApplyTable(table)) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    ListKeys();
    m_wndNewKey.ResetKey();
    // Brings the owner text and the Assign button into line with the edit after its reset.
    OnUpdateNewShortcutKey();
    m_wndCommandsList.SetFocus();
}

// The range check guards the erase below against an index that no longer fits m_accel.
void CKivPKeyboardPage::OnRemove() {
    if (m_iSelEntry < 0 || static_cast<size_t>(m_iSelEntry) >= m_accel.size()) return;
    std::vector<ACCEL> table = m_accel;
    table.erase(table.begin() + m_iSelEntry);
    // The manager makes no empty table: the last key stays, and the list
    // keeps showing it, rather than claiming a removal that did not happen.
    if (!ApplyTable(table)) ::MessageBeep(static_cast<UINT>(-1));
    // Erasing moves later entries down: with entry 3 removed, the former 4 becomes 3. Listing
    // again renews the indexes in the rows and drops m_iSelEntry.
    OnSelchangeCommandsList();
    m_wndCommandsList.SetFocus();
}

void CKivPKeyboardPage::OnResetAll() {
    if (AfxMessageBox(KivPPagesString(KIVP_IDS_RESET_KEYBOARD_PROMPT), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (CKivPKeyboardManager* pManager = CKivPKeyboardManager::Instance()) pManager->ResetAll();
    // SendMessage returns after the frame has handled the reset, so the reload below also sees
    // what the handler changed.
    if (m_pParentFrame != nullptr) m_pParentFrame->SendMessage(KIVTOOLBAR_RESETKEYBAORD);
    // The working copy still holds the table from before the reset, so it is loaded again from the
    // target.
    OnSelchangeViewType();
    OnSelchangeCommandsList();
}
