// The size a tool-bar button asks for, given a way to measure text: the
// window classes measure with their DC and font, tests with a fixed-pitch
// stand-in.
#pragma once

#include "KivPGeometry.h"
#include "KivPToolbarButton.h"

struct KivPTextMeasure {
    virtual ~KivPTextMeasure() = default;
    // The extent of one line of text.
    virtual KivPSz Extent(const CString& strText) = 0;
    // The rectangle DrawText(DT_CALCRECT | DT_CENTER [| DT_WORDBREAK]) gives
    // for the text in a box of the given size.
    virtual KivPSz CalcRect(const CString& strText, int nWidth, int nHeight, bool bWordBreak) = 0;
};

// An invisible button measures 0 x 0; a separator its stored width (8 when
// not positive) along the bar; a button without image collapses along the
// bar to the theme's extra border (when it asks for it) and grows by its
// text: "text + 9" beside the image, or the text-below block. The measured
// text size is stored in the button.
KivPSz KivPCalcButtonSize(CKivPToolbarButton& button, KivPTextMeasure& measure, KivPSz sizeDefault, BOOL bHorz,
                          KivPSz sizeExtraBorder, BOOL bWrapText = TRUE);

const int KIVP_SEPARATOR_WIDTH = 8;
