// A locale with a decimal comma for the tests that prove the catalogue
// files do not depend on the user's locale. On Linux the German locale is
// compiled into the test's folder when the system lacks it.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zortest {

// Switches the whole process to a German locale; false when none can be had.
inline bool UseGermanLocale(const std::filesystem::path& scratch) {
#ifdef _WIN32
    (void)scratch;
    for (const char* name : {"German_Germany.1252", "de-DE", "German"})
        if (std::setlocale(LC_ALL, name) != nullptr) return true;
    return false;
#else
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_ALL, name) != nullptr) return true;
    std::filesystem::path dir = scratch / "locales";
    std::filesystem::create_directories(dir);
    std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    bool ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    return ok;
#endif
}

inline bool DecimalComma() { return std::localeconv()->decimal_point[0] == ','; }

// Back to the C locale when the test ends, whatever happened.
struct CLocaleAtExit {
    ~CLocaleAtExit() { std::setlocale(LC_ALL, "C"); }
};

}  // namespace zortest
