// A growable in-memory file that several threads may use at once: the run's
// worker threads append the engine's output while the views read it. Every
// operation takes the buffer's own (recursive) lock.
#pragma once

#include <string>

#include "afx.h"
#include "afxmt.h"

class CSafeMemFile : public CMemFile {
public:
    CSafeMemFile();
    ~CSafeMemFile() override;

    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    void SetLength(ULONGLONG dwNewLen) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Abort() override;
    void Flush() override;
    void Close() override;
    // The pointers it gives are only valid while the caller holds no
    // expectation of other threads; readers on other threads use CopyText.
    UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                      void** ppBufMax = nullptr) override;

    // Adds the bytes behind the text without moving the position, so a
    // reader positioned in the text is not disturbed.
    void Append(const void* lpData, SIZE_T nLength);
    // Empties the buffer and frees its memory.
    void Clear();

    // Copies the text from byte nFrom to its end (at most nMax bytes of it)
    // into text, under the lock, and returns the whole length; nothing is
    // copied when nFrom is at or past the end. Views keep what they have
    // read to ask only for what came since.
    ULONGLONG CopyText(ULONGLONG nFrom, std::string& text, SIZE_T nMax = static_cast<SIZE_T>(-1));
    ULONGLONG GetLength() const override;
    SIZE_T GetBufferSize();

protected:
    BYTE* Alloc(SIZE_T nBytes) override;
    BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes) override;
    BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes) override;
    void Free(BYTE* lpMem) override;
    void GrowFile(SIZE_T dwNewLen) override;

private:
    // From this buffer size on, appends grow the buffer by a quarter.
    static const SIZE_T kShareFrom = 64 * 1024;
    mutable CMutex m_mutex;
};
