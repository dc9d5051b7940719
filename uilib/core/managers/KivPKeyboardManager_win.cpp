/*
 * Swaps, stores and searches accelerator tables. Loading reads raw ACCEL entries from the
 * registry, builds a system table and hands it to SetAccelTable, which puts it into a document
 * template and its open frames, or into the main frame; UpdateAcceleratorTable and ResetAll go
 * through the same swap. Saving turns a table back into bytes. The static lookups read entries
 * through two cached copies, one for the default frame and one for other frames, each copied again
 * when asked about a different handle. CleanUp empties both.
 */
#include "KivPKeyboardManager.h"

#include "KivPGlobalStrings.h"
#include "KivPKeyHelper.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPToolBar.h"

#include "afxdocview.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <vector>

CKivPKeyboardManager* CKivPKeyboardManager::m_pInstance = nullptr;

namespace {

const char kAcceleratorsValue[] = "Accelerators";

// A copy of one frame's accelerator table, refreshed whenever it is asked
// about a different table.
struct AccelCache {
    std::vector<ACCEL> entries;
    HACCEL hAccel = nullptr;

    // The reference returned holds until the next call with another handle or until Free, both of
    // which change the vector. A null handle gives an empty list.
    const std::vector<ACCEL>& For(HACCEL h) {
        if (h != hAccel) {
            entries.clear();
            hAccel = h;
            if (h != nullptr) {
                // With no buffer the call returns the number of entries, which sizes the vector
                // for the second call.
                int n = ::CopyAcceleratorTableA(h, nullptr, 0);
                entries.resize(static_cast<size_t>(n));
                if (n > 0) ::CopyAcceleratorTableA(h, entries.data(), n);
            }
        }
        return entries;
    }
    void Free() {
        entries.clear();
        entries.shrink_to_fit();
        hAccel = nullptr;
    }
};

// Two copies let lookups alternate between the main frame and a child frame without copying a
// table each time.
AccelCache& Cache(BOOL bDefaultFrame) {
    static AccelCache defaultFrame, otherFrames;
    return bDefaultFrame ? defaultFrame : otherFrames;
}

CFrameWnd* MainFrame() {
    CWnd* pMain = AfxGetMainWnd();
    // A main window that is not a frame has no m_hAccelTable to use, so it counts as no frame at
    // all.
    return pMain != nullptr && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pMain) : nullptr;
}

// The first argument is already the full section path made by BuildRegistryPath. A template with
// resource id 128 gets a key ending in "KivKeyboard-128"; id 0 is used for the default frame.
CString TableKey(LPCTSTR lpszProfileName, UINT uiResId) {
    CString key;
    key.Format("%sKivKeyboard-%d", lpszProfileName, static_cast<int>(uiResId));
    return key;
}

// Every multiple-document template of the application that has a table.
template <class Fn>
void ForEachTemplate(Fn fn) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) return;
    for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos != nullptr;) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        if (pTemplate != nullptr && pTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate))) {
            CMultiDocTemplate* p = static_cast<CMultiDocTemplate*>(pTemplate);
            // A template without a table is passed over, so LoadState does not give it a stored
            // one either.
            if (p->m_hAccelTable != nullptr) fn(p);
        }
    }
}

}  // namespace

CKivPKeyboardManager::CKivPKeyboardManager() { m_pInstance = this; }

CKivPKeyboardManager::~CKivPKeyboardManager() {
    if (m_pInstance == this) m_pInstance = nullptr;
}

BOOL CKivPKeyboardManager::LoadState(LPCTSTR lpszProfileName, CFrameWnd* pDefaultFrame) {
    CString path = BuildRegistryPath(kivKeyboardSection, lpszProfileName);
    if (pDefaultFrame == nullptr) pDefaultFrame = MainFrame();
    ForEachTemplate([&](CMultiDocTemplate* p) {
        HACCEL hAccel = nullptr;
        // A missing or unusable entry leaves the template with the table it has, and LoadState
        // still returns TRUE.
        if (LoadAcceleratorState(path, p->m_nIDResource, hAccel)) SetAccelTable(p, hAccel, nullptr);
    });
    if (pDefaultFrame != nullptr && pDefaultFrame->m_hAccelTable != nullptr) {
        HACCEL hAccel = nullptr;
        if (LoadAcceleratorState(path, 0, hAccel)) SetAccelTable(nullptr, hAccel, pDefaultFrame);
    }
    return TRUE;
}

BOOL CKivPKeyboardManager::SaveState(LPCTSTR lpszProfileName, CFrameWnd* pDefaultFrame) {
    CString path = BuildRegistryPath(kivKeyboardSection, lpszProfileName);
    if (pDefaultFrame == nullptr) pDefaultFrame = MainFrame();
    ForEachTemplate([&](CMultiDocTemplate* p) { SaveAcceleratorState(path, p->m_nIDResource, p->m_hAccelTable); });
    if (pDefaultFrame != nullptr && pDefaultFrame->m_hAccelTable != nullptr)
        SaveAcceleratorState(path, 0, pDefaultFrame->m_hAccelTable);
    return TRUE;
}

// The new table belongs to the caller. The early returns leave hAccelTable untouched, so callers
// may use it only after TRUE.
BOOL CKivPKeyboardManager::LoadAcceleratorState(LPCTSTR lpszProfileName, UINT uiResId, HACCEL& hAccelTable) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    if (!reg.Open(TableKey(lpszProfileName, uiResId))) return FALSE;
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    if (!reg.Read(kAcceleratorsValue, &pData, &nBytes) || pData == nullptr) return FALSE;
    // The division drops an incomplete entry at the end: 20 bytes give 3 entries of 6 bytes, and
    // the last 2 bytes are ignored.
    const int nEntries = static_cast<int>(nBytes / sizeof(ACCEL));
    std::vector<ACCEL> entries(static_cast<size_t>(nEntries));  // 6 bytes each
    if (nEntries > 0) memcpy(entries.data(), pData, static_cast<size_t>(nEntries) * sizeof(ACCEL));
    free(pData);
    // A stored shortcut to a command the user may no longer run loads
    // without its command.
    for (ACCEL& a : entries)
        if (!CKivPToolBar::IsCommandPermitted(a.cmd)) a.cmd = 0;
    // Data with no whole entry makes no table and is reported as FALSE, like a table the system
    // refuses to create.
    hAccelTable = nEntries > 0 ? ::CreateAcceleratorTableA(entries.data(), nEntries) : nullptr;
    return hAccelTable != nullptr;
}

BOOL CKivPKeyboardManager::SaveAcceleratorState(LPCTSTR lpszProfileName, UINT uiResId, HACCEL hAccelTable) {
    int n = hAccelTable ? ::CopyAcceleratorTableA(hAccelTable, nullptr, 0) : 0;
    // A null or empty table is not written, so whatever the key already holds stays there.
    if (n <= 0) return FALSE;
    std::vector<ACCEL> copied(static_cast<size_t>(n));
    ::CopyAcceleratorTableA(hAccelTable, copied.data(), n);
    // Field by field into zeroed bytes: the byte after the flags is padding
    // and must not carry whatever the table's creator left there (a copy
    // from struct to struct may carry the padding along).
    std::vector<BYTE> bytes(copied.size() * sizeof(ACCEL), 0);
    for (size_t i = 0; i < copied.size(); i++) {
        BYTE* p = bytes.data() + i * sizeof(ACCEL);
        // Fields go to their offsets in ACCEL, so LoadAcceleratorState can copy the bytes straight
        // back. Entry 1 starts at byte 6: flags at 6, key at 8, command at 10, while byte 7 stays
        // 0.
        p[offsetof(ACCEL, fVirt)] = copied[i].fVirt;
        memcpy(p + offsetof(ACCEL, key), &copied[i].key, sizeof copied[i].key);
        memcpy(p + offsetof(ACCEL, cmd), &copied[i].cmd, sizeof copied[i].cmd);
    }
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    if (!reg.CreateKey(TableKey(lpszProfileName, uiResId))) return FALSE;
    return reg.Write(kAcceleratorsValue, bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CKivPKeyboardManager::UpdateAcceleratorTable(CMultiDocTemplate* pTemplate, LPACCEL lpAccel, int nSize,
                                                  CFrameWnd* pDefaultFrame) {
    if (lpAccel == nullptr || nSize <= 0) return FALSE;
    // The system table holds its own copy of the entries, so the caller keeps its array.
    HACCEL hAccelNew = ::CreateAcceleratorTableA(lpAccel, nSize);
    if (hAccelNew == nullptr) return FALSE;
    if (!SetAccelTable(pTemplate, hAccelNew, pDefaultFrame)) {
        ::DestroyAcceleratorTable(hAccelNew);
        return FALSE;
    }
    return TRUE;
}

// Puts the new handle in place first and destroys the old table last; the other way round, the
// template and its frames would for a time hold a destroyed handle. A null pTemplate selects the
// default frame, or the main frame if none is given.
BOOL CKivPKeyboardManager::SetAccelTable(CMultiDocTemplate* pTemplate, HACCEL hAccelNew, CFrameWnd* pDefaultFrame) {
    HACCEL hAccelOld = nullptr;
    if (pTemplate != nullptr) {
        hAccelOld = pTemplate->m_hAccelTable;
        pTemplate->m_hAccelTable = hAccelNew;
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != nullptr;) {
            CDocument* pDoc = pTemplate->GetNextDoc(pos);
            for (POSITION posView = pDoc->GetFirstViewPosition(); posView != nullptr;) {
                CView* pView = pDoc->GetNextView(posView);
                CFrameWnd* pFrame = pView != nullptr ? pView->GetParentFrame() : nullptr;
                // Only frames still on the template's old table are switched; one with a table of
                // its own keeps it. Frames are reached through their views, so a frame with two
                // views comes up twice, and the second time it no longer matches.
                if (pFrame != nullptr && pFrame->m_hAccelTable == hAccelOld) pFrame->m_hAccelTable = hAccelNew;
            }
        }
    } else {
        if (pDefaultFrame == nullptr) pDefaultFrame = MainFrame();
        if (pDefaultFrame == nullptr) return FALSE;
        hAccelOld = pDefaultFrame->m_hAccelTable;
        pDefaultFrame->m_hAccelTable = hAccelNew;
    }
    if (hAccelOld == nullptr) return FALSE;
    ::DestroyAcceleratorTable(hAccelOld);
    return TRUE;
}

void CKivPKeyboardManager::ResetAll() {
    ForEachTemplate([&](CMultiDocTemplate* p) {
        // The template's resource id also names its accelerator resource. If there is none, the
        // present table stays.
        HACCEL h = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(p->m_nIDResource));
        if (h != nullptr) SetAccelTable(p, h, nullptr);
    });
    // The main frame's table comes back from its resource once the library's
    // frames (which know their accelerator resource) exist.
}

BOOL CKivPKeyboardManager::FindAcceleratorForCommand(UINT uiCmd, CString& str, CFrameWnd* pWndFrame,
                                                     BOOL bIsDefaultFrame) {
    str.Empty();
    if (pWndFrame == nullptr) pWndFrame = MainFrame();
    if (pWndFrame == nullptr) return FALSE;
    // The first entry for the command wins when it has several shortcuts. With no match the caller
    // gets FALSE and an empty string.
    for (const ACCEL& a : Cache(bIsDefaultFrame).For(pWndFrame->m_hAccelTable)) {
        if (a.cmd == uiCmd) {
            // The helper takes a pointer it could write through, so it gets a copy and not the
            // cached entry.
            ACCEL copy = a;
            CKivPKeyHelper(&copy).Format(str);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CKivPKeyboardManager::IsAcceleratorKey(UINT uiKey, BYTE fVirt, CFrameWnd* pWndFrame, BOOL bIsDefaultFrame) {
    if (pWndFrame == nullptr || pWndFrame->m_hAccelTable == nullptr) return FALSE;
    // The flags must be equal as a whole, not merely contain the modifiers: an entry stored as
    // FVIRTKEY | FCONTROL is not matched by FCONTROL alone.
    for (const ACCEL& a : Cache(bIsDefaultFrame).For(pWndFrame->m_hAccelTable))
        if (a.key == uiKey && a.fVirt == fVirt) return TRUE;
    return FALSE;
}

UINT CKivPKeyboardManager::TranslateCharToUpper(UINT nChar) {
    const bool bAlt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    // Keypad digits need their own path because their key codes overlap the lower-case letters:
    // VK_NUMPAD5 is 0x65, the code of 'e', and toupper would turn it into 'E'.
    if (nChar >= VK_NUMPAD0 && nChar <= VK_NUMPAD9 && !bAlt) {
        BYTE state[256];
        ::GetKeyboardState(state);
        WORD ch = 0;
        // Only a result of exactly one character is used; a dead key or a key without a character
        // returns its code unchanged.
        if (::ToAsciiEx(nChar, ::MapVirtualKeyA(nChar, 0), state, &ch, 0, ::GetKeyboardLayout(0)) == 1) {
            char buf[2] = {static_cast<char>(ch), 0};
            ::CharUpperA(buf);
            return static_cast<BYTE>(buf[0]);
        }
        return nChar;
    }
    if (nChar >= 'A' && nChar <= 'Z') return nChar;
    // While Alt is down the code is passed through without a change of case.
    return bAlt ? nChar : static_cast<UINT>(toupper(static_cast<int>(nChar)));
}

void CKivPKeyboardManager::CleanUp() {
    // Free also clears the remembered handle, so a lookup after this copies its table again
    // instead of finding an empty list.
    Cache(TRUE).Free();
    Cache(FALSE).Free();
}
