/*
 * Computes pop-up placement, key navigation, item texts, entry lists, animation sizes and scroll
 * rows from plain values, without touching a window. Nothing is kept between calls here; the
 * caller holds the state. For an animation that is a KivPAnimation, which KivPAnimationStart
 * prepares and KivPAnimationTick advances until it is done. KivPExpandRecentFiles edits the
 * caller's list in place with the entries KivPRecentFileEntries builds.
 */
#include "KivPMenuLogic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

KivPPopupPlacement KivPPlacePopup(const KivPPopupPlaceInput& in) {
    KivPPopupPlacement out;
    out.direction = in.direction;
    out.size = in.size;
    // std::clamp needs its upper bound not below the lower one; the std::max ensures that even for
    // an inverted work area.
    int x = std::clamp(in.location.x, in.work.left, std::max(in.work.left, in.work.right));
    int y = std::clamp(in.location.y, in.work.top, std::max(in.work.top, in.work.bottom));
    const int cx = in.size.cx;
    int cy = in.size.cy;

    const bool overflowX = x + cx > in.work.right || (in.rightAligned && x < in.work.left);
    if (overflowX) {
        // Flipped left, a submenu ends exactly where its parent begins.
        if (in.kind == KivPPopupSubmenu) {
            x = in.parentLeft - cx;
            out.direction = KivPDropLeft;
        } else if (in.kind == KivPPopupFromVertBar) {
            x = in.anchor.left - cx;
            out.direction = KivPDropLeft;
        } else {
            // Other kinds are pushed inwards and stay one pixel off the edge: work.right 1000 and
            // cx 200 give x 799.
            x = in.rightAligned ? in.work.left + 1 : in.work.right - cx - 1;
        }
        // A pop-up too wide for the flipped side is pinned to the left edge; its width is never
        // cut.
        if (x < in.work.left) {
            x = in.work.left;
            out.direction = KivPDropNone;
        }
        if (in.growsSideways) out.growFromLeft = false;
    }

    if (y + cy > in.work.bottom) {
        out.growFromTop = false;
        if (in.kind == KivPPopupFromBar || in.kind == KivPPopupFromVertBar) {
            // Above the button when it fits there; otherwise on the roomier
            // side, cut to it and scrolled.
            const int yAbove = in.anchor.top - cy;
            if (yAbove >= in.work.top) {
                y = yAbove;
                out.direction = KivPDropAbove;
            } else {
                const int roomBelow = in.work.bottom - in.anchor.top;
                const int roomAbove = in.anchor.top - in.work.top;
                // With a work area from 0 to 600, anchor.top 400 and cy 500, the pop-up does not
                // fit above (-100). Room is 200 below against 400 above, so it starts at 0 and is
                // cut to 400.
                if (roomBelow < roomAbove) {
                    y = in.work.top;
                    cy = roomAbove;
                    out.direction = KivPDropNone;
                } else {
                    cy = in.work.bottom - y;
                }
                out.scrollable = true;
            }
        } else {
            // The pop-up now ends at the requested point instead of starting there.
            y -= cy;
            // A submenu's last row lines up with the item it opened from.
            if (in.kind == KivPPopupSubmenu) y += in.rowHeight + 2 * in.border;
        }
        if (y < in.work.top) {
            y = in.work.top;
            out.direction = KivPDropNone;
        }
        // Still true when the pop-up is taller than the space left from y: in a work area from 0
        // to 600, cy 700 at y 50 moves to -650, is pinned to 0 and cut to 600.
        if (y + cy > in.work.bottom) {
            cy = in.work.bottom - y;
            out.scrollable = true;
        }
    }
    // An overlapping submenu moves towards its parent and one pixel down.
    if (in.overlap && in.kind == KivPPopupSubmenu) {
        // Tests the final direction, so this must follow the flipping above: a submenu that went
        // left moves right, any other moves left.
        x += out.direction == KivPDropLeft ? kKivPMenuOverlap : -kKivPMenuOverlap;
        y += 1;
    }
    out.location = {x, y};
    out.size = {cx, cy};
    return out;
}

int KivPMenuNavigate(const std::vector<bool>& selectable, int current, KivPMenuKey key) {
    const int n = static_cast<int>(selectable.size());
    int first = -1, last = -1;
    for (int i = 0; i < n; i++)
        if (selectable[static_cast<size_t>(i)]) {
            if (first < 0) first = i;
            last = i;
        }
    // From here on first and last are valid indexes, so the wrapping returns below need no check.
    if (first < 0) return -1;
    switch (key) {
    case KivPMenuKeyHome: return first;
    case KivPMenuKeyEnd: return last;
    case KivPMenuKeyDown:
        // A current of -1 starts the search at entry 0. If the current entry is the sole
        // selectable one, the wrap returns it again.
        for (int i = current + 1; i < n; i++)
            if (i >= 0 && selectable[static_cast<size_t>(i)]) return i;
        return first;
    case KivPMenuKeyUp:
        // Without a valid current entry the search starts past the end, so Up picks the last
        // selectable entry.
        if (current < 0 || current > n) current = n;
        for (int i = current - 1; i >= 0; i--)
            if (selectable[static_cast<size_t>(i)]) return i;
        return last;
    }
    return -1;
}

void KivPSplitMenuText(const std::string& text, std::string& label, std::string& shortcut) {
    // Splits at the first tab; later tabs stay in the shortcut.
    const size_t tab = text.find('\t');
    if (tab == std::string::npos) {
        label = text;
        shortcut.clear();
        return;
    }
    label = text.substr(0, tab);
    shortcut = text.substr(tab + 1);
}

bool KivPHasShortcutTab(const std::string& text) {
    const size_t tab = text.find('\t');
    return tab != std::string::npos && tab > 0;
}

std::string KivPEncodeTearOffText(unsigned id, const std::string& text) {
    if (id == 0) return text;
    // A 32-bit id has at most ten digits, so with two marks and the terminator 13 bytes are
    // enough.
    char prefix[24];
    std::snprintf(prefix, sizeof(prefix), "\x01%u\x01", id);
    return prefix + text;
}

unsigned KivPDecodeTearOffText(const std::string& text, std::string* pRest) {
    // Set before the checks, so a rejected text still comes back whole.
    if (pRest != nullptr) *pRest = text;
    if (text.size() < 3 || text[0] != '\x01') return 0;
    const size_t end = text.find('\x01', 1);
    // Allows one to ten digits between the marks, which also keeps the sum below from overflowing
    // 64 bits. For id 12 the closing mark is at index 3.
    if (end == std::string::npos || end == 1 || end > 11) return 0;
    unsigned long long id = 0;
    for (size_t i = 1; i < end; i++) {
        if (text[i] < '0' || text[i] > '9') return 0;
        id = id * 10 + static_cast<unsigned>(text[i] - '0');
    }
    // Ten digits can exceed 32 bits; 4294967296 is rejected here rather than wrapped to 0 by the
    // cast.
    if (id == 0 || id > 0xFFFFFFFFull) return 0;
    if (pRest != nullptr) *pRest = text.substr(end + 1);
    return static_cast<unsigned>(id);
}

std::vector<bool> KivPShownMenuEntries(const std::vector<KivPMenuEntry>& entries) {
    std::vector<bool> shown(entries.size(), false);
    int lastShown = -1;  // the last entry kept, -1 none
    for (size_t i = 0; i < entries.size(); i++) {
        const KivPMenuEntry& e = entries[i];
        if (e.hidden) continue;
        // Skips a separator that would lead the menu or follow another shown one. Commands 0, 5,
        // 0, 0, 7, 0 keep 5, 0, 7, 0 here, and the check after the loop drops the last 0. Since
        // shown separators are never adjacent, one removal there is enough.
        if (e.command == 0 && (lastShown < 0 || entries[static_cast<size_t>(lastShown)].command == 0)) continue;
        shown[i] = true;
        lastShown = static_cast<int>(i);
    }
    // A separator that no shown item follows goes too.
    if (lastShown >= 0 && entries[static_cast<size_t>(lastShown)].command == 0) shown[static_cast<size_t>(lastShown)] = false;
    return shown;
}

bool KivPEveryItemHidden(const std::vector<KivPMenuEntry>& entries) {
    bool bHidden = false;
    for (const KivPMenuEntry& e : entries) {
        if (e.hidden) bHidden = true;
        else if (e.command != 0) return false;
    }
    // False for an empty list and for one with separators alone, as long as nothing is hidden.
    return bHidden;
}

std::vector<KivPMenuEntry> KivPRecentFileEntries(const std::vector<std::string>& names) {
    std::vector<KivPMenuEntry> files;
    const unsigned nMax = KIVP_ID_FILE_MRU_LAST - KIVP_ID_FILE_MRU_FILE1 + 1;
    for (size_t i = 0; i < names.size() && i < nMax; i++) {
        if (names[i].empty()) continue;
        KivPMenuEntry e;
        // The command follows the position in names, the label the number of entries made: "a",
        // "", "b" give 57616 "&1 a" and 57618 "&2 b". A command minus the first id is therefore
        // the index into names.
        e.command = KIVP_ID_FILE_MRU_FILE1 + static_cast<unsigned>(i);
        e.text = "&" + std::to_string(files.size() + 1) + " " + names[i];
        files.push_back(e);
    }
    return files;
}

bool KivPExpandRecentFiles(std::vector<KivPMenuEntry>& entries, const std::vector<std::string>& names) {
    size_t at = entries.size();
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i].command == KIVP_ID_FILE_MRU_FILE1 && entries[i].text == "Recent File") {
            at = i;
            break;
        }
    if (at == entries.size()) return false;
    // Must be worked out before the erase, which shifts the following entries.
    const bool betweenSeparators =
        at > 0 && at + 1 < entries.size() && entries[at - 1].command == 0 && entries[at + 1].command == 0;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
    const std::vector<KivPMenuEntry> files = KivPRecentFileEntries(names);
    if (files.empty()) {
        // After the first erase, this index holds the separator that followed the placeholder.
        if (betweenSeparators) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), files.begin(), files.end());
    return true;
}

int KivPMenuShowDelay(const char* text) {
    if (text == nullptr) return 500;
    while (*text == ' ') text++;
    char* end = nullptr;
    // Text after the digits is ignored. strtoll saturates on overflow, so a huge number ends as
    // 5000 and a negative one as 0.
    const long long v = std::strtoll(text, &end, 10);
    if (end == text) return 500;
    return static_cast<int>(std::clamp<long long>(v, 0, 5000));
}

int KivPPaletteColumns(int count, int rows) {
    if (rows < 1) rows = 1;
    if (count < 0) count = 0;
    // Adding half the rows rounds to nearest: 10 items in 4 rows give 3 columns, 9 give 2.
    const int cols = (count + rows / 2) / rows;
    return std::max(1, cols);
}

void KivPAnimationStart(KivPAnimation& a) {
    if (a.type < KivPAnimUnfold || a.type > KivPAnimFade) a.type = KivPAnimNone;
    a.shown = {a.finalSize.cx + a.shadow, a.finalSize.cy + a.shadow};
    a.fadePercent = 0;
    a.done = a.type == KivPAnimNone;
    if (a.done) return;
    // Unfolding starts one step wide and high, sliding at full width and one step high; fading
    // keeps the full size and starts at 0 percent.
    if (a.type == KivPAnimUnfold) a.shown.cx = a.columnStep;
    if (a.type == KivPAnimUnfold || a.type == KivPAnimSlide) a.shown.cy = a.rowStep;
}

bool KivPAnimationTick(KivPAnimation& a, unsigned elapsedMs, int speedMs) {
    if (a.done) return true;
    if (speedMs < 1) speedMs = 1;
    // Elapsed time is rounded to whole steps, so late ticks catch up: at 30 ms per step, 70 ms
    // count as 2 steps and 10 ms as none.
    const int steps = static_cast<int>((elapsedMs + static_cast<unsigned>(speedMs) / 2) / static_cast<unsigned>(speedMs));
    bool end = false;
    switch (a.type) {
    case KivPAnimUnfold:
        a.shown.cx += a.columnStep * steps;
        a.shown.cy += a.rowStep * steps;
        // Both sides must arrive; the one that is there first overshoots until the exact size is
        // set below.
        end = a.shown.cy - a.shadow >= a.finalSize.cy && a.shown.cx - a.shadow >= a.finalSize.cx;
        break;
    case KivPAnimSlide:
        a.shown.cy += a.rowStep * steps;
        end = a.shown.cy - a.shadow >= a.finalSize.cy;
        break;
    case KivPAnimFade:
        // Fading gains 10 per tick whatever the elapsed time, so it passes 100 on the eleventh
        // tick.
        a.fadePercent += 10;
        if (a.fadePercent > 100 + 10 * steps) a.fadePercent = 101;
        end = a.fadePercent > 100;
        break;
    default: end = true; break;
    }
    if (end) {
        a.shown = {a.finalSize.cx + a.shadow, a.finalSize.cy + a.shadow};
        a.done = true;
    }
    return a.done;
}

int KivPScrollRowToShow(int firstRow, int itemTop, int itemBottom, int viewTop, int viewBottom, int rowHeight,
                        int itemCount, int finalHeight) {
    // Guards the divisions below.
    if (rowHeight < 1) return firstRow;
    // The extra row covers the remainder: an item 30 pixels above the view with rows of 20 scrolls
    // back 2 rows.
    if (itemTop < viewTop) firstRow -= (viewTop - itemTop) / rowHeight + 1;
    else if (itemBottom > viewBottom) firstRow += (itemBottom - viewBottom) / rowHeight + 1;
    // With 30 items, rows of 20 and a height of 200, the last allowed first row is 30 - 8 - 1 =
    // 21. A menu with few items gets 0 and cannot scroll.
    const int maxRow = std::max(0, itemCount - (finalHeight / rowHeight - 2) - 1);
    return std::clamp(firstRow, 0, maxRow);
}
