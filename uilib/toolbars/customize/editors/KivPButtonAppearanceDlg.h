// The modal "Button Appearance" dialog of one tool-bar or menu button:
// image only, text only or both; the default image or a user-defined one;
// the button's text; and new or edited user images.
#pragma once

#include "afxdlgs.h"
#include "afxwin.h"

#include "KivPButtonsList.h"

class CKivPButtonImages;
class CKivPToolbarButton;
class CKivPUserTool;

class CKivPButtonAppearanceDlg : public CDialog {
public:
    // pImages: the user-image strip (may be null); iStartImage: the first
    // user image offered; bMenuMode: the button is a menu item.
    CKivPButtonAppearanceDlg(CKivPToolbarButton* pButton, CKivPButtonImages* pImages, CWnd* pParent = nullptr,
                             int iStartImage = 0, BOOL bMenuMode = FALSE);
    ~CKivPButtonAppearanceDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    BOOL IsShowImage() const { return m_bImage; }
    BOOL IsShowText() const { return m_bText; }
    BOOL IsUserImage() const { return m_bUserImage; }
    int GetSelectedImage() const { return m_iSelImage; }
    CKivPButtonsList& GetButtonsList() { return m_wndButtonList; }
    CRect GetDefaultImageRect() const { return m_rectDefaultImage; }

    // The buttons' actions (also reachable as WM_COMMAND).
    void OnImage();
    void OnText();
    void OnImageText();
    void OnDefaultImage();
    void OnUserImage();
    void OnAddImage();
    void OnEditImage();

protected:
    void RebuildImageList();
    void EnableControls();
    // Offers the bitmap for editing: the open customisation sheet decides,
    // else the image editor runs. TRUE when the user accepted.
    BOOL EditImage(CBitmap& bitmap);
    BOOL HasDefaultImage() const;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CButton m_wndUserImageBtn;
    CButton m_wndDefaultImageBtn;
    CEdit m_wndButtonText;
    CButton m_wndImageText;
    CButton m_wndText;
    CButton m_wndImage;
    CButton m_wndEditImage;
    CButton m_wndAddImage;
    CStatic m_wndDefaultImageArea;
    CKivPButtonsList m_wndButtonList;
    CString m_strButtonText;
    CString m_strButtonDescr;

    CKivPToolbarButton* m_pButton;
    CKivPButtonImages* m_pImages;
    int m_iStartImage;
    int m_iSelImage = -1;
    BOOL m_bImage = FALSE;
    BOOL m_bText = FALSE;
    BOOL m_bMenuMode;
    BOOL m_bUserImage = FALSE;
    CRect m_rectDefaultImage;
    CString m_strAccel;
    CKivPUserTool* m_pUserTool = nullptr;
};
