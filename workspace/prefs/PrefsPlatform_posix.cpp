// The base folder is written the Windows way ("\\" separators); here they
// stand for "/".
#include "PrefsPlatform.h"

#include <filesystem>
#include <string>

CString ZorCurrentDirectory() {
    std::error_code ec;
    return CString(std::filesystem::current_path(ec).string().c_str());
}

void ZorCreateFolder(LPCTSTR lpszFolder) {
    std::string path = lpszFolder != nullptr ? lpszFolder : "";
    for (char& c : path)
        if (c == '\\') c = '/';
    std::error_code ec;
    std::filesystem::create_directory(path, ec);
}

void ZorSetThreadLanguage(unsigned) {}

void ZorDeleteSavedUiState() {}
