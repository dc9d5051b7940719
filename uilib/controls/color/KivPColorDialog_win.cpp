/*
 * Runs the colour dialog from construction to the chosen colour. The constructor only stores the
 * template, colours and palette; OnInitDialog then sets up the preview, the sheet and both pages,
 * or hands over to the system dialog. The current and new colours are kept here, and the preview
 * and pages are updated from them when they exist.
 */
#include "KivPColorDialog.h"

#include "KivPColorDialogTemplates.h"
#include "KivPColorPages.h"
#include "KivPPropertySheetCtrl.h"
#include "KivPSystemData.h"

#include <vector>

namespace {

const int kPaletteSize = 256;

// The 256 entries of the system palette as a logical palette.
BOOL MakeSystemPalette(CPalette& palette) {
    // LOGPALETTE already contains one entry, so the buffer has one to spare. It starts zeroed, so
    // entries the system does not fill in stay black.
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * kPaletteSize, 0);
    LOGPALETTE* pLogPal = reinterpret_cast<LOGPALETTE*>(buffer.data());
    pLogPal->palVersion = 0x300;
    pLogPal->palNumEntries = kPaletteSize;
    HDC hDC = ::GetDC(nullptr);
    ::GetSystemPaletteEntries(hDC, 0, kPaletteSize, pLogPal->palPalEntry);
    ::ReleaseDC(nullptr, hDC);
    return palette.CreatePalette(pLogPal);
}

}  // namespace

IMPLEMENT_DYNAMIC(CKivPColorDialog, CDialog)

BEGIN_MESSAGE_MAP(CKivPColorDialog, CDialog)
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CKivPColorDialog::CKivPColorDialog(COLORREF clrInit, DWORD, CWnd* pParentWnd, HPALETTE hPal)
    : m_clrCurrent(clrInit), m_clrNew(clrInit) {
    // No window exists yet; the template is used when DoModal runs. If no palette is given, or
    // attaching it fails, m_pPalette stays null and OnInitDialog makes one.
    InitModalIndirect(KivPColorDialogTemplate(), pParentWnd);
    m_nIDHelp = IDD_KIVP_COLOR_DIALOG;
    if (hPal != nullptr && m_paletteCaller.Attach(hPal)) m_pPalette = &m_paletteCaller;
}

CKivPColorDialog::~CKivPColorDialog() {
    // The window goes first, while the sheet and page objects behind its child windows still
    // exist. The pointers are null if OnInitDialog left early, which delete accepts.
    if (m_hWnd != nullptr) DestroyWindow();
    delete m_pSheet;
    delete m_pPageStandard;
    delete m_pPageCustom;
    if (m_bOwnPalette) delete m_pPalette;
    // Without this the CPalette member's own destructor, which runs after this body, would delete
    // the caller's handle.
    m_paletteCaller.Detach();
}

INT_PTR CKivPColorDialog::DoModal() { return CDialog::DoModal(); }

void CKivPColorDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KIVP_COLOR_PLACEHOLDER, m_wndPlaceholder);
    DDX_Control(pDX, IDC_KIVP_COLOR_PREVIEW, m_wndPreview);
}

void CKivPColorDialog::RunSystemColorDialog() {
    // Static, so custom colours the user defines last until the program ends.
    static COLORREF customColors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                        RGB(255, 255, 255)};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = m_hWnd;
    cc.rgbResult = m_clrCurrent;
    cc.lpCustColors = customColors;
    cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
    const BOOL bChosen = ::ChooseColorA(&cc);
    // ChooseColor returns zero on both cancel and error; the new colour then keeps its value and
    // the dialog ends with IDCANCEL.
    if (bChosen) m_clrNew = cc.rgbResult;
    EndDialog(bChosen ? IDOK : IDCANCEL);
}

BOOL CKivPColorDialog::OnInitDialog() {
    // This comes before the base call, so no controls are attached. EndDialog during
    // initialisation closes the dialog before it is shown.
    if (KivGlobalData().bitsPerPixel < 8) {
        RunSystemColorDialog();
        return FALSE;
    }
    // The base call runs DoDataExchange, which attaches the placeholder and preview; neither has a
    // window before it.
    CDialog::OnInitDialog();

    if (m_pPalette == nullptr) {
        auto* pPalette = new CPalette;
        if (MakeSystemPalette(*pPalette)) {
            m_pPalette = pPalette;
            // This flag decides whether the destructor deletes the palette and whether a system
            // colour change rebuilds it.
            m_bOwnPalette = TRUE;
        } else {
            delete pPalette;
        }
    }
    m_wndPreview.SetType(CKivPColorPickerCtrl::PREVIEW);
    m_wndPreview.SetPalette(m_pPalette);
    m_wndPreview.SetOriginalColor(m_clrCurrent);
    m_wndPreview.SetRGB(m_clrNew);

    m_pSheet = new CPropertySheetCtrl;
    m_pPageStandard = new CColorPage1;
    m_pPageCustom = new CColorPage2;
    // The pages get their back pointer before the sheet receives them and creates any window.
    m_pPageStandard->m_pDialog = this;
    m_pPageCustom->m_pDialog = this;
    m_pSheet->AddPage(m_pPageStandard);
    m_pSheet->AddPage(m_pPageCustom);
    if (!m_pSheet->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT)) {
        // The sheet and pages are not deleted here; the destructor does that.
        EndDialog(IDCANCEL);
        return FALSE;
    }
    CRect rect;
    m_wndPlaceholder.GetWindowRect(rect);
    // GetWindowRect gives screen coordinates, while a child window is positioned in its parent's
    // client coordinates.
    ScreenToClient(rect);
    m_pSheet->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);

    UpdateStandardPage(GetRValue(m_clrCurrent), GetGValue(m_clrCurrent), GetBValue(m_clrCurrent));
    UpdateCustomPage(GetRValue(m_clrCurrent), GetGValue(m_clrCurrent), GetBValue(m_clrCurrent));
    return TRUE;
}

void CKivPColorDialog::SetCurrentColor(COLORREF rgb) {
    m_clrCurrent = rgb;
    if (m_wndPreview.GetSafeHwnd()) m_wndPreview.SetOriginalColor(rgb);
}

void CKivPColorDialog::SetNewColor(COLORREF rgb) {
    // The exact colour is stored before any matching to the palette, so GetColor returns what was
    // asked for. With a palette of only black and white, RGB(250, 250, 250) previews as white but
    // is still returned as 250s. Before the preview has a window, storing is all that happens, and
    // OnInitDialog shows the colour later.
    m_clrNew = rgb;
    if (m_wndPreview.GetSafeHwnd() == nullptr) return;
    if (m_pPalette != nullptr && m_pPalette->GetSafeHandle() != nullptr && KivGlobalData().bitsPerPixel == 8) {
        // On a palette display the preview shows what the palette can.
        PALETTEENTRY entry{};
        m_pPalette->GetPaletteEntries(m_pPalette->GetNearestPaletteIndex(rgb), 1, &entry);
        rgb = RGB(entry.peRed, entry.peGreen, entry.peBlue);
    }
    m_wndPreview.SetRGB(rgb);
}

void CKivPColorDialog::UpdateStandardPage(BYTE R, BYTE G, BYTE B) {
    if (m_pPageStandard) m_pPageStandard->SetColor(RGB(R, G, B));
}

void CKivPColorDialog::UpdateCustomPage(BYTE R, BYTE G, BYTE B) {
    if (m_pPageCustom) m_pPageCustom->SetColor(R, G, B);
}

void CKivPColorDialog::RebuildPalette() {
    if (!m_bOwnPalette || m_pPalette == nullptr) return;
    // The old handle must go before the same object can take a new one. The CPalette object itself
    // stays, so pointers from GetPalette remain valid. If creation fails its handle is null, which
    // SetNewColor checks for.
    m_pPalette->DeleteObject();
    MakeSystemPalette(*m_pPalette);
}

void CKivPColorDialog::OnSysColorChange() {
    CDialog::OnSysColorChange();
    KivGlobalData().RefreshSystemColours();
    // With a caller's palette nothing more is done, not even the switch to the system dialog
    // below.
    if (!m_bOwnPalette) return;
    if (KivGlobalData().bitsPerPixel < 8) {
        // This dialog is hidden while the system one runs, and is then ended with that one's
        // answer.
        ShowWindow(SW_HIDE);
        RunSystemColorDialog();
        return;
    }
    RebuildPalette();
    Invalidate();
}
