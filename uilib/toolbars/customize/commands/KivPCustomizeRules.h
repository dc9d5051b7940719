// The window-less rules of customisation: how catalogued texts are cleaned,
// where a dragged button lands on a bar, what a drop on a button's own place
// means, and how the command list orders and labels its entries. The
// customise-mode code and the customisation sheet call these; they build and
// are tested on every platform.
#pragma once

#include "afx.h"

#include <vector>

#include "KivPGeometry.h"

// A text as the catalogue keeps it: "&" removed unless kept, cut at the
// first tab (the shortcut part of a menu text).
CString KivPCatalogText(const CString& strText, bool bKeepAmpersands);
// The part of a command's string resource after its first newline (the
// short name of "prompt\nname"); empty when there is no newline.
CString KivPCommandShortName(const CString& strResource);
// The custom text of a menu command reached through a menu path: path and
// text joined, the letter after each blank upper-cased, the blanks removed,
// and everything from the first tab cut off ("File" + "Save as\tF12" gives
// "FileSaveAs").
CString KivPMenuPathText(const CString& strPath, const CString& strText);

// Where a button dragged over a bar goes. rects are the places of the bar's
// buttons in bar order (the chevron and hidden buttons left out, so the
// answer indexes this list); client is the bar's client rectangle. Answers
// the index before which the button goes and the insertion marker: a
// rectangle 6 pixels across, centred on the edge the button will touch.
int KivPFindDropIndex(const std::vector<KivPRc>& rects, bool bHorz, KivPPt pt, const KivPRc& client, KivPRc& marker);

// A drop of a button on its own place: the distance the mouse travelled
// along the bar (x for a bar docked at the top or bottom, else y) decides.
enum class KivPSeparatorGesture { None, Insert, Remove };
KivPSeparatorGesture KivPSeparatorGestureFor(int nStart, int nDrop);

// The texts the command list shows for one category: the custom text
// replaces the text when it is set and either the category is the one of
// all commands or at least two entries share the text.
struct KivPCatalogEntryText {
    CString text;
    CString custom;
};
std::vector<CString> KivPCommandListTexts(const std::vector<KivPCatalogEntryText>& entries, bool bAllCommands);
// The position at which a text enters a list kept in plain string order:
// before the first entry that sorts after it.
int KivPSortedInsertIndex(const std::vector<CString>& shown, const CString& strText);

// A tool bar's name as the user types it: acceptable when not empty.
bool KivPToolbarNameAcceptable(const CString& strName);

// Where a window that the sheet would cover goes instead, so that the user
// sees it (a new tool bar, to drop commands on, floats at the screen's
// middle, where the sheet opens too): where it is when it does not meet the
// sheet; otherwise nGap pixels beside the sheet: on its right at the same
// height, else on its left, else below it, else above it; the first place
// that lies wholly on the work area. Where it is when none does.
KivPRc KivPPlaceClearOf(const KivPRc& wnd, const KivPRc& sheet, const KivPRc& work, int nGap);
