// Read-only text windows: the live standard output and standard error of a
// run (from its output buffers), a remote run's standard-error file, and
// result text files. Windows builds only.
#pragma once

#include "afxrich.h"

#ifdef _WIN32

#include "OutputFollower.h"

class CSimulation;
class CSafeMemFile;
class CPlainTextView;

// Embedded items never arise in plain text; the class exists for the
// document's item factory.
class PlainTextCntrItem : public CRichEditCntrItem {
    DECLARE_SERIAL(PlainTextCntrItem)
public:
    explicit PlainTextCntrItem(REOBJECT* preo = nullptr, CRichEditDoc* pContainer = nullptr);
};

class CPlainTextDoc : public CRichEditDoc {
    DECLARE_DYNCREATE(CPlainTextDoc)
public:
    CPlainTextDoc();

    // The hint with which the views are told that the text was (re)loaded.
    enum { hintReloaded = 0x7e47 };

    CSimulation* GetSimulation() const { return m_pSimulation; }

    // Opens the file as the document's text; false when it cannot be read.
    BOOL OpenFile(LPCTSTR lpszPath, CSimulation* pSimulation);
    // Shows the run's output buffer as it is now: the view takes what came
    // since the last refresh (a new run's emptied buffer empties the view).
    BOOL LoadBuffer(CSafeMemFile* pBuffer, CSimulation* pSimulation);
    // The same for a file that a remote run's download keeps rewriting.
    BOOL FollowFile(LPCTSTR lpszPath, CSimulation* pSimulation);
    // When the document shows that file (case-insensitive): a followed file
    // is refreshed as above, any other is opened again.
    BOOL FileChanged(LPCTSTR lpszPath);

    // For the view: the source it follows (it reads the lines it shows
    // from there, the newest after each refresh, earlier ones on demand).
    COutputFollower& Output() { return m_Follower; }

    CRichEditCntrItem* CreateClientItem(REOBJECT* preo = nullptr) const override;
    // Engine output and result files are shown, never edited: closing one
    // has nothing to save (a reload marks the text changed).
    BOOL SaveModified() override { return TRUE; }
    // The document only reads its file, and a run or its download may be
    // writing it: it is read as it stands, and the next change reads again.
    CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) override;

protected:
    void BeforeReload();
    void AfterReload();
    // A refresh of the followed source: the view catches up with it.
    void FollowSource();

    CSimulation* m_pSimulation = nullptr;
    COutputFollower m_Follower;
};

#endif  // _WIN32
