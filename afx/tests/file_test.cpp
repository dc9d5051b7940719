/*
 * Drives the file, text file, memory file and time classes through their public calls and checks
 * the bytes, lengths and error causes that result. Disk tests write through one object, let it
 * close, and then read the result back through a second one or through plain stdio, so a writer's
 * mistake is not hidden by the same class reading it. The helpers supply scratch names and turn a
 * thrown file exception into a comparable number.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "afx.h"

namespace {

// A scratch file name in the current directory, removed afterwards.
struct TempName {
    explicit TempName(const char* stem) {
        name.Format("afx_%s_%u.tmp", stem, static_cast<unsigned>(reinterpret_cast<uintptr_t>(this) & 0xFFFFFF));
    }
    // Declare a TempName before the files that use it: locals are destroyed in reverse, so the
    // file is closed before its removal. The result is ignored because a test may already have
    // renamed or removed it.
    ~TempName() { std::remove(name); }
    CString name;
};

// Opens in binary so that CR and LF show up as stored. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadAll(LPCTSTR name) {
    std::string out;
    if (FILE* f = std::fopen(name, "rb")) {
        char buf[256];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// Returns the cause of the file exception thrown by the body, or -1 if it throws nothing. The
// cause is copied out before Delete, since the exception object is gone afterwards. Exceptions of
// other types pass through.
template <class F>
int FileCause(F body) {
    try {
        body();
    } catch (CFileException* e) {
        int c = e->m_cause;
        e->Delete();
        return c;
    }
    return -1;
}

}  // namespace

TEST(File, WriteReadSeekLengthAndNames) {
    TempName t("file");
    {
        CFile f;
        ASSERT_TRUE(f.Open(t.name, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
        f.Write("hello world", 11);
        EXPECT_EQ(f.GetLength(), 11u);
        f.Seek(6, CFile::begin);
        f.Write("WORLD", 5);
        // The overwrite at offset 6 gave "hello WORLD"; cutting it to 8 bytes leaves "hello WO".
        f.SetLength(8);
        f.Close();
    }
    EXPECT_EQ(ReadAll(t.name), "hello WO");
    CFile f(t.name, CFile::modeRead | CFile::shareDenyWrite);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 8u);
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    EXPECT_EQ(f.SeekToEnd(), 8u);
    f.SeekToBegin();
    EXPECT_EQ(f.GetPosition(), 0u);
    EXPECT_EQ(f.GetFileName(), t.name);
    EXPECT_EQ(f.GetFileTitle(), t.name.Left(t.name.GetLength() - 4));
    CFileStatus st;
    EXPECT_TRUE(f.GetStatus(st));
    EXPECT_EQ(st.m_size, 8u);
    f.Close();

    CFile named;
    // The folder has a dot of its own, so the title must be cut at the last dot of the file name,
    // not at the first one in the path.
    named.SetFilePath("sims\\run.d\\Simulation0001.sim");
    EXPECT_EQ(named.GetFileName(), "Simulation0001.sim");
    EXPECT_EQ(named.GetFileTitle(), "Simulation0001");
}

TEST(File, OpenFailuresAreReportedNotThrown) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open("no_such_dir_afx/none.dat", CFile::modeRead, &e));
    EXPECT_TRUE(e.m_cause == CFileException::badPath || e.m_cause == CFileException::fileNotFound) << e.m_cause;
    EXPECT_EQ(e.m_strFileName, "no_such_dir_afx/none.dat");
    EXPECT_FALSE(e.GetErrorMessage().IsEmpty());
    // The same exception object is passed again, so the second failure has to replace the cause
    // left by the first.
    EXPECT_FALSE(f.Open("afx_missing_file.dat", CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_GT(e.m_lOsError, 0);
    // The constructor that opens throws instead.
    EXPECT_EQ(FileCause([] { CFile g("afx_missing_file.dat", CFile::modeRead); }), CFileException::fileNotFound);
    EXPECT_EQ(FileCause([] { CFile::Remove("afx_missing_file.dat"); }), CFileException::fileNotFound);
    CFileStatus st;
    EXPECT_FALSE(CFile::GetStatus("afx_missing_file.dat", st));
}

TEST(File, RenameRemoveAndNoTruncate) {
    TempName a("a"), b("b");
    {
        CFile f(a.name, CFile::modeCreate | CFile::modeWrite);
        f.Write("abc", 3);
    }
    {
        // With modeNoTruncate, modeCreate opens an existing file with its 3 bytes intact.
        CFile f(a.name, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(f.GetLength(), 3u);
    }
    CFile::Rename(a.name, b.name);
    EXPECT_EQ(ReadAll(b.name), "abc");
    CFile::Remove(b.name);
    CFileStatus st;
    EXPECT_FALSE(CFile::GetStatus(b.name, st));
}

TEST(StdioFile, TextModeWritesCrLfAndReadsLines) {
    TempName t("text");
    {
        CStdioFile f;
        ASSERT_TRUE(f.Open(t.name, CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        f.WriteString("//Main Tokens\n\n\tWinA\t5.431\n");
        f.WriteString("last line");
        f.Close();
    }
    EXPECT_EQ(ReadAll(t.name), "//Main Tokens\r\n\r\n\tWinA\t5.431\r\nlast line");
    CStdioFile f(t.name, CFile::modeRead | CFile::typeText | CFile::shareDenyWrite);
    CString line;
    std::vector<CString> lines;
    while (f.ReadString(line)) lines.push_back(line);
    // An empty line counts as a successful read, and so does a last line with no line end; only
    // the end of the file stops the loop.
    EXPECT_EQ(lines, (std::vector<CString>{"//Main Tokens", "", "\tWinA\t5.431", "last line"}));
    f.SeekToBegin();
    char buf[8];
    EXPECT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "//Main ");  // at most 7 characters and a NUL
    f.Close();

    // Binary mode keeps the bytes as they are.
    CStdioFile bin(t.name, CFile::modeRead | CFile::typeBinary);
    EXPECT_TRUE(bin.ReadString(line));
    // Without text translation the LF still ends the line and is dropped, but the CR before it
    // stays.
    EXPECT_EQ(line, "//Main Tokens\r");
    // 13 + 2 for the first line, 2 for the empty one, 11 + 2 for the third and 9 for the last make
    // 39 bytes.
    EXPECT_EQ(bin.GetLength(), 39u);
}

TEST(StdioFile, ReadsLinesWithLfOnlyAndEmptyFiles) {
    TempName t("lf");
    {
        CFile f(t.name, CFile::modeCreate | CFile::modeWrite);
        // Written through CFile so that the mixed line ends reach the disk untranslated.
        f.Write("a\nb\r\n\nc", 7);
    }
    CStdioFile f(t.name, CFile::modeRead | CFile::typeText);
    CString line;
    std::vector<CString> lines;
    while (f.ReadString(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<CString>{"a", "b", "", "c"}));
    TempName e("empty");
    { CFile g(e.name, CFile::modeCreate | CFile::modeWrite); }
    CStdioFile g(e.name, CFile::modeRead | CFile::typeText);
    EXPECT_FALSE(g.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST(MemFile, GrowsInStepsAndReadsWhatWasAppended) {
    // Derives from the memory file to expose its protected buffer size; 1024 is the growth step.
    struct Probe : CMemFile {
        Probe() : CMemFile(1024) {}
        SIZE_T BufferSize() const { return m_nBufferSize; }
    } m;
    {
        std::string chunk(1024, 'x');
        m.Write(chunk.data(), 1024);
        EXPECT_EQ(m.BufferSize(), 1024u);
        m.Write("y", 1);
        EXPECT_EQ(m.BufferSize(), 2048u);  // one step
        std::string big(3000, 'z');
        m.Write(big.data(), 3000);
        // 1025 + 3000 = 4025 bytes, rounded up to four steps of 1024.
        EXPECT_EQ(m.BufferSize(), 4096u);
    }
    EXPECT_EQ(m.GetLength(), 4025u);
    m.Seek(4020, CFile::begin);
    char buf[16];
    EXPECT_EQ(m.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(m.Read(buf, sizeof buf), 0u);
    // The reads left the position at the end, 4025, so these 3 bytes extend the file to 4028.
    m.Write("end", 3);
    EXPECT_EQ(m.GetLength(), 4028u);
    m.SetLength(10);
    // Shortening the file pulls the position back from 4028 to the new end; 11 bytes back from
    // there would be -1, which the next seek must refuse.
    EXPECT_EQ(m.GetPosition(), 10u);
    EXPECT_EQ(FileCause([&] { m.Seek(-11, CFile::current); }), CFileException::badSeek);
    m.Close();
    EXPECT_EQ(m.GetLength(), 0u);
    EXPECT_EQ(m.BufferSize(), 0u);

    // A fixed buffer cannot grow.
    unsigned char fixed[4] = {1, 2, 3, 4};
    CMemFile f(fixed, sizeof fixed);
    EXPECT_EQ(f.GetLength(), 4u);
    f.Seek(0, CFile::end);
    bool threw = false;
    try {
        f.Write("x", 1);
    } catch (CMemoryException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw);
    // Detach returns the caller's own array, not a copy.
    BYTE* p = f.Detach();
    EXPECT_EQ(p, fixed);
}

TEST(Time, SpansAndFormats) {
    CTime a(2024, 3, 5, 10, 20, 30);
    EXPECT_EQ(a.GetYear(), 2024);
    EXPECT_EQ(a.GetMonth(), 3);
    EXPECT_EQ(a.GetDay(), 5);
    EXPECT_EQ(a.GetHour(), 10);
    EXPECT_EQ(a.GetMinute(), 20);
    EXPECT_EQ(a.GetSecond(), 30);
    EXPECT_EQ(a.Format("%Y-%m-%d %H:%M:%S"), "2024-03-05 10:20:30");
    CTime b = a + CTimeSpan(1, 2, 3, 4);
    CTimeSpan d = b - a;
    EXPECT_EQ(d.GetDays(), 1);
    // The parts are remainders: hours left after whole days, so 2 and not 26.
    EXPECT_EQ(d.GetHours(), 2);
    EXPECT_EQ(d.GetMinutes(), 3);
    EXPECT_EQ(d.GetSeconds(), 4);
    EXPECT_EQ(d.Format("%D:%H:%M:%S %%"), "1:02:03:04 %");
    // Formatted as GMT because local time west of Greenwich would still be in 1969.
    EXPECT_EQ(CTime(0).FormatGmt("%Y"), "1970");
    EXPECT_GT(CTime::GetCurrentTime().GetTime(), 1600000000);
}
