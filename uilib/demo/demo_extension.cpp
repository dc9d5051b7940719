/*
 * Holds the one list that registrations append to, builds parts that stay inert until their
 * command-line option is read, and writes code page 1252 text as quoted ASCII JSON.
 */
#include "demo_extension.h"

#include <cstdio>
#include <memory>

std::vector<DemoExtension>& DemoExtensions() {
    // A function-local list: extensions register during static
    // initialisation, in no fixed order across files.
    static std::vector<DemoExtension> list;
    return list;
}

DemoExtension DemoOptionalExtension(const char* name, const char* option, decltype(DemoExtension::create) create,
                                    decltype(DemoExtension::verb) verb, decltype(DemoExtension::dump) dump,
                                    decltype(DemoExtension::exit) exit, std::function<void()> onOption) {
    // Shared by the closures below, which outlive this call; copies of the extension still see the
    // same flag, so the option handler switches them all on.
    auto enabled = std::make_shared<bool>(false);
    DemoExtension e;
    e.name = name;
    e.option = [enabled, flag = std::string(option), onOption](const std::string& o, const std::string&) {
        if (o != flag) return 0;
        *enabled = true;
        if (onOption) onOption();
        return 1;
    };
    // While off, this answers TRUE, because FALSE would stop the program.
    if (create) e.create = [enabled, create](CFrameWnd* pFrame) { return *enabled ? create(pFrame) : TRUE; };
    if (verb)
        e.verb = [enabled, verb](CFrameWnd* pFrame, const std::string& verbName, const std::string& args,
                                 std::string& error, const DemoLog& log) {
            // FALSE while off leaves the verb to another part that uses the same name.
            return *enabled ? verb(pFrame, verbName, args, error, log) : FALSE;
        };
    if (dump)
        e.dump = [enabled, dump](std::ostream& out, CFrameWnd* pFrame) {
            if (*enabled) dump(out, pFrame);
        };
    if (exit)
        e.exit = [enabled, exit] {
            if (*enabled) exit();
        };
    return e;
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
