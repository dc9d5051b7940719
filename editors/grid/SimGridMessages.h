// The private messages among the simulation sheet, its pages and their
// grids (WM_USER + 0x103 is not used).
#pragma once

#include "afx.h"

#ifndef WM_USER
#define WM_USER 0x0400
#endif

enum : UINT {
    // grid -> page, posted when a row's option list closes on a choice:
    // wParam the row, lParam the chosen entry's index.
    WM_PROP_COMBOSEL = WM_USER + 0x101,
    // grid -> page, posted on a context-menu request: wParam the selected
    // row (may be null).
    WM_PROP_MENU = WM_USER + 0x102,
    // grid -> page, posted when the selection moves: wParam the new row,
    // lParam the previous one.
    WM_PROP_SELCHANGE = WM_USER + 0x104,
    // page -> sheet, sent: make the page (wParam) the active page; result 1.
    WM_PAGE_ACTIVATE = WM_USER + 0x105,
    // target page -> sheet, sent: add the element whose symbol wParam points
    // to (zero-terminated) on the atoms page; result 0.
    WM_PAGE_ADDATOM = WM_USER + 0x106,
    // page -> itself, posted: select the row (wParam) once the edit that
    // found it at fault has ended, when the grid still holds it.
    WM_PAGE_SELECTROW = WM_USER + 0x107,
};
