// Text rules of tool-bar buttons: the shown form of a caption ("&&" is a
// literal ampersand, a single "&" marks the mnemonic), the Alt+letter key of
// a caption, the status-bar prompt id of a command and the tool-tip text.
#pragma once

#include "afx.h"

// Stands for a literal ampersand while the mnemonic marks of a caption are
// taken out (CKivPToolbarButton::TextPlaceholder).
#define KIVP_TEXT_PLACEHOLDER "\x01\x01"

// "A && B" -> "A & B"; "&Open" -> "Open".
CString KivPDisplayText(const CString& strText);

// The upper-cased character after the caption's mnemonic "&" (code page
// 1252), or 0 when the caption has none. A doubled "&&" is a literal
// ampersand, not a mnemonic.
unsigned char KivPAcceleratorKey(const CString& strText);
unsigned char KivPCharUpper1252(unsigned char c);

// The caption up to its first tab ("&Open\tCtrl+O" -> "&Open").
CString KivPTextBeforeTab(const CString& strText);

// The string id of the status-bar prompt for a command: -1 and -20 give
// the idle prompt, system commands their AFX_IDS_SC... string, ids from
// 0xFF00 the last of those.
UINT KivPPromptId(UINT nID);

enum : UINT {
    KIVP_IDS_IDLEMESSAGE = 0xE001,
    KIVP_IDS_SCFIRST = 0xEF00,
};

// What a tool tip shows for a button: the options, the button and the
// command's string resource ("prompt\ntip") with its accelerator text.
struct KivPToolTipInput {
    BOOL bShowTooltips = TRUE;
    BOOL bShowShortcutKeys = TRUE;
    UINT nID = 0;
    BOOL bUserImage = FALSE;
    BOOL bUserTool = FALSE;
    CString strButtonText;
    CString strCommandString;  // the command's string resource, may be empty
    CString strShortcut;       // the accelerator text, empty when none
};
// The tip text; empty means no tool.
CString KivPToolTipText(const KivPToolTipInput& in);
