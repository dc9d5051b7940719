#include <gtest/gtest.h>

#include <string>

#include "KivPCommandCatalog.h"
#include "KivPToolbarButton.h"

namespace {

std::string Texts(const CObList* pList) {
    std::string s;
    if (pList == nullptr) return "<none>";
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<const CKivPToolbarButton*>(pList->GetNext(pos));
        s += std::to_string(p->m_nID) + ":" + p->m_strText.GetString() + " ";
    }
    return s;
}

// Commands 100-199 are refused; 500-502 are user tools, with a tool bound
// to 500 only; 300 has the string resource "Prompt\nFrom resource".
struct CatalogFixture {
    CKivPCommandCatalog catalog{"All Commands", false};
    int nAdded = 0;
    CatalogFixture() {
        auto& h = catalog.GetHooks();
        h.permitted = [](const CKivPToolbarButton& b) { return b.m_nID < 100 || b.m_nID > 199; };
        h.userTool = [](UINT id, CString& label) {
            if (id < 500 || id > 502) return false;
            label = id == 500 ? "Notepad" : "";
            return true;
        };
        h.commandString = [](UINT id) { return id == 300 ? CString("Prompt\nFrom resource") : CString(); };
        h.added = [this](CKivPToolbarButton*) { nAdded++; };
    }
    void Add(const char* category, UINT id, const char* text, int index = -1) {
        CKivPToolbarButton b(id, 3, text);
        catalog.AddButton(category, b, index);
    }
};

TEST(CommandCatalog, TextsRefusalsAndUserTools) {
    CatalogFixture fx;
    fx.Add("File", 57601, "&Open\tCtrl+O");
    fx.Add("File", 150, "Refused");
    fx.Add("File", 300, "");
    fx.Add("File", 301, "");  // no text anywhere: not catalogued
    fx.Add("Tools", 500, "placeholder");
    fx.Add("Tools", 501, "placeholder");  // no tool bound
    EXPECT_EQ(Texts(fx.catalog.GetList("File")), "57601:Open 300:From resource ");
    EXPECT_EQ(Texts(fx.catalog.GetList("Tools")), "500:Notepad ");
    EXPECT_EQ(fx.catalog.GetList("Tools")->GetCount(), 1);
    EXPECT_EQ(static_cast<CKivPToolbarButton*>(fx.catalog.GetList("Tools")->GetHead())->GetImage(), 0);
    EXPECT_EQ(Texts(fx.catalog.GetList("All Commands")), "57601:Open 300:From resource 500:Notepad ");
    EXPECT_STREQ(fx.catalog.GetCommandName(300).GetString(), "From resource");
    EXPECT_STREQ(fx.catalog.GetCommandName(999).GetString(), "");
    EXPECT_EQ(fx.nAdded, 6);  // three in their categories, three in all commands
}

TEST(CommandCatalog, AmpersandsKeptOnRequest) {
    CKivPCommandCatalog keep("All Commands", true);
    CKivPToolbarButton b(57601, -1, "&Open\tCtrl+O");
    keep.AddButton("File", b);
    EXPECT_EQ(Texts(keep.GetList("File")), "57601:&Open ");
}

TEST(CommandCatalog, DuplicatesOrderAndIndex) {
    CatalogFixture fx;
    fx.Add("Edit", 57634, "&Copy");
    fx.Add("View", 57634, "Copy again");  // the same command in another menu
    fx.Add("Edit", 57634, "Copy twice");  // already in this category
    fx.Add("Edit", 57635, "Cu&t", 0);     // inserted at the front
    fx.Add("Edit", 57636, "Find", 99);    // index out of range: appended
    // Submenus (id -1) are told apart by their texts; an entry without text
    // takes the text of a like one.
    fx.Add("Edit", 0xFFFFFFFF, "Extras");
    fx.Add("Edit", 0xFFFFFFFF, "Extras");
    fx.Add("Edit", 0xFFFFFFFF, "More");
    EXPECT_EQ(Texts(fx.catalog.GetList("Edit")), "57635:Cut 57634:Copy 57636:Find 4294967295:Extras 4294967295:More ");
    EXPECT_EQ(Texts(fx.catalog.GetList("View")), "57634:Copy again ");
    EXPECT_EQ(fx.catalog.GetList("All Commands")->GetCount(), 5);

    // Order of first insertion; all commands last and never in the order.
    fx.Add("Menus", 0xFFFFFFFF, "New Menu");
    auto cats = fx.catalog.Categories(true);
    ASSERT_EQ(cats.size(), 4u);
    EXPECT_STREQ(cats[0].first.GetString(), "Edit");
    EXPECT_STREQ(cats[1].first.GetString(), "View");
    EXPECT_STREQ(cats[2].first.GetString(), "Menus");
    EXPECT_STREQ(cats[3].first.GetString(), "All Commands");
    EXPECT_EQ(fx.catalog.GetOrder().GetCount(), 3);
    // Without empty categories the one holding only a menu goes.
    cats = fx.catalog.Categories(false);
    ASSERT_EQ(cats.size(), 3u);
    EXPECT_STREQ(cats[2].first.GetString(), "All Commands");
}

}  // namespace
