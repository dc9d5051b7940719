/*
 * Answers integer keys with the caller's own default, and file-name and font keys from a zeroed
 * struct that is filled in only for one known name.
 */
#include "settings/platform_defaults.h"

#include <cstring>

int platform_default_int(const char* key, int def)
{
    return def;
}

FileName platform_default_file_name(const char* key)
{
    FileName f{};
    if (std::strcmp(key, "LogFileName") == 0)
        std::strcpy(f.path, "zezad.log");
    return f;
}

FontSpec platform_default_font(const char* key)
{
    FontSpec f{};
    if (std::strcmp(key, "Font") == 0) {
        std::strcpy(f.name, "Courier New");
        f.isbold = 0;
        f.height = 10;
        f.charset = 0;
    }
    return f;
}
