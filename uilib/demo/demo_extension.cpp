#include "demo_extension.h"

#include <cstdio>

std::vector<DemoExtension>& DemoExtensions() {
    // A function-local list: extensions register during static
    // initialisation, in no fixed order across files.
    static std::vector<DemoExtension> list;
    return list;
}

std::string DemoJsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // Texts are code page 1252; the JSON is ASCII.
            wchar_t wc = 0;
            char ch = static_cast<char>(c);
            ::MultiByteToWideChar(1252, 0, &ch, 1, &wc, 1);
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(wc));
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}
