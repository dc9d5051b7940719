// What a floating frame writes into the docking layout: its window style
// and rectangle, whether it was shown, the control id of its bar (for a
// run-time tabbed bar -1 and its first tab's id), its caption buttons and
// the pin of its roll-up button. A record is read whole
// and checked before anything is made of it, so that a damaged layout makes
// no window at all.
#pragma once

#include "afx.h"
#include "afxarch.h"

struct KivPMiniFrameRecord {
    DWORD dwStyle = 0;
    LONG left = 0, top = 0, right = 0, bottom = 0;  // window rectangle, screen
    DWORD bVisible = 0;
    int nBarID = 0;  // 0: the frame held no bar
    // A tabbed bar made at run time has no id of its own (-1): the id of
    // the pane in its first tab follows and finds it again.
    int nTabID = 0;
    DWORD dwCaptionButtons = 0;
    DWORD bPinned = 0;

    void Write(CArchive& ar) const;
    // Reads and checks one record; throws the archive exception for a
    // truncated or damaged one (nothing is returned in part).
    static KivPMiniFrameRecord Read(CArchive& ar);
    // The checks Read applies: a sane rectangle, known caption buttons and
    // boolean flags.
    bool IsSound() const;
};

// The caption-button bits of a floating frame: pin (roll-up), close, the
// second pin, tool-bar options.
enum : DWORD {
    KIVP_MINIFRAME_PIN = 0x01,
    KIVP_MINIFRAME_CLOSE = 0x02,
    KIVP_MINIFRAME_PIN2 = 0x04,
    KIVP_MINIFRAME_OPTIONS = 0x10,
};
