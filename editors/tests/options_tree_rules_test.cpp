// Check-box families, radio groups and label texts of the options tree,
// on a tree of plain nodes.
#include "TreeOptionsItemData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace OptionsTreeRules;

namespace {

struct Node {
    Node* parent = nullptr;
    std::vector<Node*> children;
    CTreeOptionsItemData data;
};

class Tree : public COptionsTreeNav {
public:
    Node root;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<void*> changed;

    Node* Add(Node* parent, int kind, bool checked = false) {
        nodes.push_back(std::make_unique<Node>());
        Node* n = nodes.back().get();
        n->parent = parent == nullptr ? &root : parent;
        n->parent->children.push_back(n);
        n->data.m_nKind = kind;
        n->data.m_bChecked = checked;
        return n;
    }
    void* Parent(void* item) const override {
        Node* p = static_cast<Node*>(item)->parent;
        return p == &root ? nullptr : p;
    }
    void* FirstChild(void* item) const override {
        const Node* n = item == nullptr ? &root : static_cast<Node*>(item);
        return n->children.empty() ? nullptr : n->children.front();
    }
    void* NextSibling(void* item) const override {
        const Node* n = static_cast<Node*>(item);
        const auto& sib = n->parent->children;
        for (size_t i = 0; i + 1 < sib.size(); ++i)
            if (sib[i] == n) return sib[i + 1];
        return nullptr;
    }
    CTreeOptionsItemData* Data(void* item) const override { return &static_cast<Node*>(item)->data; }
    void Changed(void* item) override { changed.push_back(item); }
};

}  // namespace

// Two of three children checked: the parent is checked and semi-checked;
// the third clears semi-checked; unchecking all clears the parent.
TEST(OptionsTreeChecks, ParentFollowsItsCheckBoxChildren) {
    Tree t;
    Node* parent = t.Add(nullptr, kOptionCheckBox);
    Node* a = t.Add(parent, kOptionCheckBox);
    Node* b = t.Add(parent, kOptionCheckBox);
    Node* c = t.Add(parent, kOptionCheckBox);
    t.Add(parent, kOptionGroup);  // not a check box: not counted

    EXPECT_TRUE(ToggleCheckFamily(t, a, false));
    EXPECT_TRUE(ToggleCheckFamily(t, b, false));
    EXPECT_TRUE(parent->data.m_bChecked);
    EXPECT_TRUE(parent->data.m_bSemiChecked);

    EXPECT_TRUE(ToggleCheckFamily(t, c, false));
    EXPECT_TRUE(parent->data.m_bChecked);
    EXPECT_FALSE(parent->data.m_bSemiChecked);

    for (Node* n : {a, b, c}) ToggleCheckFamily(t, n, true);
    EXPECT_FALSE(parent->data.m_bChecked);
    EXPECT_FALSE(parent->data.m_bSemiChecked);
}

// Toggling a parent sets its check-box children alike (and clears its own
// semi-checked mark); the grandparent follows too.
TEST(OptionsTreeChecks, ToggleReachesChildrenAndEveryAncestor) {
    Tree t;
    Node* top = t.Add(nullptr, kOptionCheckBox);
    Node* mid = t.Add(top, kOptionCheckBox);
    Node* other = t.Add(top, kOptionCheckBox);
    Node* leaf1 = t.Add(mid, kOptionCheckBox);
    Node* leaf2 = t.Add(mid, kOptionCheckBox, true);
    Node* radio = t.Add(mid, kOptionRadio);
    mid->data.m_bSemiChecked = true;

    ToggleCheckFamily(t, mid, false);
    EXPECT_TRUE(mid->data.m_bChecked);
    EXPECT_FALSE(mid->data.m_bSemiChecked);
    EXPECT_TRUE(leaf1->data.m_bChecked);
    EXPECT_TRUE(leaf2->data.m_bChecked);
    EXPECT_FALSE(radio->data.m_bChecked);  // only check boxes follow
    EXPECT_TRUE(top->data.m_bChecked);
    EXPECT_TRUE(top->data.m_bSemiChecked);  // "other" is still unchecked
    EXPECT_FALSE(other->data.m_bChecked);
}

// A check box's parent that is no check box is left alone; a check box
// without check-box children recomputes to unchecked.
TEST(OptionsTreeChecks, OnlyCheckBoxesAreToggledOrRecomputed) {
    Tree t;
    Node* group = t.Add(nullptr, kOptionGroup);
    Node* box = t.Add(group, kOptionCheckBox);
    Node* radio = t.Add(group, kOptionRadio);
    EXPECT_TRUE(ToggleCheckFamily(t, box, false));
    EXPECT_FALSE(group->data.m_bChecked);
    EXPECT_FALSE(ToggleCheckFamily(t, radio, false));
    EXPECT_FALSE(ToggleCheckFamily(t, group, false));
    EXPECT_FALSE(ToggleCheckFamily(t, nullptr, false));

    box->data.m_bChecked = true;
    RecomputeFromChildren(t, box);
    EXPECT_FALSE(box->data.m_bChecked);
}

TEST(OptionsTreeRadios, SelectingOneUnchecksItsSiblings) {
    Tree t;
    Node* group = t.Add(nullptr, kOptionGroup);
    Node* r0 = t.Add(group, kOptionRadio, true);
    Node* r1 = t.Add(group, kOptionRadio);
    Node* r2 = t.Add(group, kOptionRadio);
    Node* plain = t.Add(group, kOptionGroup);
    Node* after = t.Add(group, kOptionRadio, true);  // past the plain entry: another group

    EXPECT_TRUE(SelectRadio(t, r2));
    EXPECT_FALSE(r0->data.m_bChecked);
    EXPECT_FALSE(r1->data.m_bChecked);
    EXPECT_TRUE(r2->data.m_bChecked);
    EXPECT_TRUE(after->data.m_bChecked);
    EXPECT_EQ(CheckedRadioIndex(t, group), 2);

    EXPECT_TRUE(SelectRadioByIndex(t, group, 1));
    EXPECT_EQ(CheckedRadioIndex(t, group), 1);
    EXPECT_FALSE(r2->data.m_bChecked);

    // Out of range, negative, or landing on the plain entry: nothing changes.
    for (int index : {3, 4, 9, -1}) {
        EXPECT_FALSE(SelectRadioByIndex(t, group, index)) << index;
        EXPECT_EQ(CheckedRadioIndex(t, group), 1) << index;
    }
    EXPECT_FALSE(SelectRadio(t, plain));
    // Only what changed is reported (repainted).
    t.changed.clear();
    SelectRadio(t, r1);
    EXPECT_TRUE(t.changed.empty());
}

// A group whose first child is a plain entry selects nothing by index 0
// and reports no selection.
TEST(OptionsTreeRadios, GroupHeadedByAPlainEntryHasNoIndex) {
    Tree t;
    Node* group = t.Add(nullptr, kOptionGroup);
    t.Add(group, kOptionGroup);
    Node* r = t.Add(group, kOptionRadio, true);
    EXPECT_FALSE(SelectRadioByIndex(t, group, 0));
    EXPECT_EQ(CheckedRadioIndex(t, group), -1);
    EXPECT_EQ(RadioAt(t, group, 1), nullptr);
    EXPECT_TRUE(r->data.m_bChecked);
    // Top-level radio buttons form a group of the root.
    Tree u;
    Node* a = u.Add(nullptr, kOptionRadio);
    Node* b = u.Add(nullptr, kOptionRadio, true);
    EXPECT_TRUE(SelectRadio(u, a));
    EXPECT_FALSE(b->data.m_bChecked);
    EXPECT_EQ(CheckedRadioIndex(u, nullptr), 0);
}

TEST(OptionsTreeLabels, ValueLivesBehindTheFirstSeparator) {
    const CString sep = ": ";
    struct Case {
        const char* label;
        const char* caption;
        const char* value;
        const char* replaced;  // with the value "7"
    } cases[] = {
        {"Intervalo: 5000", "Intervalo", "5000", "Intervalo: 7"},
        {"Hora: 10: 30", "Hora", "10: 30", "Hora: 7"},
        {"Sin valor", "Sin valor", "", "Sin valor: 7"},
        {"Vacío: ", "Vacío", "", "Vacío: 7"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(StripValue(c.label, sep), c.caption) << c.label;
        EXPECT_STREQ(ValueOf(c.label, sep), c.value) << c.label;
        EXPECT_STREQ(ReplaceValue(c.label, sep, "7"), c.replaced) << c.label;
    }
    EXPECT_STREQ(ComposeLabel("Nombre", " = ", "x"), "Nombre = x");
    EXPECT_STREQ(StripValue("a: b", ""), "a: b");
}

TEST(OptionsTreeLabels, ValueTexts) {
    EXPECT_STREQ(ShortenText("una línea"), "una línea");
    EXPECT_STREQ(ShortenText("primera\r\nsegunda"), "primera...");
    EXPECT_STREQ(ShortenText("\rx"), "...");
    EXPECT_STREQ(ColourText(RGB(255, 0, 0)), "&ff0000");
    EXPECT_STREQ(ColourText(RGB(0x12, 0xab, 0x0c)), "&12ab0c");
    EXPECT_STREQ(IPAddressText(0xC0A80001u), "192.168.0.1");
    EXPECT_STREQ(IPAddressText(0xFFFFFFFFu), "255.255.255.255");
    EXPECT_EQ(EditorWidth(5), 20);
    EXPECT_EQ(EditorWidth(-30), 20);
    EXPECT_EQ(EditorWidth(150), 150);
}

// A fresh record is what the control gives a new entry.
TEST(OptionsTreeLabels, RecordDefaults) {
    CTreeOptionsItemData d;
    EXPECT_EQ(d.m_dwItemData, static_cast<DWORD_PTR>(-1));
    EXPECT_EQ(d.m_Colour, RGB(255, 0, 0));
    EXPECT_TRUE(d.m_bEnabled);
    EXPECT_FALSE(d.m_bChecked);
    EXPECT_FALSE(d.m_bSemiChecked);
    EXPECT_EQ(d.m_pEditorClass, nullptr);
}
