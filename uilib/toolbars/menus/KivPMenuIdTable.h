// The library-wide table of tear-off menu ids: how many menu buttons and
// menus use each id. It exists only while tear-off menus are enabled; the
// menus read and write tear-off ids in item texts only then.
#pragma once

#include "afxwin.h"

#include <map>

class CKivPMenuIdTable {
public:
    // The table, or NULL while tear-off menus are off.
    static CKivPMenuIdTable* GetInstance();
    // Creates the table (empty) or deletes it; the uses counted so far go
    // with it.
    static void EnableTearOffMenus(BOOL bEnable);

    // One use of a tear-off id more (bAdd) or less; id 0 is no id, and a
    // count never goes below zero.
    void CountId(UINT uiId, BOOL bAdd);
    int GetUseCount(UINT uiId) const;
#ifdef _WIN32
    // Every submenu of hMenu, at any depth, whose text carries an id takes
    // one use of it; ReleaseMenuIds gives those uses back.
    void ScanSubMenus(HMENU hMenu);
    void ReleaseMenuIds(HMENU hMenu);
#endif

    // The id written at the start of an item text (after the mark
    // character 1), 0 when it carries none; the text without it to *pRest.
    static UINT DecodeItemId(LPCTSTR lpszText, CString* pRest = nullptr);
    // The id in front of the text: "\x01<id>\x01<text>"; the text alone for id 0.
    static CString EncodeItemText(UINT uiId, LPCTSTR lpszText);

    // What the menus do with item texts: while tear-off menus are on, the
    // id at the start of rText, which loses it (0 and rText as it is while
    // they are off); and the text to write for an item with that id.
    static UINT TakeItemId(CString& rText);
    static CString ItemTextOf(UINT uiId, LPCTSTR lpszText);

private:
#ifdef _WIN32
    void CountSubMenus(HMENU hMenu, BOOL bAdd, int nDepth);
#endif
    std::map<UINT, int> m_uses;
};
