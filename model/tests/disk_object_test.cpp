// Path arithmetic of the disk object (no file system involved).
#include <gtest/gtest.h>

#include "DiskObject.h"

// A path takes from the current folder only what it lacks: with "D:\w\v", "\top\f.txt" borrows
// just the drive, while a plain relative path is appended to the whole folder. Surplus ".." steps
// stop at the root, so four of them from "C:\w" still give "C:\x"; for a network path the root is
// "\\srv\share".
TEST(DiskObjectPaths, QualifyPath) {
    struct Case {
        const char *path, *cur, *expected;
    } cases[] = {
        {"C:\\a\\b.txt", "D:\\w", "C:\\a\\b.txt"},
        {"C:/a/b.txt", "D:\\w", "C:\\a\\b.txt"},
        {"sims\\a.sim", "C:\\base", "C:\\base\\sims\\a.sim"},
        {"sims/Tables/t.dat", "C:\\base\\", "C:\\base\\sims\\Tables\\t.dat"},
        {"\\top\\f.txt", "D:\\w\\v", "D:\\top\\f.txt"},
        {"..\\x.txt", "C:\\w\\v", "C:\\w\\x.txt"},
        // The folders between the leading ".." and the name are kept.
        {"..\\..\\d\\e\\x.txt", "C:\\w\\v\\u", "C:\\w\\d\\e\\x.txt"},
        {"..\\..\\..\\..\\x", "C:\\w", "C:\\x"},
        {"a\\.\\b\\..\\c", "C:\\base", "C:\\base\\a\\c"},
        {"C:\\a\\..\\b", "D:\\w", "C:\\b"},
        {"\\\\srv\\share\\a\\..\\b", "C:\\w", "\\\\srv\\share\\b"},
        {"\\x", "\\\\srv\\share\\w", "\\\\srv\\share\\x"},
        {"y", "\\\\srv\\share\\w", "\\\\srv\\share\\w\\y"},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the streamed text tells which pair
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(CDiskObject::QualifyPathAgainst(c.path, c.cur), CString(c.expected)) << c.path << " in " << c.cur;
}

TEST(DiskObjectPaths, QualifyDirectoryAndFileName) {
    // A directory result ends in exactly one backslash: it is added here, but not doubled for
    // "C:\" below.
    EXPECT_EQ(CDiskObject::QualifyDirectoryAgainst("sims/Tables", "C:\\b"), CString("C:\\b\\sims\\Tables\\"));
    EXPECT_EQ(CDiskObject::QualifyDirectoryAgainst("C:\\", "D:\\w"), CString("C:\\"));
    EXPECT_EQ(CDiskObject::QualifyDirectoryAgainst("C:\\a\\", "D:\\w"), CString("C:\\a\\"));
    EXPECT_EQ(CDiskObject::QualifyDirectoryAgainst("\\\\srv\\sh\\x", "D:\\w"), CString("\\\\srv\\sh\\x\\"));
    EXPECT_EQ(CDiskObject::QualifyDirectoryAgainst("..\\up", "D:\\w\\v"), CString("D:\\w\\up\\"));

    EXPECT_EQ(CDiskObject::GetFileName("C:\\a\\b.txt"), CString("b.txt"));
    EXPECT_EQ(CDiskObject::GetFileName("a/b.in"), CString("b.in"));
    EXPECT_EQ(CDiskObject::GetFileName("plain"), CString("plain"));
    // The name is what follows the last separator, so a trailing one leaves it empty.
    EXPECT_EQ(CDiskObject::GetFileName("C:\\dir\\"), CString(""));
}
