// Quoting of engine command lines and the engine's environment block.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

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

TEST(RunCommand, RemoteCommandsByShellType) {
    EXPECT_EQ(BuildRemoteCdCommand("zor/"), CString("cd 'zor/'"));
    // The script runs as uploaded: its bare name, in the run directory.
    EXPECT_EQ(BuildRemoteScriptCommand("C:\\Scripts\\env 1.bat", 0), CString("call \"env 1.bat\""));
    EXPECT_EQ(BuildRemoteScriptCommand("C:\\Scripts\\env.sh", 1), CString(". './env.sh'"));
    EXPECT_EQ(BuildRemoteScriptCommand("env.csh", 2), CString("source './env.csh'"));
    // Standard error to the file in each shell's own syntax.
    EXPECT_EQ(BuildRemoteEngineCommand("zorsim", "B Si", 0), CString("zorsim \"B Si.in\" 2>\"B Si_stderr\""));
    EXPECT_EQ(BuildRemoteEngineCommand("zorsim", "BSi", 1), CString("'./zorsim' 'BSi.in' 2>| 'BSi_stderr'"));
    EXPECT_EQ(BuildRemoteEngineCommand("zorsim", "BSi", 2),
              CString("( './zorsim' 'BSi.in' >! /dev/tty ) >&! 'BSi_stderr'"));
    // The tables folder reaches the engine through its environment, for a
    // Unix shell only.
    EXPECT_EQ(BuildRemoteEngineCommand("zorsim", "BSi", 2, "/home/u/T bl/"),
              CString("( env EDTDIR='/home/u/T bl/' TABLES3DDIR='/home/u/T bl/' './zorsim' 'BSi.in' >! /dev/tty ) "
                      ">&! 'BSi_stderr'"));
    EXPECT_EQ(BuildRemoteEngineCommand("zorsim", "BSi", 0, "/home/u/Tables/"),
              CString("zorsim BSi.in 2>BSi_stderr"));
    // The status is asked for in each shell's variable and read back from
    // the number after the marker, not from the command's echo.
    EXPECT_EQ(BuildRemoteStatusCommand(0), CString("echo ZORSTATUS:%ERRORLEVEL%"));
    EXPECT_EQ(BuildRemoteStatusCommand(1), CString("echo ZORSTATUS:$?"));
    EXPECT_EQ(BuildRemoteStatusCommand(2), CString("echo ZORSTATUS:$status"));
    struct StatusCase {
        const char* output;
        bool found;
        int status;
    } statuses[] = {
        {"echo ZORSTATUS:$?\r\nZORSTATUS:0\r\n", true, 0},
        {"echo ZORSTATUS:$status\r\nZORSTATUS:245\r\n.:vor-prompt:.#", true, 245},
        {"ZORSTATUS:%ERRORLEVEL%\r\nZORSTATUS:-1073741515\r\n", true, -1073741515},
        {"echo ZORSTATUS:$?\r\n", false, 0},
        {"", false, 0},
    };
    for (const StatusCase& c : statuses) {
        int status = 12345;
        EXPECT_EQ(ParseRemoteStatus(c.output, &status), c.found) << c.output;
        if (c.found) EXPECT_EQ(status, c.status) << c.output;
    }
    // A shell that does not know the type's status variable answers the
    // marker with no number: sh and bash asked for csh's "$status", any
    // Unix shell for cmd's "%ERRORLEVEL%". The echo of the command, a line
    // not yet ended and an answer with a number are no such answer.
    struct UnknownCase {
        const char* output;
        bool unknown;
    } unknowns[] = {
        {"echo ZORSTATUS:$status\r\nZORSTATUS:\r\n", true},
        {"echo ZORSTATUS:%ERRORLEVEL%\r\n\x1b[?2004l\rZORSTATUS:%ERRORLEVEL%\r\n", true},
        {"echo ZORSTATUS:$status\r\n", false},
        {"echo ZORSTATUS:$status\r\nZORSTATUS:", false},
        {"echo ZORSTATUS:$?\r\nZORSTATUS:1\r\n", false},
        {"ZORSTATUS:\r\n", true},
        {"", false},
    };
    for (const UnknownCase& c : unknowns) EXPECT_EQ(RemoteStatusUnknownToShell(c.output), c.unknown) << c.output;
    EXPECT_EQ(RemoteFileName("C:\\a/b\\env.sh"), CString("env.sh"));
    EXPECT_EQ(RemoteFileName("env.sh"), CString("env.sh"));
    // Bytes a line editor could take for keys go as escapes.
    EXPECT_EQ(QuoteRemoteShellArg("Implantaci\xf3n B!"),
              CString("'Implantaci'\"`printf '\\363'`\"'n B'\"`printf '\\041'`\""));
    EXPECT_EQ(QuoteRemoteShellArg(""), CString("''"));
}

#ifndef _WIN32
// The commands as a real shell runs them: hostile names stay names.
TEST(RunCommand, RemoteCommandsRunNamesNeverCommands) {
    char tmpl[] = "/tmp/zor-remote-cmd-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl;
    const std::string dir = "run dir; touch cdpwned $(touch cdpwned2)";
    const std::string title = "t 'q'; touch pwned $(touch pwned2) `touch pwned3`";
    ASSERT_EQ(std::system(("mkdir -p " + std::string(QuotePosixArg((root + "/" + dir).c_str()))).c_str()), 0);
    // An engine that records its arguments and writes to its standard error.
    std::string engine = root + "/" + dir + "/eng ine";
    {
        FILE* f = std::fopen(engine.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\necho problem >&2\n", f);
        std::fclose(f);
    }
    ASSERT_EQ(std::system(("chmod u+x " + std::string(QuotePosixArg(engine.c_str()))).c_str()), 0);
    std::string script = "cd " + std::string(QuotePosixArg(root.c_str())) + " && " +
                         std::string(BuildRemoteCdCommand(dir.c_str())) + " && " +
                         std::string(BuildRemoteEngineCommand("eng ine", title.c_str(), 1));
    EXPECT_EQ(std::system(("/bin/sh -c " + std::string(QuotePosixArg(script.c_str()))).c_str()), 0) << script;

    std::string runDir = root + "/" + dir + "/";
    FILE* args = std::fopen((runDir + "args.txt").c_str(), "r");
    ASSERT_NE(args, nullptr);
    char line[512] = "";
    ASSERT_NE(std::fgets(line, sizeof line, args), nullptr);
    std::fclose(args);
    EXPECT_EQ(std::string(line), title + ".in\n");
    FILE* err = std::fopen((runDir + title + "_stderr").c_str(), "r");
    EXPECT_NE(err, nullptr);
    if (err != nullptr) std::fclose(err);
    for (const char* f : {"cdpwned", "cdpwned2", "pwned", "pwned2", "pwned3"}) {
        EXPECT_NE(access((root + "/" + f).c_str(), F_OK), 0) << f;
        EXPECT_NE(access((runDir + f).c_str(), F_OK), 0) << f;
    }
    std::system(("rm -rf " + std::string(QuotePosixArg(root.c_str()))).c_str());
}

// Each shell a remote run may drive gives back every byte of a quoted word.
TEST(RunCommand, RemoteQuotingGivesBackEveryByteInEachShell) {
    const std::string words[] = {
        "Implantaci\xf3n B", "it's", "a!b !! !$", "$(id) `id` ; & | *", "\\back\\slash\"", "\x80\xff\x01\t", "",
    };
    char tmpl[] = "/tmp/zor-remote-quote-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string out = std::string(tmpl) + "/out";
    for (const char* shell : {"/bin/sh", "/bin/bash", "/usr/bin/tcsh"}) {
        if (access(shell, X_OK) != 0) continue;
        for (const std::string& word : words) {
            const std::string script = "printf '%s' " + std::string(QuoteRemoteShellArg(word.c_str())) + " > " + out;
            std::remove(out.c_str());
            const std::string file = std::string(tmpl) + "/cmd";
            FILE* f = std::fopen(file.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs((script + "\n").c_str(), f);
            std::fclose(f);
            EXPECT_EQ(std::system((std::string(shell) + " -f " + file).c_str()), 0)
                << shell << " " << script;
            FILE* in = std::fopen(out.c_str(), "rb");
            std::string got;
            if (in != nullptr) {
                for (int c; (c = std::fgetc(in)) != EOF;) got.push_back(static_cast<char>(c));
                std::fclose(in);
            }
            EXPECT_EQ(got, word) << shell << " " << script;
        }
    }
    std::system(("rm -rf " + std::string(QuotePosixArg(tmpl))).c_str());
}
#endif
