// Names shared by the UI library: font faces, registry sections and values,
// display formats. Plain constants, so they exist before any code runs.
#pragma once

extern const char kivFontTahoma[];
extern const char kivFontMsSansSerif[];
extern const char kivFontArial[];
extern const char kivFontMarlett[];

// Property-list display formats: char, short, long, unsigned short,
// unsigned long, float, double.
extern const char* const kivPropFormats[7];

extern const char kivContextMenuSection[];
extern const char kivDockStateSuffix[];
extern const char kivWindowPlacementKey[];
extern const char kivMainWindowRectValue[];
extern const char kivFlagsValue[];
extern const char kivShowCmdValue[];
extern const char kivVersionKey[];
extern const char kivMajorValue[];
extern const char kivMinorValue[];
extern const char kivMouseValue[];
extern const char kivMouseSection[];
extern const char kivToolBarsSection[];
extern const char kivMenuBarSection[];
extern const char kivTearOffBarsValue[];
extern const char kivControlBarsSection[];
extern const char kivBaseControlBarsSection[];
extern const char kivOutlookBarsSection[];
extern const char kivOutlookCustomPagesSection[];
extern const char kivDockManagersSection[];
extern const char kivUserToolsSection[];
extern const char kivToolsValue[];
extern const char kivKeyboardSection[];
extern const char kivRebarKeyFormat[];
extern const char kivRebarInfoValue[];
extern const char kivRebarIdsValue[];
extern const char kivTasksPanesSection[];
// Marks the text part of a tool-bar button's stored text (two bytes 0x01).
extern const char kivButtonTextMarker[];

// The library version written with every saved state.
const int kivVersionMajor = 6;
const int kivVersionMinor = 74;
