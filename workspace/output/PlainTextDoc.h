// Read-only text windows: the live standard output and standard error of a
// run (from its output buffers), a remote run's standard-error file, and
// result text files. Windows builds only.
#pragma once

#include "afxrich.h"

#ifdef _WIN32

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
    // Loads the buffer's whole text (an empty buffer empties the view).
    BOOL LoadBuffer(CSafeMemFile* pBuffer, CSimulation* pSimulation);
    // Reopens the document when it shows that file (case-insensitive).
    BOOL FileChanged(LPCTSTR lpszPath);

    CRichEditCntrItem* CreateClientItem(REOBJECT* preo = nullptr) const override;
    // The document only reads its file, and a run or its download may be
    // writing it: it is read as it stands, and the next change reads again.
    CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) override;

protected:
    void BeforeReload();
    void AfterReload();

    CSimulation* m_pSimulation = nullptr;
};

#endif  // _WIN32
