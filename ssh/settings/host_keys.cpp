/*
 * Keeps one host key text per key type, port and host in the registry and compares a presented key
 * with it. A check answers 0 for a match, 1 when nothing usable is stored and 2 for a different
 * key. It falls back to an older RSA entry and, on a match, saves that under the current name;
 * storing writes the entry directly.
 */
#include <cstring>
#include <string>

#include "settings/registry.h"
#include "settings/settings.h"
#include "util/misc.h"

namespace {

const char kHostKeysKey[] = "Software\\Brisca\\Brisca\\SshHostKeys";

// Reserves three output characters per input byte plus the terminator; the caller releases the
// result with safe_free.
char* escaped(const char* host)
{
    size_t n = std::strlen(host);
    char* e = static_cast<char*>(safe_malloc(3 * n + 1));
    escape_session_name(host, e, (int)(3 * n + 1));
    return e;
}

// Reads a whole string value; false when missing or of another type.
bool read_whole_string(RegistryKey* k, const char* name, std::string* out)
{
    uint32_t type = 0, need = 0;
    if (registry_query_value(k, name, &type, nullptr, &need) != REGISTRY_OK ||
        type != REGISTRY_STRING)
        return false;
    // The extra zero byte keeps the text terminated even if the stored value has no terminator of
    // its own. Assigning from c_str() then drops the terminator that the size counts.
    std::string buf(need + 1, '\0');
    uint32_t got = need;
    if (registry_query_value(k, name, &type, &buf[0], &got) != REGISTRY_OK)
        return false;
    buf.resize(got);
    out->assign(buf.c_str());
    return true;
}

// The older form of an RSA host key: two hexadecimal numbers separated by
// "/", each written in groups of four characters whose order is reversed
// within the group. Rewritten as "0x<digits>,0x<digits>" without leading
// zeros.
std::string convert_old_rsa(const std::string& old)
{
    // For example, "4321/1000" has the groups "4321" and "1000", which reverse to "1234" and
    // "0001", giving "0x1234,0x1". A half that is empty or all zeros becomes "0x0".
    std::string out;
    size_t slash = old.find('/');
    if (slash == std::string::npos)
        return std::string();
    for (int part = 0; part < 2; part++) {
        std::string s = part ? old.substr(slash + 1) : old.substr(0, slash);
        std::string digits;
        for (size_t g = 0; g < s.size(); g += 4) {
            std::string group = s.substr(g, 4);
            digits.append(group.rbegin(), group.rend());
        }
        size_t nz = digits.find_first_not_of('0');
        digits = nz == std::string::npos ? "0" : digits.substr(nz);
        if (part)
            out += ",";
        out += "0x" + digits;
    }
    return out;
}

}  // namespace

char* host_key_value_name(const char* host, int port, const char* key_type)
{
    char* e = escaped(host);
    char* name = dup_printf("%s@%d:%s", key_type, port, e);
    safe_free(e);
    return name;
}

int host_key_cache_check(const char* host, int port, const char* key_type, const char* key_text)
{
    RegistryKey* k = registry_open_key(nullptr, kHostKeysKey);
    if (!k)
        return 1;
    char* name = host_key_value_name(host, port, key_type);
    // Just enough room for the expected text, so a stored value that does not fit cannot be equal
    // to it.
    uint32_t cap = (uint32_t)std::strlen(key_text) + 1;
    char* buf = static_cast<char*>(safe_malloc(cap));
    uint32_t type = 0, size = cap;
    int r = registry_query_value(k, name, &type, buf, &size);

    int result;
    if (r == REGISTRY_MORE_DATA) {
        result = 2;  // a longer stored key is a different key
    } else if (r == REGISTRY_OK) {
        if (type != REGISTRY_STRING) {
            result = 1;
        } else {
            buf[size < cap ? size : cap - 1] = '\0';
            result = std::strcmp(buf, key_text) == 0 ? 0 : 2;
        }
    } else {
        result = 1;
        std::string old;
        char* e = escaped(host);
        // The older entry is named by the escaped host alone, so it is consulted whatever the
        // port.
        if (std::strcmp(key_type, "rsa") == 0 && read_whole_string(k, e, &old)) {
            std::string converted = convert_old_rsa(old);
            if (converted == key_text) {
                // Saved under the current name, so that the next check finds it without
                // converting; the older entry stays.
                registry_set_string(k, name, key_text);
                result = 0;
            } else {
                result = 2;
            }
        }
        safe_free(e);
    }
    safe_free(buf);
    safe_free(name);
    registry_close_key(k);
    return result;
}

void host_key_cache_store(const char* host, int port, const char* key_type, const char* key_text)
{
    RegistryKey* k = registry_create_key(nullptr, kHostKeysKey);
    if (!k)
        return;
    char* name = host_key_value_name(host, port, key_type);
    registry_set_string(k, name, key_text);
    safe_free(name);
    registry_close_key(k);
}
