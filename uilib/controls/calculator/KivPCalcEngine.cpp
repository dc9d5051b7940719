/*
 * Works as a pocket calculator driven by Digit and Command, evaluating strictly in the order of
 * entry. While a number is typed, m_strDisplay leads and ReadDisplay derives m_dblValue from it;
 * after a calculation m_dblValue leads and UpdateDisplay writes the text. The left operand waits
 * in m_dblOperand with its operator in m_nPendingOp. m_bNewEntry means that the next digit starts
 * a new number, and m_bRepeat that "=" was the last command. Once m_bError is set, only the two
 * clear commands are accepted.
 */
#include "KivPCalcEngine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

CKivPCalcEngine::CKivPCalcEngine(double dblValue) : m_dblValue(dblValue) { Reset(); }

// Leaves m_dblValue alone, which is how the constructor's value reaches the display. Memory is
// cleared here, but not by CmdClear. UpdateDisplay comes last because it may set m_bError again
// for a value that is not finite.
void CKivPCalcEngine::Reset() {
    m_dblOperand = m_dblMemory = 0.0;
    m_nPendingOp = 0;
    m_bError = m_bRepeat = false;
    m_bNewEntry = true;
    UpdateDisplay();
}

std::string CKivPCalcEngine::FormatValue(double dblValue) {
    char sz[512];
    if (std::fabs(dblValue) <= 1e22) {
        // Sixteen digits after the point below 1; from 1 on, 15 significant
        // digits (what a double reliably holds), so that its noise is not
        // shown: 1.57 * 2 is "3.14", not "3.1400000000000001".
        int nDecimals = 16;
        if (std::fabs(dblValue) >= 1.0) {
            // Printed only to count the digits before the point: 3.14 gives "3", so 14 decimals
            // are kept.
            std::snprintf(sz, sizeof sz, "%.0lf", std::fabs(dblValue));
            nDecimals = std::max(0, 15 - static_cast<int>(std::strlen(sz)));
        }
        std::snprintf(sz, sizeof sz, "%.*lf", nDecimals, dblValue);
        std::string s = sz;
        // Zeros are stripped only after a point; otherwise 1e20, printed with no decimals, would
        // shrink to "1".
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
        return s;
    }
    std::snprintf(sz, sizeof sz, "%le", dblValue);
    return sz;
}

void CKivPCalcEngine::UpdateDisplay() {
    // A result that is no finite number is an error, whatever the runtime
    // prints for it.
    if (!std::isfinite(m_dblValue)) {
        m_bError = true;
        return;
    }
    if (m_dblValue == 0.0) m_dblValue = 0.0;  // no "-0"
    m_strDisplay = FormatValue(m_dblValue);
}

// The text is not formatted again, so a typed "1.50" or "0." stays as entered. A number too long
// for a double becomes infinite and sets the error.
void CKivPCalcEngine::ReadDisplay() {
    m_dblValue = std::strtod(m_strDisplay.c_str(), nullptr);
    if (!std::isfinite(m_dblValue)) m_bError = true;
}

// On a repeated "=" the operands swap roles, which matters for subtraction and division. For 10 -
// 3 the operand is 10 and the value 3, giving 7; the next "=" finds operand 3 and value 7 and
// gives 4.
void CKivPCalcEngine::Evaluate() {
    switch (m_nPendingOp) {
        case CmdAdd: m_dblValue = m_dblOperand + m_dblValue; break;
        case CmdMultiply: m_dblValue = m_dblOperand * m_dblValue; break;
        case CmdSubtract: m_dblValue = m_bRepeat ? m_dblValue - m_dblOperand : m_dblOperand - m_dblValue; break;
        case CmdDivide: {
            const double dblDivisor = m_bRepeat ? m_dblOperand : m_dblValue;
            if (dblDivisor == 0.0) {
                m_bError = true;
                return;
            }
            m_dblValue = m_bRepeat ? m_dblValue / m_dblOperand : m_dblOperand / m_dblValue;
            break;
        }
        default: return;
    }
    UpdateDisplay();
}

void CKivPCalcEngine::Digit(int nDigit) {
    if (m_bError || nDigit < 0 || nDigit > 9) return;
    if (m_bRepeat) {
        // A number typed after "=" starts a new calculation: the finished
        // one must not be applied to it again by the next operator.
        m_nPendingOp = 0;
        m_dblOperand = 0.0;
    }
    m_bRepeat = false;
    if (m_bNewEntry) {
        m_dblValue = 0.0;
        m_strDisplay = "0";
        m_bNewEntry = false;
    }
    // A lone zero is replaced, so 0 then 7 reads "7", while "0." is kept and becomes "0.7".
    if (m_strDisplay == "0") m_strDisplay.clear();
    m_strDisplay += static_cast<char>('0' + nDigit);
    ReadDisplay();
}

void CKivPCalcEngine::Command(int nCommand) {
    if (m_bError && nCommand != CmdClearEntry && nCommand != CmdClear) return;
    // Saved before it is cleared, because CmdPoint must know whether a finished calculation came
    // just before.
    const bool bWasRepeat = m_bRepeat;
    if (nCommand != CmdEquals) m_bRepeat = false;
    switch (nCommand) {
        case CmdClear:
            m_nPendingOp = 0;
            m_dblOperand = 0.0;
            [[fallthrough]];
        // Clearing the entry alone keeps the pending operation: 5 + 9, clear entry, 3 = gives 8.
        case CmdClearEntry:
            m_dblValue = 0.0;
            m_strDisplay = "0";
            m_bError = m_bRepeat = false;
            m_bNewEntry = true;
            break;
        case CmdMemClear: m_dblMemory = 0.0; break;
        case CmdMemRecall: m_dblValue = m_dblMemory; break;
        case CmdMemAdd:
            Evaluate();
            m_bNewEntry = true;
            m_dblMemory += m_dblValue;
            break;
        case CmdAdd:
        case CmdSubtract:
        case CmdMultiply:
        case CmdDivide:
            // 2 + 3 * 4 = gives 20, as the 5 is worked out when "*" arrives. Pressing "+" and then
            // "*" with no number between them just replaces the operator.
            if (!m_bNewEntry) Evaluate();
            m_dblOperand = m_dblValue;
            m_nPendingOp = nCommand;
            m_bNewEntry = true;
            return;  // the display stays as it is
        case CmdSign:
            m_bNewEntry = true;
            m_dblValue = -m_dblValue;
            break;
        case CmdPoint:
            if (m_bNewEntry) {
                if (bWasRepeat) {
                    m_nPendingOp = 0;
                    m_dblOperand = 0.0;
                }
                m_dblValue = 0.0;
                m_strDisplay = "0.";
                m_bNewEntry = false;
            }
            if (m_strDisplay.find('.') == std::string::npos) m_strDisplay += '.';
            // UpdateDisplay is skipped because FormatValue would strip the point just typed.
            return;
        case CmdSqrt:
            if (m_dblValue < 0.0) {
                m_bError = true;
                return;
            }
            m_dblValue = std::sqrt(m_dblValue);
            m_bNewEntry = true;
            break;
        case CmdPercent:
            // Takes the percentage of the left operand: 200 + 10 % shows 20, and "=" then gives
            // 220. With no left operand the result is 0.
            m_dblValue = m_dblOperand * m_dblValue * 0.01;
            m_bNewEntry = true;
            break;
        case CmdEquals: {
            // Evaluate overwrites m_dblValue, so the typed number is saved first: 5 + 3 = gives 8
            // and keeps 3, and the next "=" gives 11.
            const double dblTyped = m_dblValue;
            Evaluate();
            if (!m_bNewEntry) m_dblOperand = dblTyped;  // a further "=" repeats with it
            m_bNewEntry = m_bRepeat = true;
            break;
        }
        case CmdInverse:
            if (m_dblValue == 0.0) {
                m_bError = true;
                return;
            }
            m_dblValue = 1.0 / m_dblValue;
            m_bNewEntry = true;
            break;
        case CmdBackspace:
            // Only a number being typed can be edited, not a result. Removing its last character
            // leaves "0".
            if (m_bNewEntry) return;
            if (m_strDisplay.size() < 2) m_strDisplay = "0";
            else m_strDisplay.pop_back();
            ReadDisplay();
            return;
        default:
            if (nCommand >= CmdFirstExtra) Evaluate();
            return;
    }
    // After an error the display keeps its earlier text.
    if (!m_bError) UpdateDisplay();
}
