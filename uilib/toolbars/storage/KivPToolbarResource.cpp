/*
 * Decodes tool-bar resources, derives button sizes from an image size and carries changed default
 * commands over to a customised bar. The parser tries the 16-bit layout first and the 32-bit one
 * only when that fails.
 */
#include "KivPToolbarResource.h"

#include <algorithm>

static WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
static DWORD Dword(const BYTE* p) { return Word(p) | (static_cast<DWORD>(Word(p + 2)) << 16); }

// The 16-bit layout: version, width, height, count, ids.
static BOOL ParseWords(const BYTE* p, size_t n, KivPToolbarResource& out) {
    if (n < 8) return FALSE;
    const WORD count = Word(p + 6);
    // n is at least 8 here, so n - 8 cannot wrap; a count of 3 needs 14 bytes in all.
    if (static_cast<size_t>(count) * 2 > n - 8) return FALSE;
    out.wVersion = Word(p);
    out.sizeImage = {Word(p + 2), Word(p + 4)};
    if (out.sizeImage.cx == 0 || out.sizeImage.cy == 0) return FALSE;
    for (size_t i = 0; i < count; i++) out.ids.push_back(Word(p + 8 + 2 * i));
    return TRUE;
}

// The layout windres writes for a TOOLBAR statement: width, height, count
// and ids of 32 bits each, no version. Its width's high half is 0, so the
// 16-bit reading above sees a zero width and never takes it for its own.
static BOOL ParseDwords(const BYTE* p, size_t n, KivPToolbarResource& out) {
    if (n < 12) return FALSE;
    const DWORD cx = Dword(p), cy = Dword(p + 4), count = Dword(p + 8);
    // Dividing the bytes left, instead of multiplying count by 4, keeps a huge count from
    // overflowing.
    if (cx == 0 || cy == 0 || cx > 0xFFFF || cy > 0xFFFF || count > (n - 12) / 4) return FALSE;
    out.wVersion = 1;
    out.sizeImage = {static_cast<int>(cx), static_cast<int>(cy)};
    for (size_t i = 0; i < count; i++) {
        const DWORD id = Dword(p + 12 + 4 * i);
        if (id > 0xFFFF) return FALSE;
        out.ids.push_back(id);
    }
    return TRUE;
}

BOOL KivPParseToolbarResource(const BYTE* p, size_t n, KivPToolbarResource& out) {
    out = KivPToolbarResource();
    if (p == nullptr) return FALSE;
    if (ParseWords(p, n, out)) return TRUE;
    // The failed attempt may have filled the version and size already.
    out = KivPToolbarResource();
    if (ParseDwords(p, n, out)) return TRUE;
    out = KivPToolbarResource();
    return FALSE;
}

KivPToolbarSizes KivPSizesForImage(KivPSz sizeImage, BOOL bLargeIcons) {
    KivPToolbarSizes s;
    s.image = sizeImage;
    s.button = {sizeImage.cx + 6, sizeImage.cy + 6};
    if (bLargeIcons) {
        // Doubling comes after the margin: a 16 x 15 image gives a 22 x 21 button, or 44 x 42 when
        // large.
        s.image = {s.image.cx * 2, s.image.cy * 2};
        s.button = {s.button.cx * 2, s.button.cy * 2};
    }
    return s;
}

static bool Contains(const std::vector<UINT>& v, UINT id) { return std::find(v.begin(), v.end(), id) != v.end(); }

BOOL KivPReconcileDefaults(std::vector<UINT>& bar, const std::vector<UINT>& saved, const std::vector<UINT>& current) {
    BOOL bChanged = saved != current;
    // An id listed twice in saved and gone from current takes up to two buttons off the bar.
    for (UINT id : saved) {
        if (Contains(current, id))
            continue;
        auto it = std::find(bar.begin(), bar.end(), id);
        if (it != bar.end())
            bar.erase(it);
    }
    for (size_t i = 0; i < current.size(); i++) {
        if (Contains(saved, current[i]))
            continue;
        // With saved {1, 2}, current {1, 3, 2} and bar {2}, command 3 has index 1 and gives {2,
        // 3}.
        const size_t at = std::min(i, bar.size());
        bar.insert(bar.begin() + static_cast<long>(at), current[i]);
    }
    return bChanged;
}
