// The arithmetic behind the colour pickers: hexagon cells of the honeycomb
// and of the grey row (their corners, colours and hit tests), the mapping
// between the luminance bar or the spectrum and their pixels, and the
// 0..255 fields of the custom page. Plain functions, so they build and are
// tested everywhere; the picker window only draws what they compute.
#pragma once

#include "afx.h"

#include <string>
#include <vector>

struct KivPHexPoint {
    int x = 0, y = 0;
};

// One hexagon: its colour, its centre and size, and its six corners.
struct KivPHexCell {
    COLORREF color = 0;
    int x = 0, y = 0;
    int size = 0;
    KivPHexPoint corners[6];
};

// The hexagon of size d centred on (x, y), corners clockwise from the left
// upper one: h = d / 2 and s = d * 0.57735, truncated.
KivPHexCell KivPMakeHexCell(int x, int y, int d, COLORREF color);
// True when (x, y) lies inside the cell's polygon.
bool KivPHexCellContains(const KivPHexCell& cell, int x, int y);

// A channel snapped to 0, 128, 192 or 255 when it is within the tolerance
// of one of them; otherwise unchanged.
int KivPSnapChannel(int c, int nTolerance);
COLORREF KivPSnapColor(COLORREF color, int nTolerance);

// The 127 cells of the honeycomb in a client area of cx by cy pixels: the
// white centre, then rings 1 to 6 outwards (inner rings lighter).
std::vector<KivPHexCell> KivPHoneycombCells(int cx, int cy);
// The grey row: white (double size), 15 greys 240 down to 30, black
// (double size), in a client area of cx by cy pixels.
std::vector<KivPHexCell> KivPGreyRowCells(int cx, int cy);
// The index of the cell under the point (the last drawn wins where cells
// touch), or -1.
int KivPHitTestCells(const std::vector<KivPHexCell>& cells, int x, int y);
// The last cell in drawing order that has this colour, or -1.
int KivPFindCellByColor(const std::vector<KivPHexCell>& cells, COLORREF color);

// The luminance bar of a control cy pixels high runs from 1 at pixel row
// 5 down to 0 at row cy - 6.
const int kivLumBarInset = 5;
double KivPLuminanceFromY(int y, int cy);
int KivPLuminanceToY(double dLum, int cy);

// The spectrum: hue grows from the left, saturation from the bottom.
double KivPHueFromX(int x, int cx);
double KivPSaturationFromY(int y, int cy);
int KivPHueToX(double dHue, int cx);
int KivPSaturationToY(double dSat, int cy);

// A fraction 0..1 as a field value 0..255 (x * 255 + 0.5, at most 255), and
// a field value back as a fraction ((n + 0.5) / 255, at most 1).
int KivPFractionToField(double d);
double KivPFieldToFraction(int n);
// The six fields of the custom page for a colour, and the colour that the
// hue, saturation and luminance fields give.
struct KivPColorFields {
    int red = 0, green = 0, blue = 0, hue = 0, saturation = 0, luminance = 0;
};
KivPColorFields KivPFieldsFromColor(COLORREF color);
COLORREF KivPColorFromHLSFields(int nHue, int nLum, int nSat);
// A step of a picker's value by the arrow keys, kept within 0..1.
double KivPStepFraction(double d, double dStep);

// The text of a 0..255 field: blank, a number in range (nValue set), or
// anything else (nValue untouched).
enum class KivPFieldText { Empty, Valid, Invalid };
KivPFieldText KivPParseColorField(const std::string& text, int& nValue);
