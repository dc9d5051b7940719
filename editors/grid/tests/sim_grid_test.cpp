// The simulation grid's rows without a window: their number formats, the
// remembered option, lookups by data word and the renumbering of groups.
#include <gtest/gtest.h>

#include <memory>

#include "KivPPropListCore.h"
#include "SimProp.h"
#include "SimValues.h"

namespace {

// A grid without a window that counts the change notices.
class CountingGrid : public CKivPPropListCore {
public:
    mutable int nChanged = 0;
    mutable CKivPProp* pLast = nullptr;
    void OnPropertyChanged(CKivPProp* pProp) const override {
        ++nChanged;
        pLast = pProp;
    }
};

CSimProp* OptionRow(std::initializer_list<const char*> options) {
    CKivPTextValue text("Undefined");
    CSimProp* p = new CSimProp("Átomo 1", text, "", 16);
    for (const char* o : options) p->AppendOption(o, FALSE);
    return p;
}

}  // namespace

// Typed text is read with the row's scan format and shown with its print
// format; a text that differs from the shown one notifies even when the
// number is the same, and text that holds no number leaves the value.
TEST(SimGridRows, FloatingRowsReadAndShowWithTheirFormats) {
    CountingGrid grid;
    CSimProp* pPlain = SimDoubleRow("Energía", 2500.0, "", 3);
    CSimProp* pDose = SimDoubleRow("Dosis", 1e15, "", 12, "%le", "%le");
    CSimProp* pDensity = SimDoubleRow("Densidad Crítica", 0.05, "", 3, "%le", "%g");
    CSimProp* pGroup = new CSimProp("Sub-Implante 1", 1);
    pGroup->AddSubItem(pPlain);
    pGroup->AddSubItem(pDose);
    pGroup->AddSubItem(pDensity);
    grid.AddRow(pGroup);

    EXPECT_EQ(pPlain->FormatProperty(), "2500");
    EXPECT_EQ(pDose->FormatProperty(), "1.000000e+15");
    EXPECT_EQ(pDensity->FormatProperty(), "0.05");
    EXPECT_EQ(pGroup->GetScanFormat(), "");  // groups have none

    EXPECT_TRUE(pPlain->CommitText("2.5e3"));
    EXPECT_DOUBLE_EQ(pPlain->GetValue().dblVal, 2500.0);
    EXPECT_EQ(grid.nChanged, 1) << "the text differed";
    EXPECT_TRUE(pPlain->CommitText("2500"));
    EXPECT_EQ(grid.nChanged, 1) << "same text, no notice";

    EXPECT_TRUE(pDose->CommitText("4e14"));
    EXPECT_DOUBLE_EQ(pDose->GetValue().dblVal, 4e14);
    EXPECT_EQ(grid.pLast, pDose);

    for (const char* bad : {"", "abc", "nan", "inf"}) {
        EXPECT_FALSE(pPlain->CommitText(bad)) << bad;
        EXPECT_DOUBLE_EQ(pPlain->GetValue().dblVal, 2500.0) << bad;
    }
    EXPECT_EQ(grid.nChanged, 2);
}

// Element choices may repeat a symbol: the remembered index tells which
// entry was chosen; out of range, the text decides, and a text matching no
// entry answers the option count.
TEST(SimGridRows, OptionIndexIsRememberedAndFallsBackToTheText) {
    std::unique_ptr<CSimProp> p(OptionRow({"Undefined", "Si", "B", "Si"}));
    EXPECT_EQ(p->GetOptionCount(), 4);
    EXPECT_FALSE(p->AppendOption("B", TRUE));
    EXPECT_TRUE(p->AppendOption("B", FALSE));
    EXPECT_EQ(p->GetOptionCount(), 5);
    EXPECT_TRUE(p->GetFlags() & KIVP_PROP_HAS_LIST);

    p->SetOptionIndex(3);
    EXPECT_EQ(SimVarText(p->GetValue()), "Si");
    EXPECT_EQ(p->GetOptionIndex(TRUE), 3) << "the second Si, not the first";
    p->SetOptionIndex(9);  // ignored
    EXPECT_EQ(p->GetOptionIndex(FALSE), 3);

    p->StoreOptionIndex(-1);
    EXPECT_EQ(p->GetOptionIndex(FALSE), -1);
    EXPECT_EQ(p->GetOptionIndex(TRUE), 1) << "the first entry with the text";
    CKivPTextValue other("Ge");
    p->SetValue(other);
    EXPECT_EQ(p->GetOptionIndex(TRUE), 5) << "no entry: the count";
}

// Groups are renumbered breadth first within the depth limit; finding rows
// by data word counts depth first.
TEST(SimGridRows, NumberRowsRenamesGroupsAndFindersWalkTheTree) {
    CountingGrid grid;
    CSimProp* layers[3];
    for (auto& pLayer : layers) {
        pLayer = new CSimProp("Capa", 1);
        CSimProp* pCrystal = new CSimProp("Cristal", 2);
        pLayer->AddSubItem(pCrystal);
        for (int c = 0; c < 2; ++c) {
            CSimProp* pCell = new CSimProp("Celda", 3);
            // A row inside carries the layer's data word too: the depth
            // limit keeps it out of the count.
            pCell->AddSubItem(SimLongRow("Centrado", 0, "", 1));
            pCrystal->AddSubItem(pCell);
        }
        grid.AddRow(pLayer);
    }
    EXPECT_EQ(SimNumberRows(grid, 1, "Capa", 0, nullptr), 3);
    EXPECT_EQ(layers[2]->GetName(), "Capa 3");
    EXPECT_EQ(SimNumberRows(grid, 1, nullptr, -1, nullptr), 9) << "without a limit every row counts";
    EXPECT_EQ(layers[2]->GetName(), "Capa 3") << "counting renames nothing";

    CSimProp* pCell = layers[1]->FindNthSubItemByData(1, 3);
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->GetParent()->GetSubItem(1), pCell);
    EXPECT_EQ(layers[1]->FindNthSubItemByData(2, 3), nullptr);
    CSimProp* pInner = static_cast<CSimProp*>(pCell->GetSubItem(0));
    EXPECT_EQ(pInner->FindParentGroup(3), pCell);
    EXPECT_EQ(pInner->FindParentGroup(1), layers[1]) << "a value row is no group";
    EXPECT_EQ(pInner->FindParentGroup(7), nullptr);

    // The second layer goes: the others become Capa 1 and Capa 2.
    layers[1]->Delete();
    EXPECT_EQ(grid.GetPropertyCount(), 2);
    EXPECT_EQ(SimNumberRows(grid, 1, "Capa", 0, nullptr), 2);
    EXPECT_EQ(layers[0]->GetName(), "Capa 1");
    EXPECT_EQ(layers[2]->GetName(), "Capa 2");
    // Cells numbered within one crystal only.
    CKivPProp* pCrystal = layers[2]->GetSubItem(0);
    EXPECT_EQ(SimNumberRows(grid, 3, "Celda", 3, pCrystal), 2);
    EXPECT_EQ(pCrystal->GetSubItem(1)->GetName(), "Celda 2");
}

// The values as the pages read them, whatever type the row holds.
TEST(SimGridRows, ValueConversions) {
    CKivPTextValue text("12.5");
    EXPECT_EQ(SimVarLong(text), 12);
    EXPECT_DOUBLE_EQ(SimVarDouble(text), 12.5);
    EXPECT_EQ(SimVarText(SimDoubleValue(0.25)), "0.25");
    EXPECT_EQ(SimVarLong(SimDoubleValue(-3.7)), -3);
    EXPECT_FLOAT_EQ(static_cast<float>(SimVarDouble(SimFloatValue(28.0855f))), 28.0855f);
    EXPECT_EQ(SimVarLong(KivPBoolValue(TRUE)), 1);
    EXPECT_EQ(SimVarText(KivPLongValue(-7)), "-7");
}

// What a row stores of the typed text, per kind of row: a number must be
// typed whole (blanks at either end aside) and fit the row; anything else is
// refused and the value stays. A refusal names the row with its groups and
// repeats the text.
TEST(SimGridRows, TypedTextIsStoredWholeOrRefused) {
    enum Kind { Real, RealE, Integer };
    struct Case {
        Kind kind;
        const char* text;
        bool taken;
        double stored;  // when taken
    };
    const Case cases[] = {
        {Real, "2.5", true, 2.5},
        {Real, " 7 ", true, 7},
        {Real, "-3", true, -3},  // a sign is for the page's checks to judge
        {Real, "2.5e3", true, 2500},
        {Real, "2,5", false, 0},  // decimal comma: would read as 2
        {Real, "25abc", false, 0},
        {Real, "2.5.1", false, 0},
        {Real, "", false, 0},
        {Real, "   ", false, 0},
        {Real, "abc", false, 0},
        {Real, "1e400", false, 0},  // beyond a double
        {Real, "nan", false, 0},
        {RealE, "1e15", true, 1e15},
        {RealE, "4.0e+14", true, 4e14},
        {RealE, "1e15x", false, 0},
        {RealE, "1,5e15", false, 0},
        {Integer, "1000", true, 1000},
        {Integer, "+12", true, 12},
        {Integer, " -4 ", true, -4},
        {Integer, "2147483647", true, 2147483647.0},
        {Integer, "2147483648", false, 0},  // beyond the row's 32 bits
        {Integer, "99999999999", false, 0},
        {Integer, "25abc", false, 0},
        {Integer, "2.5", false, 0},
        {Integer, "2,5", false, 0},
        {Integer, "1e3", false, 0},
        {Integer, "", false, 0},
        {Integer, "-", false, 0},
    };
    for (const Case& c : cases) {
        CountingGrid grid;
        CSimProp* pGroup = new CSimProp("Sub-Implante 1", 1);
        CSimProp* pRow = c.kind == Integer ? SimLongRow("Número Iones", 50, "", 11)
                         : c.kind == RealE ? SimDoubleRow("Dosis", 1e14, "", 12, "%le", "%le")
                                           : SimDoubleRow("Energía", 50.0, "", 3);
        const double before = SimVarDouble(pRow->GetValue());
        pGroup->AddSubItem(pRow);
        grid.AddRow(pGroup);
        const CString strText(c.text);
        EXPECT_EQ(pRow->AcceptsText(strText), c.taken) << c.kind << " [" << c.text << "]";
        EXPECT_EQ(pRow->CommitText(strText) != FALSE, c.taken) << c.kind << " [" << c.text << "]";
        EXPECT_DOUBLE_EQ(SimVarDouble(pRow->GetValue()), c.taken ? c.stored : before)
            << c.kind << " [" << c.text << "]";
        EXPECT_EQ(pRow->GetValue().vt, c.kind == Integer ? VT_I4 : VT_R8) << "the row keeps its type";
        if (c.taken) continue;
        EXPECT_EQ(grid.nChanged, 0) << "a refusal is no change: [" << c.text << "]";
        const SimFault fault = SimBadValueFault(pRow, strText);
        EXPECT_EQ(fault.pRow, pRow);
        const CString strExpected = CString(c.kind == Integer ? "Sub-Implante 1 / Número Iones: \""
                                            : c.kind == RealE ? "Sub-Implante 1 / Dosis: \""
                                                              : "Sub-Implante 1 / Energía: \"") +
                                    c.text + "\"";
        EXPECT_EQ(fault.strText.Left(strExpected.GetLength()), strExpected) << static_cast<LPCTSTR>(fault.strText);
    }
    // Texts and switches take any text, as before.
    std::unique_ptr<CSimProp> pName(SimTextRow("Nombre", "a", "", 1));
    EXPECT_TRUE(pName->AcceptsText("2,5 abc"));
    EXPECT_TRUE(pName->CommitText(""));
}
