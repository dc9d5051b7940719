// Pixel read-back through BitBlt into a DIB section, and PNG writing
// (stored deflate blocks: no compression library needed).
#include "uiharness.h"

#include <cstdio>
#include <cstdlib>

// Reads back what windows and the screen show and turns it into colours, difference counts and PNG
// files for the tests. A UiCapture copies a client area once into an array of 0x00RRGGBB values,
// row by row from the top, and Pixel and SavePng then work from that copy alone. UiFlushToScreen
// polls the message queue with a zero timeout, so it neither blocks nor removes messages, and it
// runs before each read of the desktop.
void UiFlushToScreen() {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

COLORREF UiScreenPixel(int x, int y) {
    UiFlushToScreen();
    HDC hScreen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(hScreen, x, y);
    ::ReleaseDC(nullptr, hScreen);
    return c;
}

UiCapture::UiCapture(HWND hWnd) {
    if (hWnd == ::GetDesktopWindow()) UiFlushToScreen();
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    m_cx = rc.right - rc.left;
    m_cy = rc.bottom - rc.top;
    if (m_cx <= 0 || m_cy <= 0) UiFail("capture of a window without a client area");
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = m_cx;
    bmi.bmiHeader.biHeight = -m_cy;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so the bitmap is exactly m_cx * m_cy values and
    // can be copied in one go.
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    HDC hdcWnd = ::GetDC(hWnd);
    HDC hdcMem = ::CreateCompatibleDC(hdcWnd);
    void* pBits = nullptr;
    HBITMAP hbm = ::CreateDIBSection(hdcWnd, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = ::SelectObject(hdcMem, hbm);
    ::BitBlt(hdcMem, 0, 0, m_cx, m_cy, hdcWnd, 0, 0, SRCCOPY);
    ::GdiFlush();
    auto* src = static_cast<const unsigned*>(pBits);
    // The copy must be made before DeleteObject, which frees the memory behind pBits.
    m_bits.assign(src, src + static_cast<size_t>(m_cx) * static_cast<size_t>(m_cy));
    for (unsigned& p : m_bits) p &= 0x00FFFFFFu;
    ::SelectObject(hdcMem, hOld);
    ::DeleteObject(hbm);
    ::DeleteDC(hdcMem);
    ::ReleaseDC(hWnd, hdcWnd);
}

COLORREF UiCapture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_cx || y >= m_cy) UiFail(UiFormat("pixel (%d,%d) outside %dx%d", x, y, m_cx, m_cy));
    unsigned p = m_bits[static_cast<size_t>(y) * static_cast<size_t>(m_cx) + static_cast<size_t>(x)];
    // The bitmap keeps blue in the lowest byte, COLORREF keeps red there: 0x00FF8000 becomes
    // RGB(255, 128, 0), which is 0x000080FF.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

std::string UiCapture::SavePng(const char* name) const {
    std::string path = UiArtefactDir() + "\\" + name + ".png";
    if (!UiWritePng(path, m_cx, m_cy, m_bits.data())) UiFail("cannot write " + path);
    return path;
}

// Only the last folder of the path is created, and the result is ignored: a folder that cannot be
// made shows up when UiWritePng opens its file.
std::string UiArtefactDir() {
    // Set by CTest to a folder of the build tree; the current folder otherwise.
    const char* dir = std::getenv("ZOR_UI_ARTEFACTS");
    std::string path = dir != nullptr && *dir != '\0' ? dir : ".";
    ::CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

namespace {

unsigned Crc32(const unsigned char* p, size_t n, unsigned crc = 0) {
    static unsigned table[256];
    static bool init = false;
    if (!init) {
        for (unsigned i = 0; i < 256; i++) {
            unsigned c = i;
            // Bits are taken lowest first: 128 is shifted seven times to 1, and the eighth step
            // gives table[128] = 0xEDB88320.
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        init = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; i++) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void Put32(std::string& s, unsigned v) {
    s += static_cast<char>(v >> 24);
    s += static_cast<char>(v >> 16);
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v);
}

// The length counts the data alone, while the CRC covers the type and the data, hence the joined
// string.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<unsigned>(data.size()));
    std::string td = std::string(type, 4) + data;
    out += td;
    Put32(out, Crc32(reinterpret_cast<const unsigned char*>(td.data()), td.size()));
}

}  // namespace

bool UiWritePng(const std::string& path, int cx, int cy, const unsigned* pixels) {
    // Raw scanlines: filter byte 0, then R, G, B.
    std::string raw;
    raw.reserve(static_cast<size_t>(cy) * (static_cast<size_t>(cx) * 3 + 1));
    for (int y = 0; y < cy; y++) {
        raw += '\0';
        for (int x = 0; x < cx; x++) {
            unsigned p = pixels[static_cast<size_t>(y) * static_cast<size_t>(cx) + static_cast<size_t>(x)];
            raw += static_cast<char>((p >> 16) & 0xFF);
            raw += static_cast<char>((p >> 8) & 0xFF);
            raw += static_cast<char>(p & 0xFF);
        }
    }
    // zlib stream of stored blocks (at most 65535 bytes each).
    std::string z;
    z += '\x78';
    z += '\x01';
    size_t pos = 0;
    do {
        size_t n = raw.size() - pos;
        if (n > 65535) n = 65535;
        bool last = pos + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        // Length, low byte first, then its complement: 4465 (0x1171) is written as 71 11 8E EE.
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>((n >> 8) & 0xFF);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    unsigned a = 1, b = 0;
    // Adler-32 runs over the raw bytes, not the blocks; unsigned char keeps bytes above 127 from
    // counting as negative.
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Put32(ihdr, static_cast<unsigned>(cx));
    Put32(ihdr, static_cast<unsigned>(cy));
    ihdr += '\x08';  // bit depth
    ihdr += '\x02';  // RGB
    ihdr += std::string(3, '\0');
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", std::string());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose stands first so that the file is closed after a short write too, and because it may
    // report the failed write of buffered data.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// Counts the pixels of the window's rectangle that a full repaint changes, so 0 means the screen
// already showed what a fresh paint gives. *pPt gets the first difference in row order and is left
// alone when there is none.
int UiPixelsLeftOver(HWND hWnd, POINT* pPt) {
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    const UiCapture before(::GetDesktopWindow());
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UiPump();
    const UiCapture after(::GetDesktopWindow());
    // Parts off the desktop are cut away, as Pixel fails outside the capture: a left edge of -10
    // starts at 0.
    const int x0 = rc.left < 0 ? 0 : rc.left, y0 = rc.top < 0 ? 0 : rc.top;
    const int x1 = rc.right > before.Width() ? before.Width() : rc.right;
    const int y1 = rc.bottom > before.Height() ? before.Height() : rc.bottom;
    int nLeft = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (before.Pixel(x, y) != after.Pixel(x, y) && nLeft++ == 0) *pPt = POINT{x, y};
    return nLeft;
}
