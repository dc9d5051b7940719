// Style bits of control bars and tool-bar buttons that the drawing theme
// and the bars share.
#pragma once

#ifndef CBRS_ALIGN_LEFT
// Which side of the frame a bar is docked to, and which borders it draws.
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#endif

#ifndef TBBS_CHECKED
// Tool-bar button states, in the high word of a button's style (the low
// word holds the button kind).
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKED 0x00010000L
#define TBBS_PRESSED 0x00020000L
#define TBBS_DISABLED 0x00040000L
#define TBBS_INDETERMINATE 0x00100000L
#endif
