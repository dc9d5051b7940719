// The frame core's own bars: the tool bars the user makes in the
// customisation sheet, and the bars torn off menus.
#include "KivPFrameCore.h"

#include "KivPDockBar.h"
#include "KivPDockManager.h"
#include "KivPFrameStrings.h"
#include "KivPGlobalStrings.h"
#include "KivPMiniFrameWnd.h"
#include "KivPRegistry.h"
#include "KivPToolBar.h"
#include "KivPWorkspace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const DWORD kUserToolbarExtraStyle = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

}  // namespace

BOOL CKivPFrameCore::InitUserToolbars(LPCTSTR lpszRegEntry, UINT uiFirst, UINT uiLast) {
    if (uiFirst == (UINT)-1 || uiLast == (UINT)-1) return FALSE;
    m_uiUserToolbarFirst = uiFirst;
    m_uiUserToolbarLast = uiLast;
    m_strUserToolbarsRegPath = lpszRegEntry != nullptr ? CString(lpszRegEntry) : WorkspacePath();
    return TRUE;
}

CKivPToolBar* CKivPFrameCore::GetUserToolbarByIndex(int iIndex) const {
    POSITION pos = iIndex >= 0 ? m_listUserToolbars.FindIndex(iIndex) : nullptr;
    return pos != nullptr ? static_cast<CKivPToolBar*>(m_listUserToolbars.GetAt(pos)) : nullptr;
}

BOOL CKivPFrameCore::IsUserDefinedToolbar(const CKivPBaseControlBar* pBar) const {
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr || m_uiUserToolbarFirst == (UINT)-1) return FALSE;
    const UINT uiID = static_cast<UINT>(pBar->GetDlgCtrlID());
    return uiID >= m_uiUserToolbarFirst && uiID <= m_uiUserToolbarLast;
}

CKivPToolBar* CKivPFrameCore::FindUserToolbar(UINT uiID) const {
    for (POSITION pos = m_listUserToolbars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(m_listUserToolbars.GetNext(pos));
        if (static_cast<UINT>(pBar->GetDlgCtrlID()) == uiID) return pBar;
    }
    return nullptr;
}

UINT CKivPFrameCore::FindFreeUserToolbarId() const {
    if (m_uiUserToolbarFirst == (UINT)-1 || m_uiUserToolbarLast == (UINT)-1) return 0;
    if (m_uiUserToolbarFirst > m_uiUserToolbarLast) return 0;
    if (static_cast<UINT>(m_listUserToolbars.GetCount()) >= m_uiUserToolbarLast - m_uiUserToolbarFirst + 1) return 0;
    for (UINT uiID = m_uiUserToolbarFirst; uiID <= m_uiUserToolbarLast; uiID++)
        if (FindUserToolbar(uiID) == nullptr) return uiID;
    return 0;
}

CKivPToolBar* CKivPFrameCore::CreateNewUserToolbar(LPCTSTR lpszName) {
    const UINT uiID = FindFreeUserToolbarId();
    if (uiID == 0) {
        CString strFormat = KivPFrameString(KIVP_IDS_TOO_MANY_USER_TOOLBARS);
        CString strText;
        strText.Format(strFormat, static_cast<int>(m_uiUserToolbarLast - m_uiUserToolbarFirst + 1));
        AfxMessageBox(strText, MB_OK | MB_ICONASTERISK);
        return nullptr;
    }
    auto* pBar = new CKivPToolBar;
    if (!pBar->Create(m_pFrame, kKivUserToolbarStyle, uiID)) {
        delete pBar;
        return nullptr;
    }
    pBar->SetWindowText(lpszName != nullptr ? lpszName : "");
    pBar->SetBarStyle(pBar->GetBarStyle() | kUserToolbarExtraStyle);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    // A new bar floats in the middle of the screen until the user docks it.
    CRect rectBar;
    pBar->GetWindowRect(rectBar);
    const CPoint ptCentre(::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2);
    pBar->FloatControlBar(CRect(ptCentre, rectBar.Size()), KIVP_DM_RECT);
    pBar->SetMRUWidth(32767);
    m_pFrame->RecalcLayout();
    m_listUserToolbars.AddTail(pBar);
    return pBar;
}

BOOL CKivPFrameCore::DeleteUserToolbar(CKivPToolBar* pBar) {
    POSITION pos = pBar != nullptr ? m_listUserToolbars.Find(pBar) : nullptr;
    if (pos == nullptr) return FALSE;
    m_listUserToolbars.RemoveAt(pos);
    pBar->RemoveStateFromRegistry(m_strUserToolbarsRegPath, -1, (UINT)-1);
    if (CKivPDockBar* pDockBar = pBar->GetParentDockBar()) {
        pDockBar->RemoveControlBar(pBar);
    } else if (auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pBar->GetParentMiniFrame(TRUE))) {
        pMiniFrame->RemoveControlBar(pBar);
    }
    if (m_pDockManager != nullptr) m_pDockManager->RemoveControlBarFromDockManager(pBar, FALSE, FALSE, FALSE);
    pBar->DestroyWindow();
    delete pBar;
    m_pFrame->RecalcLayout();
    return TRUE;
}

BOOL CKivPFrameCore::LoadUserToolbars() {
    if (m_uiUserToolbarFirst == (UINT)-1 || m_uiUserToolbarLast == (UINT)-1) return FALSE;
    for (UINT uiID = m_uiUserToolbarFirst; uiID <= m_uiUserToolbarLast; uiID++) {
        // A bar made already (a second load) only takes its state again.
        if (CKivPToolBar* pOld = FindUserToolbar(uiID)) {
            pOld->LoadState(m_strUserToolbarsRegPath, -1, (UINT)-1);
            continue;
        }
        auto* pBar = new CKivPToolBar;
        if (!pBar->Create(m_pFrame, kKivUserToolbarStyle, uiID)) {
            delete pBar;
            continue;
        }
        // Only bars the user made (and that were saved) come back.
        if (!pBar->LoadState(m_strUserToolbarsRegPath, -1, (UINT)-1)) {
            pBar->DestroyWindow();
            delete pBar;
            continue;
        }
        pBar->SetBarStyle(pBar->GetBarStyle() | kUserToolbarExtraStyle);
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        if (m_pDockManager != nullptr) m_pDockManager->DockControlBar(pBar);
        m_listUserToolbars.AddTail(pBar);
    }
    return TRUE;
}

BOOL CKivPFrameCore::SaveUserToolbars(BOOL bFrameBarsOnly) {
    for (POSITION pos = m_listUserToolbars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(m_listUserToolbars.GetNext(pos));
        if (bFrameBarsOnly && pBar->GetTopLevelFrame() != m_pFrame) continue;
        pBar->SaveState(m_strUserToolbarsRegPath, -1, (UINT)-1);
    }
    return TRUE;
}

void CKivPFrameCore::FillUserToolbarsMenu(HMENU hMenu, UINT uiFirstCommand, UINT uiLastCommand) {
    if (hMenu == nullptr) return;
    // Items are deleted while walking, so the count is read afresh and a
    // deletion leaves the index where it is.
    for (int i = 0; i < ::GetMenuItemCount(hMenu);) {
        const UINT uiCmd = ::GetMenuItemID(hMenu, i);
        if (uiCmd < uiFirstCommand || uiCmd > uiLastCommand) {
            i++;
            continue;
        }
        CKivPToolBar* pBar = GetUserToolbarByIndex(static_cast<int>(uiCmd - uiFirstCommand));
        if (pBar == nullptr) {
            ::DeleteMenu(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
            continue;
        }
        CString strName;
        pBar->GetWindowText(strName);
        ::ModifyMenuA(hMenu, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, uiCmd, strName);
        i++;
    }
}

// ---- Torn-off bars

namespace {

// The "ControlBars-TearOff-n" keys under the parent path, by their number n
// in increasing order (gaps and all), each with its name as it stands.
std::vector<std::pair<int, std::string>> TearOffKeys(const CString& strParent) {
    CString strPrefix(kivTearOffBarsValue);
    strPrefix += "-";
    std::vector<std::pair<int, std::string>> keys;
    HKEY hParent = nullptr;
    CString strParentKey = strParent;
    if (!strParentKey.IsEmpty() && strParentKey[strParentKey.GetLength() - 1] == '\\')
        strParentKey = strParentKey.Left(strParentKey.GetLength() - 1);
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strParentKey, 0, KEY_READ, &hParent) != ERROR_SUCCESS) return keys;
    char szName[256];
    for (DWORD i = 0;; i++) {
        DWORD cch = sizeof szName;
        if (::RegEnumKeyExA(hParent, i, szName, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const size_t nPrefix = static_cast<size_t>(strPrefix.GetLength());
        if (std::strncmp(szName, strPrefix, nPrefix) != 0 || szName[nPrefix] == '\0' ||
            std::strlen(szName + nPrefix) > 9)
            continue;
        BOOL bDigits = TRUE;
        for (const char* p = szName + nPrefix; *p != '\0'; p++) bDigits = bDigits && *p >= '0' && *p <= '9';
        if (bDigits) keys.emplace_back(std::atoi(szName + nPrefix), std::string(szName));
    }
    ::RegCloseKey(hParent);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) {
                         return a.first < b.first;
                     });
    return keys;
}

}  // namespace

void CKivPFrameCore::AddTearOffBar(CKivPBaseControlBar* pBar) {
    if (pBar == nullptr || m_listTearOffBars.Find(pBar) != nullptr) return;
    m_listTearOffBars.AddTail(pBar);
    m_mapTearOffBars.SetAt(pBar, TearOffEntry{pBar->GetSafeHwnd(), FALSE});
}

void CKivPFrameCore::RemoveTearOffBar(CKivPBaseControlBar* pBar) {
    if (POSITION pos = m_listTearOffBars.Find(pBar)) m_listTearOffBars.RemoveAt(pos);
    m_mapTearOffBars.RemoveKey(pBar);
}

BOOL CKivPFrameCore::IsTearOffBarAlive(CKivPBaseControlBar* pBar) const {
    TearOffEntry entry{};
    if (!m_mapTearOffBars.Lookup(pBar, entry)) return FALSE;
    // A handle of a window that went may name a new window by now: the
    // window must still belong to this very object.
    return entry.hWnd != nullptr && ::IsWindow(entry.hWnd) && CWnd::FromHandlePermanent(entry.hWnd) == pBar;
}

CKivPBaseControlBar* CKivPFrameCore::FindTearOffBar(UINT uiID) const {
    for (POSITION pos = m_listTearOffBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPBaseControlBar*>(m_listTearOffBars.GetNext(pos));
        if (IsTearOffBarAlive(pBar) && static_cast<UINT>(pBar->GetDlgCtrlID()) == uiID) return pBar;
    }
    return nullptr;
}

BOOL CKivPFrameCore::SaveTearOffBars(BOOL bFrameBarsOnly) {
    const CString strParent = WorkspacePath();
    const CString strBase = strParent + kivTearOffBarsValue;

    // Every old "ControlBars-TearOff-n" key goes, also past a gap in the
    // numbers (a bar hidden last time leaves one).
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        for (const auto& key : TearOffKeys(strParent)) reg.DeleteKey(strParent + key.second.c_str());
    }

    int nIndex = 0;
    for (POSITION pos = m_listTearOffBars.GetHeadPosition(); pos != nullptr; nIndex++) {
        auto* pBar = static_cast<CKivPBaseControlBar*>(m_listTearOffBars.GetNext(pos));
        if (!IsTearOffBarAlive(pBar) || !(pBar->GetStyle() & WS_VISIBLE)) continue;
        if (bFrameBarsOnly && pBar->GetTopLevelFrame() != m_pFrame) continue;
        CString strKey;
        strKey.Format("%s-%d", static_cast<LPCTSTR>(strBase), nIndex);
        {
            CKivPRegistryPtr holder;
            CKivPRegistry& reg = holder.Create(false, false);
            if (!reg.CreateKey(strKey)) continue;
            CString strName;
            pBar->GetWindowText(strName);
            reg.Write("ID", static_cast<int>(pBar->GetDlgCtrlID()));
            reg.Write("Name", static_cast<LPCTSTR>(strName));
            reg.Write("State", pBar);
        }
        pBar->SaveState(strBase, nIndex, (UINT)-1);
    }
    return TRUE;
}

namespace {

// The class of a saved tear-off bar: a tool bar or a kind of tool bar that
// can be made by its class; null for anything else or damaged bytes.
CRuntimeClass* SavedBarClass(BYTE* pState, UINT nState) {
    try {
        CMemFile file(pState, nState);
        CArchive ar(&file, CArchive::load, 4096);
        UINT nSchema = 0;
        CRuntimeClass* pClass = ar.ReadClass(nullptr, &nSchema);
        if (pClass != nullptr && pClass->IsDerivedFrom(RUNTIME_CLASS(CKivPToolBar)) &&
            pClass->m_pfnCreateObject != nullptr)
            return pClass;
    } catch (CException* e) {
        e->Delete();
    }
    return nullptr;
}

}  // namespace

int CKivPFrameCore::LoadTearOffBars() {
    if (m_pFrame == nullptr || m_pFrame->GetSafeHwnd() == nullptr) return 0;
    const CString strParent = WorkspacePath();
    const CString strBase = strParent + kivTearOffBarsValue;
    int nLoaded = 0;
    for (const auto& key : TearOffKeys(strParent)) {
        const int n = key.first;
        const CString strKey = strParent + key.second.c_str();
        int nID = 0;
        CString strName;
        BYTE* pState = nullptr;
        UINT nState = 0;
        {
            CKivPRegistryPtr holder;
            CKivPRegistry& reg = holder.Create(false, true);
            if (!reg.Open(strKey) || !reg.Read("ID", nID) || !reg.Read("Name", strName)) continue;
            if (!reg.Read("State", &pState, &nState)) continue;
        }
        // The saved object names its class: a plain tool bar's buttons, or
        // a bar of a kind derived from it (a colour grid, a calendar) that
        // builds itself from its settings. Damaged bytes leave the key unused.
        CRuntimeClass* pClass = SavedBarClass(pState, nState);
        // One bar per id: a second entry, or an id a bar of the frame has
        // already, is left alone.
        CKivPToolBar* pBar = nullptr;
        if (pClass != nullptr && nID > 0 && nID <= 0xFFFF && FindTearOffBar(static_cast<UINT>(nID)) == nullptr &&
            m_pFrame->GetDlgItem(nID) == nullptr) {
            pBar = static_cast<CKivPToolBar*>(pClass->CreateObject());
            if (pBar != nullptr && !pBar->CKivPToolBar::CreateEx(m_pFrame, TBSTYLE_FLAT, kKivUserToolbarStyle,
                                                                 CRect(1, 1, 1, 1), static_cast<UINT>(nID))) {
                delete pBar;
                pBar = nullptr;
            }
        }
        bool bRead = false;
        if (pBar != nullptr) {
            try {
                CMemFile file(pState, nState);
                CArchive ar(&file, CArchive::load, 4096);
                UINT nSchema = 0;
                if (ar.ReadClass(nullptr, &nSchema) == pClass) {
                    // As the archive would for an object it made: the bar
                    // takes the next index, for the references after it.
                    ar.MapObject(pBar);
                    ar.SetObjectSchema(nSchema);
                    pBar->Serialize(ar);
                    bRead = true;
                }
            } catch (CException* e) {
                e->Delete();
            }
        }
        free(pState);
        if (pBar == nullptr) continue;
        if (!bRead) {
            pBar->DestroyWindow();
            delete pBar;
            continue;
        }
        const bool bPlain = pClass == RUNTIME_CLASS(CKivPToolBar);
        pBar->SetWindowText(strName);
        pBar->SetBarStyle(pBar->GetBarStyle() | (bPlain ? kUserToolbarExtraStyle : CBRS_TOOLTIPS | CBRS_FLYBY));
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        pBar->LoadState(strBase, n, (UINT)-1);
        // After its saved buttons and place: a bar of its own kind builds
        // its buttons from its settings.
        if (!bPlain) pBar->OnTearOffRemade();
        if (m_pDockManager != nullptr) m_pDockManager->DockControlBar(pBar);
        AddTearOffBar(pBar);
        m_mapTearOffBars.SetAt(pBar, TearOffEntry{pBar->GetSafeHwnd(), TRUE});
        nLoaded++;
    }
    return nLoaded;
}
