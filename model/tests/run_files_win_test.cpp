// Result and table collection between two folders, and the event helpers.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "DiskObject.h"
#include "RunFiles.h"

namespace {

// Gives each test a source and a destination folder under one temporary root. Write fills the
// source, Copy runs CopyChangedFiles and returns the names it reported, and Exists looks in the
// destination.
class RunFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        // The process id and tick count keep the folders of separate runs apart.
        m_root.Format("%szor_runfiles_%lu_%lu", tmp, static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned long>(GetTickCount()));
        m_src = m_root + "\\src";
        // Neither level of the destination is created here, so the first copy has to make both.
        m_dst = m_root + "\\dst\\deeper";
        ASSERT_TRUE(m_disk.CreateDirectory(m_src));
    }
    // RemoveDirectoryA takes only empty folders, hence files first and then folders from the
    // inside out. Failed calls are ignored, as no test makes every entry. A test that uses a new
    // file name must add it to the list, or its folders stay behind.
    void TearDown() override {
        const char* files[] = {"a.dat", "b.dat", "c.txt", "A.DAT"};
        for (const char* f : files) {
            DeleteFileA(m_src + "\\" + f);
            DeleteFileA(m_dst + "\\" + f);
        }
        RemoveDirectoryA(m_src + "\\sub");
        RemoveDirectoryA(m_src);
        RemoveDirectoryA(m_dst);
        RemoveDirectoryA(m_root + "\\dst");
        RemoveDirectoryA(m_root);
    }
    void Write(const char* name, const std::string& text) {
        // CREATE_ALWAYS empties an existing file, so a test can write the same name again to
        // change it.
        HANDLE h = CreateFileA(m_src + "\\" + name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD w;
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &w, nullptr);
        CloseHandle(h);
    }
    // A null list lets every file through. Otherwise exclude chooses between copying only the
    // listed names and copying all the others. The result is a set, so the order of the folder
    // listing does not matter.
    std::set<std::string> Copy(const CStringList* list, bool exclude, CEvent* stop = nullptr) {
        std::set<std::string> copied;
        CopyChangedFiles(m_disk, m_src, m_dst, list, exclude, stop,
                         [&](const CString& n) { copied.insert((LPCTSTR)n); });
        return copied;
    }
    bool Exists(const char* name) { return GetFileAttributesA(m_dst + "\\" + name) != INVALID_FILE_ATTRIBUTES; }

    CDiskObject m_disk;
    CString m_root, m_src, m_dst;
};

typedef std::set<std::string> Names;

}  // namespace

TEST_F(RunFiles, ListsSelectOrExcludeIgnoringCase) {
    Write("a.dat", "1");
    Write("b.dat", "22");
    Write("c.txt", "333");
    CreateDirectoryA(m_src + "\\sub", nullptr);
    CStringList list;
    list.AddTail("A.DAT");
    list.AddTail("other");

    // "A.DAT" selects a.dat, and "other", which matches no file, does no harm.
    EXPECT_EQ(Copy(&list, false), Names({"a.dat"}));
    EXPECT_EQ(Copy(&list, true), Names({"b.dat", "c.txt"}));
    CStringList empty;
    // An empty list selects nothing, in contrast to a null one.
    EXPECT_EQ(Copy(&empty, false), Names());
    EXPECT_FALSE(Exists("sub"));
}

TEST_F(RunFiles, OnlyNewOrChangedFilesAreCopiedAgain) {
    Write("a.dat", "first");
    Write("b.dat", "same");
    EXPECT_EQ(Copy(nullptr, false), Names({"a.dat", "b.dat"}));
    EXPECT_EQ(Copy(nullptr, false), Names());
    // The text grows from 5 to 14 bytes, so the change shows in the size even if both writes fall
    // within one step of the file clock.
    Write("a.dat", "first and more");
    EXPECT_EQ(Copy(nullptr, false), Names({"a.dat"}));

    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(m_src + "\\b.dat", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    // The data describes the source file and is compared with the file of the same name in the
    // destination. Equal times here mean that the copy kept the last write time.
    EXPECT_TRUE(CompareFindData(m_dst, fd, findSize | findLastWrite));
    // One byte more breaks the comparison by size but not the one by time.
    fd.nFileSizeLow += 1;
    EXPECT_FALSE(CompareFindData(m_dst, fd, findSize));
    EXPECT_TRUE(CompareFindData(m_dst, fd, findLastWrite));
    strcpy(fd.cFileName, "missing.dat");
    // With no flags only existence counts, and a missing file still gives false.
    EXPECT_FALSE(CompareFindData(m_dst, fd, 0));
}

TEST_F(RunFiles, AStopEndsTheCollectionAfterOneEntry) {
    Write("a.dat", "1");
    Write("b.dat", "2");
    Write("c.txt", "3");
    // Not set at first and reset automatically: one successful wait uses up the signal.
    CEvent stop(FALSE, FALSE);
    stop.SetEvent();
    EXPECT_LE(Copy(nullptr, false, &stop).size(), 1u);
    // The stop is still there for the other thread.
    EXPECT_TRUE(PeekEvent(stop));
    // A second look succeeds only if the first left the event set. The plain wait that follows
    // does consume it, so the last look finds nothing.
    EXPECT_TRUE(PeekEvent(stop));
    EXPECT_EQ(WaitForSingleObject(stop.m_hObject, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(PeekEvent(stop));
}

TEST(RunEvents, TimerProcSetsTheEventItsIdPointsTo) {
    CEvent tick(FALSE, FALSE);
    SetEventTimerProc(nullptr, WM_TIMER, reinterpret_cast<UINT_PTR>(&tick), 0);
    EXPECT_EQ(WaitForSingleObject(tick.m_hObject, 0), WAIT_OBJECT_0);
    SetEventTimerProc(nullptr, WM_TIMER, 0, 0);  // no event: nothing happens

    // Through a real message-only window and its timer.
    HWND wnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    // The timer's id carries the event's address. This relies on a real window, because SetTimer
    // ignores the id it is given when the window is null.
    SetTimer(wnd, reinterpret_cast<UINT_PTR>(&tick), 20, SetEventTimerProc);
    DWORD t0 = GetTickCount();
    bool set = false;
    // The unsigned difference stays right when the tick count wraps. The timer procedure runs only
    // when messages are dispatched, so the wait inside is kept to 10 ms.
    while (!set && GetTickCount() - t0 < 10000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        set = WaitForSingleObject(tick.m_hObject, 10) == WAIT_OBJECT_0;
    }
    // The id points to a local event, so the timer must end before that event does.
    KillTimer(wnd, reinterpret_cast<UINT_PTR>(&tick));
    DestroyWindow(wnd);
    EXPECT_TRUE(set);
}

namespace {

// Tells a file that cannot be opened from an empty one by returning "<missing>".
std::string FileText(const CString& path) {
    std::string text;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buf[256];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) text.append(buf, got);
    CloseHandle(h);
    return text;
}

// Takes over the handle it is given; the thread's creator must not close it as well.
DWORD WINAPI CloseAfterAWhile(void* p) {
    Sleep(300);
    CloseHandle(static_cast<HANDLE>(p));
    return 0;
}

}  // namespace

// A failure's last line goes to the end of the standard-error file that the
// views show; a view reloading it holds it without sharing writes (as a
// document opens its file). The line waits for the read rather than be
// lost, and gives up only after its bound.
TEST_F(RunFiles, AnAppendWaitsForAReaderThatDeniesWriting) {
    const CString path = m_src + "\\a.dat";
    ASSERT_TRUE(AppendToFile(path, "first\r\n", 7, 0)) << "a missing file is created";
    HANDLE reader = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // A bound of 0 gives up at once, and the final text shows that nothing of this line was
    // written.
    EXPECT_FALSE(AppendToFile(path, "lost\r\n", 6, 0)) << "the reader shares no writes";
    HANDLE release = CreateThread(nullptr, 0, CloseAfterAWhile, reader, 0, nullptr);
    ASSERT_NE(release, nullptr);
    const DWORD before = GetTickCount();
    EXPECT_TRUE(AppendToFile(path, "why\r\n", 5, 30000));
    // The reader is held for about 300 ms. The limit is 250 because the thread may begin its sleep
    // before the clock is read, and GetTickCount moves in coarse steps.
    EXPECT_GE(GetTickCount() - before, 250u) << "written while the reader held it";
    WaitForSingleObject(release, INFINITE);
    CloseHandle(release);
    EXPECT_EQ(FileText(path), "first\r\nwhy\r\n");

    // A reader that never lets go: false once the bound has passed.
    reader = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    const DWORD start = GetTickCount();
    EXPECT_FALSE(AppendToFile(path, "late\r\n", 6, 200));
    // Slightly under the bound of 200 ms, again to allow for the coarse clock.
    EXPECT_GE(GetTickCount() - start, 190u);
    CloseHandle(reader);
    EXPECT_EQ(FileText(path), "first\r\nwhy\r\n");
}
