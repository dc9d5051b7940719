/*
 * Counts the uses of each tear-off id and moves such ids in and out of item texts. One table in a
 * function-local static doubles as the on/off switch. TakeItemId and ItemTextOf check that switch
 * first and then rely on DecodeItemId and EncodeItemText, which convert in either state.
 */
#include "KivPMenuIdTable.h"

#include "KivPMenuLogic.h"

#include <memory>
#include <string>

namespace {
std::unique_ptr<CKivPMenuIdTable>& TheTable() {
    static std::unique_ptr<CKivPMenuIdTable> table;
    return table;
}
}  // namespace

CKivPMenuIdTable* CKivPMenuIdTable::GetInstance() { return TheTable().get(); }

void CKivPMenuIdTable::EnableTearOffMenus(BOOL bEnable) {
    // Enabling again while a table exists keeps it and its counts.
    if (!bEnable) TheTable().reset();
    else if (TheTable() == nullptr) TheTable() = std::make_unique<CKivPMenuIdTable>();
}

void CKivPMenuIdTable::CountId(UINT uiId, BOOL bAdd) {
    if (uiId == 0) return;
    if (bAdd) {
        m_uses[uiId]++;
        return;
    }
    auto it = m_uses.find(uiId);
    // The entry goes when its count reaches zero, so the map holds just the ids in use; releasing
    // an unknown id changes nothing.
    if (it != m_uses.end() && --it->second <= 0) m_uses.erase(it);
}

int CKivPMenuIdTable::GetUseCount(UINT uiId) const {
    auto it = m_uses.find(uiId);
    return it != m_uses.end() ? it->second : 0;
}

UINT CKivPMenuIdTable::DecodeItemId(LPCTSTR lpszText, CString* pRest) {
    std::string rest;
    const unsigned id = KivPDecodeTearOffText(lpszText != nullptr ? lpszText : "", &rest);
    if (pRest != nullptr) *pRest = rest.c_str();
    return id;
}

CString CKivPMenuIdTable::EncodeItemText(UINT uiId, LPCTSTR lpszText) {
    return KivPEncodeTearOffText(uiId, lpszText != nullptr ? lpszText : "").c_str();
}

UINT CKivPMenuIdTable::TakeItemId(CString& rText) {
    if (GetInstance() == nullptr) return 0;
    CString strRest;
    const UINT uiId = DecodeItemId(rText, &strRest);
    if (uiId != 0) rText = strRest;
    return uiId;
}

CString CKivPMenuIdTable::ItemTextOf(UINT uiId, LPCTSTR lpszText) {
    if (GetInstance() == nullptr) return lpszText != nullptr ? lpszText : "";
    return EncodeItemText(uiId, lpszText);
}
