// CTreeOptionsCtrl: building entries, their states, drawing of the boxes,
// mouse and keyboard, and the life of the in-place editors (see
// TreeOptionsCtrl.h). The state rules themselves are OptionsTreeRules.
#include "TreeOptionsCtrl.h"

#include <vssym32.h>

#include <cstring>
#include <vector>

// Runs a tree whose entries act as check boxes, radio buttons or editable values. An entry's data
// slot in the tree holds a CTreeOptionsItemData record, which the label and the drawn box merely
// show. Clicks and spaces pass through ActivateEntry to OptionsTreeRules, which changes the
// records through TreeNav and lists what must be repainted. Selecting a value entry opens an
// editor over its row; HandleEndEdit writes the editor's content to record and label and then
// destroys it. One entry at most is edited at a time, and m_hControlItem names it.
IMPLEMENT_DYNAMIC(CTreeOptionsCtrl, CTreeCtrl)
IMPLEMENT_DYNAMIC(CTreeOptionsCtrlEx, CTreeOptionsCtrl)

namespace {

// Posted to the tree by its editors: editing ends once the editor's own
// message has returned (an editor must not be destroyed inside its handler).
// wParam: 0 the focus left an editor, 1 store the value, 2 discard it.
const UINT WM_TOC_ENDEDIT = WM_USER + 0x103;
// Fixed child ids suffice because CreateNewChildControl closes the previous editor before it makes
// the next, so no two editors of a kind exist together.
const UINT kEditId = 100, kComboId = 101, kSpinId = 102, kButtonId = 103, kDateId = 104, kIPAddressId = 105,
           kMultiLineId = 106;
// Width and height of the image area in pixels. GetImageRect counts back from the label by this
// width, so it must agree with the image size EnsureImageList creates.
const int kBoxSize = 16;

// The tree as the state rules see it.
class TreeNav : public COptionsTreeNav {
public:
    // The rules know entries as plain pointers, with null for the level above the top entries.
    // This adapter translates between that and tree handles, and collects the changed entries for
    // its creator to repaint.
    explicit TreeNav(CTreeOptionsCtrl& tree) : m_tree(tree) {}
    void* Parent(void* item) const override { return m_tree.GetParentItem(static_cast<HTREEITEM>(item)); }
    void* FirstChild(void* item) const override {
        // Null has to become TVI_ROOT here so that radio buttons at the top level can form a group
        // too; SetRadioButton and GetRadioButton do the opposite conversion before they call the
        // rules.
        return m_tree.GetChildItem(item == nullptr ? TVI_ROOT : static_cast<HTREEITEM>(item));
    }
    void* NextSibling(void* item) const override { return m_tree.GetNextSiblingItem(static_cast<HTREEITEM>(item)); }
    CTreeOptionsItemData* Data(void* item) const override {
        return m_tree.GetOptionData(static_cast<HTREEITEM>(item));
    }
    // Only notes the entry. One reported twice is harmless, as its row is just invalidated twice.
    void Changed(void* item) override { changed.push_back(static_cast<HTREEITEM>(item)); }
    std::vector<HTREEITEM> changed;

private:
    CTreeOptionsCtrl& m_tree;
};

// An entry point of a library loaded at run time, as the function type it
// has (null when the library lacks it).
template <class F>
void BindEntry(F& pfn, HMODULE hModule, const char* name) {
    // The address is copied as bytes rather than cast, as the two function pointer types are
    // unrelated. A missing entry point gives a null p, and the copy then makes pfn null as well.
    FARPROC p = ::GetProcAddress(hModule, name);
    static_assert(sizeof pfn == sizeof p, "function pointers");
    memcpy(&pfn, &p, sizeof pfn);
}

// No entry repaints while a rule walks the tree: the rules only mark the
// entries they change, and those are invalidated together afterwards (one
// paint). Switching the tree's redraw off instead would hide it, and the
// parent would paint over it until the next full repaint.
}  // namespace

// WM_TOC_ENDEDIT has no entry here: WindowProc handles it before the map is searched.
BEGIN_MESSAGE_MAP(CTreeOptionsCtrl, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CTreeOptionsCtrl::CTreeOptionsCtrl() {
    // Loaded at run time so that the tree also works without themes. When the library or its open
    // and close pair is missing, DrawOptionBox falls back to DrawFrameControl.
    m_hUxTheme = ::LoadLibraryA("UxTheme.dll");
    if (m_hUxTheme != nullptr) {
        BindEntry(m_pfnOpenThemeData, m_hUxTheme, "OpenThemeData");
        BindEntry(m_pfnDrawThemeBackground, m_hUxTheme, "DrawThemeBackground");
        BindEntry(m_pfnDrawThemeEdge, m_hUxTheme, "DrawThemeEdge");
        BindEntry(m_pfnCloseThemeData, m_hUxTheme, "CloseThemeData");
        // Opening without closing, or the reverse, is of no use, so the whole library is dropped.
        // This also gives DrawOptionBox its guarantee: a non-null drawing pointer means that the
        // open and close pointers are set too.
        if (m_pfnOpenThemeData == nullptr || m_pfnCloseThemeData == nullptr) UnloadThemeLibrary();
    }
}

// Normally OnDestroy has closed the editor already, and closing again does nothing. The image list
// is destroyed here because a tree control does not free the list it was given; one set by the
// owner is left alone.
CTreeOptionsCtrl::~CTreeOptionsCtrl() {
    DestroyOldChildControl();
    UnloadThemeLibrary();
    if (m_hOwnImages != nullptr) ImageList_Destroy(m_hOwnImages);
}

// The pointers are cleared together with the module handle, since they point into code that may be
// unmapped after FreeLibrary. Calling it a second time has no effect.
void CTreeOptionsCtrl::UnloadThemeLibrary() {
    if (m_hUxTheme != nullptr) ::FreeLibrary(m_hUxTheme);
    m_hUxTheme = nullptr;
    m_pfnOpenThemeData = nullptr;
    m_pfnDrawThemeBackground = nullptr;
    m_pfnDrawThemeEdge = nullptr;
    m_pfnCloseThemeData = nullptr;
}

int CTreeOptionsCtrl::OnCreate(LPCREATESTRUCT lpcs) { return CTreeCtrl::OnCreate(lpcs); }

void CTreeOptionsCtrl::PreSubclassWindow() { CTreeCtrl::PreSubclassWindow(); }

void CTreeOptionsCtrl::OnDestroy() {
    // The editor goes first, while the tree's window and the records still exist. What was typed
    // in it is discarded, not stored.
    DestroyOldChildControl();
    // The records go now: the parent that would be told of each deleted
    // entry may be gone already when the tree's own window goes.
    m_bResetting = TRUE;
    FreeAllItemData();
    CTreeCtrl::OnDestroy();
}

// Walks the tree with its own stack instead of recursion: the top entries are pushed first, then
// each popped entry pushes its children before its record is freed. The entries themselves stay in
// the tree, now without records.
void CTreeOptionsCtrl::FreeAllItemData() {
    std::vector<HTREEITEM> stack;
    for (HTREEITEM h = GetRootItem(); h != nullptr; h = GetNextSiblingItem(h)) stack.push_back(h);
    while (!stack.empty()) {
        HTREEITEM h = stack.back();
        stack.pop_back();
        for (HTREEITEM c = GetChildItem(h); c != nullptr; c = GetNextSiblingItem(c)) stack.push_back(c);
        FreeItemData(h);
    }
}

void CTreeOptionsCtrl::FreeItemData(HTREEITEM hItem) {
    delete GetOptionData(hItem);
    // The slot must be zeroed. The deletion notice that follows later deletes whatever the slot
    // holds, and with zero that is a delete of null instead of a second delete of the same record.
    CTreeCtrl::SetItemData(hItem, 0);
}

// ---- Building -----------------------------------------------------------------------------

void CTreeOptionsCtrl::EnsureImageList() {
    // An image list set by the owner beforehand is kept, and the entries then start with its image
    // 0.
    if (SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL) != 0) return;
    // Entries need an image area for their boxes: a list of one empty image.
    m_hOwnImages = ImageList_Create(kBoxSize, kBoxSize, ILC_COLOR24 | ILC_MASK, 1, 1);
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, kBoxSize, kBoxSize);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ old = ::SelectObject(hMem, hBmp);
    RECT r = {0, 0, kBoxSize, kBoxSize};
    // The bitmap is filled with the very colour that is given to ImageList_AddMasked as the mask,
    // so every pixel turns transparent and the image only reserves room for the box drawn later.
    HBRUSH hBr = ::CreateSolidBrush(RGB(255, 0, 255));
    ::FillRect(hMem, &r, hBr);
    ::DeleteObject(hBr);
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    // By now the bitmap has been selected out of the memory DC, which is needed because the image
    // list has to select it into a DC of its own.
    ImageList_AddMasked(m_hOwnImages, hBmp, RGB(255, 0, 255));
    ::DeleteObject(hBmp);
    SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_hOwnImages));
}

// Common base of the insert methods. The image list must exist before the first entry so that its
// label leaves room for the box. The record is allocated after the insertion succeeded, so a
// failure leaves nothing to free; from then on the tree's slot owns it.
HTREEITEM CTreeOptionsCtrl::InsertOption(LPCTSTR lpszItem, int nKind, HTREEITEM hParent, HTREEITEM hAfter,
                                         DWORD_PTR dwItemData) {
    EnsureImageList();
    HTREEITEM h = InsertItem(lpszItem, 0, 0, hParent, hAfter);
    if (h == nullptr) return nullptr;
    CTreeOptionsItemData* p = new CTreeOptionsItemData;
    p->m_nKind = nKind;
    p->m_dwItemData = dwItemData;
    CTreeCtrl::SetItemData(h, reinterpret_cast<DWORD_PTR>(p));
    return h;
}

HTREEITEM CTreeOptionsCtrl::InsertGroup(LPCTSTR lpszItem, int nImage, HTREEITEM hParent, HTREEITEM hAfter,
                                        DWORD_PTR dwItemData) {
    HTREEITEM h = InsertOption(lpszItem, kOptionGroup, hParent, hAfter, dwItemData);
    // InsertOption gave the entry image 0; a group shows its own image instead, the same one
    // whether selected or not.
    if (h != nullptr) SetItemImage(h, nImage, nImage);
    return h;
}

HTREEITEM CTreeOptionsCtrl::InsertCheckBox(LPCTSTR lpszItem, HTREEITEM hParent, BOOL bCheck, HTREEITEM hAfter,
                                           DWORD_PTR dwItemData) {
    HTREEITEM h = InsertOption(lpszItem, kOptionCheckBox, hParent, hAfter, dwItemData);
    // Written straight into the record, without the family rules, so the parent's and children's
    // boxes do not follow. The caller sets matching states for them.
    if (h != nullptr) GetOptionData(h)->m_bChecked = bCheck != FALSE;
    return h;
}

HTREEITEM CTreeOptionsCtrl::InsertRadioButton(LPCTSTR lpszItem, HTREEITEM hParent, BOOL bCheck, HTREEITEM hAfter,
                                              DWORD_PTR dwItemData) {
    HTREEITEM h = InsertOption(lpszItem, kOptionRadio, hParent, hAfter, dwItemData);
    // A checked radio button goes through the rule, as the choice concerns its whole group and not
    // just this record. With bCheck false the new record keeps its default state.
    if (h != nullptr && bCheck) SetRadioButton(h);
    return h;
}

// Turns an entry already inserted into a value entry: its kind changes and dwItemData replaces the
// value given at insertion. Only the classes are kept here; the editor object is made by
// CreateNewChildControl when the entry is selected.
BOOL CTreeOptionsCtrl::SetEditorClasses(HTREEITEM hItem, int nKind, CRuntimeClass* pEditor, CRuntimeClass* pHelper,
                                        DWORD_PTR dwItemData) {
    CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr) return FALSE;
    p->m_nKind = nKind;
    p->m_pEditorClass = pEditor;
    p->m_pHelperClass = pHelper;
    p->m_dwItemData = dwItemData;
    return TRUE;
}

BOOL CTreeOptionsCtrl::AddComboBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClass, DWORD_PTR dwItemData) {
    // Null is tested first, as IsDerivedFrom is called on the class itself. The base class matters
    // because CreateNewChildControl chooses the editor by it, not by the entry's kind.
    if (pRuntimeClass == nullptr || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsCombo))) return FALSE;
    return SetEditorClasses(hItem, kOptionCombo, pRuntimeClass, nullptr, dwItemData);
}

BOOL CTreeOptionsCtrl::AddEditBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClassEditCtrl, DWORD_PTR dwItemData) {
    return AddEditBox(hItem, pRuntimeClassEditCtrl, nullptr, dwItemData);
}

BOOL CTreeOptionsCtrl::AddEditBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClassEditCtrl,
                                  CRuntimeClass* pRuntimeClassSpinCtrl, DWORD_PTR dwItemData) {
    if (pRuntimeClassEditCtrl == nullptr || !pRuntimeClassEditCtrl->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsEdit)))
        return FALSE;
    // The second class may be null for a plain edit. CreateNewChildControl later tells a spin from
    // a browse button by its base class.
    return SetEditorClasses(hItem, kOptionEdit, pRuntimeClassEditCtrl, pRuntimeClassSpinCtrl, dwItemData);
}

BOOL CTreeOptionsCtrl::AddFileEditBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClassEditCtrl,
                                      CRuntimeClass* pRuntimeClassButton, DWORD_PTR dwItemData) {
    return SetEditorClasses(hItem, kOptionFile, pRuntimeClassEditCtrl, pRuntimeClassButton, dwItemData);
}

BOOL CTreeOptionsCtrl::AddFolderEditBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClassEditCtrl,
                                        CRuntimeClass* pRuntimeClassButton, DWORD_PTR dwItemData) {
    return SetEditorClasses(hItem, kOptionFolder, pRuntimeClassEditCtrl, pRuntimeClassButton, dwItemData);
}

BOOL CTreeOptionsCtrl::AddColorSelector(HTREEITEM hItem, CRuntimeClass* pRuntimeClassButton, DWORD_PTR dwItemData) {
    // With no editor class, the entry is served by its button alone. Setting the colour the record
    // already has writes its text into the label, so the entry shows a value from the start.
    if (!SetEditorClasses(hItem, kOptionColour, nullptr, pRuntimeClassButton, dwItemData)) return FALSE;
    return SetColor(hItem, GetOptionData(hItem)->m_Colour);
}

BOOL CTreeOptionsCtrl::AddFontSelector(HTREEITEM hItem, CRuntimeClass* pRuntimeClassButton, DWORD_PTR dwItemData) {
    // Unlike a colour entry, the label gets no value here; a face name appears once SetFont is
    // called.
    return SetEditorClasses(hItem, kOptionFont, nullptr, pRuntimeClassButton, dwItemData);
}

BOOL CTreeOptionsCtrl::AddDateTime(HTREEITEM hItem, CRuntimeClass* pRuntimeClassDateTime, DWORD_PTR dwItemData) {
    if (pRuntimeClassDateTime == nullptr || !pRuntimeClassDateTime->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsDateCtrl)))
        return FALSE;
    return SetEditorClasses(hItem, kOptionDate, pRuntimeClassDateTime, nullptr, dwItemData);
}

BOOL CTreeOptionsCtrl::AddIPAddress(HTREEITEM hItem, CRuntimeClass* pRuntimeClassIPAddress, DWORD_PTR dwItemData) {
    if (pRuntimeClassIPAddress == nullptr ||
        !pRuntimeClassIPAddress->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsIPAddressCtrl)))
        return FALSE;
    return SetEditorClasses(hItem, kOptionIPAddress, pRuntimeClassIPAddress, nullptr, dwItemData);
}

BOOL CTreeOptionsCtrl::AddMultiLineEditBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClassFrame, DWORD_PTR dwItemData) {
    if (pRuntimeClassFrame == nullptr || !pRuntimeClassFrame->IsDerivedFrom(RUNTIME_CLASS(CMultiLineEditFrameWnd)))
        return FALSE;
    return SetEditorClasses(hItem, kOptionMultiLine, pRuntimeClassFrame, nullptr, dwItemData);
}

CTreeOptionsItemData* CTreeOptionsCtrl::GetOptionData(HTREEITEM hItem) const {
    // Null and TVI_ROOT have no record. Answering null for both lets callers manage with a single
    // test, also for handles that come straight from the caller.
    if (hItem == nullptr || hItem == TVI_ROOT) return nullptr;
    return reinterpret_cast<CTreeOptionsItemData*>(CTreeCtrl::GetItemData(hItem));
}

// The tree's own data slot is taken by the record, so the caller's value lives inside it. The
// result is -1 for an entry without a record, the same as for a stored -1.
DWORD_PTR CTreeOptionsCtrl::GetUserItemData(HTREEITEM hItem) const {
    const CTreeOptionsItemData* p = GetOptionData(hItem);
    return p == nullptr ? static_cast<DWORD_PTR>(-1) : p->m_dwItemData;
}

BOOL CTreeOptionsCtrl::DeleteAllItems() {
    // Selection notices sent while the entries vanish are ignored as long as this is set; it must
    // be reset before returning, or no editor would open on selection any more.
    m_bResetting = TRUE;
    DestroyOldChildControl();
    m_hControlItem = nullptr;
    // Has to come before the base call, since it reaches the records through the entries. The
    // deletion notices then find zeroed slots.
    FreeAllItemData();
    const BOOL bOk = CTreeCtrl::DeleteAllItems();
    m_bResetting = FALSE;
    return bOk;
}

// Deletes hItem and the siblings after it, each with its branch; earlier siblings stay. Null
// deletes nothing.
void CTreeOptionsCtrl::DeleteItemsFrom(HTREEITEM hItem) {
    while (hItem != nullptr) {
        // Read before the deletion, because the handle cannot be asked for its sibling afterwards.
        HTREEITEM hNext = GetNextSiblingItem(hItem);
        // Covers an editor on this entry itself. One on an entry deeper in the branch is closed by
        // that entry's deletion notice.
        if (m_hControlItem == hItem) DestroyOldChildControl();
        DeleteItem(hItem);  // the records go with the deletion notices
        hItem = hNext;
    }
}

// Copies one entry without its children. Label, images and state come from the tree; the record is
// duplicated.
HTREEITEM CTreeOptionsCtrl::CopyItem(HTREEITEM hItem, HTREEITEM htiNewParent, HTREEITEM htiAfter) {
    TVINSERTSTRUCTA tvis = {};
    char text[512] = {};
    tvis.item.hItem = hItem;
    tvis.item.mask = TVIF_CHILDREN | TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_TEXT | TVIF_STATE;
    tvis.item.pszText = text;
    // Room for 511 characters and the closing zero; a longer label is cut in the copy, while the
    // full value travels in the record.
    tvis.item.cchTextMax = sizeof text;
    tvis.item.stateMask = ~0u;
    GetItem(&tvis.item);
    tvis.hParent = htiNewParent;
    tvis.hInsertAfter = htiAfter;
    // The new entry gets a handle of its own. The data slot is deliberately not in the mask: a
    // copied pointer would give two entries one record, and it would be deleted twice.
    tvis.item.mask &= ~TVIF_HANDLE;
    HTREEITEM hNew = InsertItem(&tvis);
    if (hNew == nullptr) return nullptr;
    const CTreeOptionsItemData* p = GetOptionData(hItem);
    // Values, editor classes and states are copied as they stand in the record. An entry without a
    // record gives a copy without one, and the deletion notice copes with that.
    CTreeCtrl::SetItemData(hNew, reinterpret_cast<DWORD_PTR>(p != nullptr ? new CTreeOptionsItemData(*p) : nullptr));
    return hNew;
}

// Copies an entry and then, by recursion, its children. Adding each child with TVI_LAST keeps
// their order. A child that cannot be inserted is left out with its branch, and the rest goes on.
HTREEITEM CTreeOptionsCtrl::CopyBranch(HTREEITEM htiBranch, HTREEITEM htiNewParent, HTREEITEM htiAfter) {
    HTREEITEM hNew = CopyItem(htiBranch, htiNewParent, htiAfter);
    if (hNew == nullptr) return nullptr;
    for (HTREEITEM c = GetChildItem(htiBranch); c != nullptr; c = GetNextSiblingItem(c))
        CopyBranch(c, hNew, TVI_LAST);
    return hNew;
}

// ---- States -------------------------------------------------------------------------------

void CTreeOptionsCtrl::RedrawEntry(HTREEITEM hItem) {
    CRect r;
    // The whole row is invalidated, as the label's rectangle would leave out the box to its left.
    // An entry hidden in a collapsed branch has no rectangle, and nothing needs painting then.
    if (m_hWnd != nullptr && GetItemRect(hItem, &r, FALSE)) InvalidateRect(&r);
}


// One state flag of an entry of the right kind; FALSE for any other entry.
BOOL CTreeOptionsCtrl::SetStateFlag(HTREEITEM hItem, bool (*isKind)(const CTreeOptionsItemData*),
                                    bool CTreeOptionsItemData::*flag, BOOL bValue) {
    CTreeOptionsItemData* p = GetOptionData(hItem);
    // The test function also receives null, for an entry without a record, and must answer false
    // to it: the next line uses the pointer unchecked.
    if (!isKind(p)) return FALSE;
    p->*flag = bValue != FALSE;
    RedrawEntry(hItem);
    return TRUE;
}

// On FALSE bValue keeps what the caller put there, so a default set beforehand survives an entry
// of the wrong kind.
BOOL CTreeOptionsCtrl::GetStateFlag(HTREEITEM hItem, bool (*isKind)(const CTreeOptionsItemData*),
                                    bool CTreeOptionsItemData::*flag, BOOL& bValue) const {
    const CTreeOptionsItemData* p = GetOptionData(hItem);
    if (!isKind(p)) return FALSE;
    bValue = p->*flag;
    return TRUE;
}

BOOL CTreeOptionsCtrl::SetCheckBox(HTREEITEM hItem, BOOL bCheck) {
    // Changes this one box and leaves parent and children alone. HandleCheckBox is the way that
    // applies the family rules.
    return SetStateFlag(hItem, OptionsTreeRules::IsCheckBox, &CTreeOptionsItemData::m_bChecked, bCheck);
}

BOOL CTreeOptionsCtrl::GetCheckBox(HTREEITEM hItem, BOOL& bCheck) const {
    return GetStateFlag(hItem, OptionsTreeRules::IsCheckBox, &CTreeOptionsItemData::m_bChecked, bCheck);
}

BOOL CTreeOptionsCtrl::SetCheckBoxSemiChecked(HTREEITEM hItem, BOOL bSemi) {
    return SetStateFlag(hItem, OptionsTreeRules::IsCheckBox, &CTreeOptionsItemData::m_bSemiChecked, bSemi);
}

BOOL CTreeOptionsCtrl::GetCheckBoxSemiChecked(HTREEITEM hItem, BOOL& bSemi) const {
    return GetStateFlag(hItem, OptionsTreeRules::IsCheckBox, &CTreeOptionsItemData::m_bSemiChecked, bSemi);
}

BOOL CTreeOptionsCtrl::SetRadioButton(HTREEITEM hItem) {
    TreeNav nav(*this);
    BOOL bOk;
    bOk = OptionsTreeRules::SelectRadio(nav, hItem);
    // One choice can change several records, so every entry the rule reported is repainted, not
    // just hItem.
    for (HTREEITEM h : nav.changed) RedrawEntry(h);
    return bOk;
}

BOOL CTreeOptionsCtrl::SetRadioButton(HTREEITEM hParent, int nIndex) {
    TreeNav nav(*this);
    // The rules know the top level as null, hence the conversion. When the group has no radio
    // button at nIndex the result is null, and FALSE is returned with the group unchanged.
    HTREEITEM h = static_cast<HTREEITEM>(OptionsTreeRules::RadioAt(nav, hParent == TVI_ROOT ? nullptr : hParent, nIndex));
    return h != nullptr && SetRadioButton(h);
}

BOOL CTreeOptionsCtrl::GetRadioButton(HTREEITEM hItem, BOOL& bCheck) const {
    return GetStateFlag(hItem, OptionsTreeRules::IsRadio, &CTreeOptionsItemData::m_bChecked, bCheck);
}

BOOL CTreeOptionsCtrl::GetRadioButton(HTREEITEM hParent, int& nIndex, HTREEITEM& hCheckItem) const {
    // TreeNav keeps a non-const reference to the tree, so const has to be cast away even for this
    // query.
    TreeNav nav(const_cast<CTreeOptionsCtrl&>(*this));
    void* group = hParent == TVI_ROOT ? nullptr : hParent;
    nIndex = OptionsTreeRules::CheckedRadioIndex(nav, group);
    hCheckItem = static_cast<HTREEITEM>(OptionsTreeRules::RadioAt(nav, group, nIndex));
    // A negative index means that no button of the group is checked; the caller then gets FALSE,
    // with that index in nIndex.
    return nIndex >= 0;
}

BOOL CTreeOptionsCtrl::SetGroupEnable(HTREEITEM hItem, BOOL bEnable) {
    if (GetOptionData(hItem) == nullptr) return FALSE;
    // Reaches the direct children only: the entries of a nested group need a call of their own.
    // Children that are neither check box nor radio button keep their state.
    for (HTREEITEM c = GetChildItem(hItem); c != nullptr; c = GetNextSiblingItem(c)) {
        CTreeOptionsItemData* p = GetOptionData(c);
        if (OptionsTreeRules::IsCheckBox(p) || OptionsTreeRules::IsRadio(p)) {
            p->m_bEnabled = bEnable != FALSE;
            RedrawEntry(c);
        }
    }
    return TRUE;
}

BOOL CTreeOptionsCtrl::SetCheckBoxEnable(HTREEITEM hItem, BOOL bEnable) {
    return SetStateFlag(hItem, OptionsTreeRules::IsCheckBox, &CTreeOptionsItemData::m_bEnabled, bEnable);
}

BOOL CTreeOptionsCtrl::SetRadioButtonEnable(HTREEITEM hItem, BOOL bEnable) {
    return SetStateFlag(hItem, OptionsTreeRules::IsRadio, &CTreeOptionsItemData::m_bEnabled, bEnable);
}

BOOL CTreeOptionsCtrl::GetRadioButtonEnable(HTREEITEM hItem, BOOL& bEnable) const {
    return GetStateFlag(hItem, OptionsTreeRules::IsRadio, &CTreeOptionsItemData::m_bEnabled, bEnable);
}

BOOL CTreeOptionsCtrl::GetCheckBoxEnable(HTREEITEM hItem, BOOL& bEnable) const {
    return GetStateFlag(hItem, OptionsTreeRules::IsCheckBox, &CTreeOptionsItemData::m_bEnabled, bEnable);
}

// bCheck is the state before the click, as ActivateEntry passes it, not the state wanted. The rule
// may change relatives of the box too, so the repaint goes by its list.
void CTreeOptionsCtrl::HandleCheckBox(HTREEITEM hItem, BOOL bCheck) {
    TreeNav nav(*this);
    OptionsTreeRules::ToggleCheckFamily(nav, hItem, bCheck != FALSE);
    for (HTREEITEM h : nav.changed) RedrawEntry(h);
}

// Shared by mouse and space bar, so both obey the same limits: a disabled entry does not react,
// and a checked radio button stays checked, since a group's choice is changed by picking another
// button.
void CTreeOptionsCtrl::ActivateEntry(HTREEITEM hItem) {
    CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr || !p->m_bEnabled) return;
    if (OptionsTreeRules::IsCheckBox(p)) HandleCheckBox(hItem, p->m_bChecked);
    else if (OptionsTreeRules::IsRadio(p) && !p->m_bChecked) SetRadioButton(hItem);
}

// ---- Values -------------------------------------------------------------------------------

CString CTreeOptionsCtrl::GetItemCaption(HTREEITEM hItem) const {
    // The label holds caption, separator and value in one text, so the caption is found by cutting
    // the value off.
    return OptionsTreeRules::StripValue(GetItemText(hItem), m_sSeparator);
}

BOOL CTreeOptionsCtrl::SetEditText(HTREEITEM hItem, const CString& sEditText) {
    CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr) return FALSE;
    // The record keeps the full text while the label may show a shortened one. GetEditText must
    // therefore read the record and never the label.
    p->m_sValue = sEditText;
    SetItemText(hItem, OptionsTreeRules::ReplaceValue(GetItemText(hItem), m_sSeparator,
                                                      OptionsTreeRules::ShortenText(sEditText)));
    return TRUE;
}

CString CTreeOptionsCtrl::GetEditText(HTREEITEM hItem) const {
    const CTreeOptionsItemData* p = GetOptionData(hItem);
    return p == nullptr ? CString() : p->m_sValue;
}

BOOL CTreeOptionsCtrl::SetColor(HTREEITEM hItem, COLORREF color) {
    CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr) return FALSE;
    // The colour is kept twice: as a number, used for the swatch and by GetColor, and as text in
    // the label. Setting it elsewhere than here would let the two drift apart.
    p->m_Colour = color;
    SetItemText(hItem, OptionsTreeRules::ReplaceValue(GetItemText(hItem), m_sSeparator,
                                                      OptionsTreeRules::ColourText(color)));
    RedrawEntry(hItem);
    return TRUE;
}

COLORREF CTreeOptionsCtrl::GetColor(HTREEITEM hItem) const {
    const CTreeOptionsItemData* p = GetOptionData(hItem);
    // An entry without a record reads as red.
    return p == nullptr ? RGB(255, 0, 0) : p->m_Colour;
}

BOOL CTreeOptionsCtrl::SetFont(HTREEITEM hItem, const LOGFONTA& lf) {
    CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr) return FALSE;
    p->m_Font = lf;
    // The label shows just the face name; size, weight and the rest are kept in the record.
    SetItemText(hItem, OptionsTreeRules::ReplaceValue(GetItemText(hItem), m_sSeparator, lf.lfFaceName));
    return TRUE;
}

BOOL CTreeOptionsCtrl::GetFont(HTREEITEM hItem, LOGFONTA& lf) const {
    const CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr) return FALSE;
    lf = p->m_Font;
    return TRUE;
}

BOOL CTreeOptionsCtrl::SetIPAddress(HTREEITEM hItem, DWORD dwAddress) {
    CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr) return FALSE;
    p->m_dwIPAddress = dwAddress;
    SetItemText(hItem, OptionsTreeRules::ReplaceValue(GetItemText(hItem), m_sSeparator,
                                                      OptionsTreeRules::IPAddressText(dwAddress)));
    return TRUE;
}

DWORD CTreeOptionsCtrl::GetIPAddress(HTREEITEM hItem) const {
    const CTreeOptionsItemData* p = GetOptionData(hItem);
    return p == nullptr ? 0 : p->m_dwIPAddress;
}

BOOL CTreeOptionsCtrl::SetDateTime(HTREEITEM hItem, const SYSTEMTIME& st) {
    CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr) return FALSE;
    char szDate[128] = {};
    // The text is made before anything is stored, so it doubles as the validity test: for an
    // impossible date, such as month 13, formatting fails and both record and label keep the old
    // date.
    if (::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, szDate, sizeof szDate) == 0) return FALSE;
    p->m_Date = st;
    SetItemText(hItem, OptionsTreeRules::ReplaceValue(GetItemText(hItem), m_sSeparator, szDate));
    return TRUE;
}

BOOL CTreeOptionsCtrl::GetDateTime(HTREEITEM hItem, SYSTEMTIME& st) const {
    const CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr) return FALSE;
    st = p->m_Date;
    return TRUE;
}

// ---- Drawing ------------------------------------------------------------------------------

CRect CTreeOptionsCtrl::CenterRect(const CRect& rect) const {
    // For a row 18 high from y 20, the box starts at 20 + (18 - 16) / 2 = 21 and ends at 37. In a
    // row of 14 the offset is -1, and the box overlaps by one pixel above and below.
    const int x = rect.left + (rect.Width() - kBoxSize) / 2;
    const int y = rect.top + (rect.Height() - kBoxSize) / 2;
    return CRect(x, y, x + kBoxSize, y + kBoxSize);
}

BOOL CTreeOptionsCtrl::GetImageRect(HTREEITEM hItem, LPRECT lpRect) const {
    CRect rText;
    // Fails for an entry that is not shown, such as one in a collapsed branch; lpRect is then left
    // untouched. With a label starting at x 60, the image area runs from 41 to 57.
    if (!GetItemRect(hItem, &rText, TRUE)) return FALSE;
    // The image sits left of the label, with the tree's gap of three pixels.
    CRect rImage(rText.left - kBoxSize - 3, rText.top, rText.left - 3, rText.bottom);
    *lpRect = CenterRect(rImage);
    return TRUE;
}

// Runs after the tree has painted the entry, so the box lands on the empty image. Group entries
// and value entries other than colours end without drawing anything.
void CTreeOptionsCtrl::DrawOptionBox(HDC hDC, HTREEITEM hItem) {
    const CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr) return;
    CRect r;
    if (!GetImageRect(hItem, &r)) return;
    if (p->m_nKind == kOptionColour) {
        HBRUSH hBr = ::CreateSolidBrush(p->m_Colour);
        CRect swatch = r;
        // Leaves a swatch of 12 by 12 pixels within the 16 by 16 box area; the black frame is
        // drawn on its outermost pixels.
        swatch.DeflateRect(2, 2);
        ::FillRect(hDC, &swatch, hBr);
        ::DeleteObject(hBr);
        ::FrameRect(hDC, &swatch, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        return;
    }
    const bool bCheck = OptionsTreeRules::IsCheckBox(p);
    if (!bCheck && !OptionsTreeRules::IsRadio(p)) return;
    // Chosen for both ways of drawing: a semi-checked box differs from a normal one by this face
    // colour, as its check state is drawn the same.
    const COLORREF back = ::GetSysColor(bCheck && p->m_bSemiChecked ? COLOR_BTNFACE : COLOR_WINDOW);
    if (GetUseThemes() && m_pfnDrawThemeBackground != nullptr) {
        HTHEME hTheme = m_pfnOpenThemeData(m_hWnd, L"BUTTON");
        // Null when theming is switched off for the window; the code then goes on to the classic
        // drawing below.
        if (hTheme != nullptr) {
            const int part = bCheck ? BP_CHECKBOX : BP_RADIOBUTTON;
            int state;
            if (bCheck)
                state = p->m_bEnabled ? (p->m_bChecked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL)
                                      : (p->m_bChecked ? CBS_CHECKEDDISABLED : CBS_UNCHECKEDDISABLED);
            else
                state = p->m_bEnabled ? (p->m_bChecked ? RBS_CHECKEDNORMAL : RBS_UNCHECKEDNORMAL)
                                      : (p->m_bChecked ? RBS_CHECKEDDISABLED : RBS_UNCHECKEDDISABLED);
            // The colour is laid under the check box first, and shows wherever the themed picture
            // is transparent. Radio buttons have no semi-checked state and need no fill.
            if (bCheck) {
                ::SetBkColor(hDC, back);
                ::ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
            }
            m_pfnDrawThemeBackground(hTheme, hDC, part, state, &r, nullptr);
            m_pfnCloseThemeData(hTheme);
            return;
        }
    }
    UINT state = (bCheck ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO) | DFCS_FLAT;
    if (p->m_bChecked) state |= DFCS_CHECKED;
    if (!p->m_bEnabled) state |= DFCS_INACTIVE;
    CRect box = r;
    box.DeflateRect(1, 1);
    ::DrawFrameControl(hDC, &box, DFC_BUTTON, state);
    if (bCheck && p->m_bSemiChecked) {
        // The box's inside turns to the face colour; the frame and the
        // check mark stay as drawn.
        const COLORREF window = ::GetSysColor(COLOR_WINDOW);
        // The box is 14 pixels wide after the deflation, so leaving out its border gives 12 by 12
        // pixels to test. Only those exactly in the window colour are replaced, which spares the
        // check mark.
        for (int y = box.top + 1; y < box.bottom - 1; ++y)
            for (int x = box.left + 1; x < box.right - 1; ++x)
                if (::GetPixel(hDC, x, y) == window) ::SetPixel(hDC, x, y, back);
    }
}

// Sees the tree's own notices before the parent does. TRUE ends the handling here; FALSE lets the
// notice go on to the parent.
BOOL CTreeOptionsCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_NOTIFY) return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    switch (pHdr->code) {
    case NM_CUSTOMDRAW: {
        NMTVCUSTOMDRAW* pCD = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
        // The three stages depend on each other: the first answer asks for notices per entry, the
        // second for one after each entry is painted, and the third draws. Without either of the
        // first two, no box would appear.
        if (pCD->nmcd.dwDrawStage == CDDS_PREPAINT) {
            *pResult = CDRF_NOTIFYITEMDRAW;
        } else if (pCD->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            *pResult = CDRF_NOTIFYPOSTPAINT;
        } else if (pCD->nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT) {
            DrawOptionBox(pCD->nmcd.hdc, reinterpret_cast<HTREEITEM>(pCD->nmcd.dwItemSpec));
            *pResult = CDRF_DODEFAULT;
        } else {
            *pResult = CDRF_DODEFAULT;
        }
        return TRUE;
    }
    case TVN_DELETEITEMA:
    case TVN_DELETEITEMW: {
        // The same structure serves both notice codes, since handle and data sit at the same place
        // in the ANSI and the wide form; just the type of the text pointer differs.
        NMTREEVIEWA* pNM = reinterpret_cast<NMTREEVIEWA*>(lParam);
        // The editor must not outlive its entry, so it is closed without storing its content.
        if (pNM->itemOld.hItem == m_hControlItem) DestroyOldChildControl();
        // The record is taken from the notice, not through GetOptionData. It is null when
        // FreeItemData ran before, and deleting null does nothing.
        delete reinterpret_cast<CTreeOptionsItemData*>(pNM->itemOld.lParam);
        *pResult = 0;
        return FALSE;  // the owner may want to know too
    }
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW: {
        if (m_bResetting) return FALSE;
        NMTREEVIEWA* pNM = reinterpret_cast<NMTREEVIEWA*>(lParam);
        // Stores the old entry's value before an editor is opened for the new one. The order
        // matters, as CreateNewChildControl discards whatever editor is still open.
        HandleEndEdit();
        const CTreeOptionsItemData* p = GetOptionData(pNM->itemNew.hItem);
        if (p != nullptr && (p->m_pEditorClass != nullptr || p->m_pHelperClass != nullptr))
            CreateNewChildControl(pNM->itemNew.hItem);
        return FALSE;
    }
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW:
        // Expanding or collapsing moves rows, while an editor would stay where it was placed; the
        // value is stored and the editor closed first.
        HandleEndEdit();
        return FALSE;
    default:
        return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
    }
}

// ---- Mouse and keyboard -------------------------------------------------------------------

void CTreeOptionsCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    UINT flags = 0;
    HTREEITEM h = HitTest(point, &flags);
    // Either the icon alone or nearly the whole row counts. The expand button is in neither set,
    // so opening a branch never switches its box.
    const UINT counted = m_bToggleOverIconOnly ? TVHT_ONITEMICON
                                               : (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT);
    if (h != nullptr && (flags & counted) != 0) ActivateEntry(h);
    // The base class selects the entry, and that notice opens the editor. The code below must
    // therefore follow this call.
    CTreeCtrl::OnLButtonDown(nFlags, point);
    if (h == nullptr || GetSelectedItem() != h) return;
    const CTreeOptionsItemData* p = GetOptionData(h);
    // A click on an entry already selected sends no selection notice. This opens the editor again
    // after it was ended while the selection stayed.
    if (p != nullptr && (p->m_pEditorClass != nullptr || p->m_pHelperClass != nullptr) && m_hControlItem == nullptr)
        CreateNewChildControl(h);
    if (m_bAutoSelect && m_hControlItem == h) {
        if (m_pCombo != nullptr) m_pCombo->SetFocus();
        else if (m_pEdit != nullptr) m_pEdit->SetFocus();
        else if (m_pButton != nullptr) m_pButton->SetFocus();
    }
}

void CTreeOptionsCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_SPACE) {
        HTREEITEM h = GetSelectedItem();
        if (h != nullptr) ActivateEntry(h);
        return;  // the tree's own search would beep at a space
    }
    CTreeCtrl::OnChar(nChar, nRepCnt, nFlags);
}

void CTreeOptionsCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_RIGHT && m_hControlItem != nullptr && m_hControlItem == GetSelectedItem()) {
        // The Right key moves from the tree into the open editor, with the field preferred over
        // its button. Date, address and multi-line editors give a null target here, and the tree
        // then treats the key as usual.
        CWnd* pTarget = m_pCombo != nullptr ? static_cast<CWnd*>(m_pCombo)
                        : m_pEdit != nullptr ? static_cast<CWnd*>(m_pEdit)
                        : m_pButton != nullptr ? static_cast<CWnd*>(m_pButton)
                                               : static_cast<CWnd*>(m_pSpin);
        if (pTarget != nullptr && pTarget->IsWindowVisible()) {
            pTarget->SetFocus();
            return;
        }
    }
    CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTreeOptionsCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // The spin beside an edit reports to its parent, the tree: that is no
    // scrolling of the tree.
    if (pScrollBar != nullptr && m_pSpin != nullptr && pScrollBar->GetSafeHwnd() == m_pSpin->GetSafeHwnd()) return;
    // The editor's place was computed for the rows as they stand, so it is stored and closed
    // before they move. The same holds for horizontal scrolling and the wheel.
    HandleEndEdit();
    CTreeCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CTreeOptionsCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar != nullptr && m_pSpin != nullptr && pScrollBar->GetSafeHwnd() == m_pSpin->GetSafeHwnd()) return;
    HandleEndEdit();
    CTreeCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}

BOOL CTreeOptionsCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    HandleEndEdit();
    return CTreeCtrl::OnMouseWheel(nFlags, zDelta, pt);
}

void CTreeOptionsCtrl::OnKillFocus(CWnd* pNewWnd) {
    CTreeCtrl::OnKillFocus(pNewWnd);
    // The tree may lose the focus while an editor is open that never had it. A move into the
    // editor itself is sorted out by OnEditorKillFocus.
    if (m_hControlItem != nullptr) OnEditorKillFocus(pNewWnd != nullptr ? pNewWnd->GetSafeHwnd() : nullptr);
}

BOOL CTreeOptionsCtrl::IsEditorWindow(HWND hWnd) const {
    if (hWnd == nullptr) return FALSE;
    // A new kind of editor must be added here and in DestroyOldChildControl. IsChild covers inner
    // windows, such as the edit field within a combo box.
    const CWnd* editors[] = {m_pCombo, m_pEdit, m_pMultiLineFrame, m_pSpin, m_pButton, m_pDate, m_pIPAddress};
    for (const CWnd* p : editors)
        if (p != nullptr && p->GetSafeHwnd() != nullptr && (p->GetSafeHwnd() == hWnd || ::IsChild(p->GetSafeHwnd(), hWnd)))
            return TRUE;
    return FALSE;
}

void CTreeOptionsCtrl::OnEditorKillFocus(HWND hNewFocus) {
    // Moves between the parts of an editor, or back to the tree, do not end editing.
    if (m_hControlItem == nullptr || IsEditorWindow(hNewFocus) || hNewFocus == m_hWnd) return;
    // While the edit reports that it is browsing, the lost focus does not count, so editor and
    // text are still there afterwards.
    if (m_pEdit != nullptr && m_pEdit->IsBrowsing()) return;
    PostMessage(WM_TOC_ENDEDIT, 0, 0);
}

// For editors that finish on their own: the posted message is handled after the caller has
// returned, and WindowProc then gives the focus back to the tree.
void CTreeOptionsCtrl::EndEditFromEditor(BOOL bStore) { PostMessage(WM_TOC_ENDEDIT, bStore ? 1 : 2, 0); }

// Acts at once and stores nothing; record and label still hold the old value.
void CTreeOptionsCtrl::CancelEdit() { DestroyOldChildControl(); }

// Builds the editor of the selected entry anew from its record, so text not yet stored is lost.
// For an entry without editor classes it merely closes what was open.
void CTreeOptionsCtrl::RestartEdit() {
    HTREEITEM h = GetSelectedItem();
    DestroyOldChildControl();
    if (h != nullptr) CreateNewChildControl(h);
}

// ---- Editors ------------------------------------------------------------------------------

CRect CTreeOptionsCtrl::ValueRect(HTREEITEM hItem, CRect& rItem) {
    CRect rText;
    GetItemRect(hItem, &rText, TRUE);
    GetItemRect(hItem, &rItem, FALSE);
    CString caption = GetItemCaption(hItem) + m_sSeparator;
    HDC hDC = ::GetDC(m_hWnd);
    // The text must be measured in the font the tree draws with; another font would place the
    // editor over the caption or leave a gap.
    HGDIOBJ old = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    SIZE size = {};
    ::GetTextExtentPoint32A(hDC, caption, caption.GetLength(), &size);
    ::SelectObject(hDC, old);
    ::ReleaseDC(m_hWnd, hDC);
    CRect rClient;
    GetClientRect(&rClient);
    // The label's own margin is about three pixels on each side.
    return CRect(rText.left + size.cx + 3, rText.top, rClient.right, rText.bottom);
}

// Opens the editor for an entry and fills it from the record. The branch is chosen by the class's
// base, and each cast relies on that test. If the main window cannot be created, the object is
// deleted and m_hControlItem cleared, so that no other method takes the entry for one being
// edited.
void CTreeOptionsCtrl::CreateNewChildControl(HTREEITEM hItem) {
    CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr || (p->m_pEditorClass == nullptr && p->m_pHelperClass == nullptr)) return;
    // Must come before m_hControlItem is set, as it clears that member.
    DestroyOldChildControl();
    // The entry comes wholly into view first.
    CRect rItem, rClient;
    GetClientRect(&rClient);
    if (GetItemRect(hItem, &rItem, FALSE)) {
        CRect inter;
        // A row that is partly hidden counts as not visible. Since this can scroll the tree, the
        // positions used below are measured afterwards.
        if (!inter.IntersectRect(&rItem, &rClient) || inter != rItem) EnsureVisible(hItem);
    }
    m_hControlItem = hItem;
    CRect rValue = ValueRect(hItem, rItem);
    // The tree's font is used unless a separate one has been set for editors.
    HFONT hFont = m_hEditorFont != nullptr ? m_hEditorFont : reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    CRuntimeClass* pEditor = p->m_pEditorClass;

    if (pEditor != nullptr && pEditor->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsCombo))) {
        m_pCombo = static_cast<CTreeOptionsCombo*>(pEditor->CreateObject());
        m_pCombo->SetTreeBuddy(this, hItem);
        // For a combo box the height given at creation includes the dropped list, so it is far
        // more than the row's height; the closed field does not fill it.
        CRect r(rValue.left, rItem.top, rValue.right, rItem.top + m_pCombo->GetDropDownHeight());
        if (!m_pCombo->Create(m_pCombo->GetWindowStyle(), r, this, kComboId)) {
            delete m_pCombo;
            m_pCombo = nullptr;
            m_hControlItem = nullptr;
            return;
        }
        m_pCombo->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
        m_pCombo->FillList();
        // Selects the first list entry that begins with the stored value, searching from the top.
        // This needs the list filled before. When none matches, the value is offered as plain
        // text.
        if (m_pCombo->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(p->m_sValue))) == CB_ERR)
            m_pCombo->SetWindowText(p->m_sValue);
    } else if (pEditor != nullptr && pEditor->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsEdit))) {
        m_pEdit = static_cast<CTreeOptionsEdit*>(pEditor->CreateObject());
        m_pEdit->SetTreeBuddy(this, hItem);
        int buttonWidth = 0;
        if (p->m_pHelperClass != nullptr && p->m_pHelperClass->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsBrowseButton)))
            buttonWidth = rItem.Height();
        // A browse button is a square as high as the row, and its width is held back from the
        // edit. With 197 pixels available and a row of 18 the edit is offered 179; if it takes
        // them all, the button fills the last 18.
        const int width = m_pEdit->GetWidth(rValue.Width() - buttonWidth);
        CRect r(rValue.left, rItem.top, rValue.left + width, rItem.bottom);
        if (!m_pEdit->Create(m_pEdit->GetWindowStyle(), r, this, kEditId)) {
            delete m_pEdit;
            m_pEdit = nullptr;
            m_hControlItem = nullptr;
            return;
        }
        m_pEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
        // The text goes in before the helper is made, because CreateSpinCtrl reads its starting
        // position from it.
        m_pEdit->SetWindowText(p->m_sValue);
        if (p->m_pHelperClass != nullptr) {
            if (p->m_pHelperClass->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsSpinCtrl)))
                CreateSpinCtrl(p->m_pHelperClass, rItem, rValue, r);
            else if (p->m_pHelperClass->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsBrowseButton)))
                CreateBrowseButton(p->m_pHelperClass, rItem, CRect(r.right, r.top, r.right + buttonWidth, r.bottom));
        }
        // Filling the edit and its spin is no change of the user's.
        if (CNumTreeOptionsEdit* pNum = dynamic_cast<CNumTreeOptionsEdit*>(m_pEdit)) pNum->m_bCreating = FALSE;
    } else if (pEditor != nullptr && pEditor->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsDateCtrl))) {
        auto* pDate = static_cast<CTreeOptionsDateCtrl*>(pEditor->CreateObject());
        pDate->SetTreeBuddy(this, hItem);
        CRect r(rValue.left, rItem.top, rValue.left + pDate->GetWidth(rValue.Width()), rItem.bottom);
        if (!pDate->Create(pDate->GetWindowStyle(), r, this, kDateId)) {
            delete pDate;
            m_hControlItem = nullptr;
            return;
        }
        // Unlike combo and edit, this member is set after the window exists, so a failed creation
        // has no pointer to clear.
        m_pDate = pDate;
        pDate->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
        pDate->SetDate(p->m_Date);
    } else if (pEditor != nullptr && pEditor->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsIPAddressCtrl))) {
        auto* pAddress = static_cast<CTreeOptionsIPAddressCtrl*>(pEditor->CreateObject());
        pAddress->SetTreeBuddy(this, hItem);
        CRect r(rValue.left, rItem.top, rValue.left + pAddress->GetWidth(rValue.Width()), rItem.bottom);
        if (!pAddress->Create(pAddress->GetWindowStyle(), r, this, kIPAddressId)) {
            delete pAddress;
            m_hControlItem = nullptr;
            return;
        }
        m_pIPAddress = pAddress;
        pAddress->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
        pAddress->SetAddress(p->m_dwIPAddress);
    } else if (pEditor != nullptr && pEditor->IsDerivedFrom(RUNTIME_CLASS(CMultiLineEditFrameWnd))) {
        // Below the entry's caption, over the entries that follow it.
        auto* pFrame = static_cast<CMultiLineEditFrameWnd*>(pEditor->CreateObject());
        pFrame->SetTreeBuddy(this, hItem);
        CRect rText;
        GetItemRect(hItem, &rText, TRUE);
        // Starts under the row and ends two pixels short of the right edge; the frame derives its
        // height from the height of one row.
        CRect r(rText.left, rItem.bottom, rClient.right - 2, rItem.bottom + pFrame->GetHeight(rItem.Height()));
        if (!pFrame->Create(pFrame->GetWindowStyle(), r, this, kMultiLineId, hFont)) {
            delete pFrame;
            m_hControlItem = nullptr;
            return;
        }
        m_pMultiLineFrame = pFrame;
        pFrame->SetText(p->m_sValue);
    } else if (p->m_pHelperClass != nullptr &&
               p->m_pHelperClass->IsDerivedFrom(RUNTIME_CLASS(CTreeOptionsBrowseButton))) {
        // Colour and font entries: only the chooser's button.
        CreateBrowseButton(p->m_pHelperClass, rItem, CRect(rValue.left, rItem.top, rValue.left + rItem.Height() + 8,
                                                            rItem.bottom));
    }
}

// Puts a spin 16 pixels wide at the edit's right edge. If it cannot be created the edit stays open
// without it, as the value can still be typed.
void CTreeOptionsCtrl::CreateSpinCtrl(CRuntimeClass* pRuntimeClassSpinCtrl, CRect rItem, CRect rText,
                                      CRect rPrimaryControl) {
    m_pSpin = static_cast<CTreeOptionsSpinCtrl*>(pRuntimeClassSpinCtrl->CreateObject());
    m_pSpin->SetTreeBuddy(this);
    CRect r(rPrimaryControl.right, rItem.top, rPrimaryControl.right + 16, rItem.bottom);
    if (!m_pSpin->Create(m_pSpin->GetWindowStyle(), r, this, kSpinId)) {
        delete m_pSpin;
        m_pSpin = nullptr;
        return;
    }
    // The edit must be the buddy before range and position are set, so that the spin works on it
    // from the start.
    m_pSpin->SetBuddy(m_pEdit);
    // These limits hold when the spin class leaves them unchanged.
    int lower = 0, upper = 100;
    m_pSpin->GetDefaultRange(lower, upper);
    m_pSpin->SetRange32(lower, upper);
    CString text;
    m_pEdit->GetWindowText(text);
    // Text that does not start with a number gives 0, and the spin holds its position within the
    // range: a stored 250 with the limits 0 and 100 becomes 100. A spin that writes to its buddy
    // would show that, which is why the text read above is put back.
    m_pSpin->SetPos32(atoi(text));
    m_pEdit->SetWindowText(text);  // the spin must not reformat the stored value
    m_pSpin->SendMessage(WM_SETFONT, SendMessage(WM_GETFONT), TRUE);
}

// rText is the rectangle of the button itself. For a file or folder entry m_pEdit is set by now
// and the two are linked; for a colour or font entry it is null and the button works alone.
void CTreeOptionsCtrl::CreateBrowseButton(CRuntimeClass* pRuntimeClassBrowseButton, CRect rItem, CRect rText) {
    m_pButton = static_cast<CTreeOptionsBrowseButton*>(pRuntimeClassBrowseButton->CreateObject());
    m_pButton->SetTreeBuddy(this, m_hControlItem, m_pEdit);
    const CTreeOptionsItemData* p = GetOptionData(m_hControlItem);
    if (p != nullptr) {
        // The button works on copies. The record changes when editing ends, and only if the button
        // reports a choice.
        m_pButton->m_Colour = p->m_Colour;
        m_pButton->m_Font = p->m_Font;
    }
    if (!m_pButton->Create(m_pButton->GetCaption(), m_pButton->GetWindowStyle(), rText, this, kButtonId)) {
        delete m_pButton;
        m_pButton = nullptr;
        return;
    }
    m_pButton->SendMessage(WM_SETFONT, SendMessage(WM_GETFONT), TRUE);
    if (m_pEdit != nullptr) m_pEdit->SetButtonBuddy(m_pButton);
}

// Moves the open editor's content into record and label. The order of the tests matters for an
// edit with a browse button: both exist, and the edit's text is what counts.
void CTreeOptionsCtrl::UpdateTreeControlValueFromChildControl(HTREEITEM hItem) {
    CTreeOptionsItemData* p = GetOptionData(hItem);
    if (p == nullptr) return;
    CString text;
    if (m_pCombo != nullptr) {
        m_pCombo->GetWindowText(text);
        SetEditText(hItem, text);
    } else if (m_pEdit != nullptr) {
        m_pEdit->GetWindowText(text);
        // The record gets the text as typed, while the label gets the form the edit class makes of
        // it. SetEditText is not used because it would shorten the text by the general rule
        // instead.
        p->m_sValue = text;
        SetItemText(hItem, OptionsTreeRules::ReplaceValue(GetItemText(hItem), m_sSeparator, m_pEdit->FormatText(text)));
    } else if (m_pMultiLineFrame != nullptr) {
        SetEditText(hItem, GetMultiLineEditor()->GetText());
    } else if (m_pDate != nullptr) {
        SYSTEMTIME st{};
        // When the control yields no date, the entry keeps the one it has.
        if (GetDateEditor()->GetDate(st)) SetDateTime(hItem, st);
    } else if (m_pIPAddress != nullptr) {
        // A part left empty is no address: the entry keeps its own.
        DWORD dwAddress = 0;
        if (GetIPAddressEditor()->GetAddress(dwAddress) == 4) SetIPAddress(hItem, dwAddress);
    } else if (m_pButton != nullptr && m_pButton->m_bChosen) {
        if (p->m_nKind == kOptionColour) SetColor(hItem, m_pButton->m_Colour);
        else if (p->m_nKind == kOptionFont) SetFont(hItem, m_pButton->m_Font);
    }
}

// The usual end of editing. The content is read before the windows go, and without an open editor
// nothing happens, so callers need not test for one.
void CTreeOptionsCtrl::HandleEndEdit() {
    if (m_hControlItem == nullptr) return;
    UpdateTreeControlValueFromChildControl(m_hControlItem);
    DestroyOldChildControl();
}

void CTreeOptionsCtrl::DestroyOldChildControl() {
    // Cleared before anything else: the focus changes caused below arrive in OnEditorKillFocus,
    // which returns at once when no entry is being edited.
    m_hControlItem = nullptr;
    // Each editor deletes itself when its window goes; the members are
    // cleared first, so that the focus changes of the destruction find no
    // editor to end.
    CWnd* editors[] = {m_pCombo, m_pEdit, m_pMultiLineFrame, m_pSpin, m_pButton, m_pDate, m_pIPAddress};
    // Has to be asked before the members are cleared, because IsEditorWindow looks at them.
    const bool hadFocus = IsEditorWindow(::GetFocus()) != FALSE;
    m_pCombo = nullptr;
    m_pEdit = nullptr;
    m_pMultiLineFrame = nullptr;
    m_pSpin = nullptr;
    m_pButton = nullptr;
    m_pDate = nullptr;
    m_pIPAddress = nullptr;
    // The tree takes the focus before its child is destroyed, so keyboard use continues here. When
    // the focus was elsewhere it is not pulled back.
    if (hadFocus && m_hWnd != nullptr) SetFocus();
    for (CWnd* p : editors)
        if (p != nullptr) {
            // An editor with a window is destroyed through it and then deletes itself; a delete
            // here as well would free it twice. Without a window nothing else would free the
            // object.
            if (p->GetSafeHwnd() != nullptr) p->DestroyWindow();
            else delete p;
        }
}

LRESULT CTreeOptionsCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The address field tells its parent when the focus leaves all its parts.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && m_pIPAddress != nullptr &&
        reinterpret_cast<HWND>(lParam) == m_pIPAddress->GetSafeHwnd()) {
        // The message does not say who got the focus, so null is passed. The posted message asks
        // for the current focus itself when it arrives.
        OnEditorKillFocus(nullptr);
        return 0;
    }
    if (message == WM_TOC_ENDEDIT) {
        // The editor may have been closed between posting and arrival, for example by a change of
        // selection; the message is then out of date.
        if (m_hControlItem == nullptr) return 0;
        if (wParam == 0) {
            // The focus may have returned to the editor since the message was posted, and editing
            // then goes on.
            if (!IsEditorWindow(::GetFocus())) HandleEndEdit();
        } else {
            if (wParam == 1) HandleEndEdit();
            else DestroyOldChildControl();
            // Here the editor itself asked to end, so the focus goes back to the tree, even if the
            // editor no longer had it.
            SetFocus();
        }
        return 0;
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}

// ---- CTreeOptionsCtrlEx -------------------------------------------------------------------

BOOL CTreeOptionsCtrlEx::SetRadioButton(HTREEITEM hItem) {
    CWnd* pParent = GetParent();
    if (pParent != nullptr)
        pParent->SendMessage(WM_TOC_ITEMCHANGED, reinterpret_cast<WPARAM>(hItem), 0);
    return CTreeOptionsCtrl::SetRadioButton(hItem);
}

void CTreeOptionsCtrlEx::HandleCheckBox(HTREEITEM hItem, BOOL bCheck) {
    // The change is made before the parent is told, so its handler finds the new states of the box
    // and its relatives.
    CTreeOptionsCtrl::HandleCheckBox(hItem, bCheck);
    CWnd* pParent = GetParent();
    if (pParent != nullptr)
        pParent->SendMessage(WM_TOC_ITEMCHANGED, reinterpret_cast<WPARAM>(hItem), 0);
}

// ---- Data exchange ------------------------------------------------------------------------

namespace {

// Finds the tree object behind a dialog control. FromHandlePermanent returns just objects really
// attached to the window, so the tree must have been subclassed earlier in the exchange; otherwise
// an exception ends it instead of a null being returned.
CTreeOptionsCtrl* ExchangeTree(CDataExchange* pDX, int nIDC) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    CTreeOptionsCtrl* pTree = dynamic_cast<CTreeOptionsCtrl*>(CWnd::FromHandlePermanent(hWnd));
    if (pTree == nullptr) AfxThrowNotSupportedException();
    return pTree;
}

}  // namespace

void AFXAPI ExchangeTreeCheck(CDataExchange* pDX, int nIDC, HTREEITEM hItem, BOOL& bCheck) {
    CTreeOptionsCtrl* pTree = ExchangeTree(pDX, nIDC);
    // When the entry is no check box, bCheck keeps its old value, as the result is not looked at.
    // Loading changes this one box, without the family rules.
    if (pDX->m_bSaveAndValidate) pTree->GetCheckBox(hItem, bCheck);
    else pTree->SetCheckBox(hItem, bCheck);
}

void AFXAPI ExchangeTreeRadio(CDataExchange* pDX, int nIDC, HTREEITEM hParent, int& nIndex) {
    CTreeOptionsCtrl* pTree = ExchangeTree(pDX, nIDC);
    if (pDX->m_bSaveAndValidate) {
        HTREEITEM hChecked = nullptr;
        // With no button checked, nIndex receives a negative number.
        pTree->GetRadioButton(hParent, nIndex, hChecked);
    } else {
        pTree->SetRadioButton(hParent, nIndex);
    }
}

void AFXAPI ExchangeTreeEditText(CDataExchange* pDX, int nIDC, HTREEITEM hItem, CString& sText) {
    CTreeOptionsCtrl* pTree = ExchangeTree(pDX, nIDC);
    // Gives the full text from the record, not the shortened label. Text in an open editor counts
    // once HandleEndEdit has stored it.
    if (pDX->m_bSaveAndValidate) sText = pTree->GetEditText(hItem);
    else pTree->SetEditText(hItem, sText);
}
