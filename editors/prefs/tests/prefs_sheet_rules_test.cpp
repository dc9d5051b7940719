// The preferences pages' rules: the language and its restart, the pane
// rebuild a change asks for, the corrected numbers, and the engine versions
// added and replaced from the versions page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelServices.h"
#include "PrefsSheetRules.h"
#include "Version.h"

namespace {

std::vector<std::string> g_boxes;
int RecordBox(const CString& text, UINT) {
    g_boxes.push_back(static_cast<LPCTSTR>(text));
    return 1;
}

class VersionsPage : public ::testing::Test {
protected:
    void SetUp() override {
        g_boxes.clear();
        m_old = ZorSetMessageBoxHook(RecordBox);
    }
    void TearDown() override { ZorSetMessageBoxHook(m_old); }
    static VersionEdits Edits(const char* name, const char* number = "1.0") {
        VersionEdits e;
        e.strName = name;
        e.strNumber = number;
        e.strArchitecture = "x86";
        e.strExecutable = "zorsim.exe";
        return e;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (POSITION pos = m_list.m_Versions.GetHeadPosition(); pos != nullptr;)
            names.push_back(static_cast<LPCTSTR>(static_cast<CVersion*>(m_list.m_Versions.GetNext(pos))->m_strName));
        return names;
    }
    CVersionList m_list;
    ZOR_MESSAGEBOX_HOOK m_old = nullptr;
};

}  // namespace

// English chosen while Spanish is in force needs a restart; going back to
// Spanish before restarting does not, nor does a choice already stored.
TEST(PrefsLanguage, RestartOnlyForANewLanguage) {
    EXPECT_EQ(ZorLangIndex(0), 0);
    EXPECT_EQ(ZorLangIndex(1), 1);
    EXPECT_EQ(ZorLangIndex(7), 1);
    struct Case {
        int chosen, lang, inForce;
        bool restart;
    } cases[] = {
        {0, 1, 1, true},   // English while Spanish is in force
        {1, 0, 1, false},  // Spanish again, before the restart
        {0, 0, 1, false},  // English again: already asked for
        {1, 1, 1, false},  // nothing changed
        {1, 0, 0, true},   // Spanish while English is in force
        {0, 5, 5, true},   // any nonzero stored value is Spanish
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZorLanguageNeedsRestart(c.chosen, c.lang, c.inForce), c.restart)
            << c.chosen << " " << c.lang << " " << c.inForce;
}

TEST(PrefsPanes, OneRebuildWithTheTreesFirst) {
    EXPECT_EQ(ZorBarsConfigParam(true, false, false, true), 0) << "both changed: one message, 0";
    EXPECT_EQ(ZorBarsConfigParam(true, false, false, false), 0);
    EXPECT_EQ(ZorBarsConfigParam(true, true, false, true), 1);
    EXPECT_EQ(ZorBarsConfigParam(false, false, true, true), -1);
}

TEST(PrefsNumbers, CorrectedIntoTheirRanges) {
    struct Case {
        const char* text;
        int value;
    } refresh[] = {{"0", 1000},     {"999", 1000},  {"1000", 1000}, {"5000", 5000}, {"30000", 30000},
                   {"45000", 30000}, {"-1", 30000}, {"", 1000},     {"abc", 1000},  {"99999999999999999999", 30000}},
      lines[] = {{"0", 3}, {"2", 3}, {"3", 3}, {"15", 15}, {"20", 20}, {"21", 20}, {"-4", 3}, {"x", 3}};
    for (const Case& c : refresh) EXPECT_EQ(ZorRefreshFromText(c.text), c.value) << c.text;
    for (const Case& c : lines) EXPECT_EQ(ZorPreviewLinesFromText(c.text), c.value) << c.text;
}

TEST_F(VersionsPage, AddTrimsCutsAndRefusesIncompleteOrEqual) {
    CVersion* p = nullptr;
    VersionEdits e = Edits("  v1  ");
    e.strExecutable = CString(std::string(300, 'e').c_str());
    e.strDescription = "";  // may be empty
    ASSERT_EQ(ZorAddVersion(m_list, e, &p), VersionChange::Added);
    EXPECT_EQ(p->m_strName, "v1");
    EXPECT_EQ(p->m_strExecutable.GetLength(), 260);

    for (int field = 0; field < 4; ++field) {
        VersionEdits bad = Edits("v2");
        CString* fields[] = {&bad.strName, &bad.strNumber, &bad.strArchitecture, &bad.strExecutable};
        *fields[field] = "   ";
        EXPECT_EQ(ZorAddVersion(m_list, bad, &p), VersionChange::Incomplete) << field;
        EXPECT_EQ(p, nullptr);
    }
    EXPECT_TRUE(g_boxes.empty()) << "the page shows its own message for an incomplete version";

    e = Edits("V1");
    e.strExecutable = CString(std::string(300, 'E').c_str());
    EXPECT_EQ(ZorAddVersion(m_list, e, &p), VersionChange::Refused);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "No se puede a\xF1" "adir la misma versi\xF3n mas de una vez");
    EXPECT_EQ(Names(), (std::vector<std::string>{"v1"}));
}

// "Actualizar" replaces the version in its place only when the edits make
// an acceptable version; an emptied name or a duplicate keeps the old one.
TEST_F(VersionsPage, UpdateKeepsTheOldVersionUnlessTheNewOneIsAccepted) {
    CVersion *a = nullptr, *b = nullptr, *c = nullptr, *p = nullptr;
    ZorAddVersion(m_list, Edits("a"), &a);
    ZorAddVersion(m_list, Edits("b"), &b);
    ZorAddVersion(m_list, Edits("c"), &c);

    EXPECT_EQ(ZorReplaceVersion(m_list, b, Edits(""), &p), VersionChange::Incomplete);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ZorReplaceVersion(m_list, b, Edits("c"), &p), VersionChange::Refused);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));

    ASSERT_EQ(ZorReplaceVersion(m_list, b, Edits("b2", "2.0"), &p), VersionChange::Added);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b2", "c"})) << "in the old one's place";
    EXPECT_EQ(p->m_strNumber, "2.0");

    // Only the letter case changed: the same entry takes the new texts.
    CVersion* same = p;
    EXPECT_EQ(ZorReplaceVersion(m_list, same, Edits("B2", "2.0"), &p), VersionChange::Unchanged);
    EXPECT_EQ(p, same);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "B2", "c"}));
    EXPECT_EQ(g_boxes.size(), 1u) << "only the duplicate was reported";
}
