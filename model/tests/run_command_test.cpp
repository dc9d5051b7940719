// Quoting of engine command lines and the engine's environment block.
#include <gtest/gtest.h>

#include <string>

#include "RunCommand.h"

TEST(RunCommand, WindowsQuoting) {
    struct Case {
        const char *arg, *quoted;
    } cases[] = {
        {"plain.in", "plain.in"},
        {"", "\"\""},
        {"B in Si.in", "\"B in Si.in\""},
        {"C:\\Program Files\\zor\\", "\"C:\\Program Files\\zor\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"x;&|$(y)`z`", "x;&|$(y)`z`"},
        {"tab\there", "\"tab\there\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteWindowsArg(c.arg), CString(c.quoted)) << c.arg;
}

TEST(RunCommand, PosixQuoting) {
    EXPECT_EQ(QuotePosixArg("run dir"), CString("'run dir'"));
    EXPECT_EQ(QuotePosixArg(""), CString("''"));
    EXPECT_EQ(QuotePosixArg("a;rm -rf x $(id) `id`"), CString("'a;rm -rf x $(id) `id`'"));
    EXPECT_EQ(QuotePosixArg("it's"), CString("'it'\\''s'"));
}

TEST(RunCommand, EnvironmentBlockReplacesByNameIgnoringCase) {
    std::string parent("=C:=C:\\dir");
    parent.push_back('\0');
    parent += "Path=C:\\windows";
    parent.push_back('\0');
    parent += "tables3ddir=old";
    parent.push_back('\0');
    parent += "EDTDIRX=keep";
    parent.push_back('\0');
    parent.push_back('\0');
    std::string block = BuildEnvironmentBlock(parent.data(), {{"TABLES3DDIR", "C:\\run\\Tables"},
                                                             {"EDTDIR", "C:\\run\\Tables"}});
    std::string expected("=C:=C:\\dir");
    expected.push_back('\0');
    expected += "Path=C:\\windows";
    expected.push_back('\0');
    expected += "EDTDIRX=keep";
    expected.push_back('\0');
    expected += "TABLES3DDIR=C:\\run\\Tables";
    expected.push_back('\0');
    expected += "EDTDIR=C:\\run\\Tables";
    expected.push_back('\0');
    expected.push_back('\0');
    EXPECT_EQ(block, expected);

    std::string empty = BuildEnvironmentBlock(nullptr, {});
    EXPECT_EQ(empty, std::string(2, '\0'));
}
