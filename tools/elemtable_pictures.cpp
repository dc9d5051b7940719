// Draws the two pictures of the periodic-table dialog as 24-bit BMP files:
// the table itself (cells coloured by class, with Z, symbol and Spanish name,
// group and period headings, the lanthanide and actinide rows and a legend)
// and the same layout embossed on grey, which the dialog shows under the
// mouse. The cells sit exactly on the dialog's click areas. The program keeps
// the pictures as JPEG resources; tools/make_elemtable_pictures.sh runs this
// under wine and encodes them.
//   elemtable_pictures NORMAL.bmp HIGHLIGHTED.bmp
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Elem.h"
#include "ElemTableBase.h"
#include "ModelServices.h"

namespace {

// Paints the picture twice from one element table, flat and then embossed, and writes each as a
// BMP file. Draw sets up a 24-bit bitmap in memory, has DrawCell paint the click areas whose
// element the table knows, has DrawLabels add the headings and the legend, and returns the
// finished file as bytes for Write. Cell positions come from ZorElemTableHotSpots, so the pictures
// follow the click areas. Text draws with whatever font is selected, so its callers select one
// first.
constexpr int kWidth = kElemTableClientWidth - 1;
constexpr int kHeight = kElemTableClientHeight - 1;

// Indexed by atomic number, so the order must hold and gaps stay as empty strings: 113, 115 and
// 117 have no name, and 118 is the last valid index.
const char* const kSpanishNames[119] = {
    "", "Hidrógeno", "Helio", "Litio", "Berilio", "Boro", "Carbono", "Nitrógeno", "Oxígeno", "Flúor",
    "Neón", "Sodio", "Magnesio", "Aluminio", "Silicio", "Fósforo", "Azufre", "Cloro", "Argón", "Potasio",
    "Calcio", "Escandio", "Titanio", "Vanadio", "Cromo", "Manganeso", "Hierro", "Cobalto", "Níquel", "Cobre",
    "Cinc", "Galio", "Germanio", "Arsénico", "Selenio", "Bromo", "Kriptón", "Rubidio", "Estroncio", "Itrio",
    "Circonio", "Niobio", "Molibdeno", "Tecnecio", "Rutenio", "Rodio", "Paladio", "Plata", "Cadmio", "Indio",
    "Estaño", "Antimonio", "Teluro", "Yodo", "Xenón", "Cesio", "Bario", "Lantano", "Cerio", "Praseodimio",
    "Neodimio", "Prometio", "Samario", "Europio", "Gadolinio", "Terbio", "Disprosio", "Holmio", "Erbio", "Tulio",
    "Iterbio", "Lutecio", "Hafnio", "Tántalo", "Wolframio", "Renio", "Osmio", "Iridio", "Platino", "Oro",
    "Mercurio", "Talio", "Plomo", "Bismuto", "Polonio", "Astato", "Radón", "Francio", "Radio", "Actinio",
    "Torio", "Protactinio", "Uranio", "Neptunio", "Plutonio", "Americio", "Curio", "Berkelio", "Californio",
    "Einstenio", "Fermio", "Mendelevio", "Nobelio", "Laurencio", "Rutherfordio", "Dubnio", "Seaborgio",
    "Bohrio", "Hassio", "Meitnerio", "Ununnilio", "Unununio", "Ununbio", "", "Ununcuadio", "", "Ununhexio",
    "", "Ununoctio",
};

// The values index kClassColours and kClassNames, and the legend loops over 0 to 3: a new class
// needs an entry in both arrays and a longer loop.
enum ElemClass { kMetal, kMetalloid, kNonMetal, kNobleGas };

// Whatever is in none of the three lists counts as a metal, so 26 does, and so would a number
// outside the table.
ElemClass ClassOf(int z) {
    static const int metalloids[] = {5, 14, 32, 33, 51, 52, 84};
    static const int nonMetals[] = {1, 6, 7, 8, 9, 15, 16, 17, 34, 35, 53, 85};
    static const int nobleGases[] = {2, 10, 18, 36, 54, 86, 118};
    for (int m : metalloids)
        if (m == z) return kMetalloid;
    for (int m : nonMetals)
        if (m == z) return kNonMetal;
    for (int m : nobleGases)
        if (m == z) return kNobleGas;
    return kMetal;
}

const COLORREF kClassColours[] = {RGB(255, 204, 204), RGB(255, 228, 160), RGB(204, 240, 204), RGB(204, 222, 255)};
const char* const kClassNames[] = {"Metales", "Metaloides", "No metales", "Gases nobles"};

std::wstring Wide(const char* utf8) {
    // With -1 as length the count includes the terminating null: "Cobre" gives 6 and a string of
    // 5. A failed conversion gives 0 and an empty text 1, and both end as an empty string.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring text(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), n);
    return text;
}

// DT_SINGLELINE is added here because DT_VCENTER and DT_BOTTOM work only with it; DT_NOPREFIX
// keeps an ampersand as it is.
void Text(HDC hDC, const char* utf8, RECT rc, UINT format) {
    std::wstring text = Wide(utf8);
    ::DrawTextW(hDC, text.c_str(), static_cast<int>(text.size()), &rc, format | DT_SINGLELINE | DT_NOPREFIX);
}

// The negative height asks for the height of the characters without internal leading. The caller
// owns the font.
HFONT Font(int height, int weight) {
    return ::CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
}

struct Fonts {
    HFONT small = Font(9, FW_NORMAL);
    HFONT tiny = Font(8, FW_NORMAL);
    HFONT symbol = Font(15, FW_BOLD);
    HFONT heading = Font(12, FW_BOLD);
    // A font must not be deleted while a device context has it selected, so Draw selects a stock
    // font before this runs.
    ~Fonts() {
        for (HFONT f : {small, tiny, symbol, heading}) ::DeleteObject(f);
    }
};

// s.nZ also indexes kSpanishNames, so it must lie between 0 and 118. The number, symbol and name
// are stacked in bands that start 2, 12 and 32 pixels below rc.top.
void DrawCell(HDC hDC, const Fonts& fonts, const ZorElemHotSpot& s, const char* symbol, bool embossed) {
    RECT rc{s.left, s.top, s.right, s.bottom};
    if (embossed) {
        HBRUSH face = ::CreateSolidBrush(RGB(192, 192, 192));
        ::FillRect(hDC, &rc, face);
        ::DeleteObject(face);
        ::DrawEdge(hDC, &rc, EDGE_RAISED, BF_RECT);
    } else {
        HBRUSH fill = ::CreateSolidBrush(kClassColours[ClassOf(s.nZ)]);
        ::FillRect(hDC, &rc, fill);
        ::DeleteObject(fill);
        ::FrameRect(hDC, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    char number[8];
    std::snprintf(number, sizeof number, "%d", s.nZ);
    ::SelectObject(hDC, fonts.small);
    Text(hDC, number, RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.top + 13}, DT_LEFT | DT_TOP);
    ::SelectObject(hDC, fonts.symbol);
    Text(hDC, symbol, RECT{rc.left, rc.top + 12, rc.right, rc.top + 32}, DT_CENTER | DT_VCENTER);
    ::SelectObject(hDC, fonts.tiny);
    Text(hDC, kSpanishNames[s.nZ], RECT{rc.left - 1, rc.top + 32, rc.right + 1, rc.bottom - 2},
         DT_CENTER | DT_VCENTER);
}

void DrawLabels(HDC hDC, const Fonts& fonts, const ZorElemHotSpot* spots, int count) {
    // Column and row origins, read back from the click areas themselves.
    int columnLeft[19] = {}, rowTop[10] = {};
    // The first spot gives the cell size for all labels, so there must be at least one spot, and
    // cells of equal size.
    int cellWidth = spots[0].right - spots[0].left, cellHeight = spots[0].bottom - spots[0].top;
    for (int i = 0; i < count; ++i) {
        int z = spots[i].nZ;
        if (z == 1) { columnLeft[1] = spots[i].left; rowTop[1] = spots[i].top; }
        if (z == 2) columnLeft[18] = spots[i].left;
        // Period 4 fills all eighteen groups, so it can supply every column: 21 sets column 3 and
        // 36 sets column 18.
        if (z >= 19 && z <= 36) columnLeft[z - 18] = spots[i].left;
        if (z == 3) rowTop[2] = spots[i].top;
        if (z == 11) rowTop[3] = spots[i].top;
        if (z == 19) rowTop[4] = spots[i].top;
        if (z == 37) rowTop[5] = spots[i].top;
        if (z == 55) rowTop[6] = spots[i].top;
        if (z == 87) rowTop[7] = spots[i].top;
        if (z == 58) rowTop[8] = spots[i].top;
        if (z == 90) rowTop[9] = spots[i].top;
    }
    ::SelectObject(hDC, fonts.heading);
    Text(hDC, "Grupo", RECT{columnLeft[1], 0, columnLeft[18] + cellWidth, 18}, DT_CENTER | DT_VCENTER);
    ::SelectObject(hDC, fonts.small);
    for (int g = 1; g <= 18; ++g) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", g);
        Text(hDC, text, RECT{columnLeft[g], 20, columnLeft[g] + cellWidth, rowTop[1] - 2}, DT_CENTER | DT_BOTTOM);
    }
    for (int p = 1; p <= 7; ++p) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", p);
        Text(hDC, text, RECT{14, rowTop[p], columnLeft[1] - 2, rowTop[p] + cellHeight}, DT_RIGHT | DT_VCENTER);
    }
    // "Periodo" written upwards beside the period numbers.
    LOGFONTW lf{};
    ::GetObjectW(fonts.heading, sizeof lf, &lf);
    // Angles are in tenths of a degree, so 900 is a quarter turn anticlockwise and the text reads
    // upwards.
    lf.lfEscapement = lf.lfOrientation = 900;
    // Fonts does not own this one, so the small font is selected again before it is deleted below.
    HFONT upwards = ::CreateFontIndirectW(&lf);
    ::SelectObject(hDC, upwards);
    std::wstring period = L"Periodo";
    SIZE size{};
    ::GetTextExtentPoint32W(hDC, period.c_str(), static_cast<int>(period.size()), &size);
    // Text running upwards starts at its lower end, so it begins half its length below the middle:
    // with a middle of 200 and a length of 50 it runs from 225 up to 175.
    int middle = (rowTop[1] + rowTop[7] + cellHeight) / 2;
    ::TextOutW(hDC, 1, middle + size.cx / 2, period.c_str(), static_cast<int>(period.size()));
    ::SelectObject(hDC, fonts.small);
    ::DeleteObject(upwards);

    ::SelectObject(hDC, fonts.heading);
    Text(hDC, "Lantánidos", RECT{columnLeft[1], rowTop[8], columnLeft[5] - 6, rowTop[8] + cellHeight},
         DT_RIGHT | DT_VCENTER);
    Text(hDC, "Actínidos", RECT{columnLeft[1], rowTop[9], columnLeft[5] - 6, rowTop[9] + cellHeight},
         DT_RIGHT | DT_VCENTER);

    // The legend in the gap above the transition metals.
    ::SelectObject(hDC, fonts.small);
    int x = columnLeft[4], y = rowTop[1] + 4;
    for (int c = 0; c < 4; ++c) {
        // Swatches are 14 high and 18 apart, so the fourth covers y + 54 to y + 68.
        RECT swatch{x, y + c * 18, x + 24, y + c * 18 + 14};
        HBRUSH fill = ::CreateSolidBrush(kClassColours[c]);
        ::FillRect(hDC, &swatch, fill);
        ::DeleteObject(fill);
        ::FrameRect(hDC, &swatch, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        Text(hDC, kClassNames[c], RECT{x + 30, swatch.top, x + 200, swatch.bottom}, DT_LEFT | DT_VCENTER);
    }
}

std::vector<unsigned char> Draw(const CElemTableBase& table, bool embossed) {
    HDC hScreen = ::GetDC(nullptr);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = kWidth;
    bmi.bmiHeader.biHeight = kHeight;  // bottom-up, as a BMP file holds it
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    ::ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH back = ::CreateSolidBrush(embossed ? RGB(192, 192, 192) : RGB(255, 255, 255));
    ::FillRect(hDC, &all, back);
    ::DeleteObject(back);
    ::SetBkMode(hDC, TRANSPARENT);
    {
        Fonts fonts;
        int count = 0;
        const ZorElemHotSpot* spots = ZorElemTableHotSpots(count);
        for (int i = 0; i < count; ++i)
            if (CElem* pElem = table.GetElement(spots[i].nZ))
                DrawCell(hDC, fonts, spots[i], pElem->m_strSymbol, embossed);
        DrawLabels(hDC, fonts, spots, count);
        ::SelectObject(hDC, ::GetStockObject(SYSTEM_FONT));
    }
    ::GdiFlush();
    // BMP rows are padded to a multiple of four bytes, as in the bitmap's own memory: a width of
    // 601 would take 1803 bytes and become 1804.
    const int stride = (kWidth * 3 + 3) & ~3;
    // 14 bytes of file header and 40 of info header come before the pixels.
    std::vector<unsigned char> file(54 + static_cast<size_t>(stride) * kHeight);
    BITMAPFILEHEADER fh{};
    // Stored low byte first, this gives the letters BM that open a BMP file.
    fh.bfType = 0x4D42;
    fh.bfSize = static_cast<DWORD>(file.size());
    fh.bfOffBits = 54;
    std::memcpy(file.data(), &fh, 14);
    bmi.bmiHeader.biSizeImage = static_cast<DWORD>(stride) * kHeight;
    std::memcpy(file.data() + 14, &bmi.bmiHeader, 40);
    // Must come before DeleteObject, which frees pBits.
    std::memcpy(file.data() + 54, pBits, static_cast<size_t>(stride) * kHeight);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
    return file;
}

bool Write(const char* path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// Returns 0 when both pictures are written, 1 when one cannot be written and 2 on wrong usage. If
// the second fails, the first file stays.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: elemtable_pictures NORMAL.bmp HIGHLIGHTED.bmp\n");
        return 2;
    }
    // The table's isotopes file is of no use here: a missing one must not
    // stop the tool with a message box.
    ZorSetMessageBoxHook([](const CString&, UINT) { return IDOK; });
    CElemTableBase table;
    for (int i = 0; i < 2; ++i) {
        if (!Write(argv[1 + i], Draw(table, i == 1))) {
            std::fprintf(stderr, "elemtable_pictures: cannot write %s\n", argv[1 + i]);
            return 1;
        }
    }
    return 0;
}
