/*
 * Finds the plug-in library for a file extension or MIME type and returns its path and type to the
 * caller. Both exports wrap their parameters in Arguments and end in Search, which asks the
 * registry cache first and then scans the browsers' plug-in folders. A folder hit is written back
 * to the cache under its extension, so a later request for it can skip the scan. FindPluginByExtA
 * first checks whether a registered ActiveX control claims the type. The state shared between
 * calls is in the registry, under the two cache keys that ResetPluginCache empties.
 */
#include "plugin_search.h"

#include <cstring>
#include <vector>

#include "text_util.h"

namespace grelt {
namespace {

// Counts the terminating null, so at most 259 characters of an input are read.
constexpr size_t kText = 260;
const char kExtensionKey[] = GRELT_PLUGINS_KEY "\\Extension";
const char kMimeKey[] = GRELT_PLUGINS_KEY "\\MIME";
const char kAppPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// A string value of a key, or false (missing, not text, too long).
bool ReadString(HKEY root, const std::string& key, const char* name, std::string& value) {
  // One byte is held back from the query because registry text may be stored without a terminator;
  // line by line, a value of 1023 bytes still leaves buffer[1023] for the null. Longer data makes
  // the query fail, and value is then left unchanged.
  char buffer[1024];
  DWORD size = sizeof buffer - 1, type = 0;
  HKEY handle;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  LONG status = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  buffer[size < sizeof buffer ? size : sizeof buffer - 1] = '\0';
  value = buffer;
  return true;
}

// Also false when the key exists but cannot be opened for reading.
bool KeyExists(HKEY root, const std::string& key) {
  HKEY handle;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

void WriteString(HKEY key, const char* name, const std::string& value) {
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
}

bool EqualNoCase(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// Step 1 of the search: the registry cache.
bool LookUpCache(std::string& extension, std::string& path, std::string& mime) {
  // A MIME type with a cached extension replaces the caller's extension, since the cached details
  // are stored per extension. The change reaches the caller through the reference even when the
  // lookup then fails, whereas path and mime are set only on success.
  std::string cached;
  if (!mime.empty() && ReadString(HKEY_LOCAL_MACHINE, std::string(kMimeKey) + "\\" + mime, "Extension", cached))
    extension = cached;
  if (extension.empty()) return false;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kExtensionKey) + "\\" + extension).c_str(), 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return false;
  bool haveLocation = false, haveType = false;
  std::string location, type;
  for (DWORD i = 0; !(haveLocation && haveType); ++i) {
    char name[256], data[1024];
    // Both sizes are input and output of RegEnumValueA, so they must be set again for every value.
    DWORD nameSize = sizeof name, dataSize = sizeof data - 1, valueType = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &valueType, reinterpret_cast<BYTE*>(data), &dataSize) !=
        ERROR_SUCCESS)
      break;
    if (valueType != REG_SZ && valueType != REG_EXPAND_SZ) continue;
    data[dataSize < sizeof data ? dataSize : sizeof data - 1] = '\0';
    if (lstrcmpiA(name, "Location") == 0) {
      location = data;
      haveLocation = true;
    } else if (lstrcmpiA(name, "Content Type") == 0) {
      type = data;
      haveType = true;
    }
  }
  RegCloseKey(key);
  // An entry lacking either value counts as a miss, which sends Search on to the folders.
  if (!(haveLocation && haveType)) return false;
  path = location;
  mime = type;
  return true;
}

std::string VersionString(const std::vector<char>& info, const char* name) {
  char* value = nullptr;
  UINT length = 0;
  // Only strings stored under this one language and code page key are read; a library that keeps
  // its strings under another gives "".
  std::string query = std::string("\\StringFileInfo\\040904e4\\") + name;
  if (!VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return "";
  // The length counts characters; a foreign library's value is not trusted
  // to end within it.
  return std::string(value, strnlen(value, length));
}

void WriteCache(const std::string& extension, const std::string& mime, const std::string& path,
                const std::string& version, const std::string& product) {
  std::string extKey = std::string(kExtensionKey) + "\\" + extension;
  // An existing entry for the extension is kept as it is, and the MIME key is then not written
  // either. Without an extension there is no key to store the result under.
  if (extension.empty() || KeyExists(HKEY_LOCAL_MACHINE, extKey)) return;
  HKEY key;
  // Failure here is silent: the search result still stands, it is just not cached.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, extKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  WriteString(key, "Content Type", mime);
  WriteString(key, "Version", version);
  // A null name writes the key's default value.
  WriteString(key, nullptr, product);
  WriteString(key, "Location", path);
  RegCloseKey(key);
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kMimeKey) + "\\" + mime).c_str(), 0, nullptr, 0, KEY_WRITE,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    WriteString(key, "Extension", extension);
    RegCloseKey(key);
  }
}

// Steps 2 and 3: the "np*.dll" files of one browser's plug-in folder.
bool SearchFolder(const char* browser, const std::string& extension, std::string& path, std::string& mime) {
  std::string exe;
  if (!ReadString(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + browser, nullptr, exe)) return false;
  // The folder comes from the browser's registered program path: "C:\B\app.exe" is cut after its
  // last backslash and gives "C:\B\PLUGINS".
  size_t slash = exe.rfind('\\');
  if (slash == std::string::npos) return false;
  std::string folder = exe.substr(0, slash + 1) + "PLUGINS";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\np*.dll").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  std::string bare = extension;
  // FindGroup drops the dot from the list's entries but not from the item, so it has to go here.
  if (!bare.empty() && bare[0] == '.') bare.erase(0, 1);
  bool hit = false;
  do {
    std::string file = folder + "\\" + found.cFileName;
    DWORD ignored = 0, size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
    // In a do-while loop, continue jumps to the condition, so a file without version data still
    // moves the search on to the next one.
    if (size == 0) continue;
    std::vector<char> info(size);
    if (!GetFileVersionInfoA(file.c_str(), 0, size, info.data())) continue;
    std::string types = VersionString(info, "MIMEType"), extents = VersionString(info, "FileExtents");
    // The MIME type is tried first, and the extension only when the type is absent or unlisted.
    int group = mime.empty() ? -1 : FindGroup(types, mime);
    if (group < 0 && !bare.empty()) group = FindGroup(extents, bare);
    if (group < 0) continue;
    path = file;
    // Types and extensions are parallel lists. With types "a/x|b/y" and extents "foo|bar,baz", the
    // extension "baz" is in group 1, so the type becomes "b/y".
    mime = GroupAt(types, group);
    WriteCache(extension, mime, path, VersionString(info, "FileVersion"), VersionString(info, "ProductName"));
    hit = true;
  } while (!hit && FindNextFileA(search, &found));
  FindClose(search);
  return hit;
}

// Shared argument handling of the two exports: null buffers become empty
// local ones; false when there is nothing to look for.
struct Arguments {
  // path and mimeOut may point into these buffers, so the object must be passed by reference; a
  // copy would still point at the original's buffers.
  char localPath[kText] = {}, localMime[kText] = {};
  std::string extension, mime;
  char* path;
  char* mimeOut;
  bool usable;
  Arguments(const char* ext, char* pathBuffer, char* mimeBuffer) {
    path = pathBuffer ? pathBuffer : localPath;
    mimeOut = mimeBuffer ? mimeBuffer : localMime;
    usable = ext || mimeBuffer;
    if (ext) extension.assign(ext, strnlen(ext, kText - 1));
    // The MIME buffer is input as well as output, so a caller that passes one must have it
    // initialised, if only to an empty string.
    mime.assign(mimeOut, strnlen(mimeOut, kText - 1));
    if (extension.empty() && mime.empty()) usable = false;
  }
};

BOOL Search(Arguments& a) {
  // Works on copies, so the caller's buffers stay untouched unless something is found.
  std::string path, mime = a.mime, extension = a.extension;
  bool found = LookUpCache(extension, path, mime);
  if (!found) {
    mime = a.mime;
    found = SearchFolder("IEXPLORE.EXE", extension, path, mime) ||
            (mime = a.mime, SearchFolder("NETSCAPE.EXE", extension, path, mime));
  }
  if (!found) return FALSE;
  CopyBounded(a.path, kText, path);
  CopyBounded(a.mimeOut, kText, mime);
  return TRUE;
}

// The class of an ActiveX control registered for the type, or "".
std::string ControlFor(const std::string& extension, const std::string& mime) {
  // Three routes in order, each tried only while no class is known: the MIME type's CLSID, the
  // CLSID of the extension's registered type, then the extension's ProgID.
  std::string clsid, type;
  const std::string database = "MIME\\Database\\Content Type\\";
  if (!mime.empty()) ReadString(HKEY_CLASSES_ROOT, database + mime, "CLSID", clsid);
  if (clsid.empty() && !extension.empty() && ReadString(HKEY_CLASSES_ROOT, extension, "Content Type", type))
    ReadString(HKEY_CLASSES_ROOT, database + type, "CLSID", clsid);
  std::string progId;
  if (clsid.empty() && !extension.empty() && ReadString(HKEY_CLASSES_ROOT, extension, nullptr, progId) &&
      !progId.empty())
    ReadString(HKEY_CLASSES_ROOT, progId + "\\CLSID", nullptr, clsid);
  // A class without the "Control" subkey is treated as no control at all.
  if (clsid.empty() || !KeyExists(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\Control")) return "";
  return clsid;
}

// Callers add the braces themselves, so a CLSID registered with or without them gives the same
// key.
std::string WithoutBraces(const std::string& clsid) {
  if (clsid.size() >= 2 && clsid.front() == '{' && clsid.back() == '}') return clsid.substr(1, clsid.size() - 2);
  return clsid;
}

}  // namespace

// Only "|" advances the group number: in "foo,*.bar|.baz", "bar" gives 0 and "baz" gives 1. Empty
// entries are skipped, so an empty item or list gives -1.
int FindGroup(const std::string& list, const std::string& item) {
  int group = 0;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find_first_of(",;|", start);
    std::string entry = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!entry.empty() && entry[0] == ' ') entry.erase(0, 1);
    if (entry.compare(0, 2, "*.") == 0) entry.erase(0, 2);
    else if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
    while (!entry.empty() && entry.back() == ' ') entry.pop_back();
    if (!entry.empty() && EqualNoCase(entry, item)) return group;
    if (end == std::string::npos) break;
    if (list[end] == '|') ++group;
    start = end + 1;
  }
  return -1;
}

std::string GroupAt(const std::string& list, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t bar = list.find('|', start);
    // Too few groups gives back the whole list: index 1 of "a/x" is "a/x", so a library with one
    // type for several extension groups still gets a type.
    if (bar == std::string::npos) return list;
    start = bar + 1;
  }
  size_t end = list.find('|', start);
  return list.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool RegistrySwitch(const char* key, bool whenMissing) {
  std::string value;
  // whenMissing applies only to a missing key; a key that is there without a text default value
  // counts as false.
  if (!KeyExists(HKEY_LOCAL_MACHINE, key)) return whenMissing;
  return ReadString(HKEY_LOCAL_MACHINE, key, nullptr, value) && lstrcmpiA(value.c_str(), "true") == 0;
}

void ResetPluginCache() {
  if (RegistrySwitch(GRELT_PLUGINS_KEY "\\DisableRegistryInitOnStartup", false)) return;
  for (const char* key : {kExtensionKey, kMimeKey}) {
    // Deletes the key with everything below it, then an empty one is created. Because WriteCache
    // does not replace entries, this is what lets a later search record a different library for an
    // extension.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, key);
    HKEY created;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr) ==
        ERROR_SUCCESS)
      RegCloseKey(created);
  }
}

}  // namespace grelt

using namespace grelt;

extern "C" BOOL WINAPI FindPluginA(const char* extension, char* path, char* mimeType) {
  OutputDebugStringA("FindPluginA()\n");
  Arguments a(extension, path, mimeType);
  return a.usable ? Search(a) : FALSE;
}

// The extension needs its leading dot here: the class lookup and the sound list both compare it as
// given, so "wav" would not match ".wav".
extern "C" BOOL WINAPI FindPluginByExtA(const char* extension, char* path, char* mimeType) {
  OutputDebugStringA("FindPluginByExtA()\n");
  Arguments a(extension, path, mimeType);
  if (!a.usable) return FALSE;
  std::string clsid = ControlFor(a.extension, a.mime);
  if (!clsid.empty()) {
    std::string bare = WithoutBraces(clsid);
    // TRUE from this branch leaves path and mimeType as the caller passed them, since no library
    // was searched for.
    if ((!a.extension.empty() && KeyExists(HKEY_CLASSES_ROOT, "CLSID\\{" + bare + "}\\EnableFullPage\\" + a.extension)) ||
        (!a.mime.empty() && KeyExists(HKEY_CLASSES_ROOT, "CLSID\\{" + bare + "}\\EnableFullPage\\MIME\\" + a.mime)) ||
        KeyExists(HKEY_LOCAL_MACHINE, GRELT_PLUGINS_KEY "\\EnableFullPageActiveXControls"))
      return TRUE;  // the control handles the type itself
    if (!KeyExists(HKEY_CLASSES_ROOT, "CLSID\\{" + bare + "}\\EnablePlugin\\" + a.extension) &&
        !KeyExists(HKEY_CLASSES_ROOT, "CLSID\\{" + bare + "}\\EnablePlugin\\MIME\\" + a.mime))
      return FALSE;
  }
  // Sound types stay with the browser's own player.
  for (const char* sound : {".aif", ".aiff", ".au", ".mid", ".midi", ".mp2", ".mpa", ".rmi", ".wav"})
    if (lstrcmpiA(a.extension.c_str(), sound) == 0) return FALSE;
  return Search(a);
}
