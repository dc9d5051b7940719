// The disk object on a real (Wine) file system.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "DiskObject.h"

namespace {

// Runs CDiskObject against real folders and files, checking both its return values and the error
// text it leaves. Each test gets a fresh root folder from SetUp, builds what it needs under it,
// and looks at the disk through ReadText and IsDir, so that CDiskObject isn't judged by its own
// report alone. TearDown then deletes the root with whatever the test left in it.
class DiskObjectFs : public ::testing::Test {
protected:
    void SetUp() override {
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        // Process id and tick count make the name, so that leftovers of an earlier run don't get
        // in the way; CreateDirectoryA fails on a folder that exists, and the assertion then stops
        // the test.
        m_root.Format("%szor_disk_%lu_%lu", tmp, static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned long>(GetTickCount()));
        ASSERT_TRUE(CreateDirectoryA(m_root, nullptr));
    }
    void TearDown() override { RemoveTree(m_root); }

    static void RemoveTree(const CString& dir) {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(dir + "\\*", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                CString name = fd.cFileName;
                // In a do-while, continue goes on to the FindNextFileA condition, so the search
                // still advances. Entering "." would recurse into the same folder without end.
                if (name == "." || name == "..") continue;
                CString full = dir + "\\" + name;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(full);
                else
                    DeleteFileA(full);
            } while (FindNextFileA(h, &fd));
            // The search handle has to go before the folder does. RemoveDirectoryA also needs the
            // folder empty, hence the children first.
            FindClose(h);
        }
        RemoveDirectoryA(dir);
    }
    static void WriteText(const CString& path, const std::string& text) {
        HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD w;
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &w, nullptr);
        CloseHandle(h);
    }
    static std::string ReadText(const CString& path) {
        HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return "<missing>";
        char buf[4096];
        DWORD n = 0;
        ReadFile(h, buf, sizeof buf, &n, nullptr);
        CloseHandle(h);
        return std::string(buf, n);
    }
    static bool IsDir(const CString& p) {
        DWORD a = GetFileAttributesA(p);
        // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would report a
        // missing path as a folder.
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }
    CString m_root;
};

}  // namespace

TEST_F(DiskObjectFs, CreatesMissingLevelsAndAcceptsExistingOnes) {
    CDiskObject d;
    CString deep = m_root + "/one/two/three";
    EXPECT_TRUE(d.CreateDirectory(deep));
    EXPECT_TRUE(d.GetErrorText().IsEmpty());
    EXPECT_TRUE(IsDir(m_root + "\\one\\two\\three"));
    EXPECT_TRUE(d.CreateDirectory(m_root + "\\one\\two\\three\\"));
    EXPECT_TRUE(d.GetErrorText().IsEmpty());

    EXPECT_FALSE(d.CreateDirectory(""));
    EXPECT_EQ(d.GetErrorText(), CString("CDiskObject internal error"));

    // A file in the way: false, and the text names the folder that failed.
    WriteText(m_root + "\\blocker", "x");
    EXPECT_FALSE(d.CreateDirectory(m_root + "\\blocker\\below"));
    CString err = d.GetErrorText();
    EXPECT_FALSE(err.IsEmpty());
    EXPECT_NE(err.Find("blocker"), -1) << (LPCTSTR)err;
}

TEST_F(DiskObjectFs, CopiesIntoNewFoldersAndReplaces) {
    CDiskObject d;
    EXPECT_FALSE(d.CopyFile("", m_root));
    EXPECT_EQ(d.GetErrorText(), CString("CDiskObject internal error"));

    WriteText(m_root + "\\src.txt", "first");
    EXPECT_TRUE(d.CopyFile(m_root + "/src.txt", m_root + "/out/sub"));
    EXPECT_TRUE(d.GetErrorText().IsEmpty());
    EXPECT_EQ(ReadText(m_root + "\\out\\sub\\src.txt"), "first");

    WriteText(m_root + "\\src.txt", "second, longer");
    EXPECT_TRUE(d.CopyFile(m_root + "\\src.txt", m_root + "\\out\\sub\\"));
    EXPECT_EQ(ReadText(m_root + "\\out\\sub\\src.txt"), "second, longer");

    EXPECT_FALSE(d.CopyFile(m_root + "\\missing.txt", m_root + "\\out"));
    EXPECT_NE(d.GetErrorText().Find("missing.txt"), -1) << (LPCTSTR)d.GetErrorText();
    // A success clears the previous error.
    EXPECT_TRUE(d.CopyFile(m_root + "\\src.txt", m_root + "\\out"));
    EXPECT_TRUE(d.GetErrorText().IsEmpty());
}

TEST_F(DiskObjectFs, RelativePathsUseTheCurrentDirectory) {
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    ASSERT_TRUE(SetCurrentDirectoryA(m_root));
    CDiskObject d;
    CString p = "a/../b/file.txt";
    d.QualifyPath(p);
    char cur[MAX_PATH];
    GetCurrentDirectoryA(sizeof cur, cur);
    // The "a/.." pair cancels out, though no folder "a" exists, and slashes become backslashes.
    // The expected prefix is read back from the system, which may spell the root differently from
    // m_root.
    EXPECT_EQ(p, CString(cur) + "\\b\\file.txt");
    EXPECT_TRUE(d.CreateDirectory("rel/dir"));
    // Windows won't remove a folder that is a process's current directory, so this comes before
    // TearDown deletes the root.
    SetCurrentDirectoryA(before);
    EXPECT_TRUE(IsDir(m_root + "\\rel\\dir"));
}
