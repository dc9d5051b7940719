// Defaults the platform supplies when the settings loader finds no stored
// value. Keys are compared exactly (case-sensitive).
#pragma once

#include <cstdint>

struct FontSpec {
    char name[64];
    int32_t isbold;
    int32_t height;   // points
    int32_t charset;
};

struct FileName {
    char path[260];
};

int platform_default_int(const char* key, int def);
// "zezad.log" for "LogFileName", else an empty name.
FileName platform_default_file_name(const char* key);
// "Courier New", not bold, 10 points, character set 0 for "Font"; else an
// empty name.
FontSpec platform_default_font(const char* key);
