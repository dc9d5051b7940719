// The arithmetic of the colour palette bar: how many columns and rows a set
// of colours takes, how large the bar is, and where each of its buttons
// (automatic, cells, separators, document label and cells, other button,
// current-colour box) stands. Plain numbers, testable everywhere.
#pragma once

#include <vector>

struct KivPColorRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct KivPColorGrid {
    int columns = 1, rows = 0;
};

enum KivPColorDock { KivPColorFloating, KivPColorDockedHorz, KivPColorDockedVert };

// Columns and rows of nColors cells: a docked bar uses its rows (horizontal)
// or columns (vertical) when they are set; otherwise the requested columns,
// or the integer square root of the count plus one when none is requested.
KivPColorGrid KivPColorGridSize(int nColors, int nRequestedColumns, KivPColorDock dock, int nHorzDockRows,
                                int nVertDockColumns);

struct KivPColorBarMetrics {
    int cellWidth = 16, cellHeight = 16;
    int textHeight = 24;  // cellHeight * 3 / 2
    int marginX = 4, marginY = 4;
};

// The bar's outer size for its grid and the parts it shows.
struct KivPColorBarParts {
    bool automatic = false, other = false, documentShown = false;
    int documentColors = 0;
    // The widest text button's need (its text, padding and any box): the
    // bar is never narrower, so no label is cut.
    int textWidth = 0;
};
void KivPColorBarSize(const KivPColorGrid& grid, const KivPColorBarMetrics& m, const KivPColorBarParts& parts,
                      int& cx, int& cy);

enum KivPColorItemKind {
    KivPColorItemCell,
    KivPColorItemAutomatic,
    KivPColorItemOther,
    KivPColorItemLabel,
    KivPColorItemSeparator,
    KivPColorItemDocumentCell,
    KivPColorItemCurrentBox,
};

// Places the items inside the client rectangle less the margins; hidden
// items (document parts when not shown, the box when not wanted) get an
// empty rectangle. With nGridColumns above 0 the cells wrap after that many
// and their rows are centred in a wider bar (text buttons still span it);
// otherwise they wrap at the right edge.
std::vector<KivPColorRect> KivPColorBarLayout(const std::vector<KivPColorItemKind>& items, KivPColorRect client,
                                              const KivPColorBarMetrics& m, bool bShowDocument, bool bShowBox,
                                              int xOffset = 0, int yOffset = 0, int nGridColumns = 0);

// The columns a bar created in a rectangle uses for n colours (0 or less:
// the automatic choice, -1).
int KivPColorColumnsForRect(int nColors, int cxRect, int cyRect, int marginX, int marginY);
