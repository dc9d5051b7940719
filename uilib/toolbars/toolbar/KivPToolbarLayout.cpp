/*
 * Computes button rectangles from sizes alone, without touching a window. KivPWrapButtons sets the
 * wrap flags that KivPPlaceButtons later reads to end its rows. Placing is one pass with a running
 * position, which moves on only past shown buttons.
 */
#include "KivPToolbarLayout.h"

KivPLayoutResult KivPPlaceButtons(std::vector<KivPLayoutButton>& buttons, const KivPLayoutParams& p) {
    KivPLayoutResult result;
    const KivPRc& client = p.client;
    const int nStart = p.horz ? client.left + 1 : client.top + 1;
    int pos = nStart;
    int rowTop = client.top;
    bool lastShownWasSeparator = false;
    bool atRowStart = true;
    size_t rowFirst = 0;
    const int nRoom = p.horz ? p.chevronSize.cx : p.chevronSize.cy;

    for (size_t i = 0; i < buttons.size(); i++) {
        KivPLayoutButton& b = buttons[i];
        KivPSz size = b.size;
        if (b.textBelow && p.horz)
            size.cy = p.rowHeight;
        bool shown = true;
        // A hidden button leaves lastShownWasSeparator as it was, so two separators with only
        // hidden buttons between them also collapse into one.
        if (b.separator && (atRowStart || lastShownWasSeparator)) {
            size = {};
            shown = false;
        }
        KivPRc rc = p.horz ? KivPRc{pos, rowTop, pos + size.cx, rowTop + size.cy}
                           : KivPRc{client.left, pos, client.left + size.cx, pos + size.cy};
        if (shown && p.chevron) {
            const bool isLast = i + 1 == buttons.size();
            // The last button may use the chevron's own space if nothing was hidden before it and
            // the chevron has no command of its own. With client.right 100 and a chevron 12 wide,
            // a right edge of 95 fits for the last button (limit 100) but not for an earlier one
            // (limit 88).
            const int room =
                (result.hiddenInChevron.empty() && !p.chevronHasCustomizeCommand && isLast) ? 0 : nRoom;
            const int edge = p.horz ? rc.right : rc.bottom;
            const int limit = (p.horz ? client.right : client.bottom) - room;
            if (edge > limit) {
                shown = false;
                result.hiddenInChevron.push_back(static_cast<int>(i));
            }
        }
        // Collapsed separators are hidden too, but they are not listed in hiddenInChevron.
        b.hidden = !shown;
        b.rect = rc;
        if (shown) {
            pos += p.horz ? size.cx : size.cy;
            lastShownWasSeparator = b.separator;
            atRowStart = false;
        }
        if (b.wrap || i + 1 == buttons.size()) {
            if (p.horz) {
                const int nRowWidth = pos - nStart;
                // Centres a floating row with labels: a client 200 wide and a row of 99 give a
                // shift of (200 - 99 - 1) / 2 = 50.
                const int nHalf = (client.Width() - nRowWidth - 1) / 2;
                if (p.floating && p.textLabels && nHalf >= 1)
                    for (size_t j = rowFirst; j <= i; j++)
                        buttons[j].rect.Offset(nHalf, 0);
                if (b.wrap) {
                    pos = nStart;
                    rowTop += p.rowHeight + KIVP_ROW_GAP;
                    atRowStart = true;
                    lastShownWasSeparator = false;
                }
            }
            rowFirst = i + 1;
        }
    }
    if (p.chevron && (!result.hiddenInChevron.empty() || p.chevronHasCustomizeCommand)) {
        result.chevronShown = true;
        result.chevronRect = p.horz ? KivPRc{client.right - p.chevronSize.cx, client.top, client.right - 1, client.bottom}
                                    : KivPRc{client.left, client.bottom - 1 - p.chevronSize.cy, client.right,
                                             client.bottom - 1};
    }
    return result;
}

int KivPWrapButtons(std::vector<KivPLayoutButton>& buttons, int nWidth, int nHeightLimit) {
    for (KivPLayoutButton& b : buttons)
        b.wrap = false;
    int nRows = buttons.empty() ? 0 : 1;
    int x = 0, rowTop = 0;
    for (size_t i = 0; i < buttons.size(); i++) {
        KivPLayoutButton& b = buttons[i];
        KivPSz size = b.size;
        if (b.separator && x == 0)
            size = {};
        // With nWidth 100 and buttons 40 wide, the third would end at 120, so the second gets the
        // wrap flag. The first button has none before it to flag and stays, however wide. When the
        // height test fails, the row simply grows past nWidth.
        if (x + size.cx > nWidth && rowTop + size.cy < nHeightLimit && !b.separator && i > 0) {
            buttons[i - 1].wrap = true;
            rowTop += size.cy + KIVP_ROW_GAP;
            x = 0;
            nRows++;
        }
        x += size.cx;
    }
    return nRows;
}
