/*
 * Runs the image editor dialog around a bitmap that belongs to the caller. OnInitDialog puts the
 * grid, tool bar, palette and preview where the template has placeholders, and tool bar clicks and
 * palette choices come back through OnCommand, which sets the grid's mode or colour or runs a
 * clipboard command. The grid reports a picked colour through OnColorPicked and invalidates the
 * preview after a change. Grid, preview and clipboard commands share the one bitmap, so each must
 * deselect it from its DC when done. Edits take effect at once, with no copy kept for undoing
 * them.
 */
#include "KivPImageEditDlg.h"

#include "afxole.h"

#include <vector>

#include "KivPCustomize2Res.h"
#include "KivPCustomize2Strings.h"
#include "KivPImageEditGeometry.h"

namespace {

// The 20 entries of the default system palette less the four changeable
// ones (8 to 11): the 16 colours a 16-colour image can hold.
const COLORREF kSystemPalette20[] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

// Returns -1 for commands that are not drawing tools. OnCommand uses this to tell tools from
// actions, and UpdateToolsBar to know which buttons can carry a check mark.
int ToolFromCommand(UINT nID) {
    switch (nID) {
    case KIVP_ID_IMAGE_PENCIL: return KIVP_IMAGE_PENCIL;
    case KIVP_ID_IMAGE_FILL: return KIVP_IMAGE_FILL;
    case KIVP_ID_IMAGE_LINE: return KIVP_IMAGE_LINE;
    case KIVP_ID_IMAGE_RECT: return KIVP_IMAGE_RECT;
    case KIVP_ID_IMAGE_ELLIPSE: return KIVP_IMAGE_ELLIPSE;
    case KIVP_ID_IMAGE_PICK: return KIVP_IMAGE_PICK;
    default: return -1;
    }
}

}  // namespace

BOOL CKivPImageEditToolBar::OnSendCommand(const CKivPToolbarButton* pButton) {
    if (pButton == nullptr) return FALSE;
    CWnd* pOwner = GetOwner();
    if (pOwner == nullptr) pOwner = GetParent();
    // SendMessage returns only after the dialog has handled the command, so the tool and check
    // marks are already up to date when the click ends.
    if (pOwner != nullptr) pOwner->SendMessage(WM_COMMAND, pButton->m_nID);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CKivPImageEditDlg, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

CKivPImageEditDlg::CKivPImageEditDlg(CBitmap& bitmap, CWnd* pParent, int nBitsPerPixel)
    : CDialog(KIVP_IDD_IMAGE_EDITOR, pParent), m_bitmap(bitmap), m_nBitsPerPixel(nBitsPerPixel) {
    BITMAP bmp{};
    // The size is read once here and reused for preview, fill, copy and paste, so the bitmap must
    // keep its dimensions while the dialog exists. An explicit depth wins over the bitmap's own.
    if (bitmap.GetSafeHandle() != nullptr && bitmap.GetBitmap(&bmp) != 0) {
        m_sizeImage = CSize(bmp.bmWidth, bmp.bmHeight);
        if (m_nBitsPerPixel == -1) m_nBitsPerPixel = bmp.bmBitsPixel;
    }
}

CKivPImageEditDlg::~CKivPImageEditDlg() = default;

BOOL CKivPImageEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // The window has to exist before SetBitmap, which derives the cell size from its client area.
    m_wndLargeDrawArea.CreateOnPlaceHolder(this, KIVP_IDC_IMAGE_AREA);
    m_wndLargeDrawArea.SetBitmap(&m_bitmap);

    // The tools: three buttons a row in their placeholder.
    CRect rectTools;
    if (CWnd* pHolder = GetDlgItem(KIVP_IDC_IMAGE_TOOLS)) {
        pHolder->GetWindowRect(rectTools);
        ScreenToClient(rectTools);
        rectTools.DeflateRect(2, 2);
    }
    if (m_wndToolbar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_HIDE_INPLACE,
                            AFX_IDW_TOOLBAR)) {
        m_wndToolbar.SetOwner(this);
        m_wndToolbar.LoadToolBar(KIVP_IDR_IMAGE_EDITOR_TOOLS, 0, 0, TRUE);
        m_wndToolbar.SetBarStyle((m_wndToolbar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY) &
                                 ~(CBRS_GRIPPER | CBRS_BORDER_ANY));
        m_wndToolbar.SetBorders(10, 5, 10, 5);
        // Three tools a row: wrapped to three buttons' width, placed in the
        // placeholder without a re-layout for a docked bar (which unwraps).
        const int nWrapWidth = m_wndToolbar.GetButtonSize().cx * 3 + 20;
        // With buttons 24 wide this is 24 * 3 + 20 = 92, where the 20 covers the left and right
        // borders of 10 set above.
        m_wndToolbar.CalcLayout(LM_HORZ | LM_COMMIT, nWrapWidth);
        m_wndToolbar.SetWindowPos(nullptr, rectTools.left, rectTools.top, rectTools.Width(), rectTools.Height(),
                                  SWP_NOZORDER | SWP_NOACTIVATE);
        m_wndToolbar.CalcLayout(LM_HORZ | LM_COMMIT, nWrapWidth);
        m_wndToolbar.AdjustLocations();
        m_wndToolbar.Invalidate();
    }

    // The palette.
    CRect rectColors;
    if (CWnd* pHolder = GetDlgItem(KIVP_IDC_IMAGE_COLORS)) {
        pHolder->GetWindowRect(rectColors);
        ScreenToClient(rectColors);
        rectColors.DeflateRect(2, 2);
    }
    CPalette* pPalette = nullptr;
    // Only images of up to 8 bits get this palette. For deeper ones pPalette stays null when it is
    // passed to the colour bar.
    if (m_nBitsPerPixel > 0 && m_nBitsPerPixel <= 8) {
        // Made here whatever the screen's depth (the colour bar's helper
        // makes palettes for 8-bit screens only).
        std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 16);
        // LOGPALETTE already contains one entry, so the buffer has room for 17 and the 16 written
        // below fit.
        auto* pLog = reinterpret_cast<LOGPALETTE*>(buffer.data());
        pLog->palVersion = 0x300;
        pLog->palNumEntries = 16;
        int n = 0;
        for (int i = 0; i < 20; i++) {
            // n counts the stored entries apart from i: after the skip, source entry 12 lands in
            // slot 8, and entry 19 in slot 15, the last one.
            if (i >= 8 && i <= 11) continue;
            pLog->palPalEntry[n].peRed = GetRValue(kSystemPalette20[i]);
            pLog->palPalEntry[n].peGreen = GetGValue(kSystemPalette20[i]);
            pLog->palPalEntry[n].peBlue = GetBValue(kSystemPalette20[i]);
            pLog->palPalEntry[n].peFlags = 0;
            n++;
        }
        // The palette lives in a member, so it lasts as long as the dialog and not just for this
        // call. If creation fails, the colour bar gets null.
        if (m_palSys.CreatePalette(pLog)) pPalette = &m_palSys;
    }
    m_wndPaletteBar.CreateControl(this, rectColors, KIVP_IDC_IMAGE_COLORS, 4, pPalette);
    // Palette and grid each keep a colour of their own, so both are set to black to start in
    // agreement.
    m_wndPaletteBar.SetColor(RGB(0, 0, 0));
    m_wndLargeDrawArea.SetColor(RGB(0, 0, 0));

    // The preview.
    if (CWnd* pHolder = GetDlgItem(KIVP_IDC_IMAGE_PREVIEW)) {
        CRect rect;
        pHolder->GetWindowRect(rect);
        ScreenToClient(rect);
        const KivPRc r = KivPImagePreviewRect({rect.left, rect.top, rect.right, rect.bottom}, {m_sizeImage.cx, m_sizeImage.cy});
        m_rectPreviewImage.SetRect(r.left, r.top, r.right, r.bottom);
        m_rectPreviewFrame = m_rectPreviewImage;
        // Leaves a 4 pixel margin around the image for the two bevels that OnPaint draws.
        // OnBitmapChanged widens its rectangle by the same amount, so the two values belong
        // together.
        m_rectPreviewFrame.InflateRect(4, 4);
    }
    // Only now is the rectangle known. The grid needs it to invalidate the right part of the
    // dialog after an edit.
    m_wndLargeDrawArea.SetPreviewRect(m_rectPreviewImage);
    UpdateToolsBar();
    return TRUE;
}

void CKivPImageEditDlg::UpdateToolsBar() {
    if (m_wndToolbar.GetSafeHwnd() == nullptr) return;
    const BOOL bCanPaste = ::IsClipboardFormatAvailable(CF_BITMAP);
    for (int i = 0; i < m_wndToolbar.GetCount(); i++) {
        CKivPToolbarButton* pButton = m_wndToolbar.GetButton(i);
        if (pButton == nullptr || pButton->IsSeparator()) continue;
        // Both state bits are cleared and worked out afresh, so the check mark leaves the previous
        // tool without anyone having to remember which it was.
        UINT nStyle = m_wndToolbar.GetButtonStyle(i) & ~(TBBS_CHECKED | TBBS_DISABLED);
        const int iTool = ToolFromCommand(pButton->m_nID);
        if (iTool >= 0 && iTool == m_wndLargeDrawArea.GetMode()) nStyle |= TBBS_CHECKED;
        if (pButton->m_nID == KIVP_ID_IMAGE_PASTE && !bCanPaste) nStyle |= TBBS_DISABLED;
        // This also runs in idle time, so buttons whose style has not changed are left alone to
        // avoid needless redrawing.
        if (nStyle != m_wndToolbar.GetButtonStyle(i)) m_wndToolbar.SetButtonStyle(i, nStyle);
    }
}

// MFC's modal loop sends this message when it is idle, so the paste button also follows clipboard
// changes made by other programs.
LRESULT CKivPImageEditDlg::OnKickIdle(WPARAM, LPARAM) {
    UpdateToolsBar();
    return 0;
}

BOOL CKivPImageEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const int iTool = ToolFromCommand(nID);
    if (iTool >= 0) {
        m_wndLargeDrawArea.SetMode(iTool);
        UpdateToolsBar();
        return TRUE;
    }
    switch (nID) {
    case KIVP_ID_IMAGE_COPY: OnToolCopy(); return TRUE;
    case KIVP_ID_IMAGE_PASTE: OnToolPaste(); return TRUE;
    case KIVP_ID_IMAGE_CLEAR: OnToolClear(); return TRUE;
    // The colour bar reports under its control ID, and the grid takes over the colour it now
    // holds.
    case KIVP_IDC_IMAGE_COLORS: m_wndLargeDrawArea.SetColor(m_wndPaletteBar.GetColor()); return TRUE;
    default: break;
    }
    // The rest, such as OK and Cancel, gets the standard dialog handling.
    return CDialog::OnCommand(wParam, lParam);
}

// Called by the grid's PickColor, which has already set its own colour and gone back to the
// pencil. Only the palette and the check marks still have to follow.
void CKivPImageEditDlg::OnColorPicked(COLORREF color) {
    if (m_wndPaletteBar.GetSafeHwnd() != nullptr) m_wndPaletteBar.SetColor(color);
    UpdateToolsBar();
}

void CKivPImageEditDlg::OnPaint() {
    CPaintDC dc(this);
    dc.Draw3dRect(m_rectPreviewFrame, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    CRect rectInner = m_rectPreviewFrame;
    // A second bevel with the two colours swapped, one pixel further in, gives the frame a raised
    // outer and a sunken inner edge.
    rectInner.DeflateRect(1, 1);
    dc.Draw3dRect(rectInner, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc)) return;
    CBitmap* pOld = mem.SelectObject(&m_bitmap);
    // Copied at actual size and without colour conversion, so the preview shows the colours stored
    // in the bitmap, unlike the grid.
    dc.BitBlt(m_rectPreviewImage.left, m_rectPreviewImage.top, m_sizeImage.cx, m_sizeImage.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

void CKivPImageEditDlg::FillWithFace() {
    CDC mem;
    if (!mem.CreateCompatibleDC(nullptr)) return;
    CBitmap* pOld = mem.SelectObject(&m_bitmap);
    mem.FillSolidRect(0, 0, m_sizeImage.cx, m_sizeImage.cy, ::GetSysColor(COLOR_BTNFACE));
    // Deselecting frees the bitmap for the next DC, for instance the one OnToolPaste selects it
    // into right after this call.
    mem.SelectObject(pOld);
}

void CKivPImageEditDlg::OnToolClear() {
    FillWithFace();
    m_wndLargeDrawArea.OnBitmapChanged();
}

void CKivPImageEditDlg::OnToolCopy() {
    bool bDone = false;
    try {
        HDC hScreen = ::GetDC(nullptr);
        // The clipboard takes ownership of the handle it is given, so it gets a copy and the
        // caller's bitmap stays with the dialog.
        HBITMAP hCopy = ::CreateCompatibleBitmap(hScreen, m_sizeImage.cx, m_sizeImage.cy);
        if (hCopy != nullptr) {
            HDC hSrc = ::CreateCompatibleDC(hScreen), hDest = ::CreateCompatibleDC(hScreen);
            HGDIOBJ hOldSrc = ::SelectObject(hSrc, m_bitmap.GetSafeHandle());
            HGDIOBJ hOldDest = ::SelectObject(hDest, hCopy);
            ::BitBlt(hDest, 0, 0, m_sizeImage.cx, m_sizeImage.cy, hSrc, 0, 0, SRCCOPY);
            ::SelectObject(hDest, hOldDest);
            ::SelectObject(hSrc, hOldSrc);
            ::DeleteDC(hDest);
            ::DeleteDC(hSrc);
        }
        ::ReleaseDC(nullptr, hScreen);
        // The clipboard is closed on every path, and the bitmap freed
        // unless the clipboard took it.
        if (hCopy != nullptr) {
            if (::OpenClipboard(m_hWnd)) {
                // EmptyClipboard makes this window the clipboard's owner, which has to happen
                // before data is set. After success the system owns the handle, and clearing hCopy
                // keeps the DeleteObject below away from it.
                if (::EmptyClipboard() && ::SetClipboardData(CF_BITMAP, hCopy) != nullptr) {
                    bDone = true;
                    hCopy = nullptr;
                }
                ::CloseClipboard();
            }
            if (hCopy != nullptr) ::DeleteObject(hCopy);
        }
    } catch (...) {
        AfxMessageBox(KivPCustomize2String(KIVP_IDS_INTERNAL_ERROR));
        return;
    }
    if (!bDone) AfxMessageBox(KivPCustomize2String(KIVP_IDS_CANT_COPY_IMAGE));
    // The clipboard may now hold a bitmap, so the paste button is enabled without waiting for idle
    // time.
    UpdateToolsBar();
}

void CKivPImageEditDlg::OnToolPaste() {
    COleDataObject data;
    STGMEDIUM stg{};
    FORMATETC fmt{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    // A failure up to this point leaves the image as it was.
    if (!data.AttachClipboard() || !data.GetData(CF_BITMAP, &stg, &fmt) || stg.hBitmap == nullptr) {
        AfxMessageBox(KivPCustomize2String(KIVP_IDS_CANT_PASTE_IMAGE));
        return;
    }
    BITMAP bmp{};
    bool bDone = false;
    if (::GetObject(stg.hBitmap, sizeof bmp, &bmp) != 0) {
        // The old image is wiped first, so a smaller pasted bitmap is surrounded by the face
        // colour and not by remains of the old drawing.
        FillWithFace();
        const KivPPt at = KivPImagePasteOrigin({m_sizeImage.cx, m_sizeImage.cy}, {bmp.bmWidth, bmp.bmHeight});
        HDC hSrc = ::CreateCompatibleDC(nullptr), hDest = ::CreateCompatibleDC(nullptr);
        HGDIOBJ hOldSrc = ::SelectObject(hSrc, stg.hBitmap);
        HGDIOBJ hOldDest = ::SelectObject(hDest, m_bitmap.GetSafeHandle());
        if (hOldSrc != nullptr && hOldDest != nullptr) {
            // Limits the copy to what fits right of the origin: for an image 16 wide and an origin
            // of 0, a source 32 wide is cut to 16.
            const int cx = std::min<int>(bmp.bmWidth, m_sizeImage.cx - at.x);
            const int cy = std::min<int>(bmp.bmHeight, m_sizeImage.cy - at.y);
            bDone = ::BitBlt(hDest, at.x, at.y, cx, cy, hSrc, 0, 0, SRCCOPY) != 0;
        }
        // Both bitmaps are deselected before the DCs go and the medium is released, since GDI
        // cannot delete a bitmap that is still selected.
        if (hOldDest != nullptr) ::SelectObject(hDest, hOldDest);
        if (hOldSrc != nullptr) ::SelectObject(hSrc, hOldSrc);
        ::DeleteDC(hDest);
        ::DeleteDC(hSrc);
    }
    ::ReleaseStgMedium(&stg);
    if (!bDone) AfxMessageBox(KivPCustomize2String(KIVP_IDS_CANT_PASTE_IMAGE));
    // Needed after a failed copy too, because FillWithFace may already have changed the image.
    m_wndLargeDrawArea.OnBitmapChanged();
}
