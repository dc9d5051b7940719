// The quarantine of deleted objects that the window tests run with: a
// deleted CObject is poisoned and its memory is not handed out again for a
// while, so a use after free fails at once instead of by luck.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "afx.h"

namespace {

class CPane : public CObject {
public:
    virtual int Count() const { return m_nCount; }
    int m_nCount = 3;
    void* m_pOwner = this;
};

// The quarantine on for one test, off (and emptied) after it.
class Quarantined : public ::testing::Test {
protected:
    void SetUp() override { AfxEnableObjectQuarantine(TRUE, 1u << 20, 64); }
    void TearDown() override { AfxEnableObjectQuarantine(FALSE); }
};

// What a freed object's memory holds, read as bytes (the quarantine keeps
// it allocated, so this read itself is sound).
std::vector<unsigned char> BytesAt(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    return std::vector<unsigned char>(b, b + n);
}

}  // namespace

TEST_F(Quarantined, ADeletedObjectIsPoisonedWholeAndItsMemoryIsNotReused) {
    ASSERT_TRUE(AfxIsObjectQuarantineOn());
    CPane* pOld = new CPane;
    delete pOld;
    const std::vector<unsigned char> bytes = BytesAt(pOld, sizeof(CPane));
    for (size_t i = 0; i < bytes.size(); i++) ASSERT_EQ(bytes[i], AFX_OBJECT_POISON) << "byte " << i;
    // Objects of the same size made after it never take its place while it
    // is held.
    std::vector<CPane*> made;
    for (int i = 0; i < 40; i++) {
        made.push_back(new CPane);
        EXPECT_NE(made.back(), pOld) << "object " << i;
    }
    for (CPane* p : made) delete p;
    EXPECT_EQ(AfxCheckObjectQuarantine(), 0);
}

TEST_F(Quarantined, AWriteAfterTheDeleteIsFound) {
    CPane* pPane = new CPane;
    delete pPane;
    // A use after free that stores into a member, as a handler that goes on
    // with a destroyed window would.
    std::memset(reinterpret_cast<unsigned char*>(pPane) + sizeof(void*), 0, sizeof(int));
    EXPECT_EQ(AfxCheckObjectQuarantine(), 1);
}

TEST_F(Quarantined, OnlyTheOldestObjectsLeaveWhenItIsFull) {
    // 64 objects at most (SetUp): the 65th delete lets the first go.
    std::vector<CPane*> panes;
    for (int i = 0; i < 70; i++) panes.push_back(new CPane);
    for (CPane* p : panes) delete p;
    // The last 64 still hold the poison.
    for (size_t i = panes.size() - 64; i < panes.size(); i++)
        ASSERT_EQ(BytesAt(panes[i], 1)[0], AFX_OBJECT_POISON) << "object " << i;
    EXPECT_EQ(AfxCheckObjectQuarantine(), 0);
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// The virtual table pointer is poison: a virtual call on a deleted object
// faults at once.
TEST(QuarantineDeathTest, AVirtualCallOnADeletedObjectCrashes) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            AfxEnableObjectQuarantine(TRUE);
            CPane* pPane = new CPane;
            delete pPane;
            volatile int n = pPane->Count();
            (void)n;
        },
        "");
}
#endif
