/*
 * Reads a toolbar resource, derives button sizes from its image size and carries changes of the
 * default buttons into a customised bar. Parsing checks lengths before it reads any field. The
 * merge touches only ids that differ between the old and new defaults.
 */
#include "KivPToolbarResource.h"

#include <algorithm>

// Low byte first: 0x34 0x12 gives 0x1234.
static WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

BOOL KivPParseToolbarResource(const BYTE* p, size_t n, KivPToolbarResource& out) {
    out = KivPToolbarResource();
    if (p == nullptr || n < 8)
        return FALSE;
    const WORD count = Word(p + 6);
    // n is at least 8 here, so the subtraction cannot wrap. Three ids need 14 bytes; extra bytes
    // are ignored.
    if (static_cast<size_t>(count) * 2 > n - 8)
        return FALSE;
    out.wVersion = Word(p);
    out.sizeImage = {Word(p + 2), Word(p + 4)};
    if (out.sizeImage.cx == 0 || out.sizeImage.cy == 0)
        return FALSE;
    for (size_t i = 0; i < count; i++)
        out.ids.push_back(Word(p + 8 + 2 * i));
    return TRUE;
}

KivPToolbarSizes KivPSizesForImage(KivPSz sizeImage, BOOL bLargeIcons) {
    KivPToolbarSizes s;
    s.image = sizeImage;
    // A 16 x 15 image gives a 22 x 21 button, or 32 x 30 and 44 x 42 with large icons.
    s.button = {sizeImage.cx + 6, sizeImage.cy + 6};
    if (bLargeIcons) {
        s.image = {s.image.cx * 2, s.image.cy * 2};
        s.button = {s.button.cx * 2, s.button.cy * 2};
    }
    return s;
}

static bool Contains(const std::vector<UINT>& v, UINT id) { return std::find(v.begin(), v.end(), id) != v.end(); }

BOOL KivPReconcileDefaults(std::vector<UINT>& bar, const std::vector<UINT>& saved, const std::vector<UINT>& current) {
    // A mere reordering also counts as a change, though the bar then stays as it is.
    BOOL bChanged = saved != current;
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
        // With saved {1,2,3}, current {1,4,3} and bar {3,2,1}, 2 is removed and 4 goes in at index
        // 1, giving {3,4,1}. A shorter bar gets the id at its end.
        const size_t at = std::min(i, bar.size());
        bar.insert(bar.begin() + static_cast<long>(at), current[i]);
    }
    return bChanged;
}
