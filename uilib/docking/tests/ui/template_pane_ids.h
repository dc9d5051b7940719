// The controls of the pane made from a dialog template (template_pane.rc).
#pragma once

#define IDC_UITPL_ENERGY 2301
#define IDC_UITPL_ION 2302
#define IDC_UITPL_STEPS 2303
#define IDC_UITPL_TILT 2304
#define UITPL_RT_DLGINIT 240
