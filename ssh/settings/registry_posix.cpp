// An in-memory hive for builds without the Windows registry. Names of keys
// and values compare without case, as in the registry.
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "settings/registry.h"

// A handle holds just a path; the calls that use a value look that path up in the hive again. It
// can therefore outlive its key: once the key is deleted, queries through the handle give
// REGISTRY_MISSING until the same path is created again.
struct RegistryKey {
    std::string path;  // lower case, components joined by '\\'
};

namespace {

struct Value {
    uint32_t type;
    std::vector<unsigned char> data;
};

// Held for the whole of each function that touches the hive. It is not recursive, so code that
// holds it must not call another function that takes it.
std::mutex hive_lock;
std::map<std::string, std::map<std::string, Value>>& hive()
{
    // Built on first use, so a call made during another file's static initialisation still finds a
    // constructed map.
    static std::map<std::string, std::map<std::string, Value>> h;
    return h;
}

std::string lower(std::string s)
{
    for (auto& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// A null parent and a root handle both give an empty prefix. With parent "software" and path
// "Brisca\" the trailing backslash is dropped and the result is "software\brisca"; an empty path
// names the parent itself.
std::string join(RegistryKey* parent, const char* path)
{
    std::string p = parent ? parent->path : std::string();
    std::string rel = lower(path ? path : "");
    while (!rel.empty() && rel.back() == '\\')
        rel.pop_back();
    if (rel.empty())
        return p;
    return p.empty() ? rel : p + "\\" + rel;
}

}  // namespace

RegistryKey* registry_open_key(RegistryKey* parent, const char* path)
{
    std::lock_guard<std::mutex> g(hive_lock);
    std::string full = join(parent, path);
    // The root has an empty path and opens even when the hive has no entry for it.
    if (!full.empty() && !hive().count(full))
        return nullptr;
    return new RegistryKey{full};
}

RegistryKey* registry_create_key(RegistryKey* parent, const char* path)
{
    std::lock_guard<std::mutex> g(hive_lock);
    std::string full = join(parent, path);
    // Create every key on the way, as the registry does.
    for (size_t pos = 0; pos != std::string::npos;) {
        // For "a\b\c" the search stops at 1, at 3 and then at npos, which creates "a", "a\b" and
        // finally the full path. Indexing the map leaves the values of a key that already exists
        // as they are.
        pos = full.find('\\', pos + 1);
        hive()[full.substr(0, pos)];
    }
    return new RegistryKey{full};
}

void registry_close_key(RegistryKey* key)
{
    delete key;
}

int registry_query_value(RegistryKey* key, const char* name, uint32_t* type, void* data,
                         uint32_t* size)
{
    std::lock_guard<std::mutex> g(hive_lock);
    auto k = hive().find(key->path);
    if (k == hive().end())
        return REGISTRY_MISSING;
    auto v = k->second.find(lower(name ? name : ""));
    if (v == k->second.end())
        return REGISTRY_MISSING;
    if (type)
        *type = v->second.type;
    uint32_t need = (uint32_t)v->second.data.size();
    // The caller's capacity has to be saved before *size is overwritten with the length needed,
    // which is reported even when the buffer is missing or too small.
    uint32_t have = *size;
    *size = need;
    if (!data)
        return REGISTRY_OK;
    if (have < need)
        return REGISTRY_MORE_DATA;
    // An empty value has no bytes to copy (and its vector no storage).
    if (need)
        std::memcpy(data, v->second.data.data(), need);
    return REGISTRY_OK;
}

bool registry_set_value(RegistryKey* key, const char* name, uint32_t type, const void* data,
                        uint32_t size)
{
    std::lock_guard<std::mutex> g(hive_lock);
    auto k = hive().find(key->path);
    if (k == hive().end())
        return false;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    k->second[lower(name ? name : "")] = Value{type, std::vector<unsigned char>(p, p + size)};
    return true;
}

bool registry_set_string(RegistryKey* key, const char* name, const char* text)
{
    return registry_set_value(key, name, REGISTRY_STRING, text, (uint32_t)std::strlen(text) + 1);
}

bool registry_set_dword(RegistryKey* key, const char* name, uint32_t value)
{
    return registry_set_value(key, name, REGISTRY_DWORD, &value, 4);
}

bool registry_delete_value(RegistryKey* key, const char* name)
{
    std::lock_guard<std::mutex> g(hive_lock);
    auto k = hive().find(key->path);
    return k != hive().end() && k->second.erase(lower(name ? name : "")) > 0;
}

bool registry_delete_tree(const char* path)
{
    std::lock_guard<std::mutex> g(hive_lock);
    std::string full = join(nullptr, path);
    bool found = false;
    for (auto it = hive().begin(); it != hive().end();) {
        // The added backslash keeps the match on whole components: deleting "a\b" also takes
        // "a\b\c" but leaves "a\bc".
        if (it->first == full || it->first.rfind(full + "\\", 0) == 0) {
            it = hive().erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}
