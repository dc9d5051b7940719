// Which plug-in library handles a MIME type or file extension: a cache under
// the browser's plug-in keys, then the plug-in folders of the two browsers.
#ifndef GRELT_PLUGIN_SEARCH_H
#define GRELT_PLUGIN_SEARCH_H

#include <windows.h>

#include <string>

extern "C" {
// path and mimeType are buffers of 260 characters; mimeType is also input.
BOOL WINAPI FindPluginA(const char* extension, char* path, char* mimeType);
BOOL WINAPI FindPluginByExtA(const char* extension, char* path, char* mimeType);
}

namespace grelt {

#define GRELT_PLUGINS_KEY "Software\\Microsoft\\Internet Explorer\\Plugins"

// Empties the cache (unless the registry forbids it).
void ResetPluginCache();

// Index of the "|"-separated group of the list that holds the item (entries
// split by "," or ";", a leading "." or "*." ignored, case ignored), or -1.
int FindGroup(const std::string& list, const std::string& item);
// The group at the index (the whole list when it has no "|").
std::string GroupAt(const std::string& list, int index);

// Default value of an HKLM key compared with "true", ignoring case.
bool RegistrySwitch(const char* key, bool whenMissing);

}  // namespace grelt

#endif
