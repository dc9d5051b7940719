/*
 * Installs a PostScript printer whose port is a file, and turns the PostScript found there back
 * into text that a test can compare. The constructor works in steps that build on each other: the
 * printer description, the driver that names it, the printer on that driver, and last the default
 * printer. The first step that fails leaves its message in m_error, which is what Ok() looks at,
 * and ends the setup. The destructor undoes the printer and the default after a failed setup too.
 * The reading functions work on a string alone and need no printer; a job that is not finished
 * gives no pages, so a test can read the file again until it has some.
 */
#include "FilePrinter.h"

#include <windows.h>
#include <winspool.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace zorgui_test {

namespace {

const char kPrinter[] = "ZorFile";
const char kDriver[] = "Wine PostScript Driver";

// Wine's generic PostScript printer description, kept in its spooler's
// resources, where the driver looks for its printers' data file.
bool InstallGenericPpd(std::string& error) {
    // Loaded for its resources only; no code of the module runs.
    HMODULE hSpool = ::LoadLibraryExA("winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC hRes = hSpool != nullptr ? ::FindResourceA(hSpool, MAKEINTRESOURCEA(1), "PPDFILE") : nullptr;
    // Each step passes a null on, so one check covers the module, the resource and its data. The
    // pointer leads into the loaded module, which has to stay loaded until the bytes are written
    // below.
    const void* data = hRes != nullptr ? ::LockResource(::LoadResource(hSpool, hRes)) : nullptr;
    if (data == nullptr) {
        error = "no generic printer description in winspool.drv";
        return false;
    }
    char dir[MAX_PATH] = "";
    DWORD cb = 0;
    if (!::GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(dir), sizeof dir, &cb)) {
        error = "no printer driver folder";
        return false;
    }
    // The subfolder belongs to driver version 3, the cVersion the constructor registers. That it
    // may exist already is no error, and a folder that could not be made shows when the file is
    // created.
    std::string path = std::string(dir) + "\\3";
    ::CreateDirectoryA(path.c_str(), nullptr);
    path += "\\generic.ppd";
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const DWORD size = ::SizeofResource(hSpool, hRes);
    // A short write counts as a failure, since the driver would read a cut description.
    const bool ok = h != INVALID_HANDLE_VALUE && ::WriteFile(h, data, size, &written, nullptr) && written == size;
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    if (!ok) error = "cannot write " + path;
    return ok;
}

// Deleting needs administrative access to the printer, which a plain open would not ask for. When
// no printer has the name, the open fails and nothing happens.
void DeleteOurPrinter() {
    HANDLE h = nullptr;
    PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (::OpenPrinterA(const_cast<LPSTR>(kPrinter), &h, &defaults)) {
        ::DeletePrinter(h);
        ::ClosePrinter(h);
    }
}

}  // namespace

FilePrinter::FilePrinter(const std::string& path) : m_path(path) {
    char name[512] = "";
    DWORD cch = sizeof name;
    // Asked before anything is changed; it stays empty when there is no default printer, and the
    // destructor then restores none.
    if (::GetDefaultPrinterA(name, &cch)) m_oldDefault = name;
    if (!InstallGenericPpd(m_error)) return;
    DRIVER_INFO_3A driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<LPSTR>(kDriver);
    driver.pDriverPath = const_cast<LPSTR>("wineps.drv");
    driver.pDataFile = const_cast<LPSTR>("generic.ppd");
    driver.pConfigFile = const_cast<LPSTR>("wineps.drv");
    if (!::AddPrinterDriverExA(nullptr, 3, reinterpret_cast<LPBYTE>(&driver), APD_COPY_NEW_FILES)) {
        m_error = "the PostScript driver cannot be added (" + std::to_string(::GetLastError()) + ")";
        return;
    }
    // A printer left by a run that was cut off would make AddPrinterA fail, as the name is taken.
    DeleteOurPrinter();
    // A port that is a file name: the spooler copies each job there.
    PRINTER_INFO_2A printer{};
    printer.pPrinterName = const_cast<LPSTR>(kPrinter);
    printer.pPortName = const_cast<LPSTR>(m_path.c_str());
    printer.pDriverName = const_cast<LPSTR>(kDriver);
    printer.pPrintProcessor = const_cast<LPSTR>("WinPrint");
    printer.pDatatype = const_cast<LPSTR>("RAW");
    HANDLE h = ::AddPrinterA(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    if (h == nullptr) {
        m_error = "the printer cannot be added (" + std::to_string(::GetLastError()) + ")";
        return;
    }
    ::ClosePrinter(h);
    // On failure the printer exists but Ok() is false; the destructor still removes it.
    if (!::SetDefaultPrinterA(kPrinter)) m_error = "the printer cannot be made the default";
}

FilePrinter::~FilePrinter() {
    DeleteOurPrinter();
    if (!m_oldDefault.empty()) ::SetDefaultPrinterA(m_oldDefault.c_str());
}

// Reads the driver's output line by line: "%%Page: " opens a page and each "/name glyphshow" adds
// one character to it. The lines "/H glyphshow", "/i glyphshow" and "/space glyphshow" give "Hi".
std::vector<std::string> PrintedPages(const std::string& postscript) {
    // What the glyph names of the printable ASCII characters that are not
    // letters or digits stand for.
    static const std::map<std::string, char> kNames = {
        {"exclam", '!'},     {"quotedbl", '"'},     {"numbersign", '#'}, {"dollar", '$'},       {"percent", '%'},
        {"ampersand", '&'},  {"quotesingle", '\''}, {"parenleft", '('},  {"parenright", ')'},   {"asterisk", '*'},
        {"plus", '+'},       {"comma", ','},        {"hyphen", '-'},     {"period", '.'},       {"slash", '/'},
        {"colon", ':'},      {"semicolon", ';'},    {"less", '<'},       {"equal", '='},        {"greater", '>'},
        {"question", '?'},   {"at", '@'},           {"bracketleft", '['}, {"backslash", '\\'},  {"bracketright", ']'},
        {"asciicircum", '^'}, {"underscore", '_'},  {"grave", '`'},      {"braceleft", '{'},    {"bar", '|'},
        {"braceright", '}'}, {"asciitilde", '~'},   {"zero", '0'},       {"one", '1'},          {"two", '2'},
        {"three", '3'},      {"four", '4'},         {"five", '5'},       {"six", '6'},          {"seven", '7'},
        {"eight", '8'},      {"nine", '9'}};
    std::vector<std::string> pages;
    if (postscript.find("%%EOF") == std::string::npos && postscript.find("\n%%Pages: ") == std::string::npos)
        return pages;
    std::istringstream in(postscript);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The "%%Pages: " lines do not match, having an s where the colon is expected.
        if (line.rfind("%%Page: ", 0) == 0) {
            pages.emplace_back();
            continue;
        }
        const size_t show = line.find(" glyphshow");
        // Glyphs before the first page have no page to go to and are passed over.
        if (pages.empty() || line.empty() || line[0] != '/' || show == std::string::npos) continue;
        std::string name = line.substr(1, show - 1);
        // Some fonts name their glyphs by code point: the no-break space
        // and the soft hyphen stand for the blank and the hyphen there.
        if (name.size() == 7 && name.rfind("uni", 0) == 0) {
            // The four digits after "uni" are hexadecimal: "uni0041" is 0x41 and becomes "A",
            // which the letter branch below then takes.
            const unsigned long code = std::strtoul(name.c_str() + 3, nullptr, 16);
            if (code == 0xA0) name = "space";
            else if (code == 0xAD) name = "hyphen";
            else if (code > 0x20 && code < 0x7F) name = std::string(1, static_cast<char>(code));
        }
        if (name == "space") continue;
        // Letters are their own glyph names. Digits are spelled out, as "zero", and go through the
        // table.
        if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
            pages.back() += name[0];
            continue;
        }
        const auto it = kNames.find(name);
        // An unknown glyph leaves a question mark, so that a comparison fails visibly instead of
        // missing a character.
        pages.back() += it != kNames.end() ? it->second : '?';
    }
    // Only a finished job counts: its trailer gives the number of pages.
    const size_t trailer = postscript.rfind("\n%%Pages: ");
    // The last match is used because the header may hold a "%%Pages: " line without a number. The
    // 10 skips the line break and the nine characters of the mark. A count that differs from the
    // pages found returns nothing.
    if (trailer == std::string::npos || std::atoi(postscript.c_str() + trailer + 10) != static_cast<int>(pages.size()))
        return std::vector<std::string>();
    return pages;
}

std::string PrintedTitle(const std::string& postscript) {
    // The mark is nine characters long, so "%%Title: zor" gives "zor". Without a line end the
    // title runs to the end of the text.
    const size_t at = postscript.find("%%Title: ");
    if (at == std::string::npos) return std::string();
    const size_t end = postscript.find_first_of("\r\n", at);
    return postscript.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9);
}

// Expected text goes through this before it is compared with a page. The cast is needed because
// isspace is undefined for the negative values that accented letters can have as char.
std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

}  // namespace zorgui_test
