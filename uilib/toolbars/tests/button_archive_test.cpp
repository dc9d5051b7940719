/*
 * Pins down the byte form of buttons, button lists and tool-bar state, and how the state version
 * changes it. Store and Load run an object's own Serialize over memory, without a class record, so
 * that single fields can be compared; the list, payload and tool-bar tests go through the
 * library's byte functions instead. A version scope must be alive around both the write and the
 * read, since the same version has to choose the fields on both sides. Damaged values are made by
 * editing the bytes of a sound one, or by writing a foreign object in a button's place.
 */
#include <gtest/gtest.h>

#include <string>

#include "KivPButtonList.h"
#include "KivPStateVersion.h"
#include "KivPToolbarMenuButton.h"

// A serialisable class that is no button, for payloads of a foreign class.
class CKivPNotAButton : public CObject {
    // Being serialisable, the class can be named in an archive and created from it, so a refusal
    // has to come from the check for a button class.
    DECLARE_SERIAL(CKivPNotAButton)
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << 1;
        else
            ar >> value;
    }
    int value = 0;
};
IMPLEMENT_SERIAL(CKivPNotAButton, CObject, 1)

namespace {

// Returns the bare field bytes of ob.
std::vector<BYTE> Store(CObject& ob) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ob.Serialize(ar);
        // Close flushes the archive's buffer into the file; the length taken below would otherwise
        // fall short.
        ar.Close();
    }
    std::vector<BYTE> v(static_cast<size_t>(file.GetLength()));
    // Writing left the position at the end, where a read would give nothing.
    file.SeekToBegin();
    file.Read(v.data(), static_cast<UINT>(v.size()));
    return v;
}

// Taken by value because CMemFile wants a writable buffer. It works on v's storage in place
// without freeing it, so v must outlive the archive, as a parameter does.
void Load(CObject& ob, std::vector<BYTE> v) {
    CMemFile file(v.data(), static_cast<UINT>(v.size()));
    CArchive ar(&file, CArchive::load);
    ob.Serialize(ar);
}

// Low byte first, as the archive stores it: 57600 is 0xE100 and gives 00 E1 00 00.
std::vector<BYTE> Le32(uint32_t v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// The caller owns the button. Style, image and user value are set so that a field lost or swapped
// shows up in the bytes.
CKivPToolbarButton* OpenButton() {
    auto* p = new CKivPToolbarButton(57600, 3, "&Open\tCtrl+O");
    p->m_nStyle = 0x40000;
    p->m_dwdItemData = 7;
    return p;
}

TEST(ButtonArchive, FieldsInOrderAndTheVisibleFlagByVersion) {
    std::unique_ptr<CKivPToolbarButton> b(OpenButton());
    std::vector<BYTE> expect;
    // Command id, style and image index, in that order.
    for (uint32_t v : {57600u, 0x40000u, 3u})
        for (BYTE c : Le32(v)) expect.push_back(c);
    // CString's one-byte length prefix for short text: 5 characters for "&Open", the tab, and 6
    // for "Ctrl+O".
    expect.push_back(12);
    for (char c : std::string("&Open\tCtrl+O")) expect.push_back(BYTE(c));
    for (uint32_t v : {0u, 7u, 0u, 1u})  // user image, user value, text shown, image shown
        for (BYTE c : Le32(v)) expect.push_back(c);

    // 7.0 carries the flag although its minor number is below 41, since the major number decides
    // first. The last case has a new enough version but no workspace, which alone keeps the flag
    // out.
    struct Case {
        BOOL workspace;
        int major, minor;
        bool visibleStored;
    } cases[] = {
        {TRUE, 6, 41, true}, {TRUE, 6, 74, true}, {TRUE, 7, 0, true}, {TRUE, -1, -1, true},
        {TRUE, 6, 40, false}, {TRUE, 5, 99, false}, {FALSE, 6, 74, false},
    };
    for (const Case& c : cases) {
        KivPStateVersionScope v(c.workspace, c.major, c.minor);
        // FALSE is the opposite of what a new button holds, so a flag that was not carried over
        // shows as TRUE after loading.
        b->m_bVisible = FALSE;
        std::vector<BYTE> bytes = Store(*b);
        std::vector<BYTE> want = expect;
        if (c.visibleStored)
            for (BYTE x : Le32(0)) want.push_back(x);
        EXPECT_EQ(bytes, want) << c.major << "." << c.minor;

        CKivPToolbarButton back;
        Load(back, bytes);
        EXPECT_EQ(back.m_nID, 57600u);
        EXPECT_EQ(back.m_nStyle, 0x40000u);
        EXPECT_EQ(back.m_iImage, 3);
        EXPECT_EQ(back.m_strText, "&Open\tCtrl+O");
        EXPECT_EQ(back.m_dwdItemData, 7u);
        EXPECT_FALSE(back.m_bText);
        EXPECT_TRUE(back.m_bImage);
        // Without the field the button stays visible.
        EXPECT_EQ(back.m_bVisible, c.visibleStored ? FALSE : TRUE) << c.major << "." << c.minor;
    }
}

TEST(ButtonArchive, ListsReloadEachButtonWithItsOwnClass) {
    // Late enough a version for the menu palette fields to be stored, which the row count below
    // relies on.
    KivPStateVersionScope v(TRUE, 6, 74);
    CObList list;
    list.AddTail(OpenButton());
    auto* pMenu = new CKivPToolbarMenuButton(57601, 4, "&File");
    pMenu->SetTearOff(0xE900);
    pMenu->m_bMenuPaletteMode = TRUE;
    pMenu->m_nPaletteRows = 3;
    pMenu->AddCommand(new CKivPToolbarMenuButton(57602, -1, "&Close"));
    list.AddTail(pMenu);

    std::vector<BYTE> bytes = KivPWriteButtonList(list);
    CObList back;
    ASSERT_TRUE(KivPReadButtonList(bytes.data(), bytes.size(), back));
    ASSERT_EQ(back.GetCount(), 2);
    CObject* pSecond = back.GetAt(back.FindIndex(1));
    EXPECT_EQ(back.GetHead()->GetRuntimeClass(), RUNTIME_CLASS(CKivPToolbarButton));
    // The cast below is valid only for this class, so a mismatch has to end the test here.
    ASSERT_EQ(pSecond->GetRuntimeClass(), RUNTIME_CLASS(CKivPToolbarMenuButton));
    auto* pMenuBack = static_cast<CKivPToolbarMenuButton*>(pSecond);
    EXPECT_EQ(pMenuBack->GetTearOffBarID(), 0xE900u);
    EXPECT_EQ(pMenuBack->m_nPaletteRows, 3);
    ASSERT_EQ(pMenuBack->GetCommands().GetCount(), 1);
    EXPECT_EQ(static_cast<CKivPToolbarButton*>(pMenuBack->GetCommands().GetHead())->m_strText, "&Close");
    // The two lists hold separate objects, and CObList does not delete them, so both need this.
    KivPDeleteButtons(back);
    KivPDeleteButtons(list);
}

TEST(ButtonArchive, MenuPaletteFieldsFollowTheVersion) {
    CKivPToolbarMenuButton menu(57601, 4, "&File");
    menu.m_bMenuPaletteMode = TRUE;
    menu.m_nPaletteRows = 3;
    // The full size, taken at the first version that has the palette fields, is the yardstick for
    // the cases below.
    size_t withFields = 0;
    {
        KivPStateVersionScope v(TRUE, 6, 52);
        withFields = Store(menu).size();
    }
    struct Case {
        int major, minor;
        bool present;
        // 6.51 lacks two four-byte values, 8 bytes; 5.60 also lacks the four-byte visible flag,
        // which makes 12.
        size_t fewer;  // before 6.41 the button's visible flag goes too
    } cases[] = {{6, 51, false, 8}, {6, 52, true, 0}, {7, 10, true, 0}, {5, 60, false, 12}, {-1, -1, true, 0}};
    for (const Case& c : cases) {
        KivPStateVersionScope v(TRUE, c.major, c.minor);
        std::vector<BYTE> bytes = Store(menu);
        // 7.10 has a minor number below 52 but is a later version.
        EXPECT_EQ(bytes.size(), withFields - c.fewer) << c.major << "." << c.minor;
        CKivPToolbarMenuButton back;
        Load(back, bytes);
        // A row count that was not stored leaves the new button's own value, 1.
        EXPECT_EQ(back.m_nPaletteRows, c.present ? 3 : 1);
    }
}

TEST(ButtonArchive, PayloadsGiveTheirClassOrNothing) {
    KivPStateVersionScope v(TRUE, -1, -1);
    CKivPToolbarMenuButton menu(57601, 4, "&File");
    std::vector<BYTE> bytes = KivPButtonToBytes(menu);
    std::unique_ptr<CKivPToolbarButton> p(KivPButtonFromBytes(bytes.data(), bytes.size()));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetRuntimeClass(), RUNTIME_CLASS(CKivPToolbarMenuButton));
    EXPECT_EQ(p->m_strText, "&File");

    // A foreign class, a truncated payload and an empty one give NULL.
    CKivPNotAButton other;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The class record goes before the fields, so the reader meets the foreign class before
        // any of its data.
        ar.WriteClass(RUNTIME_CLASS(CKivPNotAButton));
        other.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> foreign(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(foreign.data(), static_cast<UINT>(foreign.size()));
    EXPECT_EQ(KivPButtonFromBytes(foreign.data(), foreign.size()), nullptr);
    EXPECT_EQ(KivPButtonFromBytes(bytes.data(), bytes.size() - 3), nullptr);
    EXPECT_EQ(KivPButtonFromBytes(bytes.data(), 0), nullptr);
}

// A tool bar's "Buttons" value: what is written reads back; a truncated
// value, a null entry, a huge count and a foreign object are each refused
// whole, so that start-up falls back to the defaults.
TEST(ButtonArchive, ToolbarStateRefusesDamagedValues) {
    KivPStateVersionScope v(TRUE, 6, 74);
    KivPToolbarArchive state;
    state.dwAlignment = 0x2000;
    state.bVisible = TRUE;
    state.buttons.AddTail(OpenButton());
    state.buttons.AddTail(new CKivPToolbarButton(57601, 1, "Save"));
    state.bTextLabels = TRUE;
    state.strName = "Standard";
    state.nMRUWidth = 321;
    std::vector<BYTE> good = KivPWriteToolbarArchive(state);

    KivPToolbarArchive back;
    ASSERT_TRUE(KivPReadToolbarArchive(good.data(), good.size(), back));
    EXPECT_EQ(back.buttons.GetCount(), 2);
    EXPECT_EQ(back.strName, "Standard");
    EXPECT_TRUE(back.bTextLabels);
    EXPECT_TRUE(back.bHasMRUWidth);
    EXPECT_EQ(back.nMRUWidth, 321);

    // The list starts after the two base words: a WORD count.
    const size_t countAt = 8;
    std::vector<BYTE> nullEntry = good;
    nullEntry[countAt] = 3;  // one entry more than written ...
    // The old entries are saved before the resize cuts them off, and go back in after the null
    // tag.
    std::vector<BYTE> tail(nullEntry.begin() + static_cast<long>(countAt) + 2, nullEntry.end());
    nullEntry.resize(countAt + 2);
    nullEntry.push_back(0);  // ... a null tag first
    nullEntry.push_back(0);
    nullEntry.insert(nullEntry.end(), tail.begin(), tail.end());
    // A word count of 0xFFFF announces a 32-bit count, so the next four bytes, really the first
    // object's tag and schema, are taken for it. That tag is 0xFFFF for a new class, so the count
    // is at least 65535 and would need 131070 bytes or more.
    std::vector<BYTE> huge = good;
    huge[countAt] = 0xFF;
    huge[countAt + 1] = 0xFF;
    std::vector<BYTE> hugeDword(huge.begin(), huge.begin() + static_cast<long>(countAt) + 2);
    // Twice 0x7FFFFFFF is 4294967294 bytes, which the 64-bit product in the reader holds without
    // wrapping.
    for (BYTE c : Le32(0x7FFFFFFF)) hugeDword.push_back(c);
    hugeDword.insert(hugeDword.end(), good.begin() + static_cast<long>(countAt) + 2, good.end());
    // Takes the four bytes of the width and the last letter of the name. The buttons have been
    // read by then, so this case also covers the clearing of a half-filled state.
    std::vector<BYTE> truncated(good.begin(), good.end() - 5);

    CKivPNotAButton other;
    CObList foreignList;
    foreignList.AddTail(&other);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Same fields in the same order as a real value, down to the width at the end, so that
        // only the object's class is wrong.
        ar << DWORD(0x2000) << BOOL(TRUE);
        foreignList.Serialize(ar);
        ar << BOOL(FALSE) << CString("x") << 5;
        ar.Close();
    }
    // Drops the pointer without deleting it; the object lives on the stack.
    foreignList.RemoveAll();
    std::vector<BYTE> foreign(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(foreign.data(), static_cast<UINT>(foreign.size()));

    struct Case {
        const char* what;
        const std::vector<BYTE>* bytes;
    } cases[] = {{"null entry", &nullEntry}, {"huge word count", &huge}, {"huge dword count", &hugeDword},
                 {"truncated", &truncated}, {"foreign class", &foreign}};
    for (const Case& c : cases) {
        KivPToolbarArchive s;
        EXPECT_FALSE(KivPReadToolbarArchive(c.bytes->data(), c.bytes->size(), s)) << c.what;
        EXPECT_EQ(s.buttons.GetCount(), 0) << c.what;
    }
}

TEST(ButtonArchive, MruWidthFollowsTheVersion) {
    KivPToolbarArchive state;
    state.strName = "Bar";
    state.nMRUWidth = 99;
    struct Case {
        int major, minor;
        bool stored, read;
    } cases[] = {{6, 2, true, true}, {6, 1, false, false}, {-1, -1, true, false}, {6, 74, true, true}};
    for (const Case& c : cases) {
        KivPStateVersionScope v(TRUE, c.major, c.minor);
        std::vector<BYTE> bytes = KivPWriteToolbarArchive(state);
        KivPToolbarArchive back;
        // An unknown version writes the width but does not read it: the
        // trailing word stays unread and the value still loads.
        ASSERT_TRUE(KivPReadToolbarArchive(bytes.data(), bytes.size(), back)) << c.major << "." << c.minor;
        EXPECT_EQ(back.bHasMRUWidth, c.read ? TRUE : FALSE);
        // The reader clears the state first, so a width that is not read stays 0.
        EXPECT_EQ(back.nMRUWidth, c.read ? 99 : 0);
    }
}

TEST(ButtonArchive, CopyFromCopiesAllButTheUserValue) {
    std::unique_ptr<CKivPToolbarButton> src(OpenButton());
    src->m_bText = TRUE;
    src->m_bWrap = TRUE;
    src->m_strTextCustom = "custom";
    CKivPToolbarButton dst;
    dst.CopyFrom(*src);
    EXPECT_EQ(dst.m_nID, 57600u);
    EXPECT_EQ(dst.m_nStyle, 0x40000u);
    EXPECT_EQ(dst.m_iImage, 3);
    EXPECT_TRUE(dst.m_bWrap);
    EXPECT_EQ(dst.m_strTextCustom, "custom");
    // The source holds 7; the copy keeps its own initial 0.
    EXPECT_EQ(dst.m_dwdItemData, 0u);
    // A button without an image falls back to its text.
    CKivPToolbarButton none(57602, -1, "Print");
    EXPECT_TRUE(none.m_bText);
    EXPECT_FALSE(none.m_bImage);
}

}  // namespace
