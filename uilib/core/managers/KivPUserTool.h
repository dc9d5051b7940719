// One external program on the Tools menu: label, program, arguments and
// folder, bound to one command identifier.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"

class CKivPUserTool : public CObject {
    DECLARE_SERIAL(CKivPUserTool)
public:
    CKivPUserTool();
    ~CKivPUserTool() override;

    void Serialize(CArchive& ar) override;
    virtual BOOL Invoke();
    virtual HICON LoadToolIcon();
    virtual HICON GetDefaultIcon();
    virtual void DeleteIcon();

    void SetCommand(LPCTSTR lpszCmd);
    const CString& GetCommand() const { return m_strCommand; }
    UINT GetCommandId() const { return m_uiCmdId; }
    HICON GetIcon() const { return m_hIcon; }
    void DrawToolIcon(CDC* pDC, const CRect& rectImage);
    BOOL CopyIconToClipboard();

    CString m_strLabel;
    CString m_strArguments;
    CString m_strInitialDirectory;
    UINT m_uiCmdId = 0;

protected:
    CString m_strCommand;
    HICON m_hIcon = nullptr;
};
