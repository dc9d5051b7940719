/*
 * Keeps the tree of menu items that a button owns and deletes, archives and deep-copies it level
 * by level. Loading, copying and destruction change the tear-off id through SetTearOff, which
 * keeps the shared id table's counts in step with the buttons. Loading and copying both empty the
 * item list before they fill it.
 */
#include "KivPToolbarMenuButton.h"

#include "KivPButtonList.h"
#include "KivPMenuIdTable.h"
#include "KivPStateVersion.h"

IMPLEMENT_SERIAL(CKivPToolbarMenuButton, CKivPToolbarButton, VERSIONABLE_SCHEMA | 1)

CKivPToolbarMenuButton::CKivPToolbarMenuButton() = default;

CKivPToolbarMenuButton::CKivPToolbarMenuButton(UINT uiID, int iImage, LPCTSTR lpszText, BOOL bUserButton)
    : CKivPToolbarButton(uiID, iImage, lpszText, bUserButton) {}

CKivPToolbarMenuButton::~CKivPToolbarMenuButton() {
#ifdef _WIN32
    ReleasePopup();
#endif
    RemoveAllCommands();
    // Gives up this button's use of its id in the table before the button is gone.
    SetTearOff(0);
}

void CKivPToolbarMenuButton::SetTearOff(UINT uiBarID) {
    if (uiBarID == m_uiTearOffBarID) return;
    if (CKivPMenuIdTable* pTable = CKivPMenuIdTable::GetInstance()) {
        pTable->CountId(m_uiTearOffBarID, FALSE);
        pTable->CountId(uiBarID, TRUE);
    }
    m_uiTearOffBarID = uiBarID;
}

void CKivPToolbarMenuButton::RemoveAllCommands() {
    while (!m_listCommands.IsEmpty())
        delete m_listCommands.RemoveHead();
}

// The palette fields came in with the 6.52 state format; states of unknown
// version and states without a workspace carry them.
static BOOL ArchiveHasPaletteFields() {
    return !KivPStateVersion::HasWorkspace() || KivPStateVersion::IsUnknown() ||
           KivPStateVersion::IsAtLeast(6, 52);
}

void CKivPToolbarMenuButton::Serialize(CArchive& ar) {
    CKivPToolbarButton::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_uiTearOffBarID);
        if (ArchiveHasPaletteFields())
            ar << m_bMenuPaletteMode << m_nPaletteRows;
        m_listCommands.Serialize(ar);
        return;
    }
    RemoveAllCommands();
    DWORD dwTearOff = 0;
    ar >> dwTearOff;
    SetTearOff(dwTearOff);
    if (ArchiveHasPaletteFields())
        ar >> m_bMenuPaletteMode >> m_nPaletteRows;
    // The items are menu buttons each owned by this one; anything else in
    // the data is corrupt (KivPReadButtons throws and keeps nothing). Menus
    // nest a few levels; a value nesting deeper is damaged and would only
    // exhaust the stack.
    static thread_local int nDepth = 0;
    // nDepth counts the loads nested on this thread: 32 levels pass with depths 0 to 31, and the
    // next one throws.
    if (nDepth >= kMaxMenuDepth)
        AfxThrowArchiveException(CArchiveException::badIndex);
    nDepth++;
    try {
        KivPReadButtons(ar, m_listCommands, RUNTIME_CLASS(CKivPToolbarMenuButton));
    } catch (...) {
        // Without this step back, a failed load would leave the thread's later loads fewer levels.
        nDepth--;
        throw;
    }
    nDepth--;
}

void CKivPToolbarMenuButton::CopyFrom(const CKivPToolbarButton& s) {
    CKivPToolbarButton::CopyFrom(s);
    const CKivPToolbarMenuButton* src = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, const_cast<CKivPToolbarButton*>(&s));
    if (src == nullptr)
        return;
    m_bDefault = src->m_bDefault;
    m_bMenuOnly = src->m_bMenuOnly;
    m_bIsRadio = src->m_bIsRadio;
    m_bMenuPaletteMode = src->m_bMenuPaletteMode;
    m_nPaletteRows = src->m_nPaletteRows;
    m_bArrowDown = src->m_bArrowDown;
    m_bDropRight = src->m_bDropRight;
    SetTearOff(src->m_uiTearOffBarID);
    RemoveAllCommands();
    for (POSITION pos = src->m_listCommands.GetHeadPosition(); pos != nullptr;) {
        auto* pItem = static_cast<CKivPToolbarMenuButton*>(src->m_listCommands.GetNext(pos));
        // Made from the item's own runtime class, so a derived item stays derived. A class that
        // cannot be created dynamically gives null, and its item is left out of the copy.
        auto* pCopy = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, pItem->GetRuntimeClass()->CreateObject());
        if (pCopy == nullptr)
            continue;
        pCopy->CopyFrom(*pItem);
        m_listCommands.AddTail(pCopy);
    }
}
