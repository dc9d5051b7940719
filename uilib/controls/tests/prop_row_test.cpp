// Rows without a window: the row tree and its refusals, options and the
// keyboard's choice among them, composite rows, and the one change notice
// per committed edit.
#include <gtest/gtest.h>

#include "KivPPropListCore.h"
#include "KivPPropOptions.h"

namespace {

// A list that records the change notices.
class CountingList : public CKivPPropListCore {
public:
    // Holds the rows in the order of their notices, so a test can check both how many came and
    // which row each one names. It is mutable because the overridden hook is const.
    mutable std::vector<CKivPProp*> changed;
    void OnPropertyChanged(CKivPProp* pProp) const override { changed.push_back(pProp); }
};

// The sub-items 1, 2 and 3 are in place before the group enters the list at index 0. Callers need
// a fresh list, since any earlier row would make that index differ.
CKivPProp* Composite123(CountingList& list) {
    auto* pGroup = new CKivPProp("Point", 7, TRUE);
    for (long n : {1, 2, 3}) EXPECT_TRUE(pGroup->AddSubItem(new CKivPProp("c", KivPLongValue(n))));
    EXPECT_EQ(list.AddRow(pGroup), 0);
    return pGroup;
}

// The tree built here is Group (1) over Child (2) and Inner (3), with Leaf (4) under Inner; Other
// (5) becomes the second top-level row. The numbers are the data values the searches below look
// for.
TEST(PropRow, TreeRefusesRowsThatStandInTheListAlready) {
    CountingList list;
    auto* pGroup = new CKivPProp("Group", 1);
    auto* pChild = new CKivPProp("Child", KivPLongValue(1), "", 2);
    auto* pInner = new CKivPProp("Inner", 3);
    auto* pLeaf = new CKivPProp("Leaf", KivPLongValue(2), "", 4);
    // The refusal must leave the leaf without a parent, or the next line could not put it under
    // Inner.
    EXPECT_FALSE(pChild->AddSubItem(pLeaf)) << "only groups take sub-items";
    EXPECT_TRUE(pInner->AddSubItem(pLeaf));
    EXPECT_TRUE(pGroup->AddSubItem(pChild));
    EXPECT_TRUE(pGroup->AddSubItem(pInner));
    EXPECT_FALSE(pGroup->AddSubItem(pChild)) << "twice under one group";
    EXPECT_FALSE(pInner->AddSubItem(pGroup)) << "an ancestor below its descendant";
    EXPECT_EQ(list.AddRow(pGroup), 0);
    // AddRow answers the new row's index, or -1 for a refusal. The two refusals here use up no
    // index, so Other gets 1.
    EXPECT_EQ(list.AddRow(pGroup), -1);
    EXPECT_EQ(list.AddRow(pLeaf), -1) << "a sub-item as a top-level row";
    auto* pOther = new CKivPProp("Other", 5);
    EXPECT_EQ(list.AddRow(pOther), 1);
    EXPECT_FALSE(pOther->AddSubItem(pLeaf)) << "a row of the list under another group";

    // Leaf was hung under Inner before the group joined the list, so adding the group has to hand
    // the owner down through two levels.
    EXPECT_EQ(pLeaf->GetOwnerList(), &list) << "owner set on every row below";
    // Levels count from 0 at the top: Group 0, Inner 1, Leaf 2.
    EXPECT_EQ(pLeaf->GetHierarchyLevel(), 2);
    EXPECT_EQ(pGroup->GetSubItem(1), pInner);
    EXPECT_EQ(pGroup->GetSubItem(2), nullptr);
    EXPECT_EQ(pGroup->GetSubItem(-1), nullptr);
    // With TRUE the search goes down into sub-items; with FALSE it sees top-level rows, so Leaf is
    // missed and Other is found.
    EXPECT_EQ(list.FindItemByData(4, TRUE), pLeaf);
    EXPECT_EQ(list.FindItemByData(4, FALSE), nullptr);
    EXPECT_EQ(list.FindItemByData(5, FALSE), pOther);
    EXPECT_EQ(pGroup->FindSubItemByData(4), pLeaf);
    EXPECT_EQ(list.GetProperty(1), pOther);
    EXPECT_EQ(list.GetProperty(2), nullptr);
}

TEST(PropRow, RemovedRowsLeaveTheListAndTheSelection) {
    CountingList list;
    auto* pGroup = new CKivPProp("Group", 1);
    auto* pChild = new CKivPProp("Child", KivPLongValue(1), "", 2);
    auto* pTop = new CKivPProp("Top", KivPLongValue(3), "", 3);
    pGroup->AddSubItem(pChild);
    list.AddRow(pGroup);
    list.AddRow(pTop);
    // A sub-item can be removed through the list as well. It is unhooked from its parent but not
    // deleted, as the checks that follow still read it.
    EXPECT_TRUE(list.RemoveRow(pChild));
    EXPECT_EQ(pGroup->GetSubItemsCount(), 0);
    EXPECT_EQ(pChild->GetParent(), nullptr);
    EXPECT_EQ(pChild->GetOwnerList(), nullptr);
    EXPECT_FALSE(list.RemoveRow(pChild)) << "no longer in the list";
    EXPECT_TRUE(list.AddRow(pChild) >= 0) << "it can come back";
    EXPECT_TRUE(list.RemoveRow(pTop));
    // Group and Child remain, Child now being a top-level row of its own.
    EXPECT_EQ(list.GetPropertyCount(), 2);
    EXPECT_EQ(list.FindItemByData(3), nullptr);
    // A removed row belongs to the caller again, so it is deleted here, while the rows still in
    // the list are not.
    delete pTop;
}

TEST(PropRow, ConstructorsSetTheEditorsOfSwitchesAndGroups) {
    CKivPProp sw("Switch", KivPBoolValue(true));
    EXPECT_FALSE(sw.IsAllowEdit());
    EXPECT_EQ(sw.GetFlags(), KIVP_PROP_HAS_LIST);
    EXPECT_TRUE(sw.HasButton());
    EXPECT_EQ(std::string(sw.FormatProperty()), "True");
    CKivPProp plain("Plain", 0, FALSE), comp("Comp", 0, TRUE);
    EXPECT_TRUE(plain.IsExpanded());
    EXPECT_FALSE(comp.IsExpanded());
    EXPECT_FALSE(plain.HasValueColumn());
    EXPECT_TRUE(comp.HasValueColumn());

    CKivPProp opt("Fruit", KivPLongValue(0));
    EXPECT_TRUE(opt.AddOption("Apple"));
    EXPECT_FALSE(opt.AddOption("Apple"));
    // The spin control is switched on between two options so that the next AddOption has another
    // editor to replace. Removing the options later leaves no flags at all, so the spin control
    // does not return.
    opt.EnableSpinControl(TRUE, 1, 9);
    EXPECT_TRUE(opt.AddOption("Pear"));
    EXPECT_EQ(opt.GetFlags(), KIVP_PROP_HAS_LIST) << "an option makes the editor exactly a list";
    opt.RemoveAllOptions();
    EXPECT_EQ(opt.GetFlags(), 0u);
    EXPECT_EQ(opt.GetOptionCount(), 0);
}

TEST(PropRow, SetValueIgnoresAnotherType) {
    CountingList list;
    auto* pRow = new CKivPProp("n", KivPLongValue(5));
    list.AddRow(pRow);
    CKivPTextValue t("text");
    pRow->SetValue(t);
    EXPECT_EQ(pRow->GetValue().vt, VT_I4);
    pRow->SetValue(KivPLongValue(9));
    EXPECT_EQ(std::string(pRow->FormatProperty()), "9");
    auto* pGroup = new CKivPProp("g", 0);
    pGroup->SetValue(t);  // an empty value takes any type
    EXPECT_EQ(pGroup->GetValue().vt, VT_BSTR);
    // This group never joined a list, so the test has to free it.
    delete pGroup;
    EXPECT_TRUE(list.changed.empty()) << "setting a value is no edit";
}

TEST(PropRow, OptionChoiceByDoubleClickAndFirstLetter) {
    CStringList options;
    for (const char* s : {"Apple", "tomato", "Tea"}) options.AddTail(s);
    EXPECT_EQ(KivPNextOption(options, "Apple"), 1);
    EXPECT_EQ(KivPNextOption(options, "Tea"), 0) << "after the last comes the first";
    EXPECT_EQ(KivPNextOption(options, "Plum"), -1);
    struct {
        const char* shown;
        char typed;
        int chosen;
    } cases[] = {
        {"tomato", 't', 2}, {"Tea", 't', 1},   {"tomato", 'T', 2}, {"tomato", 'x', -1},
        {"tomato", 'a', 0}, {"Plum", 't', 1},  {"Apple", 'A', 0},
    };
    // The search starts after the shown option, ignores case and wraps round. From "tomato" (1) a
    // 't' gives "Tea" (2); from "Tea" it passes "Apple" and gives 1. A shown text that is no
    // option starts at the top, and "Apple" with 'A' comes back round to itself.
    for (const auto& c : cases)
        EXPECT_EQ(KivPFindOptionByFirstChar(options, c.shown, c.typed), c.chosen) << c.shown << " " << c.typed;
    CStringList one;
    one.AddTail("Only");
    // With a single option there is nothing to change to, so both functions answer -1 even where
    // the letter matches.
    EXPECT_EQ(KivPNextOption(one, "Only"), -1);
    EXPECT_EQ(KivPFindOptionByFirstChar(one, "", 'O'), -1);
}

TEST(PropRow, CompositeTakesThePiecesInOrderWithOneNotice) {
    CountingList list;
    CKivPProp* pGroup = Composite123(list);
    EXPECT_EQ(std::string(pGroup->FormatProperty()), "1, 2, 3");
    // Two pieces for three sub-items: the first two become 4 and 5 and the third keeps its 3. The
    // space after the delimiter is optional on input, though the formatted text has it.
    EXPECT_TRUE(pGroup->CommitText("4,5"));
    EXPECT_EQ(std::string(pGroup->FormatProperty()), "4, 5, 3");
    ASSERT_EQ(list.changed.size(), 1u);
    EXPECT_EQ(list.changed[0], pGroup) << "the composite row is the one that changed";

    // The same text again: taken, but no notice.
    EXPECT_TRUE(pGroup->CommitText("4, 5, 3"));
    EXPECT_EQ(list.changed.size(), 1u);
    // More pieces than sub-items: the rest is ignored.
    EXPECT_TRUE(pGroup->CommitText("7, 8, 9, 10"));
    EXPECT_EQ(std::string(pGroup->FormatProperty()), "7, 8, 9");
    EXPECT_EQ(list.changed.size(), 2u);
}

TEST(PropRow, CompositeWithARefusedPieceChangesNothing) {
    CountingList list;
    CKivPProp* pGroup = Composite123(list);
    // The 4 is valid by itself, yet it must not stay once the x is refused. In the next text the
    // bad piece comes last and is too large for a 32-bit long, so two good pieces have to be left
    // unapplied.
    EXPECT_FALSE(pGroup->CommitText("4, x, 6"));
    EXPECT_FALSE(pGroup->CommitText("4, 5, 99999999999"));
    EXPECT_EQ(std::string(pGroup->FormatProperty()), "1, 2, 3");
    EXPECT_TRUE(list.changed.empty());
    // Another delimiter.
    list.SetListDelimiter(';');
    // The text follows the delimiter at once, without any value being set again.
    EXPECT_EQ(std::string(pGroup->FormatProperty()), "1; 2; 3");
    EXPECT_TRUE(pGroup->CommitText("0;0"));
    EXPECT_EQ(std::string(pGroup->FormatProperty()), "0; 0; 3");
}

TEST(PropRow, CommitTextNotifiesOnlyTakenChanges) {
    CountingList list;
    list.SetBoolLabels("S\xed", "No");
    auto* pSwitch = new CKivPProp("b", KivPBoolValue(false));
    auto* pNumber = new CKivPProp("n", KivPLongValue(5));
    list.AddRow(pSwitch);
    list.AddRow(pNumber);
    EXPECT_EQ(std::string(pSwitch->FormatProperty()), "No");
    // The list's own labels are used for reading as well as for showing, so the text that stands
    // for true is taken back as VARIANT_TRUE.
    EXPECT_TRUE(pSwitch->CommitText("S\xed"));
    EXPECT_EQ(pSwitch->GetValue().boolVal, VARIANT_TRUE);
    EXPECT_FALSE(pNumber->CommitText("five"));
    EXPECT_EQ(pNumber->GetValue().lVal, 5);
    // Committing the text already shown succeeds without a notice. Of the four commits, the switch
    // and "05" give the two notices counted below.
    EXPECT_TRUE(pNumber->CommitText("5"));
    EXPECT_TRUE(pNumber->CommitText("05"));  // another text of the same number still counts as a change
    ASSERT_EQ(list.changed.size(), 2u);
    EXPECT_EQ(list.changed[0], pSwitch);
    EXPECT_EQ(list.changed[1], pNumber);
}

}  // namespace
