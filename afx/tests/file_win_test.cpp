// Share modes are honoured by the Windows build.
#include <gtest/gtest.h>

#include "afx.h"

TEST(FileWin, ShareModesRefuseConflictingOpens) {
    const char* name = "afx_share_test.tmp";
    {
        CFile writer(name, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CFile other;
        CFileException e;
        // Asking to deny nothing does not help: the first open's exclusive mode decides.
        EXPECT_FALSE(other.Open(name, CFile::modeRead | CFile::shareDenyNone, &e));
        EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
        EXPECT_FALSE(e.GetErrorMessage().IsEmpty());
    }
    {
        CFile reader(name, CFile::modeRead | CFile::shareDenyWrite);
        CFile second;
        // Both handles only read and deny only writing, so neither conflicts with the other.
        EXPECT_TRUE(second.Open(name, CFile::modeRead | CFile::shareDenyWrite));
        second.Close();
        CFile writer;
        CFileException e;
        // The reader is still open and denies writing, so this fails whatever the writer itself
        // would share.
        EXPECT_FALSE(writer.Open(name, CFile::modeWrite | CFile::shareDenyNone, &e));
        EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    }
    CFile::Remove(name);
}
