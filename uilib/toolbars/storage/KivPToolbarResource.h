// Tool-bar resources (type 241): a version word, the image width and
// height, the item count and one 16-bit command id per item (0 for a
// separator); or, as windres compiles a TOOLBAR statement, the width,
// height, count and ids as 32-bit values without the version. And the reconciling of a customised bar with a default set
// that changed since its state was saved.
#pragma once

#include <cstddef>
#include <vector>

#include "afx.h"
#include "KivPGeometry.h"

struct KivPToolbarResource {
    WORD wVersion = 0;
    KivPSz sizeImage;
    std::vector<UINT> ids;  // 0 = separator
};

// FALSE for a resource shorter than its header or its item count says, or
// with a zero image size, in both layouts.
BOOL KivPParseToolbarResource(const BYTE* pData, size_t nSize, KivPToolbarResource& out);

// Button and image sizes for an image size: buttons are 6 pixels larger in
// both directions; large icons double both.
struct KivPToolbarSizes {
    KivPSz button, image;
};
KivPToolbarSizes KivPSizesForImage(KivPSz sizeImage, BOOL bLargeIcons);

// A bar's commands against its saved and its current default sets: commands
// that left the defaults leave the bar (their first button), commands that
// joined are inserted at their default index (capped at the count), with
// separators (0) in the defaults handled the same way. Answers whether the
// default set differed at all, order included.
BOOL KivPReconcileDefaults(std::vector<UINT>& barCommands, const std::vector<UINT>& savedDefaults,
                           const std::vector<UINT>& currentDefaults);
