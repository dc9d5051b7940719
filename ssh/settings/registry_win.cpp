/*
 * Carries out the settings store's key and value calls with the ANSI registry functions of
 * Windows. A RegistryKey pointer is here an HKEY in disguise: it is cast back on each use and must
 * never be dereferenced. A null parent stands for HKEY_CURRENT_USER, so paths start at the current
 * user's hive. Keys obtained by opening or creating have to be given back through the close
 * function.
 */
#include <windows.h>

#include <cstring>

#include "settings/registry.h"

namespace {
HKEY parent_handle(RegistryKey* parent)
{
    return parent ? reinterpret_cast<HKEY>(parent) : HKEY_CURRENT_USER;
}
}  // namespace

RegistryKey* registry_open_key(RegistryKey* parent, const char* path)
{
    HKEY k;
    // Write access is tried first; a key the user may only read is still opened, and later writes
    // through that handle fail instead.
    if (RegOpenKeyExA(parent_handle(parent), path, 0, KEY_READ | KEY_WRITE, &k) != ERROR_SUCCESS &&
        RegOpenKeyExA(parent_handle(parent), path, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return nullptr;
    return reinterpret_cast<RegistryKey*>(k);
}

RegistryKey* registry_create_key(RegistryKey* parent, const char* path)
{
    HKEY k;
    if (RegCreateKeyExA(parent_handle(parent), path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return reinterpret_cast<RegistryKey*>(k);
}

void registry_close_key(RegistryKey* key)
{
    if (key)
        RegCloseKey(reinterpret_cast<HKEY>(key));
}

int registry_query_value(RegistryKey* key, const char* name, uint32_t* type, void* data,
                         uint32_t* size)
{
    // On entry *size is the buffer's capacity, on return the length the system reports. With null
    // data the call succeeds and gives just the length, which lets callers measure before they
    // allocate.
    DWORD t = 0, s = *size;
    LONG r = RegQueryValueExA(reinterpret_cast<HKEY>(key), name, nullptr, &t,
                              static_cast<BYTE*>(data), &s);
    *size = s;
    if (type)
        *type = t;
    if (r == ERROR_SUCCESS)
        return REGISTRY_OK;
    if (r == ERROR_MORE_DATA)
        return REGISTRY_MORE_DATA;
    return REGISTRY_MISSING;
}

bool registry_set_value(RegistryKey* key, const char* name, uint32_t type, const void* data,
                        uint32_t size)
{
    return RegSetValueExA(reinterpret_cast<HKEY>(key), name, 0, type,
                          static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool registry_set_string(RegistryKey* key, const char* name, const char* text)
{
    return registry_set_value(key, name, REG_SZ, text, (uint32_t)std::strlen(text) + 1);
}

bool registry_set_dword(RegistryKey* key, const char* name, uint32_t value)
{
    DWORD v = value;
    return registry_set_value(key, name, REG_DWORD, &v, sizeof v);
}

bool registry_delete_value(RegistryKey* key, const char* name)
{
    return RegDeleteValueA(reinterpret_cast<HKEY>(key), name) == ERROR_SUCCESS;
}

namespace {
// Deletes depth first, because RegDeleteKeyA refuses a key that still has subkeys.
bool delete_tree(HKEY parent, const char* path)
{
    HKEY k;
    if (RegOpenKeyExA(parent, path, 0, KEY_READ | KEY_WRITE, &k) != ERROR_SUCCESS)
        return false;
    char sub[256];
    for (;;) {
        DWORD n = sizeof sub;
        // Index 0 is asked for each time, since deleting the first subkey moves the next one into
        // its place. Counting upwards would skip keys.
        if (RegEnumKeyExA(k, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // Without this break a subkey that can't be deleted would be enumerated at index 0 for
        // ever. The final delete then fails too, and false travels up to the caller.
        if (!delete_tree(k, sub))
            break;
    }
    RegCloseKey(k);
    return RegDeleteKeyA(parent, path) == ERROR_SUCCESS;
}
}  // namespace

bool registry_delete_tree(const char* path)
{
    return delete_tree(HKEY_CURRENT_USER, path);
}
