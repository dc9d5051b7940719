/*
 * Turns a run's outcome into "key value" lines and back, and moves that text to and from a file in
 * the results folder. Writing formats the whole text first and then stores it; reading loads the
 * bytes and hands them to the parser, which fills local values and touches the run only once the
 * state has been accepted.
 */
#include "RunRecord.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "SimRun.h"

namespace runrecord {

namespace {

// Values are single lines: a line break inside one would end it early.
std::string OneLine(const CString& value) {
    std::string s(static_cast<LPCTSTR>(value));
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

}  // namespace

// The state is cast to int because a byte sent to the stream would come out as a character, not as
// digits.
CString Text(const CSimRun& run) {
    std::ostringstream out;
    out << "state " << static_cast<int>(run.m_nState) << "\n"
        << "start " << static_cast<long long>(run.m_tStart) << "\n"
        << "end " << static_cast<long long>(run.m_tEnd) << "\n"
        << "elapsed " << static_cast<long long>(run.m_tElapsed) << "\n"
        << "version " << OneLine(run.m_Version.m_strName) << "\n"
        << "number " << OneLine(run.m_Version.m_strNumber) << "\n"
        << "architecture " << OneLine(run.m_Version.m_strArchitecture) << "\n"
        << "executable " << OneLine(run.m_Version.m_strExecutable) << "\n"
        << "description " << OneLine(run.m_Version.m_strDescription) << "\n";
    return CString(out.str().c_str());
}

// Lines may come in any order, and unknown keys are passed over. A repeated key keeps its last
// usable value, and a missing time stays 0.
bool Apply(const CString& text, CSimRun& run) {
    std::istringstream in(static_cast<LPCTSTR>(text));
    int state = 0;
    long long start = 0, end = 0, elapsed = 0;
    CVersion version;
    // Tells a state that was read from the initial 0, so a text without a state line is refused.
    bool hasState = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        // Only the first space separates, so "description a b" keeps the value "a b". A line
        // without a space is all key and has an empty value.
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        char* stop = nullptr;
        const long long number = std::strtoll(value.c_str(), &stop, 10);
        // The number must fill the whole value: "12x" stops at the x and is ignored. The empty
        // value is excluded separately, because there stop would already point at the terminator.
        const bool isNumber = !value.empty() && stop != nullptr && *stop == '\0';
        if (key == "state" && isNumber) {
            state = static_cast<int>(number);
            hasState = true;
        } else if (key == "start" && isNumber) {
            start = number;
        } else if (key == "end" && isNumber) {
            end = number;
        } else if (key == "elapsed" && isNumber) {
            elapsed = number;
        } else if (key == "version") {
            version.m_strName = value.c_str();
        } else if (key == "number") {
            version.m_strNumber = value.c_str();
        } else if (key == "architecture") {
            version.m_strArchitecture = value.c_str();
        } else if (key == "executable") {
            version.m_strExecutable = value.c_str();
        } else if (key == "description") {
            version.m_strDescription = value.c_str();
        }
    }
    // A run that was going on when the program went is not going on now.
    if (!hasState || (state != CSimRun::stateStopped && state != CSimRun::stateFinished)) return false;
    // Nothing is assigned before this point, which is what leaves the run unchanged when the text
    // is refused.
    run.m_nState = static_cast<BYTE>(state);
    run.m_tStart = static_cast<__time64_t>(start);
    run.m_tEnd = static_cast<__time64_t>(end);
    run.m_tElapsed = static_cast<__time64_t>(elapsed);
    run.m_Version = version;
    return true;
}

bool Write(const CString& folder, const CSimRun& run) {
    if (folder.IsEmpty()) return false;
    const CString text = Text(run);
    // The name is joined without adding a separator, so folder must already end in one.
    FILE* f = std::fopen(folder + kFileName, "wb");
    if (f == nullptr) return false;
    const size_t n = static_cast<size_t>(text.GetLength());
    const bool ok = std::fwrite(static_cast<LPCTSTR>(text), 1, n, f) == n;
    // The file is closed whether or not the write succeeded, and a failed close counts as failure
    // too, since buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

bool Read(const CString& folder, CSimRun& run) {
    if (folder.IsEmpty()) return false;
    FILE* f = std::fopen(folder + kFileName, "rb");
    if (f == nullptr) return false;
    std::string bytes;
    char buffer[1024];
    // The size limit keeps a large file that merely bears this name from being loaded whole; what
    // was read up to there is still parsed.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() < 64 * 1024;)
        bytes.append(buffer, n);
    std::fclose(f);
    return Apply(CString(bytes.c_str()), run);
}

}  // namespace runrecord
