// A printer of the Wine prefix that writes its jobs into a file, and the
// reading of what the Wine PostScript driver wrote there: what a program
// printed, as a test sees it.
#pragma once

#include <string>
#include <vector>

namespace zorgui_test {

class FilePrinter {
public:
    // The printer "ZorFile" on Wine's PostScript driver (with the generic
    // page description Wine keeps), its port the file at path, made the
    // default printer.
    explicit FilePrinter(const std::string& path);
    // Removes the printer; the default printer is the one before again.
    ~FilePrinter();
    FilePrinter(const FilePrinter&) = delete;
    FilePrinter& operator=(const FilePrinter&) = delete;

    // Whether the printer is there; what failed when it is not.
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path, m_error, m_oldDefault;
};

// The pages of a finished print file (its trailer counts them; none while
// the job is still being written), each page's text as its glyphs spell
// it, blanks left out.
std::vector<std::string> PrintedPages(const std::string& postscript);
// The job's name ("%%Title: ").
std::string PrintedTitle(const std::string& postscript);
// A text as PrintedPages gives it: without its blanks and line ends.
std::string WithoutBlanks(const std::string& text);

}  // namespace zorgui_test
