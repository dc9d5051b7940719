// Tool-bar state: buttons from tool-bar resources, the default button set,
// the bar's archive and registry state, reset to the defaults, and the
// options and tables that every tool bar shares.
#include "KivPToolBar.h"

#include "KivPArchiveBytes.h"
#include "KivPButtonList.h"
#include "KivPCommandManager.h"
#include "KivPDockBar.h"
#include "KivPDockBarRow.h"
#include "KivPGlobalStrings.h"
#include "KivPMenuImages.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPStateVersion.h"
#include "KivPSystemData.h"
#include "KivPToolbarResource.h"
#include "KivPVisualManager.h"
#include "KivPWorkspace.h"

// Keeps what tool bars share (options, sizes, pictures, command lists) and moves one bar's buttons
// between resource, memory, archive and registry. LoadToolBarEx parses the resource, sets the
// sizes, loads the pictures and hands the ids to SetButtons, which builds the live list and,
// beside it, the default set. ApplyLoadedState puts loaded buttons on the bar for Serialize and
// LoadState alike. LoadState may then compare the saved default set with the present one, so the
// resource has to be loaded first. A locked bar has its own pictures and sizes and stores only
// what its base class stores.
UINT KIVTOOLBAR_POPUPMENU = ::RegisterWindowMessageA("KIVTOOLBAR_POPUPMENU");
UINT KIVTOOLBAR_CUSTOMIZE = ::RegisterWindowMessageA("KIVTOOLBAR_CUSTOMIZE");
UINT KIVTOOLBAR_CREATE = ::RegisterWindowMessageA("KIVTOOLBAR_CREATE");
UINT KIVTOOLBAR_DELETE = ::RegisterWindowMessageA("KIVTOOLBAR_DELETE");
UINT KIVTOOLBAR_CUSTOMIZEHELP = ::RegisterWindowMessageA("KIVTOOLBAR_CUSTOMIZEHELP");
UINT KIVTOOLBAR_RESETTOOLBAR = ::RegisterWindowMessageA("KIVTOOLBAR_RESETTOOLBAR");
UINT KIVTOOLBAR_RESETMENU = ::RegisterWindowMessageA("KIVTOOLBAR_RESETMENU");
UINT KIVTOOLBAR_SHOWREGULARMENU = ::RegisterWindowMessageA("KIVTOOLBAR_SHOWREGULARMENU");
UINT KIVTOOLBAR_RESETCONTEXTMENU = ::RegisterWindowMessageA("KIVTOOLBAR_RESETCONTEXTMENU");
UINT KIVTOOLBAR_RESETKEYBAORD = ::RegisterWindowMessageA("KIVTOOLBAR_RESETKEYBAORD");
UINT KIVTOOLBAR_RESETRPROMPT = ::RegisterWindowMessageA("KIVTOOLBAR_RESETRPROMPT");

// Starting values of the shared options; they hold until LoadParameters or a caller changes them.
// m_bDisableLabelsEdit is the one flag of this group that SaveParameters does not write.
BOOL CKivPToolBar::m_bShowTooltips = TRUE;
BOOL CKivPToolBar::m_bShowShortcutKeys = TRUE;
BOOL CKivPToolBar::m_bLargeIcons = FALSE;
BOOL CKivPToolBar::m_bDisableLabelsEdit = FALSE;
BOOL CKivPToolBar::m_bRecentlyUsedMenus = TRUE;
BOOL CKivPToolBar::m_bShowAllMenusDelay = TRUE;
BOOL CKivPToolBar::m_bMenuShadows = TRUE;
int CKivPToolBar::m_nMenuAnimation = 0;
// m_sizeButton and m_sizeImage hold the base sizes, and the two Cur sizes hold what is in force.
// With large icons the Cur sizes are doubled, so 23x22 becomes 46x44 and 16x15 becomes 32x30,
// while the base sizes stay as they are to come back to.
CSize CKivPToolBar::m_sizeButton(23, 22);
CSize CKivPToolBar::m_sizeImage(16, 15);
CSize CKivPToolBar::m_sizeCurButton(23, 22);
CSize CKivPToolBar::m_sizeCurImage(16, 15);
// A width of -1 means that no menu size was set: GetMenuImageSize and GetMenuButtonSize then
// answer with the ordinary base size.
CSize CKivPToolBar::m_sizeMenuImage(-1, -1);
CSize CKivPToolBar::m_sizeMenuButton(-1, -1);
// -1 stands for "no colour chosen", and GetTextColor then takes the system's button text colour.
COLORREF CKivPToolBar::m_clrTextColor = (COLORREF)-1;

namespace {

// The profile path comes first and the bar's number follows. The second form adds the extra id in
// hexadecimal right behind the number, so number 5 with id 31 ends in "KivToolBar-51f". Changing
// either format cuts existing users off from their saved bars.
const char kToolBarKeyFormat[] = "%sKivToolBar-%d";
const char kToolBarKeyFormatEx[] = "%sKivToolBar-%d%x";
const char kParametersKey[] = "%sKivToolbarParameters";
const char kName[] = "Name";
const char kButtons[] = "Buttons";
const char kOriginalItems[] = "OriginalItems";
const char kOrigResetItems[] = "OrigResetItems";

// The library's texts of the reset prompt.
const char kUntitled[] = "<Untitled>";
const char kResetPrompt[] = "All your changes will be lost! Do you really want to reset the toolbar '%s'?";

// The result can be null for a window with neither owner nor parent, so SetButtons tests it before
// it sends its message.
CWnd* OwnerOrParent(const CWnd* pWnd) {
    CWnd* pOwner = pWnd->GetOwner();
    return pOwner != nullptr ? pOwner : pWnd->GetParent();
}

// The version of the state being read or written, as the workspace knows it.
class WorkspaceVersion : public KivPStateVersionScope {
public:
    // Serialize, SaveState and LoadState each hold one of these as a local for the whole of their
    // work, ahead of the version tests. Without a workspace the base gets FALSE and -1 for both
    // numbers.
    WorkspaceVersion()
        : KivPStateVersionScope(CKivPWorkspace::WorkspaceInstance() != nullptr,
                                CKivPWorkspace::WorkspaceInstance() != nullptr
                                    ? CKivPWorkspace::WorkspaceInstance()->m_iSavedVersionMajor
                                    : -1,
                                CKivPWorkspace::WorkspaceInstance() != nullptr
                                    ? CKivPWorkspace::WorkspaceInstance()->m_iSavedVersionMinor
                                    : -1) {}
};

// Default sets are tracked when the workspace reconciles changed resources.
BOOL TracksDefaultSets() {
    CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance();
    return pWorkspace != nullptr && pWorkspace->m_bResourceSmartUpdate;
}

// A list of buttons stored as a binary value; FALSE (nothing added) when it
// is missing or damaged.
BOOL ReadButtonListValue(CKivPRegistry& reg, LPCTSTR lpszValue, CObList& buttons) {
    // reg.Read hands over a buffer that has to be freed here. The parse result is therefore kept
    // first, and the buffer goes whether the parse succeeded or not.
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    if (!reg.Read(lpszValue, &pData, &nBytes)) return FALSE;
    const BOOL bRead = KivPReadButtonList(pData, nBytes, buttons);
    free(pData);
    return bRead;
}

CString ProfilePath(LPCTSTR lpszProfileName) { return BuildRegistryPath(kivToolBarsSection, lpszProfileName); }

}  // namespace

// ---- Class-wide tables ----------------------------------------------------------------------

CObList& CKivPToolBar::GetAllToolbars() {
    // A function-local static is built on first use, so bars created during static start-up
    // already find the list. The pointers are borrowed: OnCreate adds a bar, and OnDestroy or the
    // destructor takes it off.
    static CObList list;
    return list;
}

CKivPButtonImages& CKivPToolBar::SharedImages(int i) {
    // An index outside 0 to 7 falls back to collection 0, so both -1 and 8 give images[0] instead
    // of reading past the array.
    static CKivPButtonImages images[8];
    return images[i < 0 || i > 7 ? 0 : i];
}

CKivPButtonImages*& CKivPToolBar::UserImages() {
    static CKivPButtonImages* p = nullptr;
    return p;
}

// Maps a command to its picture number in the shared collections. SetButtons fills it when it
// numbers the pictures of an unlocked bar, and reads it through GetDefaultImage when it is told
// not to number them.
CMap<UINT, UINT, int, int>& CKivPToolBar::DefaultImages() {
    static CMap<UINT, UINT, int, int> map;
    return map;
}

// Answers -1 for a command without a picture of its own. SetButtons takes any negative answer as a
// reason to leave the command out.
int CKivPToolBar::GetDefaultImage(UINT uiID) {
    int iImage = -1;
    return DefaultImages().Lookup(uiID, iImage) ? iImage : -1;
}

CList<UINT, UINT>& CKivPToolBar::NonPermittedCommands() {
    static CList<UINT, UINT> list;
    return list;
}

static CList<UINT, UINT>& AlwaysShown() {
    static CList<UINT, UINT> list;
    return list;
}

// The given list replaces the old one and is copied entry by entry. InsertButtonPtr asks for
// permission when a button goes in, so a new list does not take buttons off bars that already hold
// them.
void CKivPToolBar::SetNonPermittedCommands(const CList<UINT, UINT>& lstCommands) {
    NonPermittedCommands().RemoveAll();
    for (POSITION pos = lstCommands.GetHeadPosition(); pos != nullptr;)
        NonPermittedCommands().AddTail(lstCommands.GetNext(pos));
}

BOOL CKivPToolBar::IsCommandPermitted(UINT uiCmd) { return NonPermittedCommands().Find(uiCmd) == nullptr; }

void CKivPToolBar::SetAlwaysShownCommands(const CList<UINT, UINT>& lstCommands) {
    AlwaysShown().RemoveAll();
    for (POSITION pos = lstCommands.GetHeadPosition(); pos != nullptr;) AlwaysShown().AddTail(lstCommands.GetNext(pos));
}

// The search first keeps a command from being entered twice when several callers add it.
void CKivPToolBar::AddAlwaysShownCommand(UINT uiCmd) {
    if (AlwaysShown().Find(uiCmd) == nullptr) AlwaysShown().AddTail(uiCmd);
}

BOOL CKivPToolBar::IsAlwaysShownCommand(UINT uiCmd) { return AlwaysShown().Find(uiCmd) != nullptr; }

// The list of always-shown commands doubles as the switch of the feature: while it is empty,
// IsCommandRarelyUsed answers FALSE for any command and nothing is held back.
BOOL CKivPToolBar::IsMenuPersonalizationOn() { return !AlwaysShown().IsEmpty(); }

CKivPCommandUsageCount& CKivPToolBar::UsageCount() {
    static CKivPCommandUsageCount usage;
    return usage;
}

void CKivPToolBar::AddCommandUsage(UINT uiCommand) { UsageCount().AddCmd(uiCommand); }

BOOL CKivPToolBar::IsCommandRarelyUsed(UINT uiCmd) {
    // These cases must come before the usage count is asked. Ids 0 and -1 are no commands and have
    // no count that means anything, and while customising the user has to see the complete set.
    if (IsCustomizeMode() || uiCmd == 0 || uiCmd == (UINT)-1 || CKivPToolbarButton::IsSystemCommand(uiCmd) ||
        AlwaysShown().IsEmpty() || IsAlwaysShownCommand(uiCmd))
        return FALSE;
    return !UsageCount().IsFrequentlyUsed(uiCmd);
}

// The result list is emptied first and then filled with borrowed pointers, which hold only until
// one of the bars changes its buttons. Bars without a window are passed over, and a bar that has
// the command twice gives two entries.
int CKivPToolBar::GetCommandButtons(UINT uiCmd, CObList& listButtons) {
    listButtons.RemoveAll();
    for (POSITION pos = GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(GetAllToolbars().GetNext(pos));
        if (pBar->GetSafeHwnd() == nullptr) continue;
        for (POSITION posButton = pBar->m_Buttons.GetHeadPosition(); posButton != nullptr;) {
            auto* pButton = static_cast<CKivPToolbarButton*>(pBar->m_Buttons.GetNext(posButton));
            if (pButton->m_nID == uiCmd) listButtons.AddTail(pButton);
        }
    }
    return static_cast<int>(listButtons.GetCount());
}

// Emptying the default-picture map has an effect beyond memory: until a resource is loaded again
// GetDefaultImage answers -1, so SetButtons without picture numbering would leave out its
// commands. The usage counts are reset here as well.
void CKivPToolBar::CleanUpImages() {
    for (int i = 0; i < 8; i++) SharedImages(i).Clear();
    DefaultImages().RemoveAll();
    UsageCount().Reset();
    CKivPMenuImages::CleanUp();
    CKivPButtonImages::CleanUp();
}

void CKivPToolBar::OnGlobalFontsChangedAll() {
    for (POSITION pos = GetAllToolbars().GetHeadPosition(); pos != nullptr;)
        static_cast<CKivPToolBar*>(GetAllToolbars().GetNext(pos))->OnGlobalFontsChanged();
}

void CKivPToolBar::OnGlobalFontsChanged() {
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;)
        static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos))->OnGlobalFontsChanged();
}

// ---- Sizes and large icons -------------------------------------------------------------------

void CKivPToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    // The current sizes are first set to the base sizes and doubled at the end if large icons are
    // on, so the function gives the right result whichever way the option stands when a resource
    // is loaded.
    m_sizeButton = m_sizeCurButton = sizeButton;
    m_sizeImage = m_sizeCurImage = sizeImage;
    const CSize sizeLarge(sizeImage.cx * 2, sizeImage.cy * 2);
    // The picture size has to be set before LoadBitmapEx fills the collections, which is why
    // LoadToolBarEx calls this first. The two menu collections are not resized here.
    SharedImages(ImgNormal).SetImageSize(sizeImage);
    SharedImages(ImgCold).SetImageSize(sizeImage);
    SharedImages(ImgDisabled).SetImageSize(sizeImage);
    SharedImages(ImgLarge).SetImageSize(sizeLarge);
    SharedImages(ImgLargeCold).SetImageSize(sizeLarge);
    SharedImages(ImgLargeDisabled).SetImageSize(sizeLarge);
    if (UserImages() != nullptr) UserImages()->SetImageSize(sizeImage);
    if (m_bLargeIcons) {
        m_sizeCurButton = CSize(sizeButton.cx * 2, sizeButton.cy * 2);
        m_sizeCurImage = sizeLarge;
    }
}

void CKivPToolBar::SetLargeIcons(BOOL bLargeIcons) {
    m_bLargeIcons = bLargeIcons;
    const int k = bLargeIcons ? 2 : 1;
    // The sizes are worked out from the base ones and not from the current ones, so switching on
    // twice does not double twice: 23x22 gives 46x44 each time, and switching off gives 23x22
    // again. They must be in place before the loop, since AdjustLayout measures with them.
    m_sizeCurButton = CSize(m_sizeButton.cx * k, m_sizeButton.cy * k);
    m_sizeCurImage = CSize(m_sizeImage.cx * k, m_sizeImage.cy * k);
    for (POSITION pos = GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(GetAllToolbars().GetNext(pos));
        // A locked bar measures with sizes of its own, which are scaled here in the same way
        // before its layout is made.
        if (pBar->m_bLocked) {
            pBar->m_sizeCurButtonLocked = CSize(pBar->m_sizeButtonLocked.cx * k, pBar->m_sizeButtonLocked.cy * k);
            pBar->m_sizeCurImageLocked = CSize(pBar->m_sizeImageLocked.cx * k, pBar->m_sizeImageLocked.cy * k);
        }
        if (pBar->GetSafeHwnd() != nullptr) pBar->AdjustLayout();
    }
}

CSize CKivPToolBar::GetMenuImageSize() {
    return m_sizeMenuImage.cx == -1 ? m_sizeImage : m_sizeMenuImage;
}

CSize CKivPToolBar::GetMenuButtonSize() {
    return m_sizeMenuButton.cx == -1 ? m_sizeButton : m_sizeMenuButton;
}

COLORREF CKivPToolBar::GetTextColor() {
    return m_clrTextColor != (COLORREF)-1 ? m_clrTextColor : KivGlobalData().buttonTextColor;
}

// ---- Loading from resources ------------------------------------------------------------------

BOOL CKivPToolBar::LoadBitmap(UINT uiResID, UINT uiColdResID, UINT uiMenuResID, BOOL bLocked, UINT uiDisabledResID,
                              UINT uiMenuDisabledResID) {
    // The slots are read by position in LoadBitmapEx: 0 cold, 1 normal, 2 disabled, 3 to 5 large,
    // large cold and large disabled, 6 menu, 7 disabled menu. A zero id means that there is no
    // such picture strip.
    const UINT ids[8] = {uiColdResID, uiResID, uiDisabledResID, 0, 0, 0, uiMenuResID, uiMenuDisabledResID};
    return LoadBitmapEx(ids, bLocked);
}

BOOL CKivPToolBar::LoadToolBar(UINT uiResID, UINT uiColdResID, UINT uiMenuResID, BOOL bLocked, UINT uiDisabledResID,
                               UINT uiMenuDisabledResID, UINT uiHotResID) {
    // The normal slot takes the hot bitmap if one is given. Otherwise it takes uiResID, so the
    // tool-bar resource and its bitmap then share one id.
    const UINT ids[8] = {uiColdResID,         uiHotResID != 0 ? uiHotResID : uiResID, uiDisabledResID, 0, 0, 0,
                         uiMenuResID, uiMenuDisabledResID};
    return LoadToolBarEx(uiResID, ids, bLocked);
}

CKivPButtonImages* CKivPToolBar::GetImagesForMenuButton() {
    CKivPButtonImages* pMenu = nullptr;
    CKivPButtonImages* pNormal = nullptr;
    if (m_bLocked) {
        pMenu = &m_MenuImagesLocked;
        pNormal = &m_ImagesLocked;
    } else if (m_bMenuMode) {
        pMenu = &SharedImages(ImgMenu);
        pNormal = &SharedImages(ImgNormal);
    } else {
        return nullptr;
    }
    // Menu pictures are preferred and the normal ones are the fallback. A null result means that
    // there are no pictures at all, or that the bar is neither locked nor in menu mode, and
    // callers have to expect it.
    if (pMenu->GetCount() > 0) return pMenu;
    return pNormal->GetCount() > 0 ? pNormal : nullptr;
}

BOOL CKivPToolBar::LoadBitmapEx(const UINT ids[8], BOOL bLocked) {
    m_bLocked = bLocked;
    HINSTANCE hInst = AfxGetResourceHandle();
    if (bLocked) {
        if (!m_ImagesLocked.Load(ids[1], hInst)) return FALSE;
        // Slot 1 is null because the normal strip was loaded just above. Without a normal strip
        // the load fails, while the other strips may be absent, but one that is named and cannot
        // be loaded fails the call too.
        CKivPButtonImages* own[8] = {&m_ColdImagesLocked,      nullptr,
                                     &m_DisabledImagesLocked,  &m_LargeImagesLocked,
                                     &m_LargeColdImagesLocked, &m_LargeDisabledImagesLocked,
                                     &m_MenuImagesLocked,      &m_DisabledMenuImagesLocked};
        for (int i = 0; i < 8; i++)
            if (own[i] != nullptr && ids[i] != 0 && !own[i]->Load(ids[i], hInst)) return FALSE;
        return TRUE;
    }
    CKivPButtonImages& normal = SharedImages(ImgNormal);
    if (!normal.Load(ids[1], hInst, TRUE)) return FALSE;
    // Bars share this collection, so the numbers of this bar's pictures need not begin at 0.
    // SetButtons counts on from the offset kept here.
    m_iImagesOffset = normal.GetResourceOffset(ids[1]);
    // Pairs a slot of ids with the shared collection it fills. For an unlocked bar only slots 0,
    // 2, 6 and 7 are read besides the normal one.
    const struct {
        int index;
        int collection;
    } others[] = {{0, ImgCold}, {6, ImgMenu}, {2, ImgDisabled}, {7, ImgDisabledMenu}};
    for (const auto& o : others)
        if (ids[o.index] != 0 && !SharedImages(o.collection).Load(ids[o.index], hInst, TRUE)) return FALSE;
    return TRUE;
}

BOOL CKivPToolBar::LoadToolBarEx(UINT uiResID, const UINT ids[8], BOOL bLocked) {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, MAKEINTRESOURCEA(uiResID), RT_TOOLBAR);
    HGLOBAL hGlobal = hRsrc != nullptr ? ::LoadResource(hInst, hRsrc) : nullptr;
    const BYTE* pData = hGlobal != nullptr ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
    KivPToolbarResource res;
    // A missing or unreadable resource leaves the present buttons alone but clears
    // m_uiOriginalResID, so RestoreOriginalState will refuse to work afterwards.
    if (pData == nullptr || !KivPParseToolbarResource(pData, ::SizeofResource(hInst, hRsrc), res)) {
        m_uiOriginalResID = 0;
        return FALSE;
    }
    const KivPToolbarSizes sizes = KivPSizesForImage(res.sizeImage, FALSE);
    const CSize sizeButton(sizes.button.cx, sizes.button.cy), sizeImage(sizes.image.cx, sizes.image.cy);
    // Sizes come before pictures, because both functions pass the picture size on to the
    // collections that LoadBitmapEx fills next. For an unlocked bar this changes the sizes that
    // all unlocked bars share.
    if (bLocked) SetLockedSizes(sizeButton, sizeImage);
    else SetSizes(sizeButton, sizeImage);
    m_bLocked = bLocked;
    // The strips are loaded only when no resource was loaded before. On a reset m_uiOriginalResID
    // is still set, so the pictures and m_iImagesOffset stay and just the buttons are made again;
    // this is why RestoreOriginalState need not know the bitmap ids.
    if (m_uiOriginalResID == 0 && !LoadBitmapEx(ids, bLocked)) return FALSE;
    BOOL bOk = SetButtons(res.ids.data(), static_cast<int>(res.ids.size()), TRUE);
    // Both the id and the module are remembered, since a reset may run at a time when another
    // module's resources are current.
    m_uiOriginalResID = bOk ? uiResID : 0;
    m_hOriginalResInstance = bOk ? hInst : nullptr;
    return bOk;
}

BOOL CKivPToolBar::SetButtons(const UINT* lpIDArray, int nIDCount, BOOL bRemapImages) {
    CKivPToolbarButton* pChevron = nullptr;
    // RemoveAllButtons deletes the chevron along with the rest and clears m_pCustomizeBtn. A copy
    // of the same runtime class is therefore made first, and its customise command is carried over
    // by hand.
    if (m_pCustomizeBtn != nullptr) {
        pChevron = static_cast<CKivPToolbarButton*>(m_pCustomizeBtn->GetRuntimeClass()->CreateObject());
        pChevron->CopyFrom(*m_pCustomizeBtn);
        static_cast<CCustomizeButton*>(pChevron)->m_uiCustomizeCmd =
            static_cast<CCustomizeButton*>(m_pCustomizeBtn)->m_uiCustomizeCmd;
    }
    RemoveAllButtons();
    while (!m_OrigButtons.IsEmpty()) delete m_OrigButtons.RemoveHead();
    // Without ids the call makes a bar of nIDCount plain separators and records no default set. A
    // count of 0 or less leaves it empty.
    if (lpIDArray == nullptr) {
        while (nIDCount-- > 0) {
            auto* pSeparator = new CKivPToolbarButton;
            pSeparator->m_nStyle = TBBS_SEPARATOR_BIT;
            m_Buttons.AddTail(pSeparator);
        }
    } else {
        int iImage = m_iImagesOffset;
        for (int i = 0; i < nIDCount; i++) {
            const UINT uiCmd = lpIDArray[i];
            // The default set records every id of the array, even one that InsertButtonPtr refuses
            // or that has no picture below. It describes the resource and not the bar, which is
            // what SetOriginalButtons needs for its comparison.
            auto* pDefault = new CKivPToolbarButton;
            pDefault->m_nID = uiCmd;
            if (uiCmd == 0) pDefault->m_nStyle = TBBS_SEPARATOR_BIT;
            m_OrigButtons.AddTail(pDefault);
            if (uiCmd == 0) {
                auto* pSeparator = new CKivPToolbarButton;
                pSeparator->m_nStyle = TBBS_SEPARATOR_BIT;
                if (InsertButtonPtr(pSeparator) < 0) delete pSeparator;
                continue;
            }
            int iButtonImage;
            if (bRemapImages) {
                // The number moves on for each command, even if its button is then refused, so the
                // later buttons keep in step with the strip. Separators have no picture: ids {100,
                // 0, 101} with an offset of 10 give command 100 picture 10 and command 101 picture
                // 11.
                iButtonImage = iImage++;
                if (!m_bLocked) {
                    DefaultImages().SetAt(uiCmd, iButtonImage);
                    if (CKivPToolbarButton::BindDefaultImages())
                        GetCommandManager()->SetCmdImage(uiCmd, iButtonImage, FALSE);
                }
            } else {
                iButtonImage = GetDefaultImage(uiCmd);
                if (iButtonImage < 0) continue;
            }
            auto* pButton = new CKivPToolbarButton(uiCmd, iButtonImage, nullptr, FALSE, m_bLocked);
            // InsertButtonPtr owns the button only when it succeeds. After a negative answer, as
            // for a command that is not permitted, it has to be deleted here.
            if (InsertButtonPtr(pButton) < 0) delete pButton;
        }
    }
    if (pChevron != nullptr) {
        // During the loop m_pCustomizeBtn was null, so buttons were simply appended. The chevron's
        // copy joins after them and so ends up last, as InsertButtonPtr expects.
        m_Buttons.AddTail(pChevron);
        pChevron->OnChangeParentWnd(this);
        m_pCustomizeBtn = pChevron;
    }
    if (GetSafeHwnd() != nullptr) {
        if (CWnd* pTarget = OwnerOrParent(this)) {
            CFrameWnd* pFrame = pTarget->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pTarget)
                                                                              : pTarget->GetTopLevelFrame();
            if (pFrame != nullptr) pTarget = pFrame;
            // Lets the frame put its own buttons in place of the plain ones just made. On a first
            // load the id sent is still 0, because LoadToolBarEx sets m_uiOriginalResID only after
            // this function returns; on a reset it is the id of the resource.
            pTarget->SendMessage(KIVTOOLBAR_RESETTOOLBAR, m_uiOriginalResID);
        }
        while (!m_OrigResetButtons.IsEmpty()) delete m_OrigResetButtons.RemoveHead();
    }
    // The accelerator map holds raw button pointers and was emptied with the old buttons, so it is
    // filled again from the new ones.
    RebuildAccelerators();
    return TRUE;
}

void CKivPToolBar::ResetAllImages() {
    if (m_bLocked) return;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;)
        static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos))->ResetImageToDefault();
    if (IsFloating()) AdjustLayout();
}

// ---- Archive and registry --------------------------------------------------------------------

void CKivPToolBar::Serialize(CArchive& ar) {
    CKivPBaseToolBar::Serialize(ar);
    // A locked bar stores no buttons, and since loading goes through the same test, the two
    // directions stay in step in the archive.
    if (m_bLocked) return;
    WorkspaceVersion version;
    KivPToolbarArchive state;
    if (ar.IsStoring()) {
        CObList stored;  // borrowed pointers
        for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
            auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
            if (pButton->CanBeStored()) stored.AddTail(pButton);
        }
        // The order here is the archive's format: buttons, text-label flag, name and then,
        // depending on the version, the last width. The loading branch has to read in the same
        // order, so a new field must be added to both.
        stored.Serialize(ar);
        CString strName;
        if (GetSafeHwnd() != nullptr) GetWindowText(strName);
        ar << m_bTextLabels << strName;
        if (KivPStateVersion::IsUnknown() || KivPStateVersion::IsAtLeast(6, 2)) ar << m_nMRUWidth;
        return;
    }
    CObList loaded;
    KivPReadButtons(ar, loaded, RUNTIME_CLASS(CKivPToolbarButton));
    BOOL bTextLabels = FALSE;
    CString strName;
    ar >> bTextLabels >> strName;
    // Only pointers are copied. ApplyLoadedState empties state.buttons and either puts each button
    // on the bar or deletes it, so nothing is left to free afterwards.
    state.buttons.AddTail(&loaded);
    state.bTextLabels = bTextLabels;
    state.strName = strName;
    if (KivPStateVersion::IsAtLeast(6, 2)) ar >> m_nMRUWidth;
    ApplyLoadedState(state);
    RebuildAccelerators();
}

void CKivPToolBar::ApplyLoadedState(KivPToolbarArchive& state) {
    // The chevron is no stored button: it stays, and stays last.
    CKivPToolbarButton* pChevron = m_pCustomizeBtn;
    // The chevron is taken off the list before RemoveAllButtons, which would otherwise delete it.
    // Its member is cleared as well, so that InsertButtonPtr simply appends while the list is
    // being filled.
    if (pChevron != nullptr) m_Buttons.RemoveAt(m_Buttons.Find(pChevron));
    m_pCustomizeBtn = nullptr;
    RemoveAllButtons();
    while (!state.buttons.IsEmpty()) {
        auto* pButton = static_cast<CKivPToolbarButton*>(state.buttons.RemoveHead());
        // Checked and pressed are passing states. Kept from the time of saving, they would show a
        // button as held down or ticked until the next command update.
        pButton->m_nStyle &= ~(TBBS_CHECKED_BIT | TBBS_PRESSED_BIT);
        if (InsertButtonPtr(pButton) < 0) delete pButton;
    }
    if (AllowChangeTextLabels()) m_bTextLabels = state.bTextLabels;
    if (pChevron != nullptr) {
        m_Buttons.AddTail(pChevron);
        m_pCustomizeBtn = pChevron;
    }
    if (GetSafeHwnd() != nullptr) SetWindowText(state.strName);
}

CString CKivPToolBar::GetRegistryKey(LPCTSTR lpszProfileName, int nIndex, UINT uiID) const {
    const CString strProfile = ProfilePath(lpszProfileName);
    // An index of -1 asks for the bar's own number: the control id while it has a window and m_nID
    // otherwise. Saving and loading find the same key only if both are called with the same index
    // and id.
    if (nIndex == -1) nIndex = GetSafeHwnd() != nullptr ? GetDlgCtrlID() : static_cast<int>(m_nID);
    CString strKey;
    if (uiID == (UINT)-1) strKey.Format(kToolBarKeyFormat, static_cast<LPCTSTR>(strProfile), nIndex);
    else strKey.Format(kToolBarKeyFormatEx, static_cast<LPCTSTR>(strProfile), nIndex, uiID);
    return strKey;
}

BOOL CKivPToolBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    BOOL bResult = TRUE;
    if (!m_bLocked) {
        WorkspaceVersion version;
        KivPToolbarArchive state;
        state.dwAlignment = GetCurrentAlignment();
        state.bVisible = GetSafeHwnd() != nullptr && (GetStyle() & WS_VISIBLE) != 0;
        state.bTextLabels = m_bTextLabels;
        if (GetSafeHwnd() != nullptr) GetWindowText(state.strName);
        state.nMRUWidth = m_nMRUWidth;
        // Borrowed pointers: the state's list is emptied before it goes.
        for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) state.buttons.AddTail(m_Buttons.GetNext(pos));
        std::vector<BYTE> bytes = KivPWriteToolbarArchive(state);
        state.buttons.RemoveAll();
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        // An empty result means that the buttons could not be written. The function leaves before
        // it touches the key, so a state saved earlier survives.
        if (bytes.empty() || !reg.CreateKey(GetRegistryKey(lpszProfileName, nIndex, uiID))) return FALSE;
        if (GetSafeHwnd() != nullptr) bResult = reg.Write(kName, static_cast<LPCTSTR>(state.strName)) && bResult;
        bResult = reg.Write(kButtons, bytes.data(), static_cast<UINT>(bytes.size())) && bResult;
        if (TracksDefaultSets()) bResult = SaveOriginalItems(reg) && bResult;
        if (!m_OrigResetButtons.IsEmpty()) {
            std::vector<BYTE> reset = KivPWriteButtonList(m_OrigResetButtons);
            bResult = reg.Write(kOrigResetItems, reset.data(), static_cast<UINT>(reset.size())) && bResult;
        }
    }
    // The base part is saved even if one of the writes above failed, and for a locked bar it is
    // the only part.
    const BOOL bBase = CKivPBaseToolBar::SaveState(lpszProfileName, nIndex, uiID);
    // Both writes must succeed for the state to count as saved.
    return bResult && bBase;
}

BOOL CKivPToolBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    if (m_bLocked) return CKivPBaseToolBar::LoadState(lpszProfileName, nIndex, uiID);
    WorkspaceVersion version;
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    // With no key or no button value the function ends here, before anything on the bar has
    // changed, and the bar keeps the buttons from its resource.
    if (!reg.Open(GetRegistryKey(lpszProfileName, nIndex, uiID))) return FALSE;
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    if (!reg.Read(kButtons, &pData, &nBytes)) return FALSE;
    KivPToolbarArchive state;
    const BOOL bRead = KivPReadToolbarArchive(pData, nBytes, state);
    free(pData);
    if (!bRead) {
        // A damaged value: the bar keeps the defaults it was loaded with.
        return FALSE;
    }
    ApplyLoadedState(state);
    if (state.bHasMRUWidth) m_nMRUWidth = state.nMRUWidth;
    // This has to follow ApplyLoadedState, because the comparison adds and removes buttons on the
    // bar as the user left it. Run earlier, its changes would be replaced by the stored list.
    if (TracksDefaultSets()) LoadOriginalItems(reg);
    CObList reset;
    if (ReadButtonListValue(reg, kOrigResetItems, reset) && !reset.IsEmpty()) {
        KivPDeleteButtons(m_OrigResetButtons);
        m_OrigResetButtons.AddTail(&reset);
    }
    KivPDeleteButtons(reset);
    RebuildAccelerators();
    const BOOL bResult = CKivPBaseToolBar::LoadState(lpszProfileName, nIndex, uiID);
    AdjustLayout();
    return bResult;
}

BOOL CKivPToolBar::RemoveStateFromRegistry(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    return reg.DeleteKey(GetRegistryKey(lpszProfileName, nIndex, uiID));
}

// Writes the defaults as the resource gives them now. At the next start LoadOriginalItems holds
// them against the defaults of that time, which is how a changed resource is noticed.
BOOL CKivPToolBar::SaveOriginalItems(CKivPRegistry& reg) const {
    std::vector<BYTE> orig = KivPWriteButtonList(m_OrigButtons);
    return reg.Write(kOriginalItems, orig.data(), static_cast<UINT>(orig.size()));
}

BOOL CKivPToolBar::LoadOriginalItems(CKivPRegistry& reg) {
    CObList saved;
    const BOOL bRead = ReadButtonListValue(reg, kOriginalItems, saved);
    // SetOriginalButtons only compares and copies, so the buttons read here still belong to this
    // function and are deleted after it. A missing value leaves the bar as it was.
    if (bRead) SetOriginalButtons(saved);
    KivPDeleteButtons(saved);
    return bRead;
}

// lstOrigButtons is the default set from the time of saving, and m_OrigButtons the one from the
// present resource. With {A, B} saved and {A, C} now, B leaves the bar and C is inserted at place
// 1. A command in both sets is not touched, so one that the user removed does not come back.
BOOL CKivPToolBar::SetOriginalButtons(const CObList& lstOrigButtons) {
    auto contains = [](const CObList& list, const CKivPToolbarButton& button) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            if (static_cast<CKivPToolbarButton*>(list.GetNext(pos))->CompareWith(button)) return TRUE;
        return FALSE;
    };
    // The set counts as changed if the lengths differ or if any pair at the same place differs, so
    // a mere change of order is reported too, though it moves no button.
    BOOL bChanged = lstOrigButtons.GetCount() != m_OrigButtons.GetCount();
    for (POSITION a = lstOrigButtons.GetHeadPosition(), b = m_OrigButtons.GetHeadPosition();
         !bChanged && a != nullptr && b != nullptr;) {
        auto* pA = static_cast<CKivPToolbarButton*>(lstOrigButtons.GetNext(a));
        auto* pB = static_cast<CKivPToolbarButton*>(m_OrigButtons.GetNext(b));
        if (!pA->CompareWith(*pB)) bChanged = TRUE;
    }
    // Commands that left the defaults leave the bar.
    for (POSITION pos = lstOrigButtons.GetHeadPosition(); pos != nullptr;) {
        auto* pSaved = static_cast<CKivPToolbarButton*>(lstOrigButtons.GetNext(pos));
        if (pSaved->m_nID == 0 || contains(m_OrigButtons, *pSaved)) continue;
        const int iIndex = CommandToIndex(pSaved->m_nID);
        if (iIndex >= 0) RemoveButton(iIndex);
    }
    // Commands that joined go in at their default place.
    int iDefault = 0;
    for (POSITION pos = m_OrigButtons.GetHeadPosition(); pos != nullptr; iDefault++) {
        auto* pCurrent = static_cast<CKivPToolbarButton*>(m_OrigButtons.GetNext(pos));
        if (pCurrent->m_nID == 0 || contains(lstOrigButtons, *pCurrent)) continue;
        // iDefault counts separators as well, so it is a place in the default set. The bar may be
        // shorter now, and the place is then cut down to stay in front of the chevron: place 7 on
        // a bar of 5 with a chevron becomes 4.
        int iAt = iDefault;
        const int nCount = GetCount() - (m_pCustomizeBtn != nullptr ? 1 : 0);
        if (iAt > nCount) iAt = nCount;
        CKivPToolbarButton button(pCurrent->m_nID, GetDefaultImage(pCurrent->m_nID), nullptr, FALSE, m_bLocked);
        InsertButton(button, iAt);
    }
    m_bDefaultSetChanged = bChanged;
    return bChanged;
}

BOOL CKivPToolBar::RestoreOriginalState() {
    if (m_uiOriginalResID == 0) return FALSE;
    const HINSTANCE hResources = AfxGetResourceHandle();
    // LoadToolBar looks in the current resource module, so the module that supplied the bar is
    // made current for the call. The former one must be put back straight afterwards, as it is
    // used throughout the program.
    if (m_hOriginalResInstance != nullptr) AfxSetResourceHandle(m_hOriginalResInstance);
    const BOOL bResult = LoadToolBar(m_uiOriginalResID);
    AfxSetResourceHandle(hResources);
    AdjustLayout();
    // A reset can change the bar's length, so its row is arranged again before the frame
    // recalculates its layout.
    if (GetParentDockBar() != nullptr) {
        if (CKivPDockBarRow* pRow = GetDockBarRow()) pRow->RepositionBars(FALSE, nullptr);
        if (CFrameWnd* pFrame = GetDockSiteFrame()) pFrame->RecalcLayout();
    }
    if (GetSafeHwnd() != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    return bResult;
}

CString CKivPToolBar::GetResetPromptText() const {
    CString strName;
    if (GetSafeHwnd() != nullptr) GetWindowText(strName);
    // Trimming first makes a title of blanks count as no title, so the prompt does not show an
    // empty pair of quotes.
    strName.Trim();
    if (strName.IsEmpty()) strName = kUntitled;
    CString strPrompt;
    strPrompt.Format(kResetPrompt, static_cast<LPCTSTR>(strName));
    return strPrompt;
}

void CKivPToolBar::OnPromptReset() {
    CString strTitle = AfxGetAppName() != nullptr ? AfxGetAppName() : "";
    if (::MessageBoxA(GetSafeHwnd(), GetResetPromptText(), strTitle, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK)
        RestoreOriginalState();
}

// ---- Global options --------------------------------------------------------------------------

BOOL CKivPToolBar::SaveParameters(LPCTSTR lpszProfileName) {
    CString strKey;
    strKey.Format(kParametersKey, static_cast<LPCTSTR>(ProfilePath(lpszProfileName)));
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    if (!reg.CreateKey(strKey)) return FALSE;
    // The chain stops at the first write that fails. Values before it are already stored, those
    // after it keep whatever the key held, and the caller gets FALSE.
    return reg.Write("Tooltips", m_bShowTooltips) && reg.Write("ShortcutKeys", m_bShowShortcutKeys) &&
           reg.Write("LargeIcons", m_bLargeIcons) && reg.Write("MenuAnimation", m_nMenuAnimation) &&
           reg.Write("RecentlyUsedMenus", m_bRecentlyUsedMenus) && reg.Write("MenuShadows", m_bMenuShadows) &&
           reg.Write("ShowAllMenusAfterDelay", m_bShowAllMenusDelay) &&
           reg.Write("Look2000", CKivPVisualManager::GetInstance()->look2000) &&
           reg.Write("CommandsUsage", UsageCount());
}

BOOL CKivPToolBar::LoadParameters(LPCTSTR lpszProfileName) {
    CString strKey;
    strKey.Format(kParametersKey, static_cast<LPCTSTR>(ProfilePath(lpszProfileName)));
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    if (!reg.Open(strKey)) return FALSE;
    // Reading stops at the first value that is missing, and what was read before it stays in
    // force. The large-icon setting starts from the present one and so survives an early stop,
    // while animation and look are 0 if they were not reached.
    int nLargeIcons = m_bLargeIcons, nAnimation = 0, nLook2000 = 0;
    const BOOL bOk = reg.Read("Tooltips", m_bShowTooltips) && reg.Read("ShortcutKeys", m_bShowShortcutKeys) &&
                     reg.Read("LargeIcons", nLargeIcons) && reg.Read("MenuAnimation", nAnimation) &&
                     reg.Read("RecentlyUsedMenus", m_bRecentlyUsedMenus) && reg.Read("MenuShadows", m_bMenuShadows) &&
                     reg.Read("ShowAllMenusAfterDelay", m_bShowAllMenusDelay) && reg.Read("Look2000", nLook2000) &&
                     reg.Read("CommandsUsage", UsageCount());
    m_nMenuAnimation = nAnimation;
    // Assigning the flag would not be enough: SetLargeIcons also works out the current sizes and
    // lays out the bars that exist.
    SetLargeIcons(nLargeIcons);
    CKivPVisualManager::GetInstance()->SetLook2000(nLook2000);
    return bOk;
}

// Reads this one value ahead of the others and sets only the flag, with no sizes and no layout. A
// SetSizes call that follows, as in loading a resource, then doubles the sizes by itself.
BOOL CKivPToolBar::LoadLargeIconsOption(LPCTSTR lpszProfileName) {
    CString strKey;
    strKey.Format(kParametersKey, static_cast<LPCTSTR>(ProfilePath(lpszProfileName)));
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    int nLargeIcons = 0;
    if (!reg.Open(strKey) || !reg.Read("LargeIcons", nLargeIcons)) return FALSE;
    m_bLargeIcons = nLargeIcons;
    return TRUE;
}
