// The arithmetic of the library's calculator, apart from its keys and
// window: a value on the display, a pending operation with its first
// operand, a memory, and the rules by which each key changes them. Errors
// (division by zero, square root of a negative number, 1/0, any result
// that is not a finite number) show "Error" until "CE" or "C".
#pragma once

#include <string>

class CKivPCalcEngine {
public:
    // Key commands.
    enum {
        CmdDigit = 0,
        CmdClearEntry = 1,  // CE
        CmdClear = 2,       // C
        CmdMemClear = 3,    // MC
        CmdMemRecall = 4,   // MR
        CmdMemAdd = 5,      // M+
        CmdAdd = 6,
        CmdSubtract = 7,
        CmdMultiply = 8,
        CmdDivide = 9,
        CmdSign = 10,  // +/-
        CmdPoint = 11,
        CmdSqrt = 12,
        CmdPercent = 13,
        CmdEquals = 14,
        CmdInverse = 15,  // 1/x
        CmdBackspace = 16,
        CmdFirstExtra = 100,
    };

    explicit CKivPCalcEngine(double dblValue = 0.0);

    void Reset();
    // A digit key (0-9).
    void Digit(int nDigit);
    // Any other key. For an extra command (100 and up) the pending
    // operation is evaluated and the caller runs the command afterwards
    // (then calls EndExtraCommand).
    void Command(int nCommand);
    void EndExtraCommand() { m_bNewEntry = true; }

    // "Error" while in error, else the display text.
    std::string GetDisplay() const { return m_bError ? "Error" : m_strDisplay; }
    const std::string& GetDisplayText() const { return m_strDisplay; }
    double GetValue() const { return m_dblValue; }
    double GetMemory() const { return m_dblMemory; }
    bool IsError() const { return m_bError; }
    bool IsMemoryIndicator() const { return m_dblMemory != 0.0; }
    int GetPendingOperation() const { return m_nPendingOp; }

    // The display form of a value: up to a magnitude of 1e22 sixteen
    // decimals below 1 and fifteen significant digits from 1 on, without
    // trailing zeros and point; "%le" beyond.
    static std::string FormatValue(double dblValue);

private:
    void Evaluate();
    void UpdateDisplay();
    void ReadDisplay();

    double m_dblValue = 0.0;
    double m_dblOperand = 0.0;
    double m_dblMemory = 0.0;
    std::string m_strDisplay;
    int m_nPendingOp = 0;
    bool m_bNewEntry = true;
    bool m_bError = false;
    bool m_bRepeat = false;  // the last key was "="
};
