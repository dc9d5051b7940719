/*
 * Maps command IDs to image indexes in two tables, tool-bar images and user images, and lists the
 * commands whose menu items show no image. GetCommandManager hands out one shared instance, which
 * LookupCmdImage also reads. Only the list is loaded and saved; the tables live in memory and are
 * filled through SetCmdImage.
 */
#include "KivPCommandManager.h"

#include "KivPGlobalStrings.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"

namespace {
const char kCommandsWithoutImages[] = "CommandsWithoutImages";

CString SectionPath(LPCTSTR lpszProfileName) {
    CString path;
    path.Format("%sKivCommandManager", static_cast<LPCTSTR>(BuildRegistryPath(kivToolBarsSection, lpszProfileName)));
    return path;
}
}  // namespace

CKivPCommandManager* GetCommandManager() {
    static CKivPCommandManager manager;
    return &manager;
}

CKivPCommandManager::CKivPCommandManager() : m_commandsWithoutImages(10) {
    m_defaultImages.InitHashTable(17);
    m_userImages.InitHashTable(17);
}

int CKivPCommandManager::GetCmdImage(UINT uiCmd, BOOL bUserImage) const {
    int iImage = -1;
    // A missing entry and a stored -1 look the same to the caller.
    return (bUserImage ? m_userImages : m_defaultImages).Lookup(uiCmd, iImage) ? iImage : -1;
}

int CKivPCommandManager::LookupCmdImage(UINT uiCmd, BOOL bUserImage) {
    return GetCommandManager()->GetCmdImage(uiCmd, bUserImage);
}

// The first kind set wins: after user image 3, setting tool-bar image 5 does nothing until
// ClearUserCmdImage removes the 3.
void CKivPCommandManager::SetCmdImage(UINT uiCmd, int iImage, BOOL bUserImage) {
    if (uiCmd == 0 || uiCmd == (UINT)-1) return;
    // A command has either a tool-bar image or a user image, never both.
    if (GetCmdImage(uiCmd, !bUserImage) >= 0) return;
    (bUserImage ? m_userImages : m_defaultImages)[uiCmd] = iImage;
}

void CKivPCommandManager::ClearUserCmdImage(UINT uiCmd) { m_userImages.RemoveKey(uiCmd); }

void CKivPCommandManager::EnableMenuItemImage(UINT uiCmd, BOOL bEnable) {
    POSITION pos = m_commandsWithoutImages.Find(uiCmd);
    // Adding only when absent avoids duplicates, so a single RemoveAt is enough to enable the
    // image again.
    if (!bEnable && pos == nullptr) m_commandsWithoutImages.AddTail(uiCmd);
    else if (bEnable && pos != nullptr) m_commandsWithoutImages.RemoveAt(pos);
}

BOOL CKivPCommandManager::IsMenuItemWithoutImage(UINT uiCmd) const {
    return m_commandsWithoutImages.Find(uiCmd) != nullptr;
}

void CKivPCommandManager::ClearAllCmdImages() {
    m_defaultImages.RemoveAll();
    m_userImages.RemoveAll();
    m_commandsWithoutImages.RemoveAll();
}

BOOL CKivPCommandManager::LoadState(LPCTSTR lpszProfileName) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    if (!reg.Open(SectionPath(lpszProfileName))) return FALSE;
    // Clearing waits until the key has opened, so a failed open keeps the current list. CList
    // appends when deserialized, so old entries would otherwise remain.
    m_commandsWithoutImages.RemoveAll();
    return reg.Read(kCommandsWithoutImages, static_cast<CObject&>(m_commandsWithoutImages));
}

BOOL CKivPCommandManager::SaveState(LPCTSTR lpszProfileName) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    return reg.CreateKey(SectionPath(lpszProfileName)) &&
           reg.Write(kCommandsWithoutImages, static_cast<CObject&>(m_commandsWithoutImages));
}
