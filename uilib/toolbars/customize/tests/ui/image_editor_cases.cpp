// The button image editor: cell size, pixels painted by the tools, colour
// picking, the clipboard (copy leaves it closed, paste centres or cuts),
// and clear.
#include "customize2_support.h"

#include "KivPCustomize2Res.h"
#include "KivPImageEditDlg.h"

namespace {

using CSteppedEditor = CStepped<CKivPImageEditDlg>;

// Owns the bitmap that the editor draws into. The cases read results straight from it, and declare
// it before the dialog so that it outlives the dialog.
struct EditorBitmap {
    CBitmap bitmap;
    EditorBitmap(int cx = 16, int cy = 15, COLORREF color = RGB(255, 255, 255)) {
        bitmap.Attach(MakeSolidBitmap(cx, cy, color));
    }
    // A bitmap can be selected into one DC at a time, so this reads properly only while no other
    // DC holds it.
    COLORREF Pixel(int x, int y) { return BitmapPixel(static_cast<HBITMAP>(bitmap.GetSafeHandle()), x, y); }
    // Takes the size from the bitmap itself, then adds 1 for each pixel of exactly this colour.
    int CountOf(COLORREF color) {
        BITMAP bmp{};
        bitmap.GetBitmap(&bmp);
        int n = 0;
        for (int y = 0; y < bmp.bmHeight; y++)
            for (int x = 0; x < bmp.bmWidth; x++) n += Pixel(x, y) == color;
        return n;
    }
};

void PutBitmapOnClipboard(HWND hOwner, int cx, int cy, COLORREF color) {
    // Once SetClipboardData has taken the bitmap it belongs to the system, so it is not deleted
    // here. EmptyClipboard comes before that because it makes hOwner the clipboard's owner as well
    // as dropping the old content.
    HBITMAP hBmp = MakeSolidBitmap(cx, cy, color);
    if (!::OpenClipboard(hOwner)) UiFail("clipboard busy");
    ::EmptyClipboard();
    ::SetClipboardData(CF_BITMAP, hBmp);
    ::CloseClipboard();
}

UI_TEST(ImageEditorCellsToolsAndPreview) {
    EditorBitmap img;
    CSteppedEditor dlg(img.bitmap, nullptr, 24);
    // The steps fill these locals, and the checks read them after DoModal has returned. The start
    // values differ from the expected ones where it matters: nAfterLine is 0 while 1 is wanted, so
    // steps that never ran can't pass.
    std::string caption;
    CSize cell130, cellDialog;
    COLORREF clrPreview = 0, clrCell = 0;
    CRect rectArea, rectPreviewGroup;
    int nAfterLine = 0, nAfterRect = 0, iModeAfterPick = -1;
    COLORREF clrPicked = 0, clrPalette = 0, clrFromPalette = 0;
    int nToolButtons = 0;
    dlg.steps = [&](CSteppedEditor& d) {
        caption = UiWindowText(d.m_hWnd);
        CKivPImageEditArea& area = d.GetArea();
        // Read before the area is resized, so it is the cell size of the dialog's own layout.
        cellDialog = area.GetCellSize();
        nToolButtons = d.GetToolsBar().GetCount();
        // A 16 x 15 image in a 130 x 130 area: 8 x 8 cells.
        CRect rect;
        area.GetWindowRect(rect);
        d.ScreenToClient(rect);
        area.MoveWindow(rect.left, rect.top, 130, 130);
        // Set again after each move, so that the cell size read next belongs to the new area.
        area.SetBitmap(&img.bitmap);
        // 130 / 16 is 8.1 and 130 / 15 is 8.7; both are cut to 8, as cells have whole pixels.
        cell130 = area.GetCellSize();
        // Back in its place: a larger area would cover the preview's caption.
        area.MoveWindow(rect);
        area.SetBitmap(&img.bitmap);
        rectArea = rect;
        // Finds the group box by looking through the dialog's children. The low style bits mean
        // other things in other window classes, so the caption must match too, including its
        // trailing space. If none matches, the rectangle stays empty and the check after DoModal
        // fails.
        for (CWnd* pChild = d.GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT))
            if ((pChild->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX && UiWindowText(pChild->m_hWnd) == "Preview: ") {
                pChild->GetWindowRect(rectPreviewGroup);
                d.ScreenToClient(rectPreviewGroup);
            }

        area.SetColor(RGB(255, 0, 0));
        // A line whose start is its end sets exactly one pixel.
        area.DrawShape(KIVP_IMAGE_LINE, CPoint(3, 4), CPoint(3, 4));
        nAfterLine = img.CountOf(RGB(255, 0, 0));
        // A rectangle dragged up-left includes both corners: a 3 x 3 outline.
        area.SetColor(RGB(0, 0, 255));
        // Columns 10 to 12 and rows 10 to 12 make nine pixels; without the unfilled centre at (11,
        // 11), eight are blue.
        area.DrawShape(KIVP_IMAGE_RECT, CPoint(12, 12), CPoint(10, 10));
        nAfterRect = img.CountOf(RGB(0, 0, 255));

        // The pixel drawn shows in its cell and in the preview.
        d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        UiPump();
        UiCapture areaShot(area.m_hWnd);
        // Turns the image pixel (3, 4) into its enlarged cell. The centre is sampled to keep away
        // from the cell's edges.
        const CRect rectCell = area.GetCellRect(3, 4);
        clrCell = areaShot.Pixel(rectCell.CenterPoint().x, rectCell.CenterPoint().y);
        UiCapture dlgShot(d.m_hWnd);
        // The preview shows the image at its real size, so the same pixel lies 3 across and 4 down
        // from its corner.
        clrPreview = dlgShot.Pixel(d.GetPreviewRect().left + 3, d.GetPreviewRect().top + 4);
        dlgShot.SavePng("image_editor");

        // Picking a colour from the image returns to the pencil.
        area.SetMode(KIVP_IMAGE_PICK);
        // The current colour is blue at this point, so getting red back shows that it was read
        // from the image.
        area.PickColor(CPoint(3, 4));
        iModeAfterPick = area.GetMode();
        clrPicked = area.GetColor();
        clrPalette = d.GetPalette().GetColor();
        // A palette click makes its colour the current one.
        d.GetPalette().SetColor(RGB(0, 128, 128));
        // Setting the colour from code is not a click, so the command is sent by hand.
        d.SendMessage(WM_COMMAND, KIVP_IDC_IMAGE_COLORS, 0);
        clrFromPalette = area.GetColor();
        // Ends the modal loop; DoModal below would not return without it.
        d.EndDialog(IDOK);
    };
    const INT_PTR nResult = dlg.DoModal();
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK(nResult == IDOK, "result %d", static_cast<int>(nResult));
    UI_CHECK_EQ_STR(caption, "Edit Button Image");
    UI_CHECK(nToolButtons == 9, "%d tool buttons", nToolButtons);
    UI_CHECK(cellDialog.cx >= 1 && cellDialog.cy >= 1, "cells %ldx%ld", cellDialog.cx, cellDialog.cy);
    UI_CHECK(cell130 == CSize(8, 8), "cells %ldx%ld", cell130.cx, cell130.cy);
    UI_CHECK(!rectPreviewGroup.IsRectEmpty() && rectArea.bottom <= rectPreviewGroup.top,
             "the drawing area (bottom %ld) reaches over the preview's caption (top %ld)", rectArea.bottom,
             rectPreviewGroup.top);
    UI_CHECK(nAfterLine == 1, "%d red pixels", nAfterLine);
    UI_CHECK(nAfterRect == 8, "%d blue pixels", nAfterRect);
    UI_CHECK(clrCell == RGB(255, 0, 0), "cell shows %s", Hex(clrCell).c_str());
    UI_CHECK(clrPreview == RGB(255, 0, 0), "preview shows %s", Hex(clrPreview).c_str());
    UI_CHECK(iModeAfterPick == KIVP_IMAGE_PENCIL, "mode %d", iModeAfterPick);
    UI_CHECK(clrPicked == RGB(255, 0, 0) && clrPalette == RGB(255, 0, 0), "picked %s, palette %s",
             Hex(clrPicked).c_str(), Hex(clrPalette).c_str());
    UI_CHECK(clrFromPalette == RGB(0, 128, 128), "palette gave %s", Hex(clrFromPalette).c_str());
}

UI_TEST(ImageEditorClipboardCopyPasteClear) {
    // Starts green, a colour the later pastes don't use, so each result can be told from the one
    // before it.
    EditorBitmap img(16, 15, RGB(0, 128, 0));
    CSteppedEditor dlg(img.bitmap, nullptr, 24);
    bool bOpenAfterCopy = false, bBitmapAfterCopy = false, bOtherProcessOpens = false, bProbeSeesOpen = false;
    COLORREF clrCopied = 0, clrSmallCentre = 0, clrSmallEdge = 0, clrLargeCorner = 0, clrLargeEdge = 0,
             clrCleared = 0;
    int nMessages = -1;
    dlg.steps = [&](CSteppedEditor& d) {
        // Lives until the steps end, so its count covers the copy, both pastes and the clear. None
        // of them may show a message box.
        UiMessageBoxReader reader(IDOK);
        // The probe sees a clipboard left open.
        if (::OpenClipboard(d.m_hWnd)) {
            // Tests the probe itself: while this process holds the clipboard, the other one must
            // fail to open it. Without that, a success after Copy would prove nothing.
            bProbeSeesOpen = !UiClipboardOpensInAnotherProcess();
            ::CloseClipboard();
        }
        d.OnToolCopy();
        // Another program can open the clipboard: the editor closed it.
        bOtherProcessOpens = UiClipboardOpensInAnotherProcess();
        if (::OpenClipboard(nullptr)) {
            bOpenAfterCopy = true;
            HBITMAP hClip = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
            bBitmapAfterCopy = hClip != nullptr;
            // The handle belongs to the clipboard, so it is only read, before the clipboard is
            // closed, and not deleted.
            if (hClip != nullptr) clrCopied = BitmapPixel(hClip, 5, 5);
            ::CloseClipboard();
        }
        // A smaller bitmap is centred on the face colour.
        PutBitmapOnClipboard(d.m_hWnd, 8, 5, RGB(255, 0, 255));
        d.OnToolPaste();
        // (16 - 8) / 2 = 4 and (15 - 5) / 2 = 5, so the paste covers columns 4 to 11 and rows 5 to
        // 9.
        clrSmallCentre = img.Pixel(4, 5);     // the pasted area starts at (4, 5)
        clrSmallEdge = img.Pixel(3, 5);       // left of it: face
        // A larger one shows its top-left part.
        PutBitmapOnClipboard(d.m_hWnd, 40, 40, RGB(0, 0, 255));
        d.OnToolPaste();
        clrLargeCorner = img.Pixel(0, 0);
        // The last pixel of the 16 x 15 image: with both corners blue, no face-coloured margin is
        // left there.
        clrLargeEdge = img.Pixel(15, 14);
        d.OnToolClear();
        clrCleared = img.Pixel(7, 7);
        nMessages = reader.Count();
        d.EndDialog(IDCANCEL);
    };
    dlg.DoModal();
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK(nMessages == 0, "%d message boxes", nMessages);
    UI_CHECK(bProbeSeesOpen, "the other process opened a clipboard held open here");
    UI_CHECK(bOtherProcessOpens, "another process cannot open the clipboard after Copy");
    UI_CHECK(bOpenAfterCopy && bBitmapAfterCopy, "clipboard open %d, bitmap %d", bOpenAfterCopy, bBitmapAfterCopy);
    UI_CHECK(clrCopied == RGB(0, 128, 0), "copied %s", Hex(clrCopied).c_str());
    // Both the margin of a small paste and a cleared image must have this colour.
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    UI_CHECK(clrSmallCentre == RGB(255, 0, 255), "centre %s", Hex(clrSmallCentre).c_str());
    UI_CHECK(clrSmallEdge == clrFace, "edge %s", Hex(clrSmallEdge).c_str());
    UI_CHECK(clrLargeCorner == RGB(0, 0, 255) && clrLargeEdge == RGB(0, 0, 255), "large %s %s",
             Hex(clrLargeCorner).c_str(), Hex(clrLargeEdge).c_str());
    UI_CHECK(clrCleared == clrFace, "cleared %s", Hex(clrCleared).c_str());
}

// A 16-colour image (its palette has the 16 fixed system colours).
UI_TEST(ImageEditorPasteWithoutBitmapSaysSo) {
    EditorBitmap img;
    CSteppedEditor dlg(img.bitmap, nullptr, 4);
    std::string text;
    COLORREF clrKept = 0;
    dlg.steps = [&](CSteppedEditor& d) {
        if (::OpenClipboard(d.m_hWnd)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        // Set up before the paste, because a message box is modal and would otherwise wait for a
        // user.
        UiMessageBoxReader reader(IDOK);
        d.OnToolPaste();

        // With no message box the text stays empty, and the comparison below fails.
        if (reader.Count() > 0) text = reader.Text();
        // A refused paste must leave the image as it was, which is white from EditorBitmap's
        // default.
        clrKept = img.Pixel(0, 0);
        d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        UiPump();
        UiCapture(d.m_hWnd).SavePng("image_editor_16_colours");
        d.EndDialog(IDCANCEL);
    };
    dlg.DoModal();
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK_EQ_STR(text, "Can't paste bitmap image from the clipboard!");
    UI_CHECK(clrKept == RGB(255, 255, 255), "image changed to %s", Hex(clrKept).c_str());
}

}  // namespace
