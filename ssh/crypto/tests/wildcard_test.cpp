/*
 * Checks the pattern matcher through its two entry points. A table of pattern, text and expected
 * result drives whole-text matching, including the negative codes for malformed patterns. A second
 * test calls the fragment matcher directly and looks at where it leaves the caller's cursors.
 */
#include <gtest/gtest.h>

#include "crypto/wildcard.h"

namespace {

// The result is compared exactly, so a malformed pattern has to give the right error code and not
// just a negative number.
struct Case {
    const char* pattern;
    const char* text;
    int result;
};

TEST(Wildcard, Table)
{
    const Case cases[] = {
        // Prefix patterns of the server-bug list.
        {"2.1.0*", "2.1.0", 1},
        {"2.1.0*", "2.1.0 SSH Secure Shell", 1},
        {"2.1.0*", "2.1.1", 0},
        {"2.1.0*", "2.1", 0},
        {"2.0.10*", "2.0.10sp1", 1},
        // Suffix patterns.
        {"* VShell", "3.2.0 VShell", 1},
        {"* VShell", " VShell", 1},
        {"* VShell", "VShell", 0},
        {"* VShell", "2.0 VShell2", 0},
        {"* VShell", "2.0 VShell VShell", 1},
        {"* VShell", "x VShell y", 0},
        // Stars and the empty pattern.
        {"*", "", 1},
        {"*", "anything", 1},
        {"**", "x", 1},
        {"", "", 1},
        {"", "x", 0},
        {"a*b*c", "aXXbYYc", 1},
        {"a*b*c", "abc", 1},
        {"a*b*c", "abcX", 0},
        {"a*b*c", "acb", 0},
        {"*ab", "aab", 1},
        {"a*", "", 0},
        // Single bytes, escapes and case.
        {"a?c", "abc", 1},
        {"a?c", "ac", 0},
        {"\\*x", "*x", 1},
        {"\\*x", "ax", 0},
        {"\\?", "?", 1},
        {"abc", "ABC", 0},
        {"[a-c]", "B", 0},
        // Classes.
        {"[abc]", "b", 1},
        {"[abc]", "d", 0},
        {"[^abc]", "d", 1},
        {"[^abc]", "a", 0},
        {"[a-z]x", "mx", 1},
        {"[z-a]x", "mx", 1},
        {"[z-a]x", "Mx", 0},
        {"[0-9a-f]", "e", 1},
        {"[\\]]", "]", 1},
        {"[\\-]", "-", 1},
        {"[]x", "x", 0},   // empty class matches nothing
        {"[^]x", "qx", 1}, // negated empty class matches any byte
        {"[a-]]", "a", WILDCARD_ERR_RANGE_TO_BRACKET},
        // Malformed patterns, reported when matching reaches them.
        {"ab\\", "abc", WILDCARD_ERR_TRAILING_BACKSLASH},
        {"xy\\", "abc", 0},
        {"[abc", "a", WILDCARD_ERR_UNCLOSED_CLASS},
        {"[a-", "a", WILDCARD_ERR_UNCLOSED_CLASS},
        {"[a\\", "a", WILDCARD_ERR_UNCLOSED_CLASS},
        {"*[a-", "xyz", WILDCARD_ERR_UNCLOSED_CLASS},
        {"*\\", "xyz", WILDCARD_ERR_TRAILING_BACKSLASH},
        // Bytes above 127 compare as bytes.
        {"\xe9t\xe9", "\xe9t\xe9", 1},
        {"[\xe0-\xef]", "\xe9", 1},
    };
    // EXPECT_EQ lets the loop go on after a failing row, and the streamed pattern and text tell
    // which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.text), c.result)
            << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
}

TEST(Wildcard, FragmentAdvancesBothCursors)
{
    // The fragment ends at the star: a, ? and c take the bytes abc, which leaves the pattern at
    // *rest and the text at def.
    const char* p = "a?c*rest";
    const char* t = "abcdef";
    EXPECT_EQ(wildcard_match_fragment(&p, &t), 1);
    EXPECT_STREQ(p, "*rest");
    EXPECT_STREQ(t, "def");

    // a and b match before c meets x, so the failure comes after the callee has moved its own
    // copies of the cursors.
    const char* p2 = "abc";
    const char* t2 = "abx";
    EXPECT_EQ(wildcard_match_fragment(&p2, &t2), 0);
    EXPECT_STREQ(p2, "abc");  // unchanged on failure

    // The star ends the fragment before a byte of text is needed, so even empty text gives 1.
    const char* p3 = "*";
    const char* t3 = "";
    EXPECT_EQ(wildcard_match_fragment(&p3, &t3), 1);  // an empty fragment
}

}  // namespace
