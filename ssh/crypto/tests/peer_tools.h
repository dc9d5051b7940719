// Helpers for tests that use outside programs (openssl, ssh-keygen,
// /usr/bin/python3) as independent peers. Native builds only.
#pragma once

#ifndef _WIN32

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace peer {

using Bytes = std::vector<unsigned char>;

// A private directory, removed with its contents at the end of the test.
class TempDir {
  public:
    TempDir()
    {
        // mkdtemp fills in the X's in place, so the template must be a writable array; on failure
        // it returns null and path_ stays empty.
        char tmpl[] = "/tmp/brisca_crypto_XXXXXX";
        char *d = mkdtemp(tmpl);
        path_ = d ? d : "";
    }
    ~TempDir()
    {
        if (!path_.empty())
            (void)system(("rm -rf '" + path_ + "'").c_str());
    }
    // Check this before using file(): with an empty path_, file("k") would name "/k" in the root
    // directory.
    bool ok() const { return !path_.empty(); }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline bool have(const char *program)
{
    std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

// Runs a shell command (bounded in time by `timeout`), returns its exit
// status and standard output.
inline int run(const std::string &cmd, std::string *out = nullptr)
{
    // The command is wrapped in single quotes, so cmd must not contain one itself. Error output is
    // merged into the text, and a command that runs out of time yields status 124.
    std::string full = "timeout 120 sh -c '" + cmd + "' 2>&1";
    FILE *p = popen(full.c_str(), "r");
    if (!p)
        return -1;
    std::string text;
    char buf[4096];
    size_t n;
    // Reads to end of file before pclose, so a child with much output cannot block on a full pipe.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        text.append(buf, n);
    int status = pclose(p);
    if (out)
        *out = text;
    // Death by a signal gives -1, the same as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void write_file(const std::string &path, const Bytes &data)
{
    // The temporary stream closes at the end of the statement, so the data is flushed before a
    // peer program opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(data.data()), data.size());
}

inline void write_file(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline Bytes read_file(const std::string &path)
{
    // A file that cannot be opened reads as empty.
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The named fields of `openssl pkey -text -noout`: hex without separators
// for the multi-line ones, and the hex of "65537 (0x10001)" for inline ones.
inline std::map<std::string, std::string> openssl_key_fields(const std::string &text)
{
    std::map<std::string, std::string> fields;
    std::string current;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (line.empty())
            continue;
        if (line[0] != ' ') {
            size_t colon = line.find(':');
            // Ends the previous field, so indented lines after an inline field or a heading are
            // not added to it.
            current.clear();
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon), rest = line.substr(colon + 1);
            if (rest.empty()) {
                current = name;
                fields[name] = "";
            } else {
                // For " 65537 (0x10001)" x is 7 and the bracket closes at 15, so 5 characters from
                // 10 are kept: "10001".
                size_t x = rest.find("(0x");
                if (x != std::string::npos)
                    fields[name] = rest.substr(x + 3, rest.find(')', x) - x - 3);
            }
        } else if (!current.empty()) {
            // Drops indentation and colons but keeps leading zero bytes: "00:c3:" adds "00c3".
            for (char c : line)
                if (isxdigit(static_cast<unsigned char>(c)))
                    fields[current] += c;
        }
    }
    return fields;
}

inline Bytes from_hex(std::string h)
{
    // Inline values may have an odd digit count: "10001" becomes "010001", bytes 01 00 01.
    if (h.size() % 2)
        h = "0" + h;
    Bytes b;
    for (size_t i = 0; i < h.size(); i += 2)
        b.push_back(static_cast<unsigned char>(std::stoul(h.substr(i, 2), nullptr, 16)));
    return b;
}

inline std::string to_hex(const Bytes &b)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : b) {
        // High digit first: 0xa5 gives 'a', then '5'.
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

}  // namespace peer

#endif
