// The tree's string table as the resource file holds it, for tests that run
// without resources: "simtree_ids.h" gives the numbers, "simtree.rc" the
// texts (UTF-8, as the sources are).
#pragma once

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "afx.h"

// The root of the source tree; TreeTexts appends a path that begins with a slash.
const char* zor_source_dir();

namespace simtree_test {

// A file that cannot be opened gives an empty string.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parsed on the first call and shared by later ones. The header is read first, because the table's
// entries name their IDs by the symbols defined there.
inline const std::map<unsigned, std::string>& TreeTexts() {
    static const std::map<unsigned, std::string> texts = [] {
        const std::string dir = std::string(zor_source_dir()) + "/workspace/panes/tree/";
        std::map<std::string, unsigned> ids;
        const std::string header = ReadFile(dir + "simtree_ids.h");
        const std::regex define(R"(#define\s+(\w+)\s+(\d+))");
        for (std::sregex_iterator it(header.begin(), header.end(), define), end; it != end; ++it)
            ids[(*it)[1]] = static_cast<unsigned>(std::stoul((*it)[2]));
        std::map<unsigned, std::string> out;
        const std::string rc = ReadFile(dir + "simtree.rc");
        const size_t table = rc.find("STRINGTABLE");
        // Without a STRINGTABLE the body is empty, and so is the map.
        const std::string body = rc.substr(table == std::string::npos ? rc.size() : table);
        const std::regex entry(R"re(\s*(\w+)\s+"((?:[^"]|"")*)"\s*)re");
        std::istringstream lines(body);
        std::smatch m;
        for (std::string line; std::getline(lines, line);) {
            // Binary reading keeps the carriage return of CRLF line ends.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!std::regex_match(line, m, entry)) continue;
            const std::string key = m[1];
            // A key may be a number or a symbol. An unknown symbol becomes 0, and its entry is
            // dropped below.
            const unsigned id = std::isdigit(static_cast<unsigned char>(key[0]))
                                    ? static_cast<unsigned>(std::stoul(key))
                                : ids.count(key) ? ids[key]
                                                 : 0u;
            std::string text = m[2];
            // Resource files double a quote inside a string: a""b becomes a"b. The search resumes
            // after the kept quote, so four in a row become two.
            for (size_t p = text.find("\"\""); p != std::string::npos; p = text.find("\"\"", p + 1)) text.erase(p, 1);
            if (id != 0) out[id] = text;
        }
        return out;
    }();
    return texts;
}

// Has the signature of SimTreeTextFn, so tests can pass it to BuildSimTreeSection. An unknown ID
// gives an empty string.
inline CString TreeText(UINT nID) {
    auto it = TreeTexts().find(nID);
    return it != TreeTexts().end() ? CString(it->second.c_str()) : CString();
}

}  // namespace simtree_test
