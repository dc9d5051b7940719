// The Button Appearance dialog: the initial choices, what menu mode never
// offers, the checks on OK, and a new user image drawn through the
// customisation sheet's hook.
#include "customize2_support.h"

#include "KivPButtonAppearanceDlg.h"
#include "KivPButtonImages.h"
#include "KivPCustomize2Res.h"
#include "KivPCustomizeHooks.h"
#include "KivPToolBar.h"
#include "KivPToolbarButton.h"
#include "KivPWorkspace.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using CSteppedAppearance = CStepped<CKivPButtonAppearanceDlg>;

const UINT kCmdNoImage = 28870;  // a command no tool bar has an image for

// A strip of user images: three 16 x 15 cells, red, green, blue.
struct UserStrip {
    CKivPButtonImages images;
    UserStrip() {
        // The cell size is set before the first image is added. Each bitmap handle is deleted
        // right after AddImage, so the tests count on the strip no longer needing it.
        images.SetImageSize(CSize(16, 15));
        const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
        for (COLORREF c : colors) {
            HBITMAP h = MakeSolidBitmap(16, 15, c, 24);
            images.AddImage(h);
            ::DeleteObject(h);
        }
    }
};

bool Checked(CWnd& d, UINT nID) { return d.IsDlgButtonChecked(nID) == BST_CHECKED; }
bool Enabled(CWnd& d, UINT nID) { return d.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }

void CtlShotDialog(CWnd& d) {
    // RDW_UPDATENOW paints the frame and all children before the call returns, and the pump
    // handles what is still queued, so the capture does not show a half-drawn dialog.
    d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    UiPump();
    UiCapture(d.m_hWnd).SavePng("button_appearance");
}

// The command has no image of its own, so the dialog has to open on User image instead of Default
// image. The button shows text only, so the list is disabled although it holds the strip's three
// images. The edit shows "&Run", without the tab and the shortcut.
UI_TEST(AppearanceOpensOnUserImagesForACommandWithoutDefault) {
    UserStrip strip;
    CKivPToolbarButton button(kCmdNoImage, -1, "&Run\tF5");
    button.m_bImage = FALSE;
    button.m_bText = TRUE;
    CSteppedAppearance dlg(&button, &strip.images, nullptr, 0, FALSE);
    std::string caption, text;
    // Each value starts as the opposite of what is expected, so the checks fail if the steps do
    // not run.
    bool bUserChecked = false, bDefaultChecked = true, bTextOnly = false, bListEnabled = true;
    int nButtons = 0;
    // The controls exist only while DoModal runs, so the steps copy what they see into locals that
    // are checked afterwards.
    dlg.steps = [&](CSteppedAppearance& d) {
        caption = UiWindowText(d.m_hWnd);
        text = UiWindowText(d.GetDlgItem(KIVP_IDC_BUTTON_TEXT)->m_hWnd);
        bUserChecked = Checked(d, KIVP_IDC_USER_IMAGE);
        bDefaultChecked = Checked(d, KIVP_IDC_DEFAULT_IMAGE);
        bTextOnly = Checked(d, KIVP_IDC_TEXT_ONLY);
        bListEnabled = d.GetButtonsList().IsWindowEnabled() != FALSE;
        nButtons = d.GetButtonsList().GetCount();
        d.EndDialog(IDCANCEL);
    };
    dlg.DoModal();
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK_EQ_STR(caption, "Button Appearance");
    UI_CHECK_EQ_STR(text, "&Run");
    UI_CHECK(bUserChecked && !bDefaultChecked, "user %d default %d", bUserChecked, bDefaultChecked);
    UI_CHECK(bTextOnly && !bListEnabled, "text only %d, list %d", bTextOnly, bListEnabled);
    UI_CHECK(nButtons == 3, "%d images listed", nButtons);
}

UI_TEST(AppearanceImageOnlyWithoutImageIsRefused) {
    UserStrip strip;
    CKivPToolbarButton button(kCmdNoImage, -1, "Run");
    CSteppedAppearance dlg(&button, &strip.images, nullptr, 0, FALSE);
    std::string message;
    bool bStillOpen = false;
    int iSelected = -2;
    bool bEditEnabledBefore = true, bEditEnabledAfter = false;
    dlg.steps = [&](CSteppedAppearance& d) {
        // CheckRadioButton changes the check marks but sends no click, so the two handlers are
        // called directly to bring the dialog's state in line.
        d.CheckRadioButton(KIVP_IDC_IMAGE_ONLY, KIVP_IDC_IMAGE_TEXT, KIVP_IDC_IMAGE_ONLY);
        d.OnImage();
        d.OnUserImage();
        bEditEnabledBefore = Enabled(d, KIVP_IDC_EDIT_IMAGE);
        {
            // The message box is modal and opens inside SendMessage, which does not return until
            // it is answered, so the reader has to be in place first. The block ends the reader
            // before OK is sent again.
            UiMessageBoxReader reader(IDOK);
            d.SendMessage(WM_COMMAND, IDOK, 0);
            UiPump();
            if (reader.Count() > 0) message = reader.Text();
        }
        bStillOpen = ::IsWindow(d.m_hWnd) && d.IsWindowVisible();
        // Choosing an image makes OK go through.
        d.GetButtonsList().SelectButton(1);
        UiPump();
        iSelected = d.GetSelectedImage();
        bEditEnabledAfter = Enabled(d, KIVP_IDC_EDIT_IMAGE);
        CtlShotDialog(d);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    const INT_PTR nResult = dlg.DoModal();
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK_EQ_STR(message, "You should select an image!");
    UI_CHECK(bStillOpen, "the dialog closed");
    UI_CHECK(!bEditEnabledBefore && bEditEnabledAfter, "Edit... %d then %d", bEditEnabledBefore, bEditEnabledAfter);
    UI_CHECK(iSelected == 1, "selected %d", iSelected);
    UI_CHECK(nResult == IDOK, "result %d", static_cast<int>(nResult));
    // Index 1 is the green cell, the second in the strip. OK must write it to the button together
    // with the Image only choice: image on, text off.
    UI_CHECK(button.m_bUserButton && button.m_iUserImage == 1 && button.m_bImage && !button.m_bText,
             "button user %d image %d shown %d text %d", button.m_bUserButton, button.m_iUserImage, button.m_bImage,
             button.m_bText);
}

UI_TEST(AppearanceMenuModeNeverOffersImageOnly) {
    UserStrip strip;
    struct Case {
        // Index -1 stands for a button without any image: none of the three styles can be chosen.
        // With user image 2, Text only and Image and text are enabled, but Image only still is
        // not.
        int iImage;
        bool bImageOnly, bText, bImageText;
    } cases[] = {{-1, false, false, false}, {2, false, true, true}};
    for (const Case& c : cases) {
        CKivPToolbarButton button(kCmdNoImage, -1, "&Open\tCtrl+O");
        button.m_bUserButton = c.iImage >= 0;
        button.m_iUserImage = c.iImage;
        CSteppedAppearance dlg(&button, &strip.images, nullptr, 0, TRUE);
        bool bImageOnly = true, bText = false, bImageText = false, bList = true;
        std::string text;
        dlg.steps = [&](CSteppedAppearance& d) {
            bImageOnly = Enabled(d, KIVP_IDC_IMAGE_ONLY);
            bText = Enabled(d, KIVP_IDC_TEXT_ONLY);
            bImageText = Enabled(d, KIVP_IDC_IMAGE_TEXT);
            bList = d.GetButtonsList().IsWindowEnabled() != FALSE;
            // The new text has no tab or shortcut, as the edit shows only the part before the tab;
            // the dialog has to put the rest back on OK.
            d.SetDlgItemText(KIVP_IDC_BUTTON_TEXT, "Abrir");
            d.SendMessage(WM_COMMAND, IDOK, 0);
        };
        dlg.DoModal();
        UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
        UI_CHECK(!bImageOnly, "image %d: Image only offered", c.iImage);
        UI_CHECK(bText == c.bText && bImageText == c.bImageText, "image %d: text %d, both %d", c.iImage, bText,
                 bImageText);
        // The list stays disabled even for the button that already uses user image 2.
        UI_CHECK(!bList, "image %d: user images offered in a menu", c.iImage);
        // The shortcut after the tab is kept.
        UI_CHECK_EQ_STR(std::string(button.m_strText), "Abrir\tCtrl+O");
    }
}

// Paints the offered image and accepts it, as a customisation sheet may.
class CDrawingHooks : public CKivPCustomizeHooks {
public:
    int nOffered = 0;
    int nBitsPerPixel = 0;
    BOOL OnEditToolbarMenuImage(CWnd*, CBitmap& bitmap, int nBpp) override {
        nOffered++;
        nBitsPerPixel = nBpp;
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap* pOld = mem.SelectObject(&bitmap);
        mem.FillSolidRect(0, 0, 16, 15, RGB(255, 255, 0));
        // A bitmap can be selected into only one device context at a time, so it is released here
        // for the dialog to use after the hook returns.
        mem.SelectObject(pOld);
        return TRUE;
    }
};

UI_TEST(AppearanceNewImageIsAppendedAndSelected) {
    UserStrip strip;
    CDrawingHooks hooks;
    // The active hooks are a plain pointer to this local object, so it is cleared again after
    // DoModal, before the object goes.
    CKivPCustomizeHooks::SetActive(&hooks);
    CKivPToolbarButton button(kCmdNoImage, -1, "Run");
    CSteppedAppearance dlg(&button, &strip.images, nullptr, 0, FALSE);
    int nCount = 0, iSelected = -1, nListed = 0;
    dlg.steps = [&](CSteppedAppearance& d) {
        d.OnImageText();
        d.OnUserImage();
        d.OnAddImage();
        nCount = strip.images.GetCount();
        iSelected = d.GetSelectedImage();
        nListed = d.GetButtonsList().GetCount();
        d.EndDialog(IDCANCEL);
    };
    dlg.DoModal();
    CKivPCustomizeHooks::SetActive(nullptr);
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK(hooks.nOffered == 1, "offered %d times", hooks.nOffered);
    UI_CHECK(nCount == 4 && nListed == 4, "%d images, %d listed", nCount, nListed);
    // The strip's own images have indexes 0 to 2, so the appended one is 3.
    UI_CHECK(iSelected == 3, "selected %d", iSelected);
}

// Writes a 24-bit strip of n 16 x 15 cells, each a plain colour.
bool WriteStripFile(const std::string& path, int n) {
    // Bitmap rows are padded to a multiple of 4 bytes. Three cells give 48 pixels or 144 bytes a
    // row, which needs no padding, and a file of 54 + 144 * 15 = 2214 bytes.
    const int cx = 16 * n, cy = 15, stride = (cx * 3 + 3) & ~3;
    std::vector<BYTE> bytes(54 + static_cast<size_t>(stride * cy));
    auto put32 = [&](size_t at, DWORD v) { memcpy(&bytes[at], &v, 4); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<DWORD>(bytes.size()));
    // The pixels start after the 14-byte file header and the 40-byte info header. Fields not
    // written here keep the zeros the vector starts with.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<DWORD>(cx));
    // A positive height means that rows are stored bottom up, which makes no difference here
    // because all rows are alike.
    put32(22, static_cast<DWORD>(cy));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++) {
            BYTE* p = &bytes[54 + static_cast<size_t>(y * stride + x * 3)];
            // Pixels are stored as blue, green, red. At x = 20 the cell is 1, so byte 1 is set and
            // the pixel is green; a fourth cell would be blue again.
            p[(x / 16) % 3] = 0xFF;  // blue, green, red cells
        }
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool bOk = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    fclose(f);
    return bOk;
}

UI_TEST(AppearanceNewImageIsSavedToTheUserImageFileWithTheWorkspace) {
    const std::string path = UiArtefactDir() + "\\user_images.bmp";
    UI_CHECK(WriteStripFile(path, 3), "cannot write %s", path.c_str());
    CKivPButtonImages images;
    images.SetImageSize(CSize(16, 15));
    // The path is given only here and never to the workspace, so the later save depends on the
    // images remembering the file they were loaded from.
    UI_CHECK(images.LoadFromFile(path.c_str()) && images.GetCount() == 3, "%d images loaded", images.GetCount());
    CDrawingHooks hooks;
    CKivPCustomizeHooks::SetActive(&hooks);
    CKivPToolbarButton button(kCmdNoImage, -1, "Run");
    CSteppedAppearance dlg(&button, &images, nullptr, 0, FALSE);
    dlg.steps = [&](CSteppedAppearance& d) {
        d.OnImageText();
        d.OnUserImage();
        d.OnAddImage();
        // Cancelling does not take the added image back: the save further down still writes four.
        d.EndDialog(IDCANCEL);
    };
    dlg.DoModal();
    CKivPCustomizeHooks::SetActive(nullptr);
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    // The dialog leaves the file alone; the workspace's save writes the
    // user images with the rest of the state.
    auto countInFile = [&path] {
        // A fresh object reads the file each time, so the count is what is on disk and not what
        // images holds in memory. A failed load gives -1, which cannot be mistaken for an empty
        // file.
        CKivPButtonImages reread;
        reread.SetImageSize(CSize(16, 15));
        return reread.LoadFromFile(path.c_str()) ? reread.GetCount() : -1;
    };
    UI_CHECK(countInFile() == 3, "%d images in the file after the dialog", countInFile());
    CKivPButtonImages* pOldUserImages = CKivPToolBar::UserImages();
    // UserImages() is shared by the whole program, so it is pointed at the local images for the
    // save only and restored before they go out of scope.
    CKivPToolBar::UserImages() = &images;
    {
        CKivPWorkspace ws{TRUE};
        ws.SetRegistryBase("UiTestAppearanceImages");
        // The cast gives the null a type, so that the overload taking a frame window is the one
        // called.
        ws.SaveState(nullptr, static_cast<CFrameWnd*>(nullptr));
        ws.CleanState();
    }
    CKivPToolBar::UserImages() = pOldUserImages;
    UI_CHECK(countInFile() == 4, "%d images in the file after the save", countInFile());
}

}  // namespace
