// The few registry operations the library needs, on the current user's
// hive. On Windows these are the advapi32 calls; elsewhere an in-memory
// hive of the process stands in, so that the settings logic builds and can
// be tested natively.
#pragma once

#include <cstdint>

struct RegistryKey;

enum RegistryResult { REGISTRY_OK = 0, REGISTRY_MISSING = 1, REGISTRY_MORE_DATA = 2 };
enum RegistryType { REGISTRY_STRING = 1, REGISTRY_BINARY = 3, REGISTRY_DWORD = 4 };

// Opens path below parent (null: the current user's hive); null when the key
// does not exist.
RegistryKey* registry_open_key(RegistryKey* parent, const char* path);
// Opens path, creating the missing keys on the way; null on failure.
RegistryKey* registry_create_key(RegistryKey* parent, const char* path);
void registry_close_key(RegistryKey* key);
// Like RegQueryValueEx: *size holds the buffer size on entry and the value's
// size on return (with REGISTRY_MORE_DATA when the buffer is too small);
// data may be null to ask for the size. String sizes include the terminator.
int registry_query_value(RegistryKey* key, const char* name, uint32_t* type, void* data,
                         uint32_t* size);
bool registry_set_value(RegistryKey* key, const char* name, uint32_t type, const void* data,
                        uint32_t size);
bool registry_set_string(RegistryKey* key, const char* name, const char* text);
bool registry_set_dword(RegistryKey* key, const char* name, uint32_t value);
bool registry_delete_value(RegistryKey* key, const char* name);
// Removes a key with everything below it (path below the hive).
bool registry_delete_tree(const char* path);
