// The dialog templates of the colours dialog and its two pages, with the
// identifiers of their controls. They are built in memory, so every program
// that links the library has them.
#pragma once

#include "afxwin.h"

enum : UINT {
    IDD_KIVP_COLOR_DIALOG = 16961,
    IDD_KIVP_COLOR_PAGE_STANDARD = 16962,
    IDD_KIVP_COLOR_PAGE_CUSTOM = 16963,

    IDC_KIVP_COLOR_PLACEHOLDER = 16970,
    IDC_KIVP_COLOR_PREVIEW = 16662,   // the dialog's new/current colour
    IDC_KIVP_COLOR_SPECTRUM = 16662,  // the custom page's hue/saturation field
    IDC_KIVP_COLOR_HEX = 16974,
    IDC_KIVP_COLOR_GREY = 16972,
    IDC_KIVP_COLOR_LUM = 16973,
    IDC_KIVP_COLOR_RED = 16964,
    IDC_KIVP_COLOR_GREEN = 16965,
    IDC_KIVP_COLOR_BLUE = 16966,
    IDC_KIVP_COLOR_LUMINANCE = 16967,
    IDC_KIVP_COLOR_SATURATION = 16968,
    IDC_KIVP_COLOR_HUE = 16969,
    IDC_KIVP_COLOR_SPIN_FIRST = 16976,  // six up-down controls, to 16981
};

LPCDLGTEMPLATE KivPColorDialogTemplate();
LPCDLGTEMPLATE KivPColorStandardPageTemplate();
LPCDLGTEMPLATE KivPColorCustomPageTemplate();
