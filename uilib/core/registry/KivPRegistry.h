// One open registry key with typed reads and writes; serialisable objects
// and collections are stored as the bytes of an in-memory archive.
#pragma once

#include "afxwin.h"
#include "afxcoll.h"

// A new object holds a root key, HKEY_LOCAL_MACHINE when bAdmin is set and HKEY_CURRENT_USER
// otherwise, until Open or CreateKey moves it to another key. Paths given to those two count from
// the key held at that moment, so a second Open goes below the first key, not back to the root.
// Read a value with the overload that matches its Write, since the layouts differ between types.
class CKivPRegistry : public CObject {
    DECLARE_DYNCREATE(CKivPRegistry)
public:
    CKivPRegistry(bool bAdmin = false, bool bReadOnly = false);
    ~CKivPRegistry() override;

    virtual bool GetValueNames(CStringList& list);
    virtual bool VerifyKey(LPCTSTR pszPath);
    virtual bool VerifyValue(LPCTSTR pszValue);
    virtual bool CreateKey(LPCTSTR pszPath);
    virtual bool Open(LPCTSTR pszPath);
    virtual void Close();
    virtual bool DeleteValue(LPCTSTR pszValue);
    virtual bool DeleteKey(LPCTSTR pszPath, bool bAdmin = false);

    // Stores the object's class along with its contents, so that the pointer form of Read can
    // create the object again. The reference form below stores the contents alone, so the two
    // forms cannot read each other's values.
    virtual bool Write(LPCTSTR pszKey, CObject* pObj);
    virtual bool Write(LPCTSTR pszKey, CObject& obj);
    virtual bool Write(LPCTSTR pszKey, CStringList& list);
    virtual bool Write(LPCTSTR pszKey, LPBYTE pData, UINT nBytes);
    virtual bool Write(LPCTSTR pszKey, const CPoint& pt);
    virtual bool Write(LPCTSTR pszKey, const CSize& size);
    virtual bool Write(LPCTSTR pszKey, const CRect& rect);
    virtual bool Write(LPCTSTR pszKey, CWordArray& array);
    virtual bool Write(LPCTSTR pszKey, CObList& list);
    virtual bool Write(LPCTSTR pszKey, CByteArray& array);
    virtual bool Write(LPCTSTR pszKey, CDWordArray& array);
    virtual bool Write(LPCTSTR pszKey, CStringArray& array);
    virtual bool Write(LPCTSTR pszKey, LPCTSTR pszValue);
    virtual bool Write(LPCTSTR pszKey, DWORD dwValue);
    virtual bool Write(LPCTSTR pszKey, int iValue);

    virtual bool Read(LPCTSTR pszKey, CObject*& pObj);
    virtual bool Read(LPCTSTR pszKey, CObject& obj);
    virtual bool Read(LPCTSTR pszKey, CObList& list);
    // The returned buffer comes from malloc and belongs to the caller, who must release it with
    // free.
    virtual bool Read(LPCTSTR pszKey, BYTE** ppData, UINT* pBytes);
    virtual bool Read(LPCTSTR pszKey, CRect& rect);
    virtual bool Read(LPCTSTR pszKey, CPoint& pt);
    virtual bool Read(LPCTSTR pszKey, CSize& size);
    virtual bool Read(LPCTSTR pszKey, CByteArray& array);
    virtual bool Read(LPCTSTR pszKey, CWordArray& array);
    virtual bool Read(LPCTSTR pszKey, CDWordArray& array);
    virtual bool Read(LPCTSTR pszKey, CStringArray& array);
    virtual bool Read(LPCTSTR pszKey, CStringList& list);
    virtual bool Read(LPCTSTR pszKey, CString& str);
    virtual bool Read(LPCTSTR pszKey, int& iValue);
    virtual bool Read(LPCTSTR pszKey, DWORD& dwValue);
    virtual bool GetKeyNames(CStringList& list);

    LONG lastError = 0;
    // Open and CreateKey set this to 0. Points and sizes record 2 here although the stored value
    // is REG_BINARY.
    DWORD lastType = 0;
    DWORD lastSize = 0;
    HKEY key = nullptr;
    bool isAdmin = false;
    // The argument of the latest Open, kept even when that call failed; CreateKey leaves it alone.
    CString path;
    bool readOnly = false;

protected:
    REGSAM Access() const { return readOnly ? KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY : KEY_ALL_ACCESS; }
    bool ReadPair(LPCTSTR pszKey, LONG& a, LONG& b);
    bool WritePair(LPCTSTR pszKey, LONG a, LONG b);
    bool ReadDword(LPCTSTR pszKey, DWORD& dwValue);
};

// Holds the registry object of one load or save and deletes it at the end.
class CKivPRegistryPtr {
public:
    CKivPRegistryPtr() = default;
    ~CKivPRegistryPtr() { delete m_pRegistry; }
    CKivPRegistryPtr(const CKivPRegistryPtr&) = delete;
    CKivPRegistryPtr& operator=(const CKivPRegistryPtr&) = delete;

    // The first call creates the object. Later calls return that same object and ignore their
    // arguments.
    CKivPRegistry& Create(bool bAdmin, bool bReadOnly);

private:
    CKivPRegistry* m_pRegistry = nullptr;
};
