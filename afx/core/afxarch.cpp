/*
 * Moves typed data between memory and a CFile in a little-endian binary form, through one buffer
 * that serves a single direction per archive. Storing runs from the operators through putLE and
 * writeBytes into the buffer, which Flush empties to the file. Loading runs through getLE,
 * readExact and fillBuffer, or through Read for longer runs. Counts, strings, classes and object
 * graphs are built on top, and classes and objects share one index sequence that the storing and
 * the loading side must build in the same order. Call Close to learn of a failed last write, since
 * the destructor swallows it.
 */
#include "afxarch.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// One slot of the load table. The flag tells which type p really has, so it must be checked before
// p is cast.
struct LoadEntry {
    void* p;       // CRuntimeClass* or CObject*
    bool isClass;
    UINT schema;   // for a class: the schema the file gave
};

// Strings and other data whose length the file cannot vouch for are read in
// pieces of this size, so a lying length costs no more memory than the file
// really holds.
constexpr UINT kChunk = 64 * 1024;

}  // namespace

// Index tables for shared references. Storing looks up addresses in storeMap, loading looks up
// positions in loadArray, and an archive uses just one of the two.
struct CArchive::State {
    std::unordered_map<const void*, DWORD> storeMap;  // object or class -> index
    std::vector<LoadEntry> loadArray;                   // index -> entry; [0] is NULL
    // The next free index. It starts at 1 because 0 stands for NULL, and while loading it equals
    // loadArray.size(), so each push_back there needs a matching increment.
    DWORD mapCount = 1;
    std::vector<BYTE> ownBuffer;
};

// The archive borrows the file and any buffer passed in; both must outlive it or its Close. The
// own buffer is allocated only when lpBuf is null.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(nullptr), m_state(new State), m_pFile(pFile), m_nMode(nMode), m_nObjectSchema(static_cast<UINT>(-1)) {
    if (pFile == nullptr) AfxThrowInvalidArgException();
    // fillBuffer can only gather what fits into the buffer at once, so the floor of 16 leaves room
    // for the widest scalar, which takes 8 bytes.
    if (nBufSize < 16) nBufSize = 16;
    m_nBufSize = static_cast<UINT>(nBufSize);
    if (lpBuf != nullptr) {
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
    } else {
        m_state->ownBuffer.resize(m_nBufSize);
        m_lpBufStart = m_state->ownBuffer.data();
    }
    m_lpBufCur = m_lpBufStart;
    // Loading: the buffer holds nothing yet; storing: all of it is free.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
    // Fills slot 0, so that an object tag of 0 resolves to NULL through the ordinary lookup in
    // ReadObject.
    m_state->loadArray.push_back({nullptr, false, 0});
}

CArchive::~CArchive() {
    if (m_pFile != nullptr) {
        if (m_nMode & bNoFlushOnDelete) {
            Abort();
        } else {
            // Close may write and therefore throw, and an exception leaving a destructor ends the
            // program. The error is lost here, and Abort then detaches the file.
            try {
                Close();
            } catch (CException* e) {
                e->Delete();
                Abort();
            } catch (...) {
                Abort();
            }
        }
    }
}

// Does not return. Callers rely on that: they go on to use a pointer or an index right after a
// check that ends in fail.
void CArchive::fail(int cause) const {
    AfxThrowArchiveException(cause, m_pFile ? static_cast<LPCTSTR>(m_pFile->GetFilePath()) : nullptr);
}

// Detaches the archive from the file but does not close the file. If Flush throws, m_pFile stays
// set and the archive still counts as open. A second call does nothing.
void CArchive::Close() {
    if (m_pFile == nullptr) return;
    Flush();
    m_pFile = nullptr;
}

// Drops the file without flushing, so bytes still buffered for storing are lost and a loading file
// keeps its read-ahead position.
void CArchive::Abort() { m_pFile = nullptr; }

// Storing writes out the pending bytes; loading rewinds the file over the bytes not yet consumed.
// With 4096 bytes read and 100 used, the file is moved back by 3996.
void CArchive::Flush() {
    if (m_pFile == nullptr) return;
    if (IsStoring()) {
        if (m_lpBufCur != m_lpBufStart) {
            UINT n = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
            // Reset before the write, so that a write that throws leaves nothing pending and a
            // later Flush does not send the same bytes again.
            m_lpBufCur = m_lpBufStart;
            m_pFile->Write(m_lpBufStart, n);
        }
    } else if (m_lpBufMax != m_lpBufCur) {
        // Give back what was read ahead, so the file stands right after the
        // archive's data.
        LONGLONG unread = static_cast<LONGLONG>(m_lpBufMax - m_lpBufCur);
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
        try {
            m_pFile->Seek(-unread, CFile::current);
        } catch (CException* e) {
            // A failed seek is ignored, so closing a loading archive still succeeds on a file that
            // cannot seek.
            e->Delete();
        }
    }
}

// Adds the unread part of the buffer to what the file holds past its position: 100 buffered bytes,
// a length of 5000 and a position of 4096 give 100 + 904 = 1004. If the file cannot tell, *pKnown
// is false and the result is only the buffered part.
ULONGLONG CArchive::bytesRemaining(bool* pKnown) const {
    ULONGLONG buffered = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
    try {
        ULONGLONG len = m_pFile->GetLength();
        ULONGLONG pos = m_pFile->GetPosition();
        *pKnown = true;
        return buffered + (len > pos ? len - pos : 0);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    *pKnown = false;
    return buffered;
}

// Lets callers reject a length or count before they allocate for it. It consumes nothing and does
// nothing when storing. When the file cannot report its size the check passes, and the reads that
// follow must detect the end themselves.
void CArchive::CheckAvailable(ULONGLONG nBytes) {
    if (!IsLoading() || m_pFile == nullptr) return;
    if (static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur) >= nBytes) return;
    bool known = false;
    ULONGLONG left = bytesRemaining(&known);
    if (known && left < nBytes) fail(CArchiveException::endOfFile);
}

// Makes at least nBytesNeeded contiguous bytes available at m_lpBufCur, or throws. The request
// must not exceed m_nBufSize, which readExact ensures.
void CArchive::fillBuffer(UINT nBytesNeeded) {
    if (!IsLoading()) fail(CArchiveException::writeOnly);
    if (m_pFile == nullptr) fail(CArchiveException::genericException);
    UINT have = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    if (have >= nBytesNeeded) return;
    // The unread tail moves to the front to make room behind it. With 3 bytes left and 8 needed,
    // those 3 are kept and up to m_nBufSize - 3 more are read. The ranges may overlap, hence
    // memmove.
    if (have != 0 && m_lpBufCur != m_lpBufStart) std::memmove(m_lpBufStart, m_lpBufCur, have);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + have;
    // A file may deliver fewer bytes than asked for, so reading goes on until the need is met or a
    // read returns 0.
    while (have < nBytesNeeded) {
        UINT got = m_pFile->Read(m_lpBufMax, m_nBufSize - have);
        if (got == 0) break;
        have += got;
        m_lpBufMax += got;
    }
    if (have < nBytesNeeded) fail(CArchiveException::endOfFile);
}

// Reads all n bytes or throws, unlike Read, which may return fewer. Requests larger than the
// buffer go through Read, because fillBuffer could never hold them.
void CArchive::readExact(void* p, UINT n) {
    if (n == 0) return;
    if (n <= m_nBufSize) {
        fillBuffer(n);
        std::memcpy(p, m_lpBufCur, n);
        m_lpBufCur += n;
        return;
    }
    if (Read(p, n) != n) fail(CArchiveException::endOfFile);
}

// Returns fewer than nMax bytes only when the file has ended, so a short count is the end-of-file
// signal. Buffered bytes are handed out first, which keeps the order. With a 4096-byte buffer
// holding 10 bytes and nMax 10000, 10 are copied and the other 9990 are requested directly from
// the file.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (!IsLoading()) fail(CArchiveException::writeOnly);
    if (m_pFile == nullptr) fail(CArchiveException::genericException);
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_lpBufCur == m_lpBufMax) {
            UINT left = nMax - done;
            if (left >= m_nBufSize) {
                // Large reads go straight to the file.
                UINT got = m_pFile->Read(out + done, left);
                if (got == 0) break;
                done += got;
                continue;
            }
            m_lpBufCur = m_lpBufMax = m_lpBufStart;
            UINT got = m_pFile->Read(m_lpBufStart, m_nBufSize);
            if (got == 0) break;
            m_lpBufMax = m_lpBufStart + got;
        }
        UINT n = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (n > nMax - done) n = nMax - done;
        std::memcpy(out + done, m_lpBufCur, n);
        m_lpBufCur += n;
        done += n;
    }
    return done;
}

// Fills the buffer and flushes it only when more data arrives for a full one. With 4000 of 4096
// bytes used and 5000 to write, 96 are copied, the buffer is flushed, and the remaining 4904 go
// straight to the file.
void CArchive::writeBytes(const void* p, UINT n) {
    if (!IsStoring()) fail(CArchiveException::readOnly);
    if (m_pFile == nullptr) fail(CArchiveException::genericException);
    auto* in = static_cast<const BYTE*>(p);
    while (n > 0) {
        UINT room = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (room == 0) {
            // The flush must come before the direct write below, or the earlier buffered bytes
            // would land after the later ones.
            Flush();
            if (n >= m_nBufSize) {
                m_pFile->Write(in, n);
                return;
            }
            continue;
        }
        UINT k = n < room ? n : room;
        std::memcpy(m_lpBufCur, in, k);
        m_lpBufCur += k;
        in += k;
        n -= k;
    }
}

void CArchive::Write(const void* lpBuf, UINT nMax) { writeBytes(lpBuf, nMax); }

// Builds the bytes by shifting, so the file layout does not depend on the byte order of the host.
// The WORD 0x1234 is written as 34 12.
template <class T>
void CArchive::putLE(T v) {
    BYTE b[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<BYTE>(static_cast<unsigned long long>(v) >> (8 * i));
    writeBytes(b, sizeof(T));
}

// Inverse of putLE. The value is gathered in an unsigned 64-bit variable, so no shift can touch a
// sign bit; callers cast to a signed type afterwards.
template <class T>
T CArchive::getLE() {
    BYTE b[sizeof(T)];
    if (!IsLoading()) fail(CArchiveException::writeOnly);
    readExact(b, sizeof(T));
    unsigned long long v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<unsigned long long>(b[i]) << (8 * i);
    return static_cast<T>(v);
}

// ------------------------------------------------------------------ scalars

CArchive& CArchive::operator<<(bool b) { putLE<BYTE>(b ? 1 : 0); return *this; }
CArchive& CArchive::operator<<(char ch) { putLE<BYTE>(static_cast<BYTE>(ch)); return *this; }
CArchive& CArchive::operator<<(signed char ch) { putLE<BYTE>(static_cast<BYTE>(ch)); return *this; }
CArchive& CArchive::operator<<(unsigned char by) { putLE<BYTE>(by); return *this; }
CArchive& CArchive::operator<<(short w) { putLE<WORD>(static_cast<WORD>(w)); return *this; }
CArchive& CArchive::operator<<(unsigned short w) { putLE<WORD>(w); return *this; }
CArchive& CArchive::operator<<(int i) { putLE<std::uint32_t>(static_cast<std::uint32_t>(i)); return *this; }
CArchive& CArchive::operator<<(unsigned int u) { putLE<std::uint32_t>(u); return *this; }
// A long takes four bytes in the file even where the type has eight, so a value that would not
// survive the round trip is refused instead of cut.
CArchive& CArchive::operator<<(long l) {
    if (l < INT32_MIN || l > INT32_MAX) fail(CArchiveException::genericException);
    putLE<std::uint32_t>(static_cast<std::uint32_t>(l));
    return *this;
}
CArchive& CArchive::operator<<(unsigned long l) {
    if (l > UINT32_MAX) fail(CArchiveException::genericException);
    putLE<std::uint32_t>(static_cast<std::uint32_t>(l));
    return *this;
}
CArchive& CArchive::operator<<(long long ll) { putLE<std::uint64_t>(static_cast<std::uint64_t>(ll)); return *this; }
CArchive& CArchive::operator<<(unsigned long long ull) { putLE<std::uint64_t>(ull); return *this; }
CArchive& CArchive::operator<<(wchar_t ch) { putLE<WORD>(static_cast<WORD>(ch)); return *this; }
// The bit pattern is copied into an integer of the same size, so that putLE can fix the byte order
// without changing the value.
CArchive& CArchive::operator<<(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    putLE(u);
    return *this;
}
CArchive& CArchive::operator<<(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    putLE(u);
    return *this;
}
// Without this overload a char pointer would convert to bool and be stored as a single byte. The
// text is written with a length prefix, to be read back into a CString.
CArchive& CArchive::operator<<(const char* psz) { return *this << CString(psz); }

// Any nonzero byte loads as true, not only the 1 that storing writes.
CArchive& CArchive::operator>>(bool& b) { b = getLE<BYTE>() != 0; return *this; }
CArchive& CArchive::operator>>(char& ch) { ch = static_cast<char>(getLE<BYTE>()); return *this; }
CArchive& CArchive::operator>>(signed char& ch) { ch = static_cast<signed char>(getLE<BYTE>()); return *this; }
CArchive& CArchive::operator>>(unsigned char& by) { by = getLE<BYTE>(); return *this; }
CArchive& CArchive::operator>>(short& w) { w = static_cast<short>(getLE<WORD>()); return *this; }
CArchive& CArchive::operator>>(unsigned short& w) { w = getLE<WORD>(); return *this; }
CArchive& CArchive::operator>>(int& i) { i = static_cast<int>(getLE<std::uint32_t>()); return *this; }
CArchive& CArchive::operator>>(unsigned int& u) { u = getLE<std::uint32_t>(); return *this; }
// The step through int32_t restores the sign where long has eight bytes: FF FF FF FF loads as -1,
// not as 4294967295.
CArchive& CArchive::operator>>(long& l) { l = static_cast<std::int32_t>(getLE<std::uint32_t>()); return *this; }
CArchive& CArchive::operator>>(unsigned long& l) { l = getLE<std::uint32_t>(); return *this; }
CArchive& CArchive::operator>>(long long& ll) { ll = static_cast<long long>(getLE<std::uint64_t>()); return *this; }
CArchive& CArchive::operator>>(unsigned long long& ull) { ull = getLE<std::uint64_t>(); return *this; }
CArchive& CArchive::operator>>(wchar_t& ch) { ch = static_cast<wchar_t>(getLE<WORD>()); return *this; }
CArchive& CArchive::operator>>(float& f) {
    std::uint32_t u = getLE<std::uint32_t>();
    std::memcpy(&f, &u, 4);
    return *this;
}
CArchive& CArchive::operator>>(double& d) {
    std::uint64_t u = getLE<std::uint64_t>();
    std::memcpy(&d, &u, 8);
    return *this;
}

// ------------------------------------------------------------------- counts

void CArchive::WriteCount(DWORD_PTR dwCount) {
    // The largest value of each width is the escape to the next one, so a count takes 2, 6 or 14
    // bytes. 65534 is written as FE FF, while 70000 becomes FF FF 70 11 01 00.
    if (dwCount < 0xFFFF) {
        putLE<WORD>(static_cast<WORD>(dwCount));
        return;
    }
    putLE<WORD>(0xFFFF);
    if (static_cast<ULONGLONG>(dwCount) < 0xFFFFFFFFull) {
        putLE<DWORD>(static_cast<DWORD>(dwCount));
        return;
    }
    putLE<DWORD>(0xFFFFFFFFu);
    putLE<std::uint64_t>(static_cast<std::uint64_t>(dwCount));
}

// Follows the same escapes as WriteCount and checks the result before a caller loops or allocates
// by it.
DWORD_PTR CArchive::ReadCount() {
    ULONGLONG n = getLE<WORD>();
    if (n == 0xFFFF) {
        n = getLE<DWORD>();
        if (n == 0xFFFFFFFFull) n = getLE<std::uint64_t>();
    }
    // The limit is the largest signed value of this width, so a caller may convert the count to a
    // signed size without it turning negative.
    if (n > static_cast<ULONGLONG>(static_cast<DWORD_PTR>(-1) >> 1)) fail(CArchiveException::endOfFile);
    // Every element of a counted sequence takes at least one byte.
    CheckAvailable(n);
    return static_cast<DWORD_PTR>(n);
}

// ------------------------------------------------------------------ strings

CArchive& AFXAPI operator<<(CArchive& ar, const CString& str) {
    // The prefix grows from a byte to a word, a dword and a quadword. A length of 300 is written
    // as FF 2C 01. The word form stops below 0xFFFE because the reader takes that value as the
    // UTF-16 mark; a length of 65534 therefore uses the dword form.
    ULONGLONG len = static_cast<ULONGLONG>(str.GetLength());
    if (len < 0xFF) {
        ar << static_cast<BYTE>(len);
    } else if (len < 0xFFFE) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(len);
    } else if (len < 0xFFFFFFFFull) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(len);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(0xFFFFFFFFu)
           << static_cast<ULONGLONG>(len);
    }
    if (len) ar.Write(static_cast<LPCTSTR>(str), static_cast<UINT>(len));
    return ar;
}

// Decodes the prefix, checks the length against the file, then reads the bytes. A prefix of FF FE
// FF 03 means three UTF-16 units, so 6 bytes follow, which are converted to code page 1252. str is
// assigned only after everything has been read.
CArchive& AFXAPI operator>>(CArchive& ar, CString& str) {
    // The length prefix; a 0xFFFE word marks UTF-16 text, whose own prefix
    // follows.
    ULONGLONG len = 0;
    UINT charSize = 1;
    BYTE b;
    ar >> b;
    bool done = false;
    if (b < 0xFF) {
        len = b;
        done = true;
    }
    WORD w = 0;
    if (!done) {
        ar >> w;
        if (w == 0xFFFE) {
            charSize = 2;
            ar >> b;
            if (b < 0xFF) {
                len = b;
                done = true;
            } else {
                ar >> w;
            }
        }
    }
    if (!done) {
        if (w < 0xFFFF) {
            len = w;
        } else {
            DWORD dw;
            ar >> dw;
            if (dw < 0xFFFFFFFFu) {
                len = dw;
            } else {
                ULONGLONG q;
                ar >> q;
                len = q;
            }
        }
    }
    // Checked before the multiplication, so the byte count cannot wrap and stays within a signed
    // 32-bit length.
    if (len > 0x7FFFFFFFull / charSize) ar.fail(CArchiveException::endOfFile);
    ULONGLONG bytes = len * charSize;
    ar.CheckAvailable(bytes);
    std::string data;
    // The string grows piece by piece, and a short read ends the loop with an exception. This
    // matters when the file size is unknown and CheckAvailable let the length pass.
    while (data.size() < bytes) {
        UINT piece = static_cast<UINT>(std::min<ULONGLONG>(bytes - data.size(), kChunk));
        std::size_t at = data.size();
        data.resize(at + piece);
        if (ar.Read(&data[at], piece) != piece) ar.fail(CArchiveException::endOfFile);
    }
    if (charSize == 1) {
        str = CString(data);
    } else {
        std::u16string wide(static_cast<std::size_t>(len), u'\0');
        // Pairs are joined low byte first, whatever the host order. The casts to BYTE keep a char
        // above 0x7F from being sign-extended into the other half.
        for (std::size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<char16_t>(static_cast<BYTE>(data[2 * i]) | (static_cast<BYTE>(data[2 * i + 1]) << 8));
        str = CString(AfxUtf16To1252(wide.data(), wide.size()));
    }
    return ar;
}

// Writes the bare characters with neither length nor terminator, so the caller must write a
// newline if ReadString is to find the end. A null pointer writes nothing.
void CArchive::WriteString(LPCTSTR lpsz) {
    if (lpsz) writeBytes(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// Returns FALSE only when no byte was left. An empty line gives TRUE and an empty string, and a
// last line without a newline is still delivered. The newline is consumed and one carriage return
// before it is dropped.
BOOL CArchive::ReadString(CString& rString) {
    std::string line;
    bool any = false;
    char c;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rString = CString(line);
    return any ? TRUE : FALSE;
}

// nMax counts the terminator. A longer line is split over several calls: with nMax 5, "abcdef"
// arrives as "abcd" and then "ef". With nMax 1 nothing can be read, so the result is null and the
// buffer holds an empty string.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
    if (lpsz == nullptr || nMax == 0) AfxThrowInvalidArgException();
    UINT n = 0;
    bool any = false;
    char c;
    while (n + 1 < nMax && Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') break;
        lpsz[n++] = c;
    }
    if (n > 0 && lpsz[n - 1] == '\r') --n;
    lpsz[n] = '\0';
    return any ? lpsz : nullptr;
}

// ------------------------------------------------------------ class records

void CRuntimeClass::Store(CArchive& ar) const {
    // The record is schema, name length and name without terminator; Load reads the fields in the
    // same order.
    WORD nLen = static_cast<WORD>(std::strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema) << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
    WORD wSchema, nLen;
    ar >> wSchema >> nLen;
    if (pwSchemaNum) *pwSchemaNum = wSchema;
    // A name of exactly the maximum length is refused too, as the array needs one byte for the
    // terminator. The name is then left unread in the archive, so the caller cannot simply carry
    // on; ReadClass throws.
    if (nLen >= CArchive::nMaxClassNameLength) return nullptr;
    char name[CArchive::nMaxClassNameLength];
    if (ar.Read(name, nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile);
    name[nLen] = '\0';
    return FromName(name);
}

// ------------------------------------------------------------------ objects

void CArchive::writeObjectIndex(DWORD index, bool isClass) {
    // Small indexes fit into one word with the class bit added for a class. Larger ones follow the
    // big-object tag as a dword, which has its own class bit.
    if (index < wBigObjectTag) {
        putLE<WORD>(static_cast<WORD>(isClass ? (wClassTag | index) : index));
    } else {
        putLE<WORD>(wBigObjectTag);
        putLE<DWORD>(isClass ? (dwBigClassTag | index) : index);
    }
}

// Writes a class in full the first time and as an index afterwards. The map is keyed by the
// address of the CRuntimeClass, and the new index is taken after the record is written, matching
// ReadClass.
void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    if (pClassRef == nullptr) AfxThrowInvalidArgException();
    if (!IsStoring()) fail(CArchiveException::readOnly);
    if (pClassRef->m_wSchema == 0xFFFF) fail(CArchiveException::badClass);  // not serialisable
    auto it = m_state->storeMap.find(pClassRef);
    if (it != m_state->storeMap.end()) {
        writeObjectIndex(it->second, true);
        return;
    }
    putLE<WORD>(wNewClassTag);
    pClassRef->Store(*this);
    if (m_state->mapCount >= nMaxMapCount) fail(CArchiveException::badIndex);
    m_state->storeMap.emplace(pClassRef, m_state->mapCount++);
}

// Stores each object once and refers to it by index afterwards. In a fresh archive the first
// object of a class gives the class index 1 and the object index 2; a second object of that class
// writes reference 1 and becomes 3. Identity is the address, so stored objects must stay alive
// while the archive is in use.
void CArchive::WriteObject(const CObject* pOb) {
    if (!IsStoring()) fail(CArchiveException::readOnly);
    if (pOb == nullptr) {
        putLE<WORD>(wNullTag);
        return;
    }
    auto it = m_state->storeMap.find(pOb);
    if (it != m_state->storeMap.end()) {
        writeObjectIndex(it->second, false);
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    if (m_state->mapCount >= nMaxMapCount) fail(CArchiveException::badIndex);
    // Mapped before Serialize, so that an object reached again through a cycle is written as a
    // reference instead of recursing without end.
    m_state->storeMap.emplace(pOb, m_state->mapCount++);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Reads one tag and returns the class it names, new or already loaded. For an object reference it
// returns null and hands the tag over in *pObTag; a caller that passes no pObTag accepts only
// classes, so there such a tag is an error.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
    if (!IsLoading()) fail(CArchiveException::writeOnly);
    WORD wTag = getLE<WORD>();
    DWORD obTag;
    // Both tag forms are brought to the dword layout. For a word the class bit is shifted up by 16
    // to the top half and the remaining bits stay as the index.
    if (wTag == wBigObjectTag)
        obTag = getLE<DWORD>();
    else
        obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    if (!(obTag & dwBigClassTag)) {
        // An object reference (or NULL), not a class.
        if (pObTag == nullptr) fail(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClass = nullptr;
    UINT nSchema = 0;
    if (wTag == wNewClassTag) {
        pClass = CRuntimeClass::Load(*this, &nSchema);
        // A class that cannot be created is refused here, before it gets an index, since
        // ReadObject will call CreateObject on it.
        if (pClass == nullptr || pClass->m_wSchema == 0xFFFF || pClass->m_pfnCreateObject == nullptr)
            fail(CArchiveException::badClass);
        UINT classSchema = pClass->m_wSchema & ~VERSIONABLE_SCHEMA;
        // Only a versionable class may differ from the schema in the file. Its Serialize can ask
        // for the stored number through GetObjectSchema.
        if (!(pClass->m_wSchema & VERSIONABLE_SCHEMA) && nSchema != classSchema) fail(CArchiveException::badSchema);
        if (m_state->mapCount >= nMaxMapCount) fail(CArchiveException::badIndex);
        m_state->loadArray.push_back({pClass, true, nSchema});
        ++m_state->mapCount;
    } else {
        DWORD index = obTag & ~dwBigClassTag;
        // Slot 0 is NULL, and a slot holding an object must not be cast to a class, so both are
        // rejected along with indexes past the end.
        if (index == 0 || index >= m_state->loadArray.size() || !m_state->loadArray[index].isClass)
            fail(CArchiveException::badIndex);
        pClass = static_cast<CRuntimeClass*>(m_state->loadArray[index].p);
        nSchema = m_state->loadArray[index].schema;
    }
    if (pClassRefRequested != nullptr && !pClass->IsDerivedFrom(pClassRefRequested)) fail(CArchiveException::badClass);
    if (pSchema) *pSchema = nSchema;
    if (pObTag) *pObTag = obTag;
    return pClass;
}

// Returns an object already loaded, NULL, or a newly created object filled by its own Serialize. A
// null pClassRefRequested accepts any class.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    if (!IsLoading()) fail(CArchiveException::writeOnly);
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClass = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClass == nullptr) {
        if (obTag >= m_state->loadArray.size() || m_state->loadArray[obTag].isClass) fail(CArchiveException::badIndex);
        auto* pOb = static_cast<CObject*>(m_state->loadArray[obTag].p);
        // With back references switched off, NULL is the only object reference still accepted, so
        // no object can be returned twice.
        if (pOb != nullptr && !m_bBackRefsAllowed) fail(CArchiveException::badIndex);
        if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
            fail(CArchiveException::badClass);
        return pOb;
    }
    CObject* pOb = pClass->CreateObject();
    if (pOb == nullptr) fail(CArchiveException::badClass);
    if (m_state->mapCount >= nMaxMapCount) {
        delete pOb;
        fail(CArchiveException::badIndex);
    }
    std::size_t index = m_state->loadArray.size();
    // The object takes its index before its contents are read, as in WriteObject, so data inside
    // it can refer back to it. Such a reference yields an object that is not yet fully loaded.
    m_state->loadArray.push_back({pOb, false, 0});
    ++m_state->mapCount;
    // Serialize may load nested objects, each of which sets m_nObjectSchema; the outer value has
    // to be put back on both ways out.
    UINT saved = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        m_nObjectSchema = saved;
        // Cleared so that a later reference to this index finds NULL and not the deleted object.
        m_state->loadArray[index].p = nullptr;
        delete pOb;
        throw;
    }
    m_nObjectSchema = saved;
    return pOb;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

// Gives an index to an object that is not itself read or written through the archive, such as one
// that contains the others. Both sides must do this at the same point in the sequence. Storing
// takes no index for null or an object already mapped, while loading adds a slot on each call.
void CArchive::MapObject(const CObject* pOb) {
    if (IsStoring()) {
        if (pOb == nullptr || m_state->storeMap.count(pOb)) return;
        if (m_state->mapCount >= nMaxMapCount) fail(CArchiveException::badIndex);
        m_state->storeMap.emplace(pOb, m_state->mapCount++);
    } else {
        if (m_state->mapCount >= nMaxMapCount) fail(CArchiveException::badIndex);
        m_state->loadArray.push_back({const_cast<CObject*>(pOb), false, 0});
        ++m_state->mapCount;
    }
}

// The schema can be fetched once per object: the call resets it to -1, so a Serialize that needs
// it more than once must keep the result.
UINT CArchive::GetObjectSchema() {
    UINT n = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return n;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb) {
    ar.WriteObject(pOb);
    return ar;
}

// No class is requested, so the caller must check the type of what arrives before casting it.
CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}

// ------------------------------------------------------------------- times

CArchive& AFXAPI operator<<(CArchive& ar, CTime time) { return ar << static_cast<LONGLONG>(time.GetTime()); }
// Times and spans travel as signed 64-bit numbers, whatever the width of the host's own time type.
CArchive& AFXAPI operator>>(CArchive& ar, CTime& rtime) {
    LONGLONG t;
    ar >> t;
    rtime = CTime(static_cast<__time64_t>(t));
    return ar;
}
CArchive& AFXAPI operator<<(CArchive& ar, CTimeSpan span) { return ar << static_cast<LONGLONG>(span.GetTimeSpan()); }
CArchive& AFXAPI operator>>(CArchive& ar, CTimeSpan& rspan) {
    LONGLONG t;
    ar >> t;
    rspan = CTimeSpan(static_cast<__time64_t>(t));
    return ar;
}
