// The document manager (File New, File Open, saving and closing all
// documents) and the recent-file list.
#include "../win/threadstate.h"

#include <commdlg.h>

#include <vector>

// Routes File New, File Open, save and close requests to a list of document templates, and keeps a
// list of recently used paths in memory, in the menu and in the application profile. CDocManager
// holds no documents itself: it walks m_templateList and lets the templates answer for theirs, so
// the order of AddDocTemplate calls settles ties and decides which template serves File New.
// OnFileOpen hands the chosen path to the application object, while OpenDocumentFile picks a
// template by the confidence MatchDocType reports. CRecentFileList keeps the newest path in slot 0
// of a fixed array, and its menu ends at the first empty slot.
IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocManager::CDocManager() = default;

// Deletes only templates that have m_bAutoDelete set; the others stay the property of whoever
// created them. Deletion is per list entry, so a template must be added just once.
CDocManager::~CDocManager() {
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        if (pTemplate->m_bAutoDelete) delete pTemplate;
    }
    m_templateList.RemoveAll();
}

// A null template is ignored. LoadTemplate runs again here although the derived constructors have
// already called it; its guards skip whatever is loaded.
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate == nullptr) return;
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }

// Moves pos on to the next entry, or to null after the last one. pos must not be null on entry.
CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

// Stops at the first template that refuses, for example because the user cancels a save. Later
// templates are then not asked, and documents handled before the refusal are not rolled back.
BOOL CDocManager::SaveAllModified() {
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        if (!pTemplate->SaveAllModified()) return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        pTemplate->CloseAllDocuments(bEndSession);
    }
}

// Counts by walking, so the result is current at the time of the call. GetNextDoc is called only
// to advance pos2; its result is not needed.
int CDocManager::GetOpenDocumentCount() {
    int nOpen = 0;
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        POSITION pos2 = pTemplate->GetFirstDocPosition();
        while (pos2 != nullptr) {
            pTemplate->GetNextDoc(pos2);
            nOpen++;
        }
    }
    return nOpen;
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
    if (lpszFileName == nullptr || *lpszFileName == '\0') return nullptr;
    // The template that claims the file most, or the document that has it open.
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocTemplate* pBestTemplate = nullptr;
    CDocument* pOpenDocument = nullptr;
    char szPath[MAX_PATH];
    // MatchDocType compares whole paths, so a relative name is made absolute first. Without this,
    // "a.sim" would not match a document already open as "C:\Work\a.sim" and would be loaded a
    // second time.
    if (::GetFullPathNameA(lpszFileName, MAX_PATH, szPath, nullptr) == 0) lstrcpynA(szPath, lpszFileName, MAX_PATH);
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        CDocument* pOpen = nullptr;
        CDocTemplate::Confidence match = pTemplate->MatchDocType(szPath, pOpen);
        // The strict comparison keeps the earlier template on a tie. If two templates both return
        // yesAttemptForeign, the one added first opens the file.
        if (match > bestMatch) {
            bestMatch = match;
            pBestTemplate = pTemplate;
        }
        // No other answer can beat this one, so the search ends and the file is not loaded again.
        if (match == CDocTemplate::yesAlreadyOpen) {
            pOpenDocument = pOpen;
            break;
        }
    }
    if (pOpenDocument != nullptr) {
        // Bring its first frame to the front.
        POSITION posView = pOpenDocument->GetFirstViewPosition();
        if (posView != nullptr) {
            CView* pView = pOpenDocument->GetNextView(posView);
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame != nullptr) {
                pFrame->ActivateFrame();
                CFrameWnd* pAppFrame = static_cast<CFrameWnd*>(AfxGetMainWnd());
                if (pAppFrame != nullptr && pAppFrame != pFrame && pAppFrame->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                    pAppFrame->ActivateFrame();
            }
        }
        return pOpenDocument;
    }
    // bestMatch starts at noAttempt, so this is reached when the list is empty or no template gave
    // a higher answer.
    if (pBestTemplate == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return pBestTemplate->OpenDocumentFile(szPath);
}

// fileName goes both ways: its text is the name first shown in the dialog, and it receives the
// choice. On cancel or failure the function returns FALSE and leaves it unchanged. A null
// pTemplate offers the filters of all templates.
BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
    // Filters: "Name (*.ext)\0*.ext\0" per template, then all files.
    std::string filter;
    // Taken from the first extension found, so with several templates the earliest one that has a
    // filter decides what is appended to a name typed without an extension.
    std::string defExt;
    auto addTemplate = [&](CDocTemplate* pT) {
        CString strFilterName, strFilterExt;
        if (!pT->GetDocString(strFilterName, CDocTemplate::filterName) || strFilterName.IsEmpty()) return;
        if (!pT->GetDocString(strFilterExt, CDocTemplate::filterExt) || strFilterExt.IsEmpty()) return;
        std::string ext(static_cast<LPCTSTR>(strFilterExt));
        std::string pattern;
        size_t start = 0;
        // Splits at ';' and adds a missing '*'. ".sim;.txt" gives the pattern "*.sim;*.txt" and,
        // if none was set before, the default extension "sim". The last round sets start to
        // ext.size() + 1, which ends the loop; empty parts are skipped.
        while (start <= ext.size()) {
            size_t end = ext.find(';', start);
            if (end == std::string::npos) end = ext.size();
            std::string one = ext.substr(start, end - start);
            if (!one.empty()) {
                if (one[0] == '.') one = "*" + one;
                if (!pattern.empty()) pattern += ';';
                pattern += one;
                // The dialog wants the extension without its dot. If there is no dot, find returns
                // npos, npos + 1 wraps to 0 and the whole text is taken.
                if (defExt.empty()) defExt = one.substr(one.find('.') + 1);
            }
            start = end + 1;
        }
        filter += static_cast<LPCTSTR>(strFilterName);
        filter += '\0';
        filter += pattern;
        filter += '\0';
    };
    if (pTemplate != nullptr) addTemplate(pTemplate);
    else {
        POSITION pos = m_templateList.GetHeadPosition();
        while (pos != nullptr) addTemplate(static_cast<CDocTemplate*>(m_templateList.GetNext(pos)));
    }
    CString allFilter;
    allFilter.LoadString(AFX_IDS_ALLFILTER);
    filter += static_cast<LPCTSTR>(allFilter);
    filter += '\0';
    filter += "*.*";
    filter += '\0';
    // The dialog reads the filter as pairs of strings and stops at an empty one, so the list needs
    // this second terminator.
    filter += '\0';
    CString title;
    title.LoadString(nIDSTitle);
    std::vector<char> buf(MAX_PATH * 4, '\0');
    lstrcpynA(buf.data(), fileName, static_cast<int>(buf.size()));
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    CWnd* pMain = AfxGetMainWnd();
    ofn.hwndOwner = pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
    // ofn stores bare pointers. filter, buf, title and defExt must stay alive and unchanged until
    // the dialog returns.
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buf.data();
    ofn.nMaxFile = static_cast<DWORD>(buf.size());
    ofn.lpstrTitle = title.IsEmpty() ? nullptr : static_cast<LPCTSTR>(title);
    ofn.lpstrDefExt = defExt.empty() ? nullptr : defExt.c_str();
    // The caller's flags are added to, not replaced. Opening demands an existing file; saving asks
    // before overwriting one.
    ofn.Flags = lFlags | OFN_EXPLORER | OFN_ENABLESIZING | (bOpenFileDialog ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    BOOL bResult = bOpenFileDialog ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn);
    if (bResult) fileName = buf.data();
    return bResult;
}

void CDocManager::OnFileNew() {
    if (m_templateList.IsEmpty()) return;
    // With several templates the first one is used; programs that offer a
    // choice handle ID_FILE_NEW themselves.
    auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetHead());
    pTemplate->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
    CString newName;
    if (!DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
    // Goes through the application object rather than calling OpenDocumentFile of this class
    // directly, so an application override also sees files chosen here.
    AfxGetApp()->OpenDocumentFile(newName);
}

void CDocManager::OnIdle() {
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) static_cast<CDocTemplate*>(m_templateList.GetNext(pos))->OnIdle();
}

// ---- Recent files

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(nSize), m_arrNames(new CString[nSize > 0 ? nSize : 1]), m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat), m_nStart(nStart), m_nMaxDisplayLength(nMaxDispLen) {}

// The constructor allocates at least one string even when nSize is 0 or less, because Add and
// UpdateMenu use m_arrNames[0] without checking the size.
CRecentFileList::~CRecentFileList() { delete[] m_arrNames; }

void CRecentFileList::Add(LPCTSTR lpszPathName) {
    // Most recent first; a name already listed moves to the top.
    CString temp = lpszPathName;
    int iMRU;
    // The last slot is not compared, since it is overwritten whether it matches or not. With A, B,
    // C, D in four slots, adding C stops at 2 and gives C, A, B, D; adding E stops at 3 and drops
    // D.
    for (iMRU = 0; iMRU < m_nSize - 1; iMRU++) {
        if (m_arrNames[iMRU].CompareNoCase(temp) == 0) break;
    }
    for (; iMRU > 0; iMRU--) m_arrNames[iMRU] = m_arrNames[iMRU - 1];
    m_arrNames[0] = temp;
}

// Closes the gap by moving later names up one slot, then empties the last slot, which would
// otherwise repeat its neighbour. An index out of range is ignored.
void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nSize) return;
    m_arrNames[nIndex].Empty();
    int iMRU;
    for (iMRU = nIndex; iMRU < m_nSize - 1; iMRU++) m_arrNames[iMRU] = m_arrNames[iMRU + 1];
    m_arrNames[iMRU].Empty();
}

// The backslash test keeps similar folder names apart. With "C:\Work" (length 7) as current
// folder, "C:\Work\a.sim" becomes "a.sim", while "C:\Workshop\a.sim" has 's' at index 7 and keeps
// its path.
BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty()) return FALSE;
    strName = m_arrNames[nIndex];
    // In the current folder the name alone is enough.
    if (lpszCurDir != nullptr && nCurDir > 0 && strName.GetLength() > nCurDir &&
        AfxCompareNoCase1252(strName, nCurDir, lpszCurDir, nCurDir) == 0 && strName[nCurDir] == '\\') {
        strName = strName.Mid(nCurDir + 1);
    }
    if (m_nMaxDisplayLength > 0 && strName.GetLength() > m_nMaxDisplayLength) {
        // Keep the file name and as much of the start as fits: "C:\...\name".
        int iSlash = strName.ReverseFind('\\');
        CString name = iSlash >= 0 ? strName.Mid(iSlash + 1) : strName;
        if (bAtLeastName && name.GetLength() + 4 >= m_nMaxDisplayLength) strName = name;
        else if (iSlash >= 0) {
            // The 4 is the length of "...\". With a maximum of 20, "C:\Projects\Long\name.sim"
            // keeps 20 - 8 - 4 = 8 characters and becomes "C:\Proje...\name.sim". The minimum of 3
            // keeps the drive part, even if the result then exceeds the maximum.
            int nKeep = m_nMaxDisplayLength - name.GetLength() - 4;
            if (nKeep < 3) nKeep = 3;
            strName = strName.Left(nKeep) + "...\\" + name;
        }
    }
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    HMENU hMenu = pCmdUI->m_hMenu != nullptr ? pCmdUI->m_hMenu : AfxHandleFromMenu(pCmdUI->m_pMenu);
    // The placeholder text must be fetched before the first replacement below deletes that item;
    // later calls use the stored copy.
    if (m_strOriginal.IsEmpty() && hMenu != nullptr) {
        char szText[256] = {};
        ::GetMenuStringA(hMenu, pCmdUI->m_nID, szText, sizeof szText, MF_BYCOMMAND);
        m_strOriginal = szText;
    }
    if (m_arrNames[0].IsEmpty()) {
        // No files: the placeholder item, greyed.
        if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (hMenu == nullptr) return;
    // Replace the placeholder and the old entries by one item per file.
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) ::DeleteMenu(hMenu, pCmdUI->m_nID + iMRU, MF_BYCOMMAND);
    char szCurDir[MAX_PATH] = {};
    int nCurDir = static_cast<int>(::GetCurrentDirectoryA(MAX_PATH, szCurDir));
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString strName;
        // The first empty slot ends the menu, so names must be stored without gaps.
        if (!GetDisplayName(strName, iMRU, szCurDir, nCurDir)) break;
        // '&' in a file name must not become a mnemonic.
        strName.Replace("&", "&&");
        CString strTemp;
        // Only the last digit is the mnemonic: with m_nStart 0, the tenth entry is shown as "&0".
        // IDs rise together with the slots, so an item's distance from the first ID is its array
        // index.
        strTemp.Format("&%d %s", (iMRU + 1 + static_cast<int>(m_nStart)) % 10, static_cast<LPCTSTR>(strName));
        ::InsertMenuA(hMenu, pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, strTemp);
    }
    // The loop leaves m_nIndex one past the last inserted item. Stepping back makes it name that
    // item, so a caller that advances the index continues with the item after the files. At least
    // one item was inserted, as slot 0 is not empty.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(hMenu));
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) return;
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString strEntry;
        // Entries are numbered from 1 and must be built exactly as in WriteList. A missing entry
        // yields an empty slot.
        strEntry.Format(m_strEntryFormat, iMRU + 1);
        m_arrNames[iMRU] = pApp->GetProfileString(m_strSectionName, strEntry, "");
    }
}

void CRecentFileList::WriteList() {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) return;
    // The section is written whole, so that removed entries go.
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        if (m_arrNames[iMRU].IsEmpty()) continue;
        CString strEntry;
        strEntry.Format(m_strEntryFormat, iMRU + 1);
        pApp->WriteProfileString(m_strSectionName, strEntry, m_arrNames[iMRU]);
    }
}
