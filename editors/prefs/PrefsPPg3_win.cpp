/*
 * Shows preferences as an options tree and writes them back on apply. The constructor copies them
 * into members, the first DoDataExchange builds the tree from those members, and later exchanges
 * carry values between members and tree. OnApply reads the tree back, corrects the two numbers,
 * fills the preferences and posts WM_APPLY_LOOK. m_bTreeBuilt keeps later exchanges from building
 * the tree again, and m_bReady holds back change marks until OnInitDialog is done.
 */
#include "PrefsPPg3.h"

#include "AppPrefs.h"
#include "ModelServices.h"
#include "Prefs.h"
#include "PrefsRules.h"
#include "PrefsSheetRules.h"
#include "SheetText.h"
#include "SimMessages.h"
#include "prefsheet_ids.h"

namespace {

// Images of the tree's picture strip.
constexpr int kImageNumber = 10;
constexpr int kImageLook = 7;
constexpr int kImageStyle = 3;

}  // namespace

IMPLEMENT_DYNAMIC(CPrefsPPg3, CKivPPropertyPage)

BEGIN_MESSAGE_MAP(CPrefsPPg3, CKivPPropertyPage)
    ON_WM_SIZE()
    ON_MESSAGE(WM_TOC_ITEMCHANGED, OnTreeItemChanged)
END_MESSAGE_MAP()

CPrefsPPg3::CPrefsPPg3() : m_pPrefs(ZorGetAppPrefs()), m_bTreeBuilt(false) {
    Construct("Prefs3", IDS_PREFS_ADVANCED);
    m_Images.Create(IDB_PREFS_TREE, 16, 1, RGB(255, 0, 255));
    // These starting values stand only when ZorGetAppPrefs gave no preferences; the block below
    // replaces them, the two numbers included.
    m_bAutoScroll = m_bAutocolorProp = m_bAutocolorView = m_bAutocolorCB = m_bOneNoteProp = m_bOneNoteView = TRUE;
    m_bGraphScroll = FALSE;
    m_nLook = 2;
    int nRefresh = 5000, nPreview = 15;
    if (const CPrefs* p = m_pPrefs) {
        m_bAutoScroll = p->AutoScrollText;
        m_bGraphScroll = p->ScrollGraphView;
        nRefresh = p->StdRefreshTimeOut;
        nPreview = p->LinesGrpPreview;
        m_nLook = p->AppLook;
        m_bAutocolorProp = p->AutocolorProp;
        m_bAutocolorView = p->AutocolorView;
        m_bAutocolorCB = p->AutocolorCB;
        m_bOneNoteProp = p->OneNoteTabsProp;
        m_bOneNoteView = p->OneNoteTabsView;
    }
    m_strRefresh.Format("%lu", static_cast<unsigned long>(nRefresh));
    m_strPreview.Format("%i", nPreview);
}

// Clears the tree and fills it from the members, keeping the handles DoDataExchange later needs to
// find the entries. The members must hold their values by now, because the check marks and the
// radio choice are set while inserting.
void CPrefsPPg3::BuildTree() {
    m_Tree.DeleteAllItems();
    m_hAutoScroll = m_Tree.InsertCheckBox(ZorSheetString(IDS_PREFS_AUTOSCROLL), TVI_ROOT, m_bAutoScroll);
    m_hGraphScroll = m_Tree.InsertCheckBox(ZorSheetString(IDS_PREFS_GRAPH_SCROLL), TVI_ROOT, m_bGraphScroll);
    CString caption;
    // The limits shown come from the constants ZorRefreshFromText corrects to, so caption and
    // correction stay in step.
    caption.Format(ZorSheetString(IDS_PREFS_REFRESH), static_cast<unsigned long>(kPrefsRefreshMin),
                   static_cast<unsigned long>(kPrefsRefreshMax));
    m_hRefresh = m_Tree.InsertGroup(caption, kImageNumber, TVI_ROOT);
    m_Tree.AddEditBox(m_hRefresh, RUNTIME_CLASS(CNumTreeOptionsEdit));
    caption.Format(ZorSheetString(IDS_PREFS_PREVIEW_LINES), kPrefsPreviewMin, kPrefsPreviewMax);
    m_hPreview = m_Tree.InsertGroup(caption, kImageNumber, TVI_ROOT);
    m_Tree.AddEditBox(m_hPreview, RUNTIME_CLASS(CNumTreeOptionsEdit));
    m_hLook = m_Tree.InsertGroup(ZorSheetString(IDS_PREFS_LOOK), kImageLook, TVI_ROOT);
    m_hLookStyle = m_Tree.InsertGroup(ZorSheetString(IDS_PREFS_LOOK_STYLE), kImageStyle, m_hLook);
    // The order of the radio buttons is the stored value: an m_nLook of 2 checks the third. A
    // value outside 0 to 2 leaves the three unchecked.
    m_Tree.InsertRadioButton("VS97 Look", m_hLookStyle, m_nLook == 0);
    m_Tree.InsertRadioButton("VS2K2 Look", m_hLookStyle, m_nLook == 1);
    m_Tree.InsertRadioButton("Office 2K3 Look", m_hLookStyle, m_nLook == 2);
    m_hAutocolorProp = m_Tree.InsertCheckBox("Autocolor Property Pages", m_hLook, m_bAutocolorProp);
    m_hAutocolorView = m_Tree.InsertCheckBox("Autocolor View Tabs", m_hLook, m_bAutocolorView);
    m_hAutocolorCB = m_Tree.InsertCheckBox("Autocolor Workspace Tabs", m_hLook, m_bAutocolorCB);
    m_hOneNoteProp = m_Tree.InsertCheckBox("OneNoteStyle Property Pages", m_hLook, m_bOneNoteProp);
    m_hOneNoteView = m_Tree.InsertCheckBox("OneNoteStyle View Tabs", m_hLook, m_bOneNoteView);
    m_Tree.Expand(m_hLook, TVE_EXPAND);
    m_Tree.Expand(m_hLookStyle, TVE_EXPAND);
    m_bTreeBuilt = true;
}

void CPrefsPPg3::DoDataExchange(CDataExchange* pDX) {
    CKivPPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PREFS_TREE, m_Tree);
    // Comes after DDX_Control, which gives m_Tree its window, and before the exchanges, which need
    // the handles stored by BuildTree.
    if (!m_bTreeBuilt) BuildTree();
    ExchangeTreeCheck(pDX, IDC_PREFS_TREE, m_hAutoScroll, m_bAutoScroll);
    ExchangeTreeCheck(pDX, IDC_PREFS_TREE, m_hGraphScroll, m_bGraphScroll);
    ExchangeTreeEditText(pDX, IDC_PREFS_TREE, m_hRefresh, m_strRefresh);
    ExchangeTreeEditText(pDX, IDC_PREFS_TREE, m_hPreview, m_strPreview);
    ExchangeTreeRadio(pDX, IDC_PREFS_TREE, m_hLookStyle, m_nLook);
    ExchangeTreeCheck(pDX, IDC_PREFS_TREE, m_hAutocolorProp, m_bAutocolorProp);
    ExchangeTreeCheck(pDX, IDC_PREFS_TREE, m_hAutocolorView, m_bAutocolorView);
    ExchangeTreeCheck(pDX, IDC_PREFS_TREE, m_hAutocolorCB, m_bAutocolorCB);
    ExchangeTreeCheck(pDX, IDC_PREFS_TREE, m_hOneNoteProp, m_bOneNoteProp);
    ExchangeTreeCheck(pDX, IDC_PREFS_TREE, m_hOneNoteView, m_bOneNoteView);
}

BOOL CPrefsPPg3::OnInitDialog() {
    // The pictures before the entries are made, so that none gets the
    // tree's own empty strip.
    SendDlgItemMessage(IDC_PREFS_TREE, TVM_SETIMAGELIST, TVSIL_NORMAL,
                       reinterpret_cast<LPARAM>(m_Images.GetSafeHandle()));
    // The base class runs the first data exchange, so the tree is attached and filled when this
    // returns; the m_Tree calls below depend on that.
    CKivPPropertyPage::OnInitDialog();
    m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);
    m_Tree.SetUseThemes(TRUE);
    m_Tree.SetToggleOverIconOnly(TRUE);
    if (m_hAutoScroll != nullptr) m_Tree.EnsureVisible(m_hAutoScroll);
    CRect rect;
    GetClientRect(rect);
    m_Tree.MoveWindow(rect);
    m_bReady = true;
    return TRUE;
}

void CPrefsPPg3::OnSize(UINT nType, int cx, int cy) {
    CKivPPropertyPage::OnSize(nType, cx, cy);
    // A size message can arrive before the first exchange has attached the tree, and then there is
    // nothing to move yet.
    if (m_Tree.GetSafeHwnd() != nullptr) {
        m_Tree.MoveWindow(0, 0, cx, cy);
        m_Tree.Invalidate();
    }
}

LRESULT CPrefsPPg3::OnTreeItemChanged(WPARAM, LPARAM) {
    // Filling the tree also sends this message; before m_bReady is set it must not mark the page
    // as changed.
    if (m_bReady) SetModified(TRUE);
    return 0;
}

BOOL CPrefsPPg3::OnKillActive() {
    m_Tree.HandleEndEdit();
    return CKivPPropertyPage::OnKillActive();
}

BOOL CPrefsPPg3::OnApply() {
    // A number still being typed must reach its entry before UpdateData reads the tree, or the
    // older text would be applied.
    m_Tree.HandleEndEdit();
    if (!UpdateData(TRUE)) return FALSE;
    if (m_pPrefs != nullptr) {
        CPrefs& prefs = *m_pPrefs;
        prefs.AutoScrollText = m_bAutoScroll != FALSE;
        prefs.SetScrollGraphView(m_bGraphScroll != FALSE);
        prefs.StdRefreshTimeOut = ZorRefreshFromText(m_strRefresh);
        // The run threads read the interval from the model.
        ZorSetStdRefreshTimeOut(static_cast<DWORD>(prefs.StdRefreshTimeOut));
        // Shows the corrected number in place of the typed one: 45000 is stored as 30000, and the
        // tree then reads 30000 too.
        m_strRefresh.Format("%lu", static_cast<unsigned long>(prefs.StdRefreshTimeOut));
        m_Tree.SetEditText(m_hRefresh, m_strRefresh);
        prefs.LinesGrpPreview = ZorPreviewLinesFromText(m_strPreview);
        m_strPreview.Format("%i", prefs.LinesGrpPreview);
        m_Tree.SetEditText(m_hPreview, m_strPreview);
        prefs.AppLook = m_nLook;
        prefs.AutocolorProp = m_bAutocolorProp != FALSE;
        prefs.AutocolorView = m_bAutocolorView != FALSE;
        prefs.AutocolorCB = m_bAutocolorCB != FALSE;
        prefs.OneNoteTabsProp = m_bOneNoteProp != FALSE;
        prefs.OneNoteTabsView = m_bOneNoteView != FALSE;
        // Comes after the look settings are stored, so that whoever handles the message finds the
        // new values in the preferences.
        ZorSheetPostToMainFrame(WM_APPLY_LOOK, 0, 0);
    }
    SetModified(FALSE);
    return CKivPPropertyPage::OnApply();
}
