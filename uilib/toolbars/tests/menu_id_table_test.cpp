#include <gtest/gtest.h>

#include <memory>

#include "KivPMenuIdTable.h"
#include "KivPToolbarMenuButton.h"

namespace {

// Tear-off menus on for one test, off again after it.
class MenuIdTable : public ::testing::Test {
protected:
    void SetUp() override { CKivPMenuIdTable::EnableTearOffMenus(TRUE); }
    void TearDown() override { CKivPMenuIdTable::EnableTearOffMenus(FALSE); }
    static int Uses(UINT uiId) { return CKivPMenuIdTable::GetInstance()->GetUseCount(uiId); }
};

}  // namespace

TEST_F(MenuIdTable, CountsUsesAndNeverGoesBelowNone) {
    CKivPMenuIdTable& table = *CKivPMenuIdTable::GetInstance();
    struct Step {
        UINT id;
        BOOL add;
        int after;
    } steps[] = {{7, TRUE, 1}, {7, TRUE, 2}, {7, FALSE, 1}, {7, FALSE, 0}, {7, FALSE, 0}, {7, TRUE, 1},
                 {0, TRUE, 0}, {9, FALSE, 0}};
    for (const Step& s : steps) {
        table.CountId(s.id, s.add);
        EXPECT_EQ(table.GetUseCount(s.id), s.after) << s.id << (s.add ? " added" : " removed");
    }
    EXPECT_EQ(table.GetUseCount(9), 0);
}

// Each button holding an id counts one use: a copy counts its own, a new
// id moves the use, and a destroyed button (with the items it owns) gives
// its uses back.
TEST_F(MenuIdTable, MenuButtonsCountTheirTearOffIds) {
    auto pMenu = std::make_unique<CKivPToolbarMenuButton>((UINT)-1, -1, "Zoom");
    pMenu->SetTearOff(0xE901);
    auto* pSub = new CKivPToolbarMenuButton((UINT)-1, -1, "Sub");
    pSub->SetTearOff(0xE902);
    pMenu->AddCommand(pSub);
    EXPECT_EQ(Uses(0xE901), 1);
    EXPECT_EQ(Uses(0xE902), 1);

    {
        CKivPToolbarMenuButton copy;
        copy.CopyFrom(*pMenu);
        EXPECT_EQ(Uses(0xE901), 2);
        EXPECT_EQ(Uses(0xE902), 2);
        copy.SetTearOff(0xE903);
        EXPECT_EQ(Uses(0xE901), 1);
        EXPECT_EQ(Uses(0xE903), 1);
        copy.SetTearOff(0xE903);
        EXPECT_EQ(Uses(0xE903), 1) << "the same id again counts nothing";
    }
    EXPECT_EQ(Uses(0xE903), 0);
    EXPECT_EQ(Uses(0xE902), 1);

    pMenu.reset();
    EXPECT_EQ(Uses(0xE901), 0);
    EXPECT_EQ(Uses(0xE902), 0);
}

// While tear-off menus are off there is no table: a button keeps its id
// and texts keep what is written at their start.
TEST(MenuIdTableOff, IdsInTextsAreNotReadAndNothingIsCounted) {
    CKivPMenuIdTable::EnableTearOffMenus(FALSE);
    ASSERT_EQ(CKivPMenuIdTable::GetInstance(), nullptr);
    CKivPToolbarMenuButton menu((UINT)-1, -1, "Zoom");
    menu.SetTearOff(0xE904);
    EXPECT_EQ(menu.GetTearOffBarID(), 0xE904u);

    const CString strEncoded = CKivPMenuIdTable::EncodeItemText(0xE904, "&Zoom");
    CString strText = strEncoded;
    EXPECT_EQ(CKivPMenuIdTable::TakeItemId(strText), 0u);
    EXPECT_EQ(strText, strEncoded);
    EXPECT_EQ(CKivPMenuIdTable::ItemTextOf(0xE904, "&Zoom"), CString("&Zoom"));

    CKivPMenuIdTable::EnableTearOffMenus(TRUE);
    EXPECT_EQ(CKivPMenuIdTable::TakeItemId(strText), 0xE904u);
    EXPECT_EQ(strText, CString("&Zoom"));
    EXPECT_EQ(CKivPMenuIdTable::ItemTextOf(0xE904, "&Zoom"), strEncoded);
    CKivPMenuIdTable::EnableTearOffMenus(FALSE);
}
