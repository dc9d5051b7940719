/*
 * Drives the calculator engine through key sequences and checks the display, value, memory and
 * error state it reports. A small driver turns key names into digit or command calls on its own
 * engine, so state builds up across runs on one driver and starts fresh with a new one. The tables
 * cover short sequences and number formatting, and the remaining tests check state between key
 * presses.
 */
#include <gtest/gtest.h>

#include "KivPCalcEngine.h"

#include <string>
#include <vector>

namespace {

// Runs keys written as on the calculator ("1", "0", "-", "=", "CE", ...) and
// collects the display after each "=".
struct Keys {
    CKivPCalcEngine calc;
    std::vector<std::string> results;

    void Press(const std::string& key) {
        static const struct {
            const char* text;
            int cmd;
        } commands[] = {
            {"CE", CKivPCalcEngine::CmdClearEntry}, {"C", CKivPCalcEngine::CmdClear},
            {"MC", CKivPCalcEngine::CmdMemClear},   {"MR", CKivPCalcEngine::CmdMemRecall},
            {"M+", CKivPCalcEngine::CmdMemAdd},     {"+", CKivPCalcEngine::CmdAdd},
            {"-", CKivPCalcEngine::CmdSubtract},    {"*", CKivPCalcEngine::CmdMultiply},
            {"/", CKivPCalcEngine::CmdDivide},      {"+/-", CKivPCalcEngine::CmdSign},
            {".", CKivPCalcEngine::CmdPoint},       {"Sqrt", CKivPCalcEngine::CmdSqrt},
            {"%", CKivPCalcEngine::CmdPercent},     {"=", CKivPCalcEngine::CmdEquals},
            {"1/x", CKivPCalcEngine::CmdInverse},   {"<-", CKivPCalcEngine::CmdBackspace},
        };
        // Digits go in one at a time, so ten is spelled "1 0"; "10" as one key would match nothing
        // below and fail the test.
        if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
            calc.Digit(key[0] - '0');
            return;
        }
        // Whole names are compared, so "+" can't match "+/-" and the table's order doesn't matter.
        for (const auto& c : commands)
            if (key == c.text) {
                calc.Command(c.cmd);
                // Recorded after the command has run, so each entry is the result, and repeated
                // "=" keys give one entry each.
                if (key == "=") results.push_back(calc.GetDisplay());
                return;
            }
        // Marks the test as failed without stopping it; the remaining keys still run.
        ADD_FAILURE() << "no key " << key;
    }
    // Keys separated by spaces.
    void Run(const std::string& keys) {
        size_t p = 0;
        while (p < keys.size()) {
            size_t q = keys.find(' ', p);
            if (q == std::string::npos) q = keys.size();
            // An empty piece, from doubled or trailing spaces, is skipped.
            if (q > p) Press(keys.substr(p, q - p));
            p = q + 1;
        }
    }
};

// Repeating "=" applies the last operator and operand again: 10 - 3 gives 7, then 4, then 1.
// Percent takes its share of the pending left operand: 10 % after 200 + shows 20.
TEST(CalcEngine, KeySequences) {
    struct Case {
        const char* keys;
        std::vector<std::string> results;  // the display after each "="
        const char* display;               // the display at the end
    } cases[] = {
        {"1 0 - 3 = = =", {"7", "4", "1"}, "1"},
        {"2 + 3 = =", {"5", "8"}, "8"},
        {"1 / 0 =", {"Error"}, "Error"},
        {"1 / 0 = 5", {"Error"}, "Error"},  // only CE and C leave the error
        {"1 / 0 = CE", {"Error"}, "0"},
        {"1 / 0 = C 4", {"Error"}, "4"},
        {"0 . 1 + 0 . 2 =", {"0.3"}, "0.3"},
        {"8 / 2 = =", {"4", "2"}, "2"},  // a repeated division divides by the same number
        {"3 * 4 + 5 =", {"17"}, "17"},   // an operator evaluates the pending one
        {"9 Sqrt", {}, "3"},
        {"4 +/- Sqrt", {}, "Error"},
        {"0 1/x", {}, "Error"},
        {"4 1/x", {}, "0.25"},
        {"2 0 0 + 1 0 %", {}, "20"},
        {"1 2 3 <- <-", {}, "1"},
        {"7 <- <-", {}, "0"},
        {"2 + 3 = 4 + 1 =", {"5", "5"}, "5"},  // a number after "=" starts afresh
        {"5 +/- +/-", {}, "5"},
        {"0 +/-", {}, "0"},  // never "-0"
    };
    for (const Case& c : cases) {
        // A new engine per case keeps an error or a pending operator from reaching the next one.
        Keys k;
        k.Run(c.keys);
        EXPECT_EQ(k.results, c.results) << c.keys;
        EXPECT_EQ(k.calc.GetDisplay(), c.display) << c.keys;
    }
}

TEST(CalcEngine, PointAndBackspaceKeepTheTypedText) {
    Keys k;
    k.Run("0 . 5");
    EXPECT_EQ(k.calc.GetDisplay(), "0.5");
    EXPECT_DOUBLE_EQ(k.calc.GetValue(), 0.5);
    // A second point is ignored.
    k.Run(".");
    EXPECT_EQ(k.calc.GetDisplay(), "0.5");
    // Backspace removes just the 5; the point stays, so the digits typed next are still decimals.
    k.Run("<-");
    EXPECT_EQ(k.calc.GetDisplay(), "0.");
    EXPECT_EQ(k.calc.GetValue(), 0.0);
    k.Run("0 0 7");
    EXPECT_EQ(k.calc.GetDisplay(), "0.007");  // typed zeros are not formatted away
}

TEST(CalcEngine, Memory) {
    Keys k;
    k.Run("2 M+");
    EXPECT_TRUE(k.calc.IsMemoryIndicator());
    k.Run("3 M+");
    EXPECT_EQ(k.calc.GetMemory(), 5.0);
    // C clears the entry but not the memory, so the recall still shows 2 + 3 = 5.
    k.Run("C MR");
    EXPECT_EQ(k.calc.GetDisplay(), "5");
    k.Run("MC");
    EXPECT_FALSE(k.calc.IsMemoryIndicator());
    k.Run("MR");
    EXPECT_EQ(k.calc.GetDisplay(), "0");
}

TEST(CalcEngine, Formatting) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, "0.3"},          {1e22, "10000000000000000000000"},
        {1e23, "1.000000e+23"},      {-1e23, "-1.000000e+23"},
        {2.5, "2.5"},                {-7.0, "-7"},
        {1.0 / 3.0, "0.3333333333333333"}, {1.57 * 2, "3.14"},  // not the double's noise
        {1.1 * 3, "3.3"},            {100.0 / 3.0, "33.3333333333333"},
        {9.99999999999999999, "10"}, {-0.5, "-0.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(CKivPCalcEngine::FormatValue(c.value), c.text) << c.value;

    Keys k;
    k.Run("1");
    // Typing 1 and 23 zeros reaches 1e23, the first power of ten in the table above shown with an
    // exponent.
    for (int i = 0; i < 23; ++i) k.Run("0");
    k.Run("=");
    EXPECT_EQ(k.calc.GetDisplay(), "1.000000e+23");
}

TEST(CalcEngine, NonFiniteResultsAreErrors) {
    Keys k;
    k.Run("1");
    for (int i = 0; i < 200; ++i) k.Run("0");  // 1e200
    // With no second number typed, "=" uses the displayed one for both operands, and the square
    // exceeds the double range of about 1.8e308.
    k.Run("* =");                            // 1e400: no finite number
    EXPECT_TRUE(k.calc.IsError());
    EXPECT_EQ(k.calc.GetDisplay(), "Error");
    k.Run("CE");
    EXPECT_FALSE(k.calc.IsError());

    // Typed digits beyond what a double holds.
    Keys t;
    // The error appears during entry, with no operator or "=" pressed.
    for (int i = 0; i < 400; ++i) t.Run("9");
    EXPECT_TRUE(t.calc.IsError());
}

TEST(CalcEngine, ExtraCommandEvaluatesFirst) {
    Keys k;
    k.Run("6 * 7");
    // The pending 6 * 7 is evaluated before the extra command takes over.
    k.calc.Command(CKivPCalcEngine::CmdFirstExtra);
    EXPECT_EQ(k.calc.GetDisplay(), "42");
    // After this call a digit starts a new number: the display becomes 1, not 421.
    k.calc.EndExtraCommand();
    k.Run("1");
    EXPECT_EQ(k.calc.GetDisplay(), "1");
}

}  // namespace
