// A property row holding a file path, whose browse button ("...") opens
// the file dialog (open or save) and takes the chosen path.
#pragma once

#include "KivPProp.h"

#ifdef _WIN32

class CKivPFileProp : public CKivPProp {
    DECLARE_DYNAMIC(CKivPFileProp)
public:
    CKivPFileProp(const CString& strName, BOOL bOpenFileDialog, const CString& strFileName, LPCTSTR lpszDefExt = nullptr,
                  DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                  LPCTSTR lpszDescr = nullptr, DWORD_PTR dwData = 0);
    ~CKivPFileProp() override;

    void OnClickButton(CPoint point) override;

    BOOL IsOpenFileDialog() const { return m_bOpenFileDialog; }
    DWORD GetFileDialogFlags() const { return m_dwFileDialogFlags; }
    const CString& GetDefExt() const { return m_strDefExt; }
    const CString& GetFilter() const { return m_strFilter; }

protected:
    BOOL m_bOpenFileDialog;
    DWORD m_dwFileDialogFlags;
    CString m_strDefExt;
    CString m_strFilter;
};

#endif  // _WIN32
