// CSharedFile: a memory file in movable global memory, the form in which
// data travels through the clipboard and OLE drag and drop. Windows only.
#pragma once

#include "afx.h"

#ifdef _WIN32

class CSharedFile : public CMemFile {
    DECLARE_DYNAMIC(CSharedFile)
public:
    explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
    ~CSharedFile() override;

    // Hands the memory block to the caller (trimmed to the file's length)
    // and empties the file. NULL when nothing was written.
    HGLOBAL Detach();
    // Takes over a block (freed when the file closes) whose whole size is
    // the file's content; it grows on writes only with bAllowGrow.
    void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

protected:
    BYTE* Alloc(SIZE_T nBytes) override;
    BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes) override;
    void Free(BYTE* lpMem) override;

    UINT m_nAllocFlags;
    HGLOBAL m_hGlobalMemory = nullptr;
};

#endif  // _WIN32
