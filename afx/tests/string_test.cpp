/*
 * Checks CString as a string of single bytes in code page 1252: building, slicing, searching,
 * editing, comparing, formatting, direct buffer access and loading by id. The tests use strings of
 * their own, but two also change state shared by the whole process. The format test switches the
 * numeric locale and sets it back to "C"; the loader test installs its own string loader and then
 * reinstates the previous one.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <cstring>

#include "afx.h"

TEST(CString, ConstructionAndConcatenation) {
    CString a("abc");
    CString b = a + "def" + 'g';
    EXPECT_EQ(b, "abcdefg");
    EXPECT_EQ(b.GetLength(), 7);
    EXPECT_EQ(CString('x', 3), "xxx");
    EXPECT_EQ(CString("hello", 3), "hel");
    CString n(static_cast<LPCTSTR>(nullptr));
    EXPECT_TRUE(n.IsEmpty());
    a += a;  // self-append
    EXPECT_EQ(a, "abcabc");
    // The source lies inside a's own buffer, so the assignment must not free or overwrite it
    // before copying the tail.
    a = static_cast<LPCTSTR>(a) + 3;  // assignment from its own buffer
    EXPECT_EQ(a, "abc");
    // The euro sign U+20AC narrows to 0x80, while U+4E2D has no place in 1252 and becomes '?'.
    EXPECT_EQ(CString(L"caf\u00e9 \u20ac \u4e2d"), "caf\xe9 \x80 ?");
}

TEST(CString, ExtractionClampsOutOfRangeArguments) {
    CString s("0123456789");
    // A negative start counts as 0 without shortening the count, so {-3, 2} gives "01"; {8, 5}
    // stops after the two characters left.
    struct { int first, count; const char* want; } cases[] = {
        {2, 3, "234"}, {8, 5, "89"}, {-3, 2, "01"}, {12, 2, ""}, {3, -1, ""}, {0, 100, "0123456789"},
    };
    for (auto& c : cases) EXPECT_EQ(s.Mid(c.first, c.count), c.want) << c.first << "," << c.count;
    EXPECT_EQ(s.Mid(7), "789");
    EXPECT_EQ(s.Left(3), "012");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(3), "789");
    EXPECT_EQ(s.Right(30), "0123456789");
    EXPECT_EQ(s.GetAt(20), '\0');
    EXPECT_EQ(s.SpanIncluding("0123"), "0123");
    EXPECT_EQ(s.SpanExcluding("5"), "01234");
}

TEST(CString, FindReplaceTrim) {
    CString s("a.sim.sim");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 5);
    EXPECT_EQ(s.Find(".sim", 2), 5);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find('a', 100), -1);
    EXPECT_EQ(s.ReverseFind('.'), 5);
    EXPECT_EQ(s.FindOneOf("ms"), 2);
    EXPECT_EQ(s.Replace(".sim", ".in"), 2);
    EXPECT_EQ(s, "a.in.in");
    // An empty pattern matches nowhere, so the text stays as it is.
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace('.', ','), 2);
    EXPECT_EQ(s, "a,in,in");
    CString t("aaa");
    // The replacement contains the pattern, so the scan must go on after the inserted text;
    // otherwise it would never end.
    EXPECT_EQ(t.Replace("a", "aa"), 3);
    EXPECT_EQ(t, "aaaaaa");
    CString w(" \t hola \r\n");
    EXPECT_EQ(CString(w).Trim(), "hola");
    EXPECT_EQ(CString(w).TrimLeft(), "hola \r\n");
    EXPECT_EQ(CString(w).TrimRight(), " \t hola");
    EXPECT_EQ(CString("xxhixx").Trim('x'), "hi");
    EXPECT_EQ(CString("-+hi+-").Trim("+-"), "hi");
    CString d("abcdef");
    d.Delete(1, 2);
    EXPECT_EQ(d, "adef");
    d.Insert(1, "bc");
    // An index past the end is clamped to the length, which makes this an append.
    d.Insert(100, '!');
    EXPECT_EQ(d, "abcdef!");
    EXPECT_EQ(d.Remove('!'), 1);
    // Tokenize carries its place in pos between calls. The empty field in "a;;b;c" is skipped, and
    // the call after "c" returns an empty string and sets pos to -1.
    int pos = 0;
    CString list("a;;b;c");
    EXPECT_EQ(list.Tokenize(";", pos), "a");
    EXPECT_EQ(list.Tokenize(";", pos), "b");
    EXPECT_EQ(list.Tokenize(";", pos), "c");
    EXPECT_EQ(list.Tokenize(";", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CString, CaseAndComparisonKnowWindows1252Letters) {
    EXPECT_EQ(CString("Versi\xf3n \xf1").MakeUpper(), "VERSI\xd3N \xd1");
    EXPECT_EQ(CString("\xc1\xc9\xcd\xd7").MakeLower(), "\xe1\xe9\xed\xd7");  // the multiplication sign stays
    EXPECT_EQ(CString("Espa\xf1ol").CompareNoCase("ESPA\xd1OL"), 0);
    EXPECT_EQ(CString("si").CompareNoCase("Si"), 0);
    EXPECT_NE(CString("si").Compare("Si"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE("b" > CString("a"));
    EXPECT_TRUE(CString("x") != "y");
}

TEST(CString, FormatUsesTheCLocaleWhateverTheUsersLocale) {
    CString s;
    s.Format("%g|%i|%lf|%5.2f|%s|%-4d|%04X|%c|%%|%I64d|%li", 4.99e21, 42, 28.0855, 3.14159, "txt", 7, 255, 'z',
             static_cast<LONGLONG>(-1234567890123LL), 100000L);
    EXPECT_EQ(s, "4.99e+21|42|28.085500| 3.14|txt|7   |00FF|z|%|-1234567890123|100000");
    s.Format("%g %g %g %g", 1e15, 2000.0, 5.431, 0.15);
    EXPECT_EQ(s, "1e+15 2000 5.431 0.15");
    // Each '*' takes an int ahead of its value: width 5 for 1, then precision 2 for 1.0.
    s.Format("%*d|%.*f|%s", 5, 1, 2, 1.0, static_cast<const char*>(nullptr));
    EXPECT_EQ(s, "    1|1.00|(null)");
    s.AppendFormat("+%zu", static_cast<size_t>(3));
    EXPECT_EQ(s, "    1|1.00|(null)+3");
    CString big;
    big.Format("%s%s", std::string(300, 'a').c_str(), std::string(300, 'b').c_str());
    EXPECT_EQ(big.GetLength(), 600);

    // A locale with a decimal comma must not change what Format writes.
    const char* names[] = {"de_DE.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8", "de_DE", "es_ES", "German", "Spanish"};
    // The first name that setlocale accepts stays active for the calls below.
    const char* chosen = nullptr;
    for (const char* n : names)
        if (std::setlocale(LC_NUMERIC, n)) {
            chosen = n;
            break;
        }
#ifndef _WIN32
    if (chosen == nullptr &&
        std::system("mkdir -p afx_locales && localedef -i de_DE -f UTF-8 afx_locales/de_DE.UTF-8 >/dev/null 2>&1") == 0) {
        // A private copy of a decimal-comma locale when the system has none.
        char cwd[4096];
        // LOCPATH has to be set before setlocale, which looks there for the locale just built.
        if (getcwd(cwd, sizeof cwd)) setenv("LOCPATH", (std::string(cwd) + "/afx_locales").c_str(), 1);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) chosen = "de_DE.UTF-8";
    }
#endif
    if (chosen == nullptr) GTEST_SKIP() << "no decimal-comma locale on this machine";
    char probe[32];
    // The C library's own output shows whether the locale really writes "5,431"; without that
    // comma the comparison would prove nothing.
    std::snprintf(probe, sizeof probe, "%g", 5.431);
    s.Format("%g %lf %e", 5.431, 28.0855, 1.5);
    // Restored before the skip or the check, so neither leaves the comma locale to later tests.
    std::setlocale(LC_NUMERIC, "C");
    if (std::strchr(probe, ',') == nullptr) GTEST_SKIP() << chosen << " does not use a decimal comma here";
    EXPECT_EQ(s, "5.431 28.085500 1.500000e+00");
}

TEST(CString, BufferAccess) {
    CString s("abc");
    LPTSTR p = s.GetBuffer(10);
    std::strcpy(p, "hello");
    // Writing through the pointer does not update the length; ReleaseBuffer finds it from the
    // terminator.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);
    p = s.GetBuffer(0);
    p[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(s, "he");
    p = s.GetBufferSetLength(4);
    std::memcpy(p, "wxyz", 4);
    // memcpy wrote no terminator, so the length is passed explicitly, and 3 drops the 'z'.
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "wxy");
}

namespace {
BOOL TestLoader(UINT id, CString& out) {
    if (id == 415) {
        out = "Ha ocurrido un error al acceder al fichero %s. %s";
        return TRUE;
    }
    return FALSE;
}
}  // namespace

TEST(CString, LoadStringGoesThroughTheHook) {
    CString s("old");
    // A failed load also clears the old text.
    EXPECT_FALSE(s.LoadString(415));
    EXPECT_TRUE(s.IsEmpty());
    AFX_STRING_LOADER previous = AfxSetStringLoader(TestLoader);
    EXPECT_TRUE(s.LoadString(415));
    EXPECT_EQ(s, "Ha ocurrido un error al acceder al fichero %s. %s");
    EXPECT_FALSE(s.LoadString(416));
    CString msg;
    // The format text itself is fetched by id, so TestLoader must still be installed here.
    msg.Format(415, "a.sim", "No existe.");
    EXPECT_EQ(msg, "Ha ocurrido un error al acceder al fichero a.sim. No existe.");
    AfxSetStringLoader(previous);
}
