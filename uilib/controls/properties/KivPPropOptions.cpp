/*
 * Finds options by walking the list from its head and comparing whole strings, case included. The
 * two stepping functions look up the shown text with KivPFindOption and go on from there modulo
 * the count, so both wrap round. They return an index, which KivPGetOption turns back into text.
 */
#include "KivPPropOptions.h"

int KivPFindOption(const CStringList& options, const CString& strText) {
    int i = 0;
    for (POSITION pos = options.GetHeadPosition(); pos != nullptr; ++i)
        if (options.GetNext(pos) == strText) return i;
    return -1;
}

int KivPNextOption(const CStringList& options, const CString& strText) {
    int nCount = static_cast<int>(options.GetCount());
    if (nCount < 2) return -1;
    int nCurrent = KivPFindOption(options, strText);
    return nCurrent < 0 ? -1 : (nCurrent + 1) % nCount;
}

int KivPFindOptionByFirstChar(const CStringList& options, const CString& strText, TCHAR ch) {
    int nCount = static_cast<int>(options.GetCount());
    if (nCount < 2) return -1;
    int nFirst = KivPFindOption(options, strText) + 1;  // 0 when the text is no option
    TCHAR chUpper = AfxCharUpper1252(ch);
    for (int i = 0; i < nCount; ++i) {
        // With three options and the second one shown, nFirst is 2 and the order tried is 2, 0, 1,
        // so the shown option is returned only when no other matches.
        int nIndex = (nFirst + i) % nCount;
        CString strOption = KivPGetOption(options, nIndex);
        if (!strOption.IsEmpty() && AfxCharUpper1252(strOption[0]) == chUpper) return nIndex;
    }
    return -1;
}

CString KivPGetOption(const CStringList& options, int nIndex) {
    if (nIndex < 0) return CString();
    POSITION pos = options.FindIndex(nIndex);
    return pos != nullptr ? options.GetAt(pos) : CString();
}
