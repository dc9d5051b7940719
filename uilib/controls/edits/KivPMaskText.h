// The text rules of the masked edit, apart from the window: a template
// ("_" marks a position the user fills, anything else is a literal), a
// mask (the character class of each fillable position), a fill character
// and an optional set of allowed characters. Each edit the user makes is
// answered with what the window must do (beep, replace a range, move the
// selection, or leave the key to the plain edit), so that the rules can be
// checked without a window.
#pragma once

#include <string>
#include <utility>

struct KivPMaskGroup {
    int start = -1;  // -1: no group
    int end = -1;    // one past the last position
    bool Found() const { return start >= 0; }
    bool operator==(const KivPMaskGroup& o) const { return start == o.start && end == o.end; }
};

// What the window does with one key, character, click or outside text.
struct KivPMaskAction {
    bool beep = false;
    bool useDefault = false;  // the plain edit handles the message
    bool replace = false;     // replace [replStart, replEnd) by replText (undoable)
    int replStart = 0, replEnd = 0;
    std::string replText;
    bool setText = false;     // set the whole window text to text
    std::string text;
    bool setSel = false;      // then select [selStart, selEnd)
    int selStart = 0, selEnd = 0;
};

class KivPMaskText {
public:
    virtual ~KivPMaskText() = default;

    void SetMask(const std::string& mask, const std::string& templ, char chFill, const std::string& allowed);
    void SetAllowedChars(const std::string& allowed) { m_allowed = allowed; }

    // Whether ch belongs to the class of the mask character (see the table
    // in the masked edit's header).
    virtual bool MatchesMaskChar(char ch, char chMask) const;

    const std::string& Text() const { return m_text; }
    const std::string& Mask() const { return m_mask; }
    const std::string& Template() const { return m_template; }
    const std::string& Allowed() const { return m_allowed; }
    char Fill() const { return m_chFill; }
    bool HasMask() const { return !m_mask.empty(); }

    // Groups: maximal runs of fillable positions.
    KivPMaskGroup GroupForward(int p) const;
    KivPMaskGroup GroupBackward(int p) const;
    KivPMaskGroup FirstGroup() const;
    KivPMaskGroup LastGroup() const;

    // One character typed (already case-converted) with [s, e) selected.
    KivPMaskAction OnChar(char ch, int s, int e);
    // Backspace (bDelete false) or Delete without Shift (bDelete true).
    KivPMaskAction OnDeleteKey(bool bDelete, int s, int e);
    // Home, End, Left, Up, Right, Down, Insert (virtual-key codes); other
    // keys pass to the plain edit unless the template has nothing to fill.
    KivPMaskAction OnKey(unsigned vk, bool bShift, bool bCtrl, int s, int e);
    // The window text changed without this object's doing (paste, the owner
    // setting it). A refused text is answered by the held text.
    KivPMaskAction OnOutsideText(const std::string& windowText);
    // The selection after a click: pulled into one group.
    KivPMaskAction OnMouseUp(int s, int e) const;
    // The selection on receiving the focus.
    KivPMaskAction OnFocus() const;

    // Virtual-key codes used by OnKey (the same values as the platform's).
    enum : unsigned { kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D };

private:
    bool IsFillable(int p) const;
    // The group holding the fillable position q (none for q < 0).
    KivPMaskGroup GroupAround(int q) const;
    bool HasFillable() const;
    bool CheckChar(char ch, int p) const;
    bool InAllowed(char ch) const { return m_allowed.empty() || m_allowed.find(ch) != std::string::npos; }
    // The end of the run of positions from p, within g, whose mask
    // character equals the one at p.
    int RunEnd(int p, const KivPMaskGroup& g) const;
    KivPMaskGroup NextGroupAfter(int p) const;
    static KivPMaskAction Beep();
    static KivPMaskAction Select(int s, int e, bool bBeep = false);
    KivPMaskAction Rewrite(int start, const std::string& run, int caret);

    std::string m_text;
    std::string m_mask;
    std::string m_template;
    char m_chFill = ' ';
    std::string m_allowed;
};
