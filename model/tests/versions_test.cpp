// "versions.dat": byte layout, loading, saving, and the refusal of a
// version that is already listed.
#include "ArchiveBytes.h"
#include "ModelTestSupport.h"
#include "Version.h"

using zortest::Bytes;
using zortest::ModelTest;
using zortest::ReadBytes;
using zortest::recorded;
using zortest::WriteBytes;

namespace {
// The caller owns the returned object until CVersionList::Add returns true. The description holds
// a line break and a non-ASCII byte, so a round trip also covers those.
CVersion* Make(const char* name, const char* number, const char* exe) {
    CVersion* v = new CVersion;
    v->m_strName = name;
    v->m_strDescription = "Compilado con\r\noptimizaci\xF3n";
    v->m_strNumber = number;
    v->m_strArchitecture = "x86_64";
    v->m_strExecutable = exe;
    return v;
}

// Builds the expected file by hand: the count, then each object's five strings in the order of
// CVersion::Serialize. Only the first object spells out the class name; classTag(1) points the
// second back to it.
std::string TwoVersions() {
    Bytes v;
    v.count(2).newClass("CVersion");
    v.str("Linux").str("Compilado con\r\noptimizaci\xF3n").str("1.2").str("x86_64").str("zorsim");
    v.classTag(1);
    v.str("Windows").str("Compilado con\r\noptimizaci\xF3n").str("1.3").str("x86_64").str("zorsim.exe");
    return v.s;
}
}  // namespace

class Versions : public ModelTest {};

TEST_F(Versions, EmptyListIsTwoZeroBytes) {
    CVersionList list;
    ASSERT_TRUE(list.SaveVersions());
    // An empty list stores just its count, a 16-bit zero.
    EXPECT_EQ(ReadBytes(dir / "data" / "versions.dat"), std::string(2, '\0'));
    EXPECT_TRUE(list.LoadVersions());
    EXPECT_EQ(list.m_Versions.GetCount(), 0);
}

TEST_F(Versions, TwoVersionVectorLoadsAndSavesTheSameBytes) {
    WriteBytes(dir / "data" / "versions.dat", TwoVersions());
    CVersionList list;
    ASSERT_TRUE(list.LoadVersions());
    ASSERT_EQ(list.m_Versions.GetCount(), 2);
    const CVersion* second = static_cast<CVersion*>(list.m_Versions.GetTail());
    EXPECT_EQ(second->m_strName, "Windows");
    EXPECT_EQ(second->m_strExecutable, "zorsim.exe");
    EXPECT_EQ(second->m_strDescription, "Compilado con\r\noptimizaci\xF3n");

    // With the old file gone, the comparison below can only read what SaveVersions wrote.
    std::filesystem::remove(dir / "data" / "versions.dat");
    ASSERT_TRUE(list.SaveVersions());
    EXPECT_EQ(ReadBytes(dir / "data" / "versions.dat"), TwoVersions());

    // Loading appends to what is listed.
    ASSERT_TRUE(list.LoadVersions());
    EXPECT_EQ(list.m_Versions.GetCount(), 4);
}

TEST_F(Versions, SameVersionIsRefusedUnlessForced) {
    CVersionList list;
    ASSERT_TRUE(list.Add(Make("Linux", "1.2", "zorsim"), false));
    CVersion* twin = Make("LINUX", "1.2", "ZorSim");
    twin->m_strDescription.MakeUpper();  // "Ó" folds as well
    // Name, program and description differ from the listed version in letter case alone. After the
    // refusal the test still owns twin, which is why it can be added again below.
    EXPECT_FALSE(list.Add(twin, false));
    ASSERT_EQ(recorded().boxes.size(), 1u);
    // The literal is split after \xF1 because the "ad" that follows would be read as more hex
    // digits.
    EXPECT_EQ(recorded().boxes[0], "No se puede a\xF1" "adir la misma versi\xF3n mas de una vez");
    EXPECT_EQ(recorded().boxTypes[0], ZOR_MB_ICONEXCLAMATION);
    EXPECT_EQ(list.m_Versions.GetCount(), 1);

    // A different number is another version.
    EXPECT_TRUE(list.Add(Make("Linux", "1.3", "zorsim"), false));
    // Forced, the twin is listed and stored twice.
    EXPECT_TRUE(list.Add(twin, true));
    EXPECT_EQ(list.m_Versions.GetCount(), 3);
    ASSERT_TRUE(list.SaveVersions());
    CVersionList back;
    ASSERT_TRUE(back.LoadVersions());
    // The repeated version comes back too: loading does not apply the check that Add makes.
    EXPECT_EQ(back.m_Versions.GetCount(), 3);

    // Removing a version that is not listed changes nothing.
    CVersion stranger;
    // The stranger lives on the stack, so a Remove that deleted it without finding it in the list
    // would be fatal.
    list.Remove(&stranger);
    EXPECT_EQ(list.m_Versions.GetCount(), 3);
    // This deletes twin; the pointer must not be used afterwards.
    list.Remove(twin);
    EXPECT_EQ(list.m_Versions.GetCount(), 2);

    CVersion copy;
    copy = *static_cast<CVersion*>(list.m_Versions.GetHead());
    EXPECT_TRUE(CVersion::Equals(copy, *static_cast<CVersion*>(list.m_Versions.GetHead())));
}

TEST_F(Versions, MissingOrDamagedFileIsReported) {
    CVersionList list;
    EXPECT_FALSE(list.LoadVersions());
    ASSERT_EQ(recorded().boxes.size(), 1u);
    EXPECT_TRUE(zortest::IsFileError(recorded().boxes[0], CVersionList::GetVersionsPath()));

    // A cut file keeps the versions read before the cut.
    std::string two = TwoVersions();
    // Three bytes less cuts into "zorsim.exe", the last string of the second version, so only the
    // first is complete.
    WriteBytes(dir / "data" / "versions.dat", two.substr(0, two.size() - 3));
    // Clearing the record makes the count below cover this load alone.
    recorded() = zortest::Recorded();
    EXPECT_FALSE(list.LoadVersions());
    EXPECT_EQ(recorded().boxes.size(), 1u);
    EXPECT_EQ(list.m_Versions.GetCount(), 1);

    // Objects of another class are refused.
    Bytes other;
    other.count(1).newClass("CIsotop").f32(1.0f).str("H1");
    WriteBytes(dir / "data" / "versions.dat", other.s);
    recorded() = zortest::Recorded();
    EXPECT_FALSE(list.LoadVersions());
    EXPECT_EQ(recorded().boxes.size(), 1u);
    // The one version is left from the cut file above; the refused object added nothing.
    EXPECT_EQ(list.m_Versions.GetCount(), 1);
}
