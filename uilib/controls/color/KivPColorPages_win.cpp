/*
 * Runs the two pages of the colour dialog and keeps their controls on one colour. A pick or a
 * typed field arrives in OnCommand; the page works out the colour, gives it to the dialog as the
 * new colour, asks the dialog to update the other page, and then refreshes its own remaining
 * controls. The SetColor methods go the other way: they only show a colour and do not report it
 * back, so the pages do not chase each other. On the custom page m_bUpdating marks the page's own
 * writes to its fields, which would otherwise look like typing.
 */
#include "KivPColorPages.h"

#include "KivPColorDialog.h"
#include "KivPColorDialogTemplates.h"
#include "KivPDrawHelper.h"

#include <commctrl.h>

IMPLEMENT_DYNCREATE(CColorPage1, CPropertyPage)
IMPLEMENT_DYNCREATE(CColorPage2, CPropertyPage)

namespace {

// A page's two pickers draw with the dialog's palette.
void PreparePickers(CKivPColorDialog* pDialog, CKivPColorPickerCtrl& first, CKivPColorPickerCtrl::COLORTYPE firstType,
                    CKivPColorPickerCtrl& second, CKivPColorPickerCtrl::COLORTYPE secondType) {
    // A page without a dialog passes a null palette to both pickers.
    CPalette* pPalette = pDialog ? pDialog->GetPalette() : nullptr;
    first.SetPalette(pPalette);
    second.SetPalette(pPalette);
    first.SetType(firstType);
    second.SetType(secondType);
}

}  // namespace

// ---- Standard page

CColorPage1::CColorPage1() { ConstructIndirect(KivPColorStandardPageTemplate(), "Standard"); }

void CColorPage1::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KIVP_COLOR_HEX, m_wndHex);
    DDX_Control(pDX, IDC_KIVP_COLOR_GREY, m_wndGrey);
}

BOOL CColorPage1::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the picker members to their controls; they
    // have no window before it, so the set-up has to follow.
    CPropertyPage::OnInitDialog();
    PreparePickers(m_pDialog, m_wndHex, CKivPColorPickerCtrl::HONEYCOMB, m_wndGrey, CKivPColorPickerCtrl::GREY_ROW);
    SetColor(m_color);
    return TRUE;
}

void CColorPage1::SetColor(COLORREF color) {
    m_color = color;
    // m_color is already stored, so a colour given before the window exists is shown by
    // OnInitDialog.
    if (m_hWnd == nullptr) return;
    m_wndHex.SetRGB(color);
    m_wndGrey.SetRGB(color);
}

// Takes the colour from the picker that changed. That one already shows it, so only the other
// picker is set.
void CColorPage1::OnPicked(CKivPColorPickerCtrl& picker, CKivPColorPickerCtrl& other) {
    COLORREF color = picker.GetRGB();
    m_color = color;
    if (m_pDialog) {
        m_pDialog->SetNewColor(color);
        m_pDialog->UpdateCustomPage(GetRValue(color), GetGValue(color), GetBValue(color));
    }
    other.SetRGB(color);
}

// Notifications from the two pickers end here whatever their code: a change spreads the colour, a
// double click closes the dialog with OK if there is one. Other commands go to the base class.
BOOL CColorPage1::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_KIVP_COLOR_HEX || id == IDC_KIVP_COLOR_GREY) {
        CKivPColorPickerCtrl& picker = id == IDC_KIVP_COLOR_HEX ? m_wndHex : m_wndGrey;
        CKivPColorPickerCtrl& other = id == IDC_KIVP_COLOR_HEX ? m_wndGrey : m_wndHex;
        if (code == CKivPColorPickerCtrl::NOTIFY_CHANGED) OnPicked(picker, other);
        if (code == CKivPColorPickerCtrl::NOTIFY_DBLCLK && m_pDialog) m_pDialog->EndDialog(IDOK);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// ---- Custom page

CColorPage2::CColorPage2() { ConstructIndirect(KivPColorCustomPageTemplate(), "Custom"); }

void CColorPage2::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KIVP_COLOR_SPECTRUM, m_wndSpectrum);
    DDX_Control(pDX, IDC_KIVP_COLOR_LUM, m_wndLum);
}

BOOL CColorPage2::OnKillActive() {
    // The fields are read as they change; a field left blank or refused
    // keeps the page's colour and is no reason to keep the page.
    return TRUE;
}

BOOL CColorPage2::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    PreparePickers(m_pDialog, m_wndSpectrum, CKivPColorPickerCtrl::SPECTRUM, m_wndLum,
                   CKivPColorPickerCtrl::LUMINANCE);
    m_wndLum.SetLuminanceBarWidth(14);
    // The six spin controls must have consecutive ids starting at IDC_KIVP_COLOR_SPIN_FIRST.
    for (UINT id = IDC_KIVP_COLOR_SPIN_FIRST; id < IDC_KIVP_COLOR_SPIN_FIRST + 6; ++id)
        SendDlgItemMessage(static_cast<int>(id), UDM_SETRANGE32, 0, 255);
    // Three characters suffice for 255 and match the longest text KivPParseColorField accepts. The
    // loop needs the six field ids to be consecutive, from red to hue.
    for (UINT id = IDC_KIVP_COLOR_RED; id <= IDC_KIVP_COLOR_HUE; ++id)
        SendDlgItemMessage(static_cast<int>(id), EM_LIMITTEXT, 3, 0);
    // Must come before SetColor, which otherwise returns without showing anything. Until now
    // OnCommand has also ignored changes in the fields.
    m_bInitialised = TRUE;
    SetColor(static_cast<BYTE>(m_nRed), static_cast<BYTE>(m_nGreen), static_cast<BYTE>(m_nBlue));
    return TRUE;
}

void CColorPage2::WriteField(UINT id, int n) { SetDlgItemInt(static_cast<int>(id), static_cast<UINT>(n), FALSE); }

void CColorPage2::ShowHLS(double h, double l, double s) {
    m_wndSpectrum.SetHLS(h, l, s, TRUE);
    m_wndLum.SetHLS(h, l, s, TRUE);
}

// Shows a colour without telling the dialog. The six numbers are stored even when there is no
// window, and OnInitDialog builds the colour again from the red, green and blue ones.
void CColorPage2::SetColor(BYTE R, BYTE G, BYTE B) {
    const COLORREF color = RGB(R, G, B);
    KivPColorFields f = KivPFieldsFromColor(color);
    m_nRed = f.red, m_nGreen = f.green, m_nBlue = f.blue;
    m_nHue = f.hue, m_nSat = f.saturation, m_nLum = f.luminance;
    if (!m_bInitialised || m_hWnd == nullptr) return;
    // SetDlgItemInt sends EN_CHANGE before it returns. Without this flag, going from black to
    // white would write 255 into red and at once read back 255, 0, 0 as a colour the user had
    // typed.
    m_bUpdating = TRUE;
    double h, s, l;
    // The pickers get the unrounded fractions, not the 0..255 values stored above.
    CKivPDrawHelper::RGBToHLS(color, h, s, l);
    ShowHLS(h, l, s);
    WriteField(IDC_KIVP_COLOR_RED, m_nRed);
    WriteField(IDC_KIVP_COLOR_GREEN, m_nGreen);
    WriteField(IDC_KIVP_COLOR_BLUE, m_nBlue);
    WriteField(IDC_KIVP_COLOR_HUE, m_nHue);
    WriteField(IDC_KIVP_COLOR_SATURATION, m_nSat);
    WriteField(IDC_KIVP_COLOR_LUMINANCE, m_nLum);
    m_bUpdating = FALSE;
}

BOOL CColorPage2::ReadFields(UINT id1, UINT id2, UINT id3, int& n1, int& n2, int& n3) {
    // Works on copies, so the caller's three numbers change together or not at all: if the second
    // field is blank, a valid first one is dropped too.
    int values[3] = {n1, n2, n3};
    const UINT ids[3] = {id1, id2, id3};
    for (int i = 0; i < 3; ++i) {
        CString text;
        GetDlgItemText(static_cast<int>(ids[i]), text);
        switch (KivPParseColorField(static_cast<LPCTSTR>(text), values[i])) {
            case KivPFieldText::Valid: break;
            case KivPFieldText::Empty: return FALSE;  // still being typed
            case KivPFieldText::Invalid: ::MessageBeep(0); return FALSE;
        }
    }
    n1 = values[0], n2 = values[1], n3 = values[2];
    return TRUE;
}

// Reports a colour chosen on this page to the dialog and through it to the standard page. The
// page's own fields and pickers are left to the caller.
void CColorPage2::TakeColor(COLORREF color) {
    if (m_pDialog == nullptr) return;
    m_pDialog->SetNewColor(color);
    m_pDialog->UpdateStandardPage(GetRValue(color), GetGValue(color), GetBValue(color));
}

void CColorPage2::OnRGBChanged() {
    int r = m_nRed, g = m_nGreen, b = m_nBlue;
    // A blank or refused field stops everything here, so the previous colour stays in force while
    // the user types.
    if (!ReadFields(IDC_KIVP_COLOR_RED, IDC_KIVP_COLOR_GREEN, IDC_KIVP_COLOR_BLUE, r, g, b)) return;
    const COLORREF color = RGB(r, g, b);
    TakeColor(color);
    KivPColorFields f = KivPFieldsFromColor(color);
    m_nRed = r, m_nGreen = g, m_nBlue = b;
    m_nHue = f.hue, m_nSat = f.saturation, m_nLum = f.luminance;
    // Only the other three fields are written. Rewriting the typed ones would replace the text
    // under the caret, for example "007" by "7".
    m_bUpdating = TRUE;
    WriteField(IDC_KIVP_COLOR_HUE, m_nHue);
    WriteField(IDC_KIVP_COLOR_SATURATION, m_nSat);
    WriteField(IDC_KIVP_COLOR_LUMINANCE, m_nLum);
    double h, s, l;
    CKivPDrawHelper::RGBToHLS(color, h, s, l);
    ShowHLS(h, l, s);
    m_bUpdating = FALSE;
}

void CColorPage2::OnHLSChanged() {
    int h = m_nHue, s = m_nSat, l = m_nLum;
    if (!ReadFields(IDC_KIVP_COLOR_HUE, IDC_KIVP_COLOR_SATURATION, IDC_KIVP_COLOR_LUMINANCE, h, s, l)) return;
    // The typed values are kept and not worked out again from the colour: a grey holds no hue in
    // its red, green and blue, so the hue would be lost.
    m_nHue = h, m_nSat = s, m_nLum = l;
    const COLORREF color = KivPColorFromHLSFields(h, l, s);
    TakeColor(color);
    m_nRed = GetRValue(color), m_nGreen = GetGValue(color), m_nBlue = GetBValue(color);
    m_bUpdating = TRUE;
    WriteField(IDC_KIVP_COLOR_RED, m_nRed);
    WriteField(IDC_KIVP_COLOR_GREEN, m_nGreen);
    WriteField(IDC_KIVP_COLOR_BLUE, m_nBlue);
    // The pickers get the same fractions that made the colour; field 128, for example, becomes
    // 128.5 / 255, about 0.504.
    ShowHLS(KivPFieldToFraction(h), KivPFieldToFraction(l), KivPFieldToFraction(s));
    m_bUpdating = FALSE;
}

void CColorPage2::OnPickerChanged() {
    // Hue and saturation are the spectrum's, luminance the bar's.
    const double h = m_wndSpectrum.GetHue(), s = m_wndSpectrum.GetSaturation(), l = m_wndLum.GetLuminance();
    // Moving the bar therefore keeps hue and saturation, and moving in the spectrum keeps
    // luminance.
    const COLORREF color = CKivPDrawHelper::HLSToRGB(h, l, s);
    TakeColor(color);
    m_nRed = GetRValue(color), m_nGreen = GetGValue(color), m_nBlue = GetBValue(color);
    // Taken from the pickers' own values, so rounding to a COLORREF does not shift them.
    m_nHue = KivPFractionToField(h), m_nSat = KivPFractionToField(s), m_nLum = KivPFractionToField(l);
    m_bUpdating = TRUE;
    // Both pickers get the full triple: the spectrum learns the bar's luminance, and the bar the
    // spectrum's hue and saturation.
    m_wndSpectrum.SetHLS(h, l, s, TRUE);
    m_wndLum.SetHLS(h, l, s, TRUE);
    WriteField(IDC_KIVP_COLOR_RED, m_nRed);
    WriteField(IDC_KIVP_COLOR_GREEN, m_nGreen);
    WriteField(IDC_KIVP_COLOR_BLUE, m_nBlue);
    WriteField(IDC_KIVP_COLOR_HUE, m_nHue);
    WriteField(IDC_KIVP_COLOR_SATURATION, m_nSat);
    WriteField(IDC_KIVP_COLOR_LUMINANCE, m_nLum);
    m_bUpdating = FALSE;
}

BOOL CColorPage2::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_KIVP_COLOR_SPECTRUM || id == IDC_KIVP_COLOR_LUM) {
        if (code == CKivPColorPickerCtrl::NOTIFY_CHANGED) OnPickerChanged();
        if (code == CKivPColorPickerCtrl::NOTIFY_DBLCLK && m_pDialog) m_pDialog->EndDialog(IDOK);
        return TRUE;
    }
    if (code == EN_CHANGE && id >= IDC_KIVP_COLOR_RED && id <= IDC_KIVP_COLOR_HUE) {
        // While the page writes its own fields the message is swallowed, not passed on.
        if (m_bInitialised && !m_bUpdating) {
            // Relies on the order of the ids: red, green and blue come first, up to
            // IDC_KIVP_COLOR_BLUE, and the hue, saturation and luminance fields follow, ending
            // with IDC_KIVP_COLOR_HUE.
            if (id <= IDC_KIVP_COLOR_BLUE)
                OnRGBChanged();
            else
                OnHLSChanged();
        }
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}
