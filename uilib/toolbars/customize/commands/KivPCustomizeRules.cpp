/*
 * Pure calculations for customising bars, with no window and no stored state: each answer depends
 * on the arguments alone. While a button is dragged, the bar passes the places of its shown
 * buttons to the drop rule and gets back an index and a marker to draw. When the button comes down
 * on its own place, the gesture rule turns the distance travelled into adding or removing a
 * separator. The other rules clean command texts, pick and order the labels of the command list,
 * and move a window out from under the sheet.
 */
#include "KivPCustomizeRules.h"

#include <algorithm>
#include <cctype>
#include <cstring>

CString KivPCatalogText(const CString& strText, bool bKeepAmpersands) {
    CString str = strText;
    if (!bKeepAmpersands) str.Remove('&');
    const int iTab = str.Find('\t');
    if (iTab >= 0) str = str.Left(iTab);
    return str;
}

CString KivPCommandShortName(const CString& strResource) {
    const int iNewLine = strResource.Find('\n');
    if (iNewLine < 0) return CString();
    return strResource.Mid(iNewLine + 1);
}

CString KivPMenuPathText(const CString& strPath, const CString& strText) {
    CString strJoined = strPath + strText;
    const int iTab = strJoined.Find('\t');
    if (iTab >= 0) strJoined = strJoined.Left(iTab);
    CString strOut;
    bool bUpper = false;
    for (int i = 0; i < strJoined.GetLength(); i++) {
        const char ch = strJoined[i];
        // A run of blanks only sets the flag again, so "a  b" becomes "aB"; a blank at the very
        // start capitalises the first letter too.
        if (ch == ' ') {
            bUpper = true;
            continue;
        }
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char above 127 can have.
        strOut += bUpper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        bUpper = false;
    }
    return strOut;
}

namespace {

KivPRc VerticalMarker(int x, int top, int bottom) { return {x - 3, top, x + 3, bottom}; }
KivPRc HorizontalMarker(int y, int left, int right) { return {left, y - 3, right, y + 3}; }

}  // namespace

// The rectangles must be in bar order, since the answer is a position in that list, from 0 to its
// size. An empty list gives 0 and the whole client area as marker.
int KivPFindDropIndex(const std::vector<KivPRc>& rects, bool bHorz, KivPPt pt, const KivPRc& client, KivPRc& marker) {
    if (rects.empty()) {
        marker = client;
        return 0;
    }
    const int n = static_cast<int>(rects.size());
    if (!bHorz) {
        // A column: the button whose vertical span holds the point; above
        // the first or below the last, the nearest end.
        int iButton = -1;
        for (int i = 0; i < n; i++)
            if (pt.y >= rects[i].top && pt.y < rects[i].bottom) iButton = i;
        if (iButton < 0) {
            if (pt.y < rects[0].top) {
                marker = HorizontalMarker(rects[0].top, rects[0].left, rects[0].right);
                return 0;
            }
            marker = HorizontalMarker(rects[n - 1].bottom, rects[n - 1].left, rects[n - 1].right);
            return n;
        }
        const KivPRc& r = rects[iButton];
        // The nearer edge wins and a tie goes before the button: in a span of 20 to 40, y = 31
        // gives 9 < 11 and lands after it, y = 30 gives 10 < 10 and lands before.
        if (r.bottom - pt.y < pt.y - r.top) {
            marker = HorizontalMarker(r.bottom, r.left, r.right);
            return iButton + 1;
        }
        marker = HorizontalMarker(r.top, r.left, r.right);
        return iButton;
    }
    // Rows: the lowest row that starts at or above the point (the first row
    // above them all).
    int rowTop = rects[0].top;
    // With rows starting at 0, 22 and 44, a point at y = 30 picks 22. Only buttons whose top
    // equals this value exactly count as the row below.
    for (const KivPRc& r : rects)
        if (r.top <= pt.y && r.top > rowTop) rowTop = r.top;
    int iFirst = -1, iLast = -1, iButton = -1;
    for (int i = 0; i < n; i++) {
        if (rects[i].top != rowTop) continue;
        if (iFirst < 0) iFirst = i;
        iLast = i;
        if (rects[i].left <= pt.x) iButton = i;  // under the point, or the last before it
    }
    if (iButton < 0) {
        const KivPRc& r = rects[iFirst];
        marker = VerticalMarker(r.left, r.top, r.bottom);
        return iFirst;
    }
    const KivPRc& r = rects[iButton];
    // Right of the row's last button the marker stays at the end of this row, though the index
    // returned is also that of the next row's first button.
    if (iButton == iLast && pt.x >= r.right) {
        marker = VerticalMarker(r.right, r.top, r.bottom);
        return iButton + 1;
    }
    if (r.right - pt.x < pt.x - r.left) {
        marker = VerticalMarker(r.right, r.top, r.bottom);
        return iButton + 1;
    }
    marker = VerticalMarker(r.left, r.top, r.bottom);
    return iButton;
}

// Start 100 and drop 106 inserts, drop 94 removes, and anything from 95 to 105 does nothing, so a
// shaky click changes no separator.
KivPSeparatorGesture KivPSeparatorGestureFor(int nStart, int nDrop) {
    const int d = nDrop - nStart;
    if (d >= 6) return KivPSeparatorGesture::Insert;
    if (d <= -6) return KivPSeparatorGesture::Remove;
    return KivPSeparatorGesture::None;
}

std::vector<CString> KivPCommandListTexts(const std::vector<KivPCatalogEntryText>& entries, bool bAllCommands) {
    std::vector<CString> shown;
    shown.reserve(entries.size());
    for (const KivPCatalogEntryText& e : entries) {
        bool bUseCustom = !e.custom.IsEmpty() && bAllCommands;
        if (!e.custom.IsEmpty() && !bUseCustom) {
            // The count includes the entry itself, so 2 means that one other entry has the same
            // text and the custom text is needed to tell them apart.
            int nSame = 0;
            for (const KivPCatalogEntryText& o : entries)
                if (o.text == e.text) nSame++;
            bUseCustom = nSame >= 2;
        }
        shown.push_back(bUseCustom ? e.custom : e.text);
    }
    return shown;
}

// The list must already be in strcmp order, which is by byte and case-sensitive: "Zoom" comes
// before "apple". A text equal to one in the list goes after it.
int KivPSortedInsertIndex(const std::vector<CString>& shown, const CString& strText) {
    for (size_t i = 0; i < shown.size(); i++)
        if (std::strcmp(shown[i].GetString(), strText.GetString()) > 0)
            return static_cast<int>(i);
    return static_cast<int>(shown.size());
}

bool KivPToolbarNameAcceptable(const CString& strName) { return !strName.IsEmpty(); }

KivPRc KivPPlaceClearOf(const KivPRc& wnd, const KivPRc& sheet, const KivPRc& work, int nGap) {
    if (!wnd.Intersects(sheet)) return wnd;
    const int cx = wnd.Width();
    const int cy = wnd.Height();
    // Along the sheet's side the window keeps its place, within the work
    // area.
    const int x = std::max(work.left, std::min(wnd.left, work.right - cx));
    const int y = std::max(work.top, std::min(wnd.top, work.bottom - cy));
    const KivPPt places[] = {
        {sheet.right + nGap, y}, {sheet.left - nGap - cx, y}, {x, sheet.bottom + nGap}, {x, sheet.top - nGap - cy}};
    for (const KivPPt& pt : places) {
        const KivPRc rc{pt.x, pt.y, pt.x + cx, pt.y + cy};
        if (rc.left >= work.left && rc.top >= work.top && rc.right <= work.right && rc.bottom <= work.bottom) return rc;
    }
    return wnd;
}
