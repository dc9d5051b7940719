/*
 * Holds the state common to tool-bar buttons and moves it between objects, archives and byte
 * blocks. Constructor, copy and load all pass the image through SetImage, which picks the field by
 * the button's kind and falls back to text when there is no image. The style and user-image flag
 * must therefore be set before that call. The byte functions put the class in front of the data,
 * so a derived button comes back as its own type.
 */
#include "KivPToolbarButton.h"

#include "KivPArchiveBytes.h"
#include "KivPButtonText.h"
#include "KivPStateVersion.h"

IMPLEMENT_SERIAL(CKivPToolbarButton, CObject, VERSIONABLE_SCHEMA | 1)

BOOL& CKivPToolbarButton::BindDefaultImages() {
    static BOOL b = TRUE;
    return b;
}

const CString CKivPToolbarButton::TextPlaceholder(KIVP_TEXT_PLACEHOLDER);

BOOL& CKivPToolbarButton::WrapText() {
    static BOOL b = TRUE;
    return b;
}

CKivPToolbarButton::CKivPToolbarButton() = default;

CKivPToolbarButton::CKivPToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText, BOOL bUserButton, BOOL bLocked) {
    m_bLocked = bLocked;
    m_nID = uiID;
    m_bUserButton = bUserButton;
    // Reads m_bUserButton to choose between the two image fields, so the flag is set above.
    SetImage(iImage);
    m_strText = lpszText != nullptr ? lpszText : "";
}

CKivPToolbarButton::~CKivPToolbarButton() = default;

BOOL CKivPToolbarButton::IsSystemCommand(UINT uiCmd) {
    return (uiCmd >= 0xE110 && uiCmd <= 0xE11F) || (uiCmd >= 0xE210 && uiCmd <= 0xE21F) ||
           (uiCmd >= 0xF000 && uiCmd <= 0xF1EF) || uiCmd >= 0xFF00;
}

void CKivPToolbarButton::SetImage(int iImage) {
    if (IsSeparator()) {
        m_iImage = iImage;  // the separator's width
        return;
    }
    if (m_bUserButton)
        m_iUserImage = iImage;
    else
        m_iImage = iImage;
    // Without an image the button can only show its text.
    if (GetImage() < 0) {
        m_bText = TRUE;
        m_bImage = FALSE;
    }
}

void CKivPToolbarButton::CopyFrom(const CKivPToolbarButton& src) {
    m_nID = src.m_nID;
    m_bLocked = src.m_bLocked;
    m_bUserButton = src.m_bUserButton;
    m_nStyle = src.m_nStyle;
    // Must come before the text and image flags are copied: with a negative image it changes both,
    // and the source's values have to win.
    SetImage(src.GetImage());
    m_strText = src.m_strText;
    m_bText = src.m_bText;
    m_bImage = src.m_bImage;
    m_bWrap = src.m_bWrap;
    m_strTextCustom = src.m_strTextCustom;
    m_bVisible = src.m_bVisible;
    // The item data stays with the original button.
    m_dwdItemData = 0;
}

// The visible flag came in with the 6.41 state format. A state without a
// workspace has no version at all and never carries it.
static BOOL ArchiveHasVisibleFlag() {
    return KivPStateVersion::HasWorkspace() &&
           (KivPStateVersion::IsUnknown() || KivPStateVersion::IsAtLeast(6, 41));
}

// Loading must read the same fields in the same order as storing writes them, including the
// optional visible flag; a new field needs a similar version test.
void CKivPToolbarButton::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nID) << static_cast<DWORD>(m_nStyle) << GetImage();
        ar << m_strText;
        ar << m_bUserButton << m_dwdItemData << m_bText << m_bImage;
        if (ArchiveHasVisibleFlag())
            ar << m_bVisible;
        return;
    }
    DWORD dwID = 0, dwStyle = 0;
    int iImage = -1;
    ar >> dwID >> dwStyle >> iImage;
    ar >> m_strText;
    ar >> m_bUserButton >> m_dwdItemData >> m_bText >> m_bImage;
    if (ArchiveHasVisibleFlag())
        ar >> m_bVisible;
    m_nID = dwID;
    m_nStyle = dwStyle;
    // Runs last, once the style and user flag are known. A negative image turns the text on
    // whatever flags were read.
    SetImage(iImage);
}

// The caller owns the returned button, or gets null on failure. The pointer lives outside the
// lambda so that a button whose loading broke off halfway can still be deleted.
CKivPToolbarButton* KivPButtonFromBytes(const BYTE* pData, size_t nSize) {
    CKivPToolbarButton* pButton = nullptr;
    BOOL bOk = KivPLoadFromBytes(pData, nSize, [&pButton](CArchive& ar) {
        ar.SetBackReferencesAllowed(FALSE);
        CRuntimeClass* pClass = ar.ReadClass(RUNTIME_CLASS(CKivPToolbarButton));
        pButton = pClass != nullptr ? DYNAMIC_DOWNCAST(CKivPToolbarButton, pClass->CreateObject()) : nullptr;
        // Covers both an unreadable class and one that is not a tool-bar button.
        if (pButton == nullptr)
            AfxThrowArchiveException(CArchiveException::badClass);
        pButton->Serialize(ar);
    });
    if (!bOk) {
        delete pButton;
        return nullptr;
    }
    return pButton;
}

std::vector<BYTE> KivPButtonToBytes(const CKivPToolbarButton& button) {
    return KivPStoreToBytes([&button](CArchive& ar) {
        // The class goes first, because KivPButtonFromBytes needs it to create the object before
        // reading its fields.
        ar.WriteClass(button.GetRuntimeClass());
        const_cast<CKivPToolbarButton&>(button).Serialize(ar);
    });
}
