// Rules of the pop-up menus over plain data, so that they build and run
// everywhere: where a pop-up goes on the work area (and which way it
// opened), the order the keys walk through the items, the label and
// shortcut of an item's text, the tear-off id carried in a submenu's text,
// the separators a menu keeps, the recent-file items, the submenu show
// delay, palette columns, the opening animation and keeping the chosen row
// of a tall menu in view.
#pragma once

#include <string>
#include <vector>

#include "KivPGeometry.h"

// ---- Placement
// Which way a pop-up opened from its anchor.
enum KivPDropDirection { KivPDropNone = 0, KivPDropBelow = 1, KivPDropAbove = 2, KivPDropRight = 3, KivPDropLeft = 4 };

enum KivPPopupKind {
    KivPPopupContext,   // at a point, not hanging from a button
    KivPPopupFromBar,   // dropped from a tool bar or a horizontal menu bar
    KivPPopupFromVertBar,  // dropped beside a button of a vertical menu bar
    KivPPopupSubmenu,   // beside an item of a parent pop-up
};

struct KivPPopupPlaceInput {
    KivPRc work;             // the monitor's work area
    KivPPt location;         // the requested top-left corner
    KivPSz size;             // the whole pop-up (frame included, shadow not)
    KivPPopupKind kind = KivPPopupContext;
    int direction = KivPDropNone;  // the direction the opener asked for
    bool rightAligned = false;     // the pop-up ends at the location's x
    KivPRc anchor;           // screen rectangle of the button it hangs from
    int parentLeft = 0;      // a submenu: the parent pop-up's window left
    int rowHeight = 0;       // a submenu: one row of its own bar
    int border = 0;          // the pop-up frame's border
    bool growsSideways = false;  // the animation unfolds or fades
    bool overlap = false;    // a submenu laid a little over its parent
};

struct KivPPopupPlacement {
    KivPPt location;
    KivPSz size;
    int direction = KivPDropNone;
    bool scrollable = false;
    bool growFromLeft = true, growFromTop = true;
};

// How far an overlapping submenu lies over its parent.
constexpr int kKivPMenuOverlap = 4;

KivPPopupPlacement KivPPlacePopup(const KivPPopupPlaceInput& in);

// ---- Keyboard order
enum KivPMenuKey { KivPMenuKeyHome, KivPMenuKeyEnd, KivPMenuKeyDown, KivPMenuKeyUp };
// The item the key moves to among the selectable ones (separators and
// hidden items are not), wrapping at both ends; -1 when none is.
int KivPMenuNavigate(const std::vector<bool>& selectable, int current, KivPMenuKey key);

// ---- Texts
// "&Open\tCtrl+O" -> label "&Open", shortcut "Ctrl+O".
void KivPSplitMenuText(const std::string& text, std::string& label, std::string& shortcut);
// Whether a menu item is widened for its shortcut: a tab after the first
// character.
bool KivPHasShortcutTab(const std::string& text);
// Tear-off submenus carry their bar id at the start of their text:
// "\x01<id>\x01<text>". Encode puts it there; Decode answers the id (0 when
// the text carries none) and the text without it.
std::string KivPEncodeTearOffText(unsigned id, const std::string& text);
unsigned KivPDecodeTearOffText(const std::string& text, std::string* pRest = nullptr);

// ---- Building a menu
struct KivPMenuEntry {
    unsigned command = 0;  // 0 separator, (unsigned)-1 submenu
    std::string text;
    bool hidden = false;   // left out (rarely used)
};
// Which entries a menu shows: hidden ones never; a separator only after a
// shown item that is not a separator and when a shown item follows it.
std::vector<bool> KivPShownMenuEntries(const std::vector<KivPMenuEntry>& entries);
// Whether a menu would show no item at all but the show-all row: it has
// hidden entries and every command and submenu among them is hidden. Such
// a menu shows all its entries instead of reading as empty.
bool KivPEveryItemHidden(const std::vector<KivPMenuEntry>& entries);

enum : unsigned { KIVP_ID_FILE_MRU_FILE1 = 57616, KIVP_ID_FILE_MRU_LAST = 57631 };
// Replaces the first "Recent File" placeholder (command 57616) by one entry
// per non-empty name ("&1 name" with commands 57616, 57617...). Without a
// name, a placeholder between two separators takes the separator after it
// along. FALSE when the menu has no placeholder.
// The entries of the recent files alone.
std::vector<KivPMenuEntry> KivPRecentFileEntries(const std::vector<std::string>& names);
bool KivPExpandRecentFiles(std::vector<KivPMenuEntry>& entries, const std::vector<std::string>& names);

// ---- Timing and grids
// The "MenuShowDelay" value: missing or not a number gives 500 ms; the
// value is kept within 0..5000 ms.
int KivPMenuShowDelay(const char* text);
// Columns of a palette of count items in rows rows (fewer than 1 row
// counts as 1): count / rows rounded, at least 1.
int KivPPaletteColumns(int count, int rows);

// ---- Opening animation
enum KivPMenuAnimation { KivPAnimNone = 0, KivPAnimUnfold = 1, KivPAnimSlide = 2, KivPAnimFade = 3 };
struct KivPAnimation {
    int type = KivPAnimNone;  // values other than 1..3 mean none
    KivPSz finalSize;         // without shadow
    int shadow = 0;
    int columnStep = 1, rowStep = 1;
    // Running state.
    KivPSz shown;             // shadow included
    int fadePercent = 0;
    bool done = true;
};
void KivPAnimationStart(KivPAnimation& a);
// One timer tick elapsedMs after the previous one at speedMs per step;
// answers whether the animation has ended.
bool KivPAnimationTick(KivPAnimation& a, unsigned elapsedMs, int speedMs);

// ---- Scrolling
// The first visible row after moving the highlight to the item
// [itemTop, itemBottom) of a view [viewTop, viewBottom): it scrolls just
// enough rows to show it, and stays within 0 and the last row that keeps
// the view full.
int KivPScrollRowToShow(int firstRow, int itemTop, int itemBottom, int viewTop, int viewBottom, int rowHeight,
                        int itemCount, int finalHeight);
