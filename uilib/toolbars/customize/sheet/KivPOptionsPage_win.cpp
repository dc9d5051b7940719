/*
 * Copies the library-wide tool bar and menu options into members when the page is constructed,
 * shows them as check boxes, and writes an option back as soon as its box is clicked. Each check
 * box handler first calls UpdateData, which runs DoDataExchange to refresh the members from the
 * boxes, and then passes on just its own option. Since nothing waits for OK or Apply, closing the
 * sheet has nothing left to save. Boxes that do not apply to the current setup are hidden when the
 * page opens.
 */
#include "KivPOptionsPage.h"

#include "KivPPagesRes.h"
#include "KivPPagesStrings.h"
#include "KivPToolBar.h"
#include "KivPToolbarCustomize.h"
#include "KivPVisualManager.h"

IMPLEMENT_DYNAMIC(CKivPOptionsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CKivPOptionsPage, CPropertyPage)
ON_BN_CLICKED(KIVP_IDC_OPT_SHOW_TIPS, OnShowTooltips)
ON_BN_CLICKED(KIVP_IDC_OPT_SHORTCUT_KEYS, OnShowShortcutKeys)
ON_BN_CLICKED(KIVP_IDC_OPT_LARGE_ICONS, OnLargeIcons)
ON_BN_CLICKED(KIVP_IDC_OPT_LOOK2000, OnLook2000)
ON_BN_CLICKED(KIVP_IDC_OPT_RECENT_FIRST, OnRecentlyUsedMenus)
ON_BN_CLICKED(KIVP_IDC_OPT_MENUS_DELAY, OnShowAllMenusDelay)
ON_BN_CLICKED(KIVP_IDC_OPT_RESET_USAGE, OnResetUsageData)
END_MESSAGE_MAP()

CKivPOptionsPage::CKivPOptionsPage(BOOL bIsMenuBarExist)
    : CPropertyPage(KIVP_IDD_OPTIONS_PAGE),
      m_bShowTooltips(CKivPToolBar::m_bShowTooltips),
      m_bShowShortcutKeys(CKivPToolBar::m_bShowShortcutKeys),
      m_bRecentlyUsedMenus(CKivPToolBar::m_bRecentlyUsedMenus),
      m_bShowAllMenusDelay(CKivPToolBar::m_bShowAllMenusDelay),
      m_bLargeIcons(CKivPToolBar::m_bLargeIcons),
      m_bLook2000(CKivPVisualManager::GetInstance()->IsLook2000()),
      m_bIsMenuBarExist(bIsMenuBarExist) {}

void CKivPOptionsPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, KIVP_IDC_OPT_SHOW_TIPS, m_bShowTooltips);
    DDX_Check(pDX, KIVP_IDC_OPT_SHORTCUT_KEYS, m_bShowShortcutKeys);
    DDX_Check(pDX, KIVP_IDC_OPT_RECENT_FIRST, m_bRecentlyUsedMenus);
    DDX_Check(pDX, KIVP_IDC_OPT_MENUS_DELAY, m_bShowAllMenusDelay);
    DDX_Check(pDX, KIVP_IDC_OPT_LARGE_ICONS, m_bLargeIcons);
    DDX_Check(pDX, KIVP_IDC_OPT_LOOK2000, m_bLook2000);
}

// Yields 0 when none of the three routes finds a sheet, which OnInitDialog takes to mean that the
// look-2000 choice is not offered.
UINT CKivPOptionsPage::SheetFlags() const {
    CKivPToolbarCustomize* pSheet = m_pOwnerSheet;
    if (pSheet == nullptr) pSheet = DYNAMIC_DOWNCAST(CKivPToolbarCustomize, GetParent());
    if (pSheet == nullptr) pSheet = CKivPToolbarCustomize::GetActiveSheet();
    return pSheet != nullptr ? pSheet->GetFlags() : 0;
}

// Disabling matters as well as hiding, since a hidden control that is still enabled can answer its
// keyboard mnemonic. An id the dialog does not contain is skipped.
void CKivPOptionsPage::HideAndDisable(UINT nID) {
    if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID))) {
        pWnd->ShowWindow(SW_HIDE);
        pWnd->EnableWindow(FALSE);
    }
}

BOOL CKivPOptionsPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Must come before the hiding below: it enables the delay box whenever m_bRecentlyUsedMenus is
    // set and would undo the disabling done there.
    UpdateDependents();
    if (!CKivPToolBar::IsMenuPersonalizationOn() || !m_bIsMenuBarExist) {
        for (UINT nID : {KIVP_IDC_OPT_RECENT_FIRST, KIVP_IDC_OPT_RESET_USAGE, KIVP_IDC_OPT_PERSONAL_GROUP,
                         KIVP_IDC_OPT_PERSONAL_LINE, KIVP_IDC_OPT_MENUS_DELAY})
            HideAndDisable(nID);
    }
    // The sheet clears this flag in its constructor when the visual manager does not allow the
    // look, so the box depends on both.
    if (!(SheetFlags() & KIVP_CUSTOMIZE_LOOK2000)) HideAndDisable(KIVP_IDC_OPT_LOOK2000);
    HideAndDisable(KIVP_IDC_OPT_VISUALIZATIONS);
    return TRUE;
}

void CKivPOptionsPage::UpdateDependents() {
    // The dependent box keeps its value while greyed: it counts again as
    // soon as the box it depends on is checked.
    if (CWnd* pWnd = GetDlgItem(KIVP_IDC_OPT_SHORTCUT_KEYS)) pWnd->EnableWindow(m_bShowTooltips);
    if (CWnd* pWnd = GetDlgItem(KIVP_IDC_OPT_MENUS_DELAY)) pWnd->EnableWindow(m_bRecentlyUsedMenus);
}

void CKivPOptionsPage::OnShowTooltips() {
    UpdateData();
    CKivPToolBar::m_bShowTooltips = m_bShowTooltips;
    if (CWnd* pWnd = GetDlgItem(KIVP_IDC_OPT_SHORTCUT_KEYS)) pWnd->EnableWindow(m_bShowTooltips);
}

void CKivPOptionsPage::OnShowShortcutKeys() {
    UpdateData();
    CKivPToolBar::m_bShowShortcutKeys = m_bShowShortcutKeys;
}

void CKivPOptionsPage::OnRecentlyUsedMenus() {
    UpdateData();
    CKivPToolBar::m_bRecentlyUsedMenus = m_bRecentlyUsedMenus;
    if (CWnd* pWnd = GetDlgItem(KIVP_IDC_OPT_MENUS_DELAY)) pWnd->EnableWindow(m_bRecentlyUsedMenus);
}

void CKivPOptionsPage::OnShowAllMenusDelay() {
    UpdateData();
    CKivPToolBar::m_bShowAllMenusDelay = m_bShowAllMenusDelay;
}

void CKivPOptionsPage::OnLargeIcons() {
    UpdateData();
    CKivPToolBar::SetLargeIcons(m_bLargeIcons);
}

void CKivPOptionsPage::OnLook2000() {
    UpdateData();
    CKivPVisualManager::GetInstance()->SetLook2000(m_bLook2000);
    // Child windows and window frames are included, so that no part painted in the old look stays
    // on the screen.
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && ::IsWindow(pMain->GetSafeHwnd()))
        pMain->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CKivPOptionsPage::OnResetUsageData() {
    UpdateData();
    // Any answer but Yes leaves the usage counts alone.
    if (AfxMessageBox(KivPPagesString(KIVP_IDS_RESET_USAGE_PROMPT), MB_YESNO) == IDYES)
        CKivPToolBar::UsageCount().Reset();
}
