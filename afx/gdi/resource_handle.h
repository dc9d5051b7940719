// The module that bitmap, menu and image-list resources are loaded from: the
// application's resource module (a language library may replace it).
#pragma once

#include "afxtypes.h"

HINSTANCE AfxGdiResourceHandle();
