/*
 * Wraps the ANSI registry calls around one current key handle, which Open and CreateKey replace
 * and Close gives up. Objects, collections and rectangles pass through a memory archive on their
 * way to or from a single REG_BINARY value, while strings, numbers and coordinate pairs go to the
 * registry directly. The methods share lastError, lastType and lastSize, so a caller that needs
 * them must look before the next call. Once Close has run, the object has no root to start from
 * and cannot open another key.
 */
#include "KivPRegistry.h"

#include "afxarch.h"
#include "afxfile.h"

#include <cstdlib>
#include <vector>

IMPLEMENT_DYNCREATE(CKivPRegistry, CObject)

namespace {

// Removes one backslash at most, so "SOFTWARE\X\" becomes "SOFTWARE\X", and turns null into an
// empty string. Paths that end in a separator can therefore be passed to the key methods as they
// are.
CString WithoutTrailingBackslash(LPCTSTR psz) {
    CString s(psz ? psz : "");
    if (!s.IsEmpty() && s[s.GetLength() - 1] == '\\') s = s.Left(s.GetLength() - 1);
    return s;
}

// Runs fn(archive) storing into a memory file; the bytes in out.
template <class Fn>
void StoreToBytes(Fn fn, std::vector<BYTE>& out) {
    CMemFile file(1024);
    {
        // The inner block matters: the archive buffers up to 4096 bytes and writes the rest to the
        // file only when it is destroyed. Measuring the file before that would miss data.
        CArchive ar(&file, CArchive::store, 4096);
        fn(ar);
    }
    // The length has to be taken before Detach, which empties the file object. Detach also hands
    // over the buffer, so it is freed here once its bytes are copied.
    UINT n = static_cast<UINT>(file.GetLength());
    BYTE* p = file.Detach();
    out.assign(p, p + n);
    free(p);
}

}  // namespace

CKivPRegistry::CKivPRegistry(bool bAdmin, bool bReadOnly)
    : key(bAdmin ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER), isAdmin(bAdmin), readOnly(bReadOnly) {}

CKivPRegistry::~CKivPRegistry() { Close(); }

void CKivPRegistry::Close() {
    // The two predefined roots are not handles this object opened, so they are only forgotten, not
    // closed. Setting the key to null makes a second Close, such as the destructor's, do nothing.
    if (key != nullptr && key != HKEY_CURRENT_USER && key != HKEY_LOCAL_MACHINE) ::RegCloseKey(key);
    key = nullptr;
}

bool CKivPRegistry::GetValueNames(CStringList& list) {
    char name[1024];
    DWORD n = sizeof name;
    // Tries index 0 first so that a key without values returns false and leaves the list as it
    // was. Names are appended, so entries already in the list stay.
    lastError = ::RegEnumValueA(key, 0, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (lastError != ERROR_SUCCESS) return false;
    for (DWORD i = 0; lastError == ERROR_SUCCESS; i++) {
        // The call replaces n with the length of the name it found, so the full buffer size must
        // be set again each round. Otherwise a short name would leave too little room for a longer
        // one.
        n = sizeof name;
        lastError = ::RegEnumValueA(key, i, name, &n, nullptr, nullptr, nullptr, nullptr);
        if (lastError == ERROR_SUCCESS) list.AddTail(name);
    }
    // The loop can only end on an error code, normally ERROR_NO_MORE_ITEMS. That is the expected
    // end of the list, so it is not left behind as a failure.
    lastError = ERROR_SUCCESS;
    return true;
}

bool CKivPRegistry::VerifyKey(LPCTSTR pszPath) {
    HKEY hKey = nullptr;
    // Asks for the same rights as Open, so a key that exists but refuses those rights also counts
    // as absent. The current key does not change.
    lastError = ::RegOpenKeyExA(key, WithoutTrailingBackslash(pszPath), 0, Access(), &hKey);
    if (lastError != ERROR_SUCCESS) return false;
    ::RegCloseKey(hKey);
    return true;
}

bool CKivPRegistry::VerifyValue(LPCTSTR pszValue) {
    // With no output pointers the call only tests whether the value exists; its type and data are
    // not looked at.
    lastError = ::RegQueryValueExA(key, pszValue, nullptr, nullptr, nullptr, nullptr);
    return lastError == ERROR_SUCCESS;
}

bool CKivPRegistry::CreateKey(LPCTSTR pszPath) {
    if (readOnly) return false;
    HKEY hKey = nullptr;
    DWORD disposition = 0;
    // Opens the key if it exists already and creates it otherwise, with missing parent keys; the
    // disposition that tells the cases apart is not used.
    lastError = ::RegCreateKeyExA(key, WithoutTrailingBackslash(pszPath), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &hKey, &disposition);
    lastType = lastSize = 0;
    if (lastError != ERROR_SUCCESS) return false;
    // The old key is closed only now because the path was resolved against it, and because a
    // failed call must leave it open and current.
    Close();
    key = hKey;
    return true;
}

bool CKivPRegistry::Open(LPCTSTR pszPath) {
    path = pszPath ? pszPath : "";
    HKEY hKey = nullptr;
    // The result goes to a local handle, so if the path cannot be opened the object keeps working
    // on its previous key.
    lastError = ::RegOpenKeyExA(key, WithoutTrailingBackslash(pszPath), 0, Access(), &hKey);
    lastType = lastSize = 0;
    if (lastError != ERROR_SUCCESS) return false;
    Close();
    key = hKey;
    return true;
}

bool CKivPRegistry::DeleteValue(LPCTSTR pszValue) {
    if (readOnly) return false;
    lastError = ::RegDeleteValueA(key, pszValue);
    return lastError == ERROR_SUCCESS;
}

// Deletes a key with everything below it, deepest keys first, because RegDeleteKey refuses a key
// that still has subkeys. The path counts from the root chosen by bAdmin, not from the current key
// or isAdmin. A failure part way stops the work, and subkeys deleted by then stay deleted.
bool CKivPRegistry::DeleteKey(LPCTSTR pszPath, bool bAdmin) {
    if (readOnly) return false;
    CString strPath = WithoutTrailingBackslash(pszPath);
    HKEY hRoot = bAdmin ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    HKEY hKey = nullptr;
    lastError = ::RegOpenKeyExA(hRoot, strPath, 0, KEY_ALL_ACCESS, &hKey);
    if (lastError != ERROR_SUCCESS) return false;
    for (;;) {
        // Counts afresh on each pass because the previous pass removed a subkey. With subkeys B
        // and C, the first pass deletes B, the second finds C at index 0, and the third counts
        // zero and leaves the loop.
        DWORD nSubKeys = 0, nMaxLen = 0;
        lastError = ::RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &nSubKeys, &nMaxLen, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
        if (lastError != ERROR_SUCCESS) {
            ::RegCloseKey(hKey);
            return false;
        }
        if (nSubKeys == 0) break;
        // The reported maximum length leaves out the terminating NUL, hence the extra character.
        std::vector<char> name(nMaxLen + 1);
        lastError = ::RegEnumKeyA(hKey, 0, name.data(), nMaxLen + 1);
        if (lastError != ERROR_SUCCESS || !DeleteKey(strPath + "\\" + name.data(), bAdmin)) {
            ::RegCloseKey(hKey);
            return false;
        }
    }
    ::RegCloseKey(hKey);
    lastError = ::RegDeleteKeyA(hRoot, strPath);
    return lastError == ERROR_SUCCESS;
}

// A null pObj is valid: the archive stores a null marker, and reading it back gives a null
// pointer.
bool CKivPRegistry::Write(LPCTSTR pszKey, CObject* pObj) {
    std::vector<BYTE> bytes;
    StoreToBytes([&](CArchive& ar) { ar << pObj; }, bytes);
    return Write(pszKey, bytes.data(), static_cast<UINT>(bytes.size()));
}

bool CKivPRegistry::Write(LPCTSTR pszKey, CObject& obj) {
    std::vector<BYTE> bytes;
    StoreToBytes([&](CArchive& ar) { obj.Serialize(ar); }, bytes);
    return Write(pszKey, bytes.data(), static_cast<UINT>(bytes.size()));
}

// The cast picks the CObject& overload, which calls the collection's own Serialize. Without it,
// each of these functions would call itself without end.
bool CKivPRegistry::Write(LPCTSTR pszKey, CStringList& list) { return Write(pszKey, static_cast<CObject&>(list)); }
bool CKivPRegistry::Write(LPCTSTR pszKey, CObList& list) { return Write(pszKey, static_cast<CObject&>(list)); }
bool CKivPRegistry::Write(LPCTSTR pszKey, CByteArray& a) { return Write(pszKey, static_cast<CObject&>(a)); }
bool CKivPRegistry::Write(LPCTSTR pszKey, CDWordArray& a) { return Write(pszKey, static_cast<CObject&>(a)); }
bool CKivPRegistry::Write(LPCTSTR pszKey, CStringArray& a) { return Write(pszKey, static_cast<CObject&>(a)); }

bool CKivPRegistry::Write(LPCTSTR pszKey, LPBYTE pData, UINT nBytes) {
    // A refused write returns before any registry call, so lastError still holds the result of an
    // earlier one.
    if (readOnly) return false;
    lastError = ::RegSetValueExA(key, pszKey, 0, REG_BINARY, pData, nBytes);
    lastType = REG_BINARY;
    lastSize = nBytes;
    return lastError == ERROR_SUCCESS;
}

// Points and sizes share this layout, so (10, 20) is stored as 10, 20, 0, 0, 0 in 20 bytes.
// Negative coordinates survive the casts to DWORD and back.
bool CKivPRegistry::WritePair(LPCTSTR pszKey, LONG a, LONG b) {
    if (readOnly) return false;
    // Stored as a five-entry DWORD array: the pair, then three zeros.
    DWORD values[5] = {static_cast<DWORD>(a), static_cast<DWORD>(b), 0, 0, 0};
    lastError = ::RegSetValueExA(key, pszKey, 0, REG_BINARY, reinterpret_cast<BYTE*>(values), sizeof values);
    lastType = 2;  // the type code callers have always seen recorded for a pair
    lastSize = sizeof values;
    return lastError == ERROR_SUCCESS;
}

bool CKivPRegistry::Write(LPCTSTR pszKey, const CPoint& pt) { return WritePair(pszKey, pt.x, pt.y); }
bool CKivPRegistry::Write(LPCTSTR pszKey, const CSize& size) { return WritePair(pszKey, size.cx, size.cy); }

bool CKivPRegistry::Write(LPCTSTR pszKey, const CRect& rect) {
    std::vector<BYTE> bytes;
    // Four LONGs make 16 bytes, in the order that the CRect overload of Read expects.
    StoreToBytes([&](CArchive& ar) { ar << rect.left << rect.top << rect.right << rect.bottom; }, bytes);
    return Write(pszKey, bytes.data(), static_cast<UINT>(bytes.size()));
}

// Writes its own layout instead of calling Serialize: a DWORD count, then the words. Three words
// take 4 + 6 = 10 bytes. The matching Read must change together with it.
bool CKivPRegistry::Write(LPCTSTR pszKey, CWordArray& array) {
    std::vector<BYTE> bytes;
    StoreToBytes(
        [&](CArchive& ar) {
            ar << static_cast<DWORD>(array.GetSize());
            for (INT_PTR i = 0; i < array.GetSize(); i++) ar << array[i];
        },
        bytes);
    return Write(pszKey, bytes.data(), static_cast<UINT>(bytes.size()));
}

bool CKivPRegistry::Write(LPCTSTR pszKey, LPCTSTR pszValue) {
    if (readOnly) return false;
    // The size of a REG_SZ value includes the terminating NUL, so "abc" is stored with 4 bytes.
    // pszValue must not be null, as strlen reads it.
    DWORD n = static_cast<DWORD>(strlen(pszValue)) + 1;
    lastError = ::RegSetValueExA(key, pszKey, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue), n);
    lastType = REG_SZ;
    lastSize = n;
    return lastError == ERROR_SUCCESS;
}

bool CKivPRegistry::Write(LPCTSTR pszKey, DWORD dwValue) {
    if (readOnly) return false;
    lastError = ::RegSetValueExA(key, pszKey, 0, REG_DWORD, reinterpret_cast<BYTE*>(&dwValue), sizeof dwValue);
    return lastError == ERROR_SUCCESS;
}

bool CKivPRegistry::Write(LPCTSTR pszKey, int iValue) {
    if (readOnly) return false;
    DWORD dw = static_cast<DWORD>(iValue);
    lastError = ::RegSetValueExA(key, pszKey, 0, REG_DWORD, reinterpret_cast<BYTE*>(&dw), sizeof dw);
    lastType = REG_DWORD;
    lastSize = sizeof dw;
    return lastError == ERROR_SUCCESS;
}

bool CKivPRegistry::Read(LPCTSTR pszKey, BYTE** ppData, UINT* pBytes) {
    *ppData = nullptr;
    *pBytes = 0;
    DWORD type = 0, n = 0;
    // The first call only asks for the size. If the value grows before the second call, that one
    // fails, the buffer is freed and the outputs stay null and 0.
    lastError = ::RegQueryValueExA(key, pszKey, nullptr, &type, nullptr, &n);
    if (lastError != ERROR_SUCCESS) return false;
    // Asks for at least one byte, so that an empty value does not depend on what malloc(0)
    // returns.
    BYTE* p = static_cast<BYTE*>(malloc(n ? n : 1));
    lastError = ::RegQueryValueExA(key, pszKey, nullptr, &type, p, &n);
    if (lastError != ERROR_SUCCESS) {
        free(p);
        return false;
    }
    *ppData = p;
    *pBytes = n;
    lastType = REG_BINARY;
    lastSize = n;
    return true;
}

namespace {

// Loads through an archive over a stored binary value; false when the value
// is missing or its bytes do not load.
template <class Fn>
bool LoadFromValue(CKivPRegistry& reg, LPCTSTR pszKey, Fn fn) {
    BYTE* p = nullptr;
    UINT n = 0;
    if (!reg.Read(pszKey, &p, &n)) return false;
    bool ok = true;
    try {
        // The file borrows the buffer and does not free it. File and archive both live inside the
        // try block, so they are gone before free(p) runs.
        CMemFile file(p, n);
        CArchive ar(&file, CArchive::load, 4096);
        fn(ar);
    } catch (CException* e) {
        e->Delete();
        ok = false;
    }
    free(p);
    return ok;
}

}  // namespace

// The archive creates the object from the stored class, and the caller owns it. A pointer already
// held in pObj is overwritten, not deleted.
bool CKivPRegistry::Read(LPCTSTR pszKey, CObject*& pObj) {
    return LoadFromValue(*this, pszKey, [&](CArchive& ar) { ar >> pObj; });
}

bool CKivPRegistry::Read(LPCTSTR pszKey, CObject& obj) {
    return LoadFromValue(*this, pszKey, [&](CArchive& ar) { obj.Serialize(ar); });
}

// The list is treated as the owner of its elements: the old ones are deleted, not just unlinked,
// even if the read then fails.
bool CKivPRegistry::Read(LPCTSTR pszKey, CObList& list) {
    while (!list.IsEmpty()) delete list.RemoveHead();
    return Read(pszKey, static_cast<CObject&>(list));
}

bool CKivPRegistry::Read(LPCTSTR pszKey, CRect& rect) {
    return LoadFromValue(*this, pszKey, [&](CArchive& ar) {
        LONG l, t, r, b;
        ar >> l >> t >> r >> b;
        // Reached only after all four numbers have loaded, so a value that is too short leaves
        // rect unchanged.
        rect.SetRect(l, t, r, b);
    });
}

bool CKivPRegistry::ReadPair(LPCTSTR pszKey, LONG& a, LONG& b) {
    // At most 20 bytes, read into a zero-filled buffer: a shorter or longer
    // value can neither overrun it nor leave garbage in the pair.
    DWORD values[5] = {};
    DWORD type = 0, n = sizeof values;
    lastError = ::RegQueryValueExA(key, pszKey, nullptr, &type, reinterpret_cast<BYTE*>(values), &n);
    if (lastError != ERROR_SUCCESS || type != REG_BINARY) return false;
    a = static_cast<LONG>(values[0]);
    b = static_cast<LONG>(values[1]);
    // Records the type code and the 8 bytes of the pair itself, whereas WritePair records the full
    // 20 bytes.
    lastType = 2;
    lastSize = 8;
    return true;
}

bool CKivPRegistry::Read(LPCTSTR pszKey, CPoint& pt) { return ReadPair(pszKey, pt.x, pt.y); }
bool CKivPRegistry::Read(LPCTSTR pszKey, CSize& size) { return ReadPair(pszKey, size.cx, size.cy); }

bool CKivPRegistry::Read(LPCTSTR pszKey, CByteArray& array) {
    // Cleared before the value is looked up, so a missing value gives false and an empty array,
    // not the old contents.
    array.RemoveAll();
    return Read(pszKey, static_cast<CObject&>(array));
}

bool CKivPRegistry::Read(LPCTSTR pszKey, CWordArray& array) {
    array.RemoveAll();
    return LoadFromValue(*this, pszKey, [&](CArchive& ar) {
        DWORD n = 0;
        ar >> n;
        for (DWORD i = 0; i < n; i++) {
            WORD w;
            // If the count promises more words than the value holds, the archive throws here.
            // LoadFromValue then returns false, and the words added so far remain in the array.
            ar >> w;
            array.Add(w);
        }
    });
}

bool CKivPRegistry::Read(LPCTSTR pszKey, CDWordArray& array) {
    array.RemoveAll();
    return Read(pszKey, static_cast<CObject&>(array));
}

bool CKivPRegistry::Read(LPCTSTR pszKey, CStringArray& array) {
    array.RemoveAll();
    return Read(pszKey, static_cast<CObject&>(array));
}

bool CKivPRegistry::Read(LPCTSTR pszKey, CStringList& list) {
    list.RemoveAll();
    return Read(pszKey, static_cast<CObject&>(list));
}

bool CKivPRegistry::Read(LPCTSTR pszKey, CString& str) {
    str.Empty();
    DWORD type = 0, n = 0;
    lastError = ::RegQueryValueExA(key, pszKey, nullptr, &type, nullptr, &n);
    // A stored value of zero bytes is a success with an empty string; lastType and lastSize are
    // not updated in that case.
    if (lastError != ERROR_SUCCESS || n == 0) return lastError == ERROR_SUCCESS;
    // One byte more than the value, zeroed: a value stored without its
    // terminating NUL still reads as a proper string.
    std::vector<char> buf(n + 1, '\0');
    lastError = ::RegQueryValueExA(key, pszKey, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &n);
    if (lastError != ERROR_SUCCESS) return false;
    str = buf.data();
    lastType = type;
    lastSize = n;
    return true;
}

bool CKivPRegistry::ReadDword(LPCTSTR pszKey, DWORD& dwValue) {
    DWORD value = 0, type = 0, n = sizeof value;
    lastError = ::RegQueryValueExA(key, pszKey, nullptr, &type, reinterpret_cast<BYTE*>(&value), &n);
    // Only the size is checked, so a four-byte value of another registry type is accepted as well.
    // A longer one already fails in the query, a shorter one fails here, and dwValue stays
    // unchanged in both cases.
    if (lastError != ERROR_SUCCESS || n != sizeof value) return false;
    dwValue = value;
    lastType = type;
    lastSize = n;
    return true;
}

bool CKivPRegistry::Read(LPCTSTR pszKey, int& iValue) {
    DWORD dw = 0;
    if (!ReadDword(pszKey, dw)) return false;
    iValue = static_cast<int>(dw);
    return true;
}

bool CKivPRegistry::Read(LPCTSTR pszKey, DWORD& dwValue) { return ReadDword(pszKey, dwValue); }

bool CKivPRegistry::GetKeyNames(CStringList& list) {
    char name[1024];
    DWORD n = sizeof name;
    // Probes index 0 as GetValueNames does, so a key without subkeys returns false.
    lastError = ::RegEnumKeyExA(key, 0, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (lastError == ERROR_NO_MORE_ITEMS) return false;
    for (DWORD i = 0; lastError == ERROR_SUCCESS; i++) {
        n = sizeof name;
        lastError = ::RegEnumKeyExA(key, i, name, &n, nullptr, nullptr, nullptr, nullptr);
        if (lastError == ERROR_SUCCESS) list.AddTail(name);
    }
    // Here lastError keeps the code that ended the loop, so after a full listing it holds
    // ERROR_NO_MORE_ITEMS although the result is true.
    return true;
}

CKivPRegistry& CKivPRegistryPtr::Create(bool bAdmin, bool bReadOnly) {
    // Decides by the pointer alone, so the root and the read-only mode are fixed by the first
    // call.
    if (m_pRegistry == nullptr) m_pRegistry = new CKivPRegistry(bAdmin, bReadOnly);
    return *m_pRegistry;
}
