// CArchive: the class library's binary object archive, byte for byte.
//
// Encodings (all little-endian):
//   BYTE/char/bool 1 byte (bool 0 or 1), WORD/short/wchar_t 2, int/LONG/
//   DWORD/UINT/long/float 4, LONGLONG/ULONGLONG/double 8.
//   CString: length prefix (1 byte below 0xFF; else 0xFF and a WORD below
//     0xFFFE; else 0xFF 0xFFFF and a DWORD; else 0xFF 0xFFFF 0xFFFFFFFF and a
//     64-bit length), then the single-byte characters. A loaded prefix of
//     0xFF 0xFFFE marks a UTF-16 string (its length prefix follows, in
//     characters); it is converted to Windows-1252.
//   count (WriteCount/ReadCount): a WORD below 0xFFFF; else 0xFFFF and a
//     DWORD (else 0xFFFFFFFF and a 64-bit count).
//   object (WriteObject/ReadObject): 0x0000 for NULL; a WORD index of an
//     object stored before; 0xFFFF, the class record (schema WORD, name length
//     WORD, name) and the object's data for the first object of a class;
//     0x8000 | class index and the data for a later one. Classes and objects
//     take indexes from one counter starting at 1 in order of first
//     appearance. Indexes from 0x7FFF on are written as 0x7FFF and a DWORD
//     (with 0x80000000 added for a class).
//
// Loading never trusts the file: a count or string longer than the bytes
// left, an unknown class name or one of 64 characters or more, a class that
// cannot be created, a schema other than the class's, and a back-reference
// out of range or of the wrong kind or class all throw a CArchiveException
// (endOfFile, badClass, badSchema, badIndex); nothing is allocated for data
// that the file does not hold. Objects created for a load that fails are
// deleted.
#pragma once

#include <memory>

#include "afxfile.h"

class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // The archive reads or writes pFile through a buffer of nBufSize bytes
    // (lpBuf, when given, must be that large and outlive the archive).
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // Close flushes what is stored and detaches the file (which stays open);
    // Abort detaches without flushing and never throws.
    void Close();
    void Abort();
    void Flush();

    // Raw bytes. Read answers how many it got (fewer at the end of the file).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // A text line: WriteString writes the text as is; ReadString reads up to
    // "\n" and drops the line end ("\r\n" or "\n").
    void WriteString(LPCTSTR lpsz);
    BOOL ReadString(CString& rString);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

    // Objects and classes.
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Gives an object an index without storing or loading it, so that
    // references to it can be stored or loaded.
    void MapObject(const CObject* pOb);
    // The schema of the object being loaded (once; then (UINT)-1).
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }
    void SetStoreParams(UINT /*nHashSize*/ = 2053, UINT /*nBlockSize*/ = 128) {}
    void SetLoadParams(UINT /*nGrowBy*/ = 1024) {}

    // Whether loading accepts references to objects loaded before (the
    // format allows them; TRUE by default). Data whose objects each have one
    // owner turns them off, so that a file cannot make two owners share (and
    // both delete) one object: a reference then throws badIndex.
    void SetBackReferencesAllowed(BOOL bAllowed) { m_bBackRefsAllowed = bAllowed; }

    DWORD_PTR ReadCount();
    void WriteCount(DWORD_PTR dwCount);

    // Throws CArchiveException::endOfFile unless at least nBytes remain to be
    // loaded (when the file can tell its length). Loaders call it before
    // allocating for a count read from the file.
    void CheckAvailable(ULONGLONG nBytes);

    // Scalars.
    CArchive& operator<<(bool b);
    CArchive& operator<<(char ch);
    CArchive& operator<<(signed char ch);
    CArchive& operator<<(unsigned char by);
    CArchive& operator<<(short w);
    CArchive& operator<<(unsigned short w);
    CArchive& operator<<(int i);
    CArchive& operator<<(unsigned int u);
    CArchive& operator<<(long l);           // 4 bytes on every platform
    CArchive& operator<<(unsigned long l);  // 4 bytes on every platform
    CArchive& operator<<(long long ll);
    CArchive& operator<<(unsigned long long ull);
    CArchive& operator<<(wchar_t ch);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(const char* psz);  // as a CString

    CArchive& operator>>(bool& b);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(signed char& ch);
    CArchive& operator>>(unsigned char& by);
    CArchive& operator>>(short& w);
    CArchive& operator>>(unsigned short& w);
    CArchive& operator>>(int& i);
    CArchive& operator>>(unsigned int& u);
    CArchive& operator>>(long& l);
    CArchive& operator>>(unsigned long& l);
    CArchive& operator>>(long long& ll);
    CArchive& operator>>(unsigned long long& ull);
    CArchive& operator>>(wchar_t& ch);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);

    // The document being loaded or stored, for classes that need it (the
    // document class belongs to the window layer).
    CDocument* m_pDocument;

    // Tags of the object format.
    static constexpr WORD wNullTag = 0;
    static constexpr WORD wNewClassTag = 0xFFFF;
    static constexpr WORD wClassTag = 0x8000;
    static constexpr DWORD dwBigClassTag = 0x80000000u;
    static constexpr WORD wBigObjectTag = 0x7FFF;
    static constexpr DWORD nMaxMapCount = 0x3FFFFFFEu;
    static constexpr int nMaxClassNameLength = 64;

private:
    void fillBuffer(UINT nBytesNeeded);
    void readExact(void* p, UINT n);
    void writeBytes(const void* p, UINT n);
    template <class T> void putLE(T v);
    template <class T> T getLE();
    [[noreturn]] void fail(int cause) const;
    ULONGLONG bytesRemaining(bool* pKnown) const;
    void writeObjectIndex(DWORD index, bool isClass);

    friend CArchive& AFXAPI operator>>(CArchive& ar, CString& str);

    struct State;
    std::unique_ptr<State> m_state;
    CFile* m_pFile;
    UINT m_nMode;
    UINT m_nObjectSchema;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    UINT m_nBufSize;
    BOOL m_bBackRefsAllowed = TRUE;
};

CArchive& AFXAPI operator<<(CArchive& ar, const CString& str);
CArchive& AFXAPI operator>>(CArchive& ar, CString& str);
CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb);
CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb);
CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb);
