/*
 * Lets the user change how one button looks while working on copies of its state. The constructor
 * reads the button into m_bImage, m_bText, m_bUserImage and m_iSelImage, OnInitDialog carries
 * these into the controls, the click handlers change them and call EnableControls, and OnOK checks
 * them and writes them back. Cancelling therefore leaves the button as it was, but images added or
 * edited go into the strip at once and stay there. m_iSelImage counts in the user strip while
 * m_bUserImage is set and is the button's own m_iImage otherwise, so the two change together; -1
 * means no image.
 */
#include "KivPButtonAppearanceDlg.h"

#include "afxdd_.h"
#include "afxframe.h"

#include "KivPButtonImages.h"
#include "KivPCommandManager.h"
#include "KivPCustomize2Res.h"
#include "KivPCustomize2Strings.h"
#include "KivPCustomizeHooks.h"
#include "KivPImageEditDlg.h"
#include "KivPToolBar.h"
#include "KivPToolbarButton.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"

namespace {

// A bitmap for one image of the strip, of its depth: a screen-compatible
// bitmap would be 32-bit on most screens, and GDI leaves its alpha at
// zero, which a strip then draws as fully transparent.
BOOL CreateImageBitmap(CBitmap& bitmap, CSize size, int nStripBits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = size.cx;
    bi.bmiHeader.biHeight = size.cy;
    bi.bmiHeader.biPlanes = 1;
    // Only two depths come out: a 32-bit strip gets 32 bits, and anything lower, such as 8 or 16,
    // gets 24, which needs no colour table in the header.
    bi.bmiHeader.biBitCount = static_cast<WORD>(nStripBits >= 32 ? 32 : 24);
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    return hBitmap != nullptr && bitmap.Attach(hBitmap);
}

}  // namespace

BEGIN_MESSAGE_MAP(CKivPButtonAppearanceDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CKivPButtonAppearanceDlg::CKivPButtonAppearanceDlg(CKivPToolbarButton* pButton, CKivPButtonImages* pImages,
                                                   CWnd* pParent, int iStartImage, BOOL bMenuMode)
    : CDialog(KIVP_IDD_BUTTON_APPEARANCE, pParent), m_pButton(pButton), m_pImages(pImages),
      m_iStartImage(iStartImage), m_bMenuMode(bMenuMode) {
    if (CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance()) m_pUserTool = pTools->FindTool(pButton->m_nID);
    // A button not yet marked as a user button still starts on the user image when its command is
    // no user tool and has no default image, as there is then no default to offer.
    if (pButton->m_bUserButton)
        m_bUserImage = TRUE;
    else
        m_bUserImage = m_pUserTool == nullptr && CKivPToolBar::GetDefaultImage(pButton->m_nID) < 0;
    m_iSelImage = pButton->GetImage();
    m_bImage = pButton->m_bImage;
    // A menu item always has text, and whether its image shows is kept per command in the command
    // manager, not in the button; OnOK writes it back to the same place.
    if (bMenuMode) {
        if (GetCommandManager() != nullptr && GetCommandManager()->IsMenuItemWithoutImage(pButton->m_nID))
            m_bImage = FALSE;
        m_bText = TRUE;
    } else {
        // Text below the image counts as shown text whatever m_bText says.
        m_bText = pButton->m_bTextBelow ? TRUE : pButton->m_bText;
    }
}

CKivPButtonAppearanceDlg::~CKivPButtonAppearanceDlg() = default;

void CKivPButtonAppearanceDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, KIVP_IDC_DEFAULT_IMAGE_AREA, m_wndDefaultImageArea);
    DDX_Control(pDX, KIVP_IDC_USER_IMAGE, m_wndUserImageBtn);
    DDX_Control(pDX, KIVP_IDC_DEFAULT_IMAGE, m_wndDefaultImageBtn);
    DDX_Control(pDX, KIVP_IDC_BUTTON_TEXT, m_wndButtonText);
    DDX_Control(pDX, KIVP_IDC_IMAGE_TEXT, m_wndImageText);
    DDX_Control(pDX, KIVP_IDC_TEXT_ONLY, m_wndText);
    DDX_Control(pDX, KIVP_IDC_IMAGE_ONLY, m_wndImage);
    DDX_Control(pDX, KIVP_IDC_EDIT_IMAGE, m_wndEditImage);
    DDX_Control(pDX, KIVP_IDC_NEW_IMAGE, m_wndAddImage);
    DDX_Text(pDX, KIVP_IDC_BUTTON_TEXT, m_strButtonText);
    DDX_Text(pDX, KIVP_IDC_BUTTON_DESCRIPTION, m_strButtonDescr);
}

BOOL CKivPButtonAppearanceDlg::HasDefaultImage() const { return CKivPToolBar::GetDefaultImage(m_pButton->m_nID) >= 0; }

BOOL CKivPButtonAppearanceDlg::OnInitDialog() {
    // The list is not among the DDX controls, so it is created here by hand; the base call then
    // attaches the other control members, which must happen before any SetCheck or EnableWindow
    // below.
    m_wndButtonList.CreateOnPlaceHolder(this, KIVP_IDC_USER_IMAGES);
    CDialog::OnInitDialog();

    if (m_pImages != nullptr) {
        m_wndButtonList.SetImages(m_pImages);
        RebuildImageList();
        m_wndButtonList.SelectButton(m_iSelImage);
    } else {
        m_wndButtonList.EnableWindow(FALSE);
        m_wndUserImageBtn.EnableWindow(FALSE);
        // With neither a strip nor an image of its own, the button can only show text.
        if (m_iSelImage < 0) {
            m_wndImage.EnableWindow(FALSE);
            m_wndImageText.EnableWindow(FALSE);
        }
    }

    if (m_bUserImage && !m_pButton->m_bLocked)
        m_wndUserImageBtn.SetCheck(BST_CHECKED);
    else
        m_wndDefaultImageBtn.SetCheck(BST_CHECKED);

    // A button without an image must show text, so m_bText is forced on even if the button had
    // both flags off.
    if (!m_bImage) {
        m_wndText.SetCheck(BST_CHECKED);
        m_bText = TRUE;
        m_wndButtonList.EnableWindow(FALSE);
    } else if (m_bText) {
        m_wndImageText.SetCheck(BST_CHECKED);
    } else {
        m_wndImage.SetCheck(BST_CHECKED);
    }

    // Menu texts carry the accelerator after a tab: "Open\tCtrl+O" is split into "Open" for the
    // edit box and "Ctrl+O" in m_strAccel, which the user does not see and OnOK appends again.
    const int iTab = m_pButton->m_strText.Find('\t');
    if (iTab >= 0) {
        m_strButtonText = m_pButton->m_strText.Left(iTab);
        m_strAccel = m_pButton->m_strText.Mid(iTab + 1);
    } else {
        m_strButtonText = m_pButton->m_strText;
    }
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (pFrame != nullptr) pFrame->GetMessageString(m_pButton->m_nID, m_strButtonDescr);

    // Image only is never offered for a menu item; without an image the other two choices are
    // disabled as well, which leaves the initial one fixed.
    if (m_bMenuMode) {
        m_wndImage.EnableWindow(FALSE);
        if (m_iSelImage < 0) {
            m_wndText.EnableWindow(FALSE);
            m_wndImageText.EnableWindow(FALSE);
        }
    }
    if (m_pButton->m_bTextBelow) m_wndImage.EnableWindow(FALSE);

    m_wndDefaultImageArea.GetWindowRect(m_rectDefaultImage);
    ScreenToClient(m_rectDefaultImage);
    // The preview keeps the placeholder's top left corner but takes the size of the shared images,
    // at most 16 by 16: 24 by 24 images give 16 by 16, and an unset size falls back to 16 by 15.
    CSize sizeImage = CKivPToolBar::SharedImages(CKivPToolBar::ImgNormal).GetImageSize();
    if (sizeImage.cx <= 0 || sizeImage.cy <= 0) sizeImage = CSize(16, 15);
    m_rectDefaultImage.right = m_rectDefaultImage.left + std::min<int>(sizeImage.cx, 16);
    m_rectDefaultImage.bottom = m_rectDefaultImage.top + std::min<int>(sizeImage.cy, 16);

    // The base call transferred the strings while they were still empty, so they are sent to the
    // controls a second time now that they are filled.
    UpdateData(FALSE);
    EnableControls();
    return TRUE;
}

void CKivPButtonAppearanceDlg::RebuildImageList() {
    m_wndButtonList.RemoveButtons();
    if (m_pImages == nullptr) return;
    // Each cell stores its index in the strip, not its place in the list: with m_iStartImage 10
    // the first cell shows image 10, and SelectButton must be given 10 to find it.
    for (int i = std::max(m_iStartImage, 0); i < m_pImages->GetCount(); i++) {
        auto* pButton = new CKivPToolbarButton(0, i, nullptr, TRUE);
        pButton->m_bImage = TRUE;
        pButton->m_bText = FALSE;
        pButton->m_iUserImage = i;
        pButton->m_bUserButton = TRUE;
        m_wndButtonList.AddButton(pButton);
    }
}

// Derives the enabled state afresh from the members, so it must be called after any change to
// m_bImage, m_bText, m_bUserImage or m_iSelImage.
void CKivPButtonAppearanceDlg::EnableControls() {
    const BOOL bLocked = m_pButton->m_bLocked;
    const BOOL bStrip = m_pImages != nullptr;
    const BOOL bReadOnly = bStrip && m_pImages->IsReadOnly();
    m_wndButtonText.EnableWindow(m_bText && !(m_pUserTool != nullptr && m_bMenuMode));
    const BOOL bList = m_bImage && bStrip && m_bUserImage && !m_bMenuMode && !bLocked;
    m_wndButtonList.EnableWindow(bList);
    m_wndAddImage.EnableWindow(bList && !bReadOnly);
    // Unlike adding, editing needs a selected image but is not ruled out by menu mode.
    m_wndEditImage.EnableWindow(m_bImage && bStrip && m_iSelImage >= 0 && m_bUserImage && !bReadOnly && !bLocked);
    m_wndUserImageBtn.EnableWindow(m_bImage && bStrip && !m_bMenuMode && !bLocked);
    // For a user tool this button stays enabled in every mode, even with text only.
    m_wndDefaultImageBtn.EnableWindow(m_pUserTool != nullptr ||
                                      (m_bImage && HasDefaultImage() && !m_bMenuMode && !bLocked));
    // OnPaint draws the preview depending on m_bImage, so the area is repainted along with the
    // controls.
    InvalidateRect(m_rectDefaultImage);
}

BOOL CKivPButtonAppearanceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    // BN_CLICKED is 0, so the list's notification, which carries just its control id, arrives here
    // like a button click.
    if (nCode == BN_CLICKED) {
        switch (nID) {
        case KIVP_IDC_IMAGE_ONLY: OnImage(); return TRUE;
        case KIVP_IDC_TEXT_ONLY: OnText(); return TRUE;
        case KIVP_IDC_IMAGE_TEXT: OnImageText(); return TRUE;
        case KIVP_IDC_DEFAULT_IMAGE: OnDefaultImage(); return TRUE;
        case KIVP_IDC_USER_IMAGE: OnUserImage(); return TRUE;
        case KIVP_IDC_NEW_IMAGE: OnAddImage(); return TRUE;
        case KIVP_IDC_EDIT_IMAGE: OnEditImage(); return TRUE;
        case KIVP_IDC_USER_IMAGES: {
            CKivPToolbarButton* pSel = m_wndButtonList.GetSelectedButton();
            m_iSelImage = pSel != nullptr ? pSel->GetImage() : -1;
            EnableControls();
            return TRUE;
        }
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CKivPButtonAppearanceDlg::OnImage() {
    m_bImage = TRUE;
    m_bText = FALSE;
    EnableControls();
}

void CKivPButtonAppearanceDlg::OnText() {
    m_bImage = FALSE;
    m_bText = TRUE;
    EnableControls();
}

void CKivPButtonAppearanceDlg::OnImageText() {
    m_bImage = TRUE;
    m_bText = TRUE;
    EnableControls();
}

void CKivPButtonAppearanceDlg::OnDefaultImage() {
    // Goes back to the button's own image index, dropping whatever was picked in the user strip.
    m_iSelImage = m_pButton->m_iImage;
    m_bUserImage = FALSE;
    m_wndUserImageBtn.SetCheck(BST_UNCHECKED);
    m_wndDefaultImageBtn.SetCheck(BST_CHECKED);
    EnableControls();
}

void CKivPButtonAppearanceDlg::OnUserImage() {
    // The old index may belong to the default images and means nothing in the user strip, so the
    // selection starts empty; OnOK refuses to close until a cell is picked.
    m_iSelImage = -1;
    m_bUserImage = TRUE;
    m_wndDefaultImageBtn.SetCheck(BST_UNCHECKED);
    m_wndUserImageBtn.SetCheck(BST_CHECKED);
    m_wndButtonList.SelectButton(-1);
    m_iSelImage = -1;
    EnableControls();
}

BOOL CKivPButtonAppearanceDlg::EditImage(CBitmap& bitmap) {
    // -1 tells the editor that there is no strip to take a depth from. Both callers put the bitmap
    // into the strip only when this method returns TRUE.
    const int nBpp = m_pImages != nullptr ? m_pImages->GetBitsPerPixel() : -1;
    if (CKivPCustomizeHooks* pHooks = CKivPCustomizeHooks::GetActive())
        return pHooks->OnEditToolbarMenuImage(this, bitmap, nBpp);
    CKivPImageEditDlg dlg(bitmap, this, nBpp);
    return dlg.DoModal() == IDOK;
}

void CKivPButtonAppearanceDlg::OnAddImage() {
    if (m_pImages == nullptr) return;
    try {
        const CSize sizeImage = m_pImages->GetImageSize();
        CBitmap bitmap;
        bool bCreated = false;
        {
            // The memory DC lives only in this block: GDI lets a bitmap be selected into one DC at
            // a time, so it must be out of this one before the editor gets it.
            CDC mem;
            if (mem.CreateCompatibleDC(nullptr) && CreateImageBitmap(bitmap, sizeImage, m_pImages->GetBitsPerPixel())) {
                CBitmap* pOld = mem.SelectObject(&bitmap);
                // A new image starts as a plain area in the button face colour.
                mem.FillRect(CRect(0, 0, sizeImage.cx, sizeImage.cy), CBrush::FromHandle(::GetSysColorBrush(COLOR_BTNFACE)));
                mem.SelectObject(pOld);
                bCreated = true;
            }
        }
        if (!bCreated) {
            AfxMessageBox(KivPCustomize2String(KIVP_IDS_CANT_CREATE_IMAGE));
            return;
        }
        if (!EditImage(bitmap)) return;
        const int iImage = m_pImages->AddImage(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
        if (iImage < 0) {
            AfxMessageBox(KivPCustomize2String(KIVP_IDS_CANT_CREATE_IMAGE));
            return;
        }
        // The list needs a cell for the new index before SelectButton can find it.
        RebuildImageList();
        m_wndButtonList.SelectButton(iImage);
        m_iSelImage = iImage;
        EnableControls();
    } catch (...) {
        AfxMessageBox(KivPCustomize2String(KIVP_IDS_INTERNAL_ERROR));
    }
}

void CKivPButtonAppearanceDlg::OnEditImage() {
    if (m_pImages == nullptr || m_iSelImage < 0) return;
    const CSize sizeImage = m_pImages->GetImageSize();
    CBitmap bitmap;
    {
        CDC mem;
        if (!mem.CreateCompatibleDC(nullptr) || !CreateImageBitmap(bitmap, sizeImage, m_pImages->GetBitsPerPixel()))
            return;
        CBitmap* pOld = mem.SelectObject(&bitmap);
        // Background and transparent colour are the same light gray during the draw, so pixels of
        // that gray look alike whether Draw skips or paints them. The strip's own colour is put
        // back afterwards, since the strip outlives this dialog's edit.
        mem.FillSolidRect(0, 0, sizeImage.cx, sizeImage.cy, RGB(192, 192, 192));
        const COLORREF clrOld = m_pImages->GetTransparentColor();
        m_pImages->SetTransparentColor(RGB(192, 192, 192));
        CKivPButtonImagesDrawState ds;
        if (m_pImages->PrepareDraw(ds)) {
            m_pImages->Draw(&mem, 0, 0, m_iSelImage);
            m_pImages->EndDraw(ds);
        }
        m_pImages->SetTransparentColor(clrOld);
        mem.SelectObject(pOld);
    }
    if (!EditImage(bitmap)) return;
    // The image keeps its index and the count does not change, so repainting the list is enough
    // and the selection survives.
    m_pImages->ReplaceImage(m_iSelImage, static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    m_wndButtonList.Invalidate();
}

void CKivPButtonAppearanceDlg::OnPaint() {
    // The paint DC is created before any early return, because it is what validates the window;
    // without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    // A user tool draws its own icon, even when only text is chosen.
    if (m_pUserTool != nullptr) {
        m_pUserTool->DrawToolIcon(&dc, m_rectDefaultImage);
        return;
    }
    if (!m_bImage) return;
    if (!m_pButton->m_bLocked) {
        const int iImage = CKivPToolBar::GetDefaultImage(m_pButton->m_nID);
        if (iImage < 0) return;
        CKivPButtonImages& images = CKivPToolBar::SharedImages(CKivPToolBar::ImgNormal);
        CKivPButtonImagesDrawState ds;
        if (images.PrepareDraw(ds)) {
            images.Draw(&dc, m_rectDefaultImage.left, m_rectDefaultImage.top, iImage);
            images.EndDraw(ds);
        }
    } else {
        // A locked button draws itself into the preview. It is the real button, so its flags and
        // rectangle are switched to image only for the call and restored afterwards; otherwise the
        // bar would keep the preview's position.
        const BOOL bText = m_pButton->m_bText, bImage = m_pButton->m_bImage;
        const KivPRc rectOld = m_pButton->m_rect;
        m_pButton->m_bText = FALSE;
        m_pButton->m_bImage = TRUE;
        m_pButton->SetRect(m_rectDefaultImage);
        m_pButton->OnDraw(&dc, m_rectDefaultImage, &CKivPToolBar::SharedImages(CKivPToolBar::ImgNormal), TRUE, FALSE,
                          FALSE, FALSE, FALSE);
        m_pButton->m_bText = bText;
        m_pButton->m_bImage = bImage;
        m_pButton->m_rect = rectOld;
    }
}

void CKivPButtonAppearanceDlg::OnOK() {
    UpdateData(TRUE);
    // Both checks come before the first write to the button, so a refused OK leaves it untouched
    // and the dialog open, with the focus on the control to fill in.
    if (m_bImage && m_iSelImage < 0) {
        AfxMessageBox(KivPCustomize2String(KIVP_IDS_SELECT_IMAGE));
        m_wndButtonList.SetFocus();
        return;
    }
    if (m_bText && m_strButtonText.IsEmpty()) {
        AfxMessageBox(KivPCustomize2String(KIVP_IDS_ENTER_TEXT));
        m_wndButtonText.SetFocus();
        return;
    }
    // For text below the image, m_bText is left alone, as the dialog showed the text as on
    // regardless of that flag.
    if (!m_pButton->m_bTextBelow) m_pButton->m_bText = m_bText;
    if (m_bMenuMode) {
        if (GetCommandManager() != nullptr) GetCommandManager()->EnableMenuItemImage(m_pButton->m_nID, m_bImage);
    } else {
        m_pButton->m_bImage = m_bImage;
    }
    m_pButton->m_bUserButton = m_bUserImage;
    // The index goes to the field of the strip it counts in, and the other field keeps its value,
    // so a button switched to a user image still remembers its m_iImage.
    if (m_bUserImage)
        m_pButton->m_iUserImage = m_iSelImage;
    else
        m_pButton->m_iImage = m_iSelImage;
    m_pButton->m_strText = m_strButtonText;
    // Puts the hidden accelerator back: "Open" edited to "Load" becomes "Load\tCtrl+O".
    if (!m_strAccel.IsEmpty()) m_pButton->m_strText += "\t" + m_strAccel;
    CDialog::OnOK();
}
