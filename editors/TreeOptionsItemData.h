// The option record that every entry of an options tree carries as its item
// data, and the rules on the tree's states and labels that need no window:
// check-box families, radio groups, the "caption: value" label text. The
// window class (TreeOptionsCtrl.h) applies them to a tree control through
// COptionsTreeNav.
#pragma once

#include "afx.h"

#ifdef _WIN32
#include <windows.h>
#endif

// What an entry is; the numbers are those the owner's code may store.
enum TreeOptionKind {
    kOptionGroup = 1,      // a heading or plain entry (also an entry with only an editor)
    kOptionFile = 3,       // a file path, chosen with a file dialog
    kOptionFolder = 4,     // a folder path, chosen with the folder dialog
    kOptionColour = 5,     // a colour, chosen with the colour dialog
    kOptionFont = 6,       // a font, chosen with the font dialog
    kOptionCheckBox = 7,
    kOptionRadio = 8,
    kOptionCombo = 9,      // a value from a drop-down list
    kOptionEdit = 10,      // a value typed in an edit box
    kOptionDate = 11,
    kOptionIPAddress = 12,
    kOptionMultiLine = 13,
};

struct CTreeOptionsItemData {
    CRuntimeClass* m_pEditorClass = nullptr;  // in-place editor, or none
    CRuntimeClass* m_pHelperClass = nullptr;  // spin or browse button beside it, or none
    int m_nKind = kOptionGroup;
    DWORD_PTR m_dwItemData = static_cast<DWORD_PTR>(-1);
    COLORREF m_Colour = RGB(255, 0, 0);
#ifdef _WIN32
    LOGFONTA m_Font = {};
    SYSTEMTIME m_Date = {};
#endif
    DWORD m_dwIPAddress = 0;
    bool m_bEnabled = true;
    bool m_bChecked = false;
    bool m_bSemiChecked = false;
    CString m_sValue;  // the value text of an edit or combo entry
};

// The shape of a tree as the rules walk it: entries are opaque handles
// (the tree control's items), null meaning none.
class COptionsTreeNav {
public:
    virtual ~COptionsTreeNav() = default;
    virtual void* Parent(void* item) const = 0;
    virtual void* FirstChild(void* item) const = 0;
    virtual void* NextSibling(void* item) const = 0;
    // The entry's record, null for an entry without one.
    virtual CTreeOptionsItemData* Data(void* item) const = 0;
    // Called for every entry whose check state the rules changed.
    virtual void Changed(void* item) {}
};

namespace OptionsTreeRules {

bool IsCheckBox(const CTreeOptionsItemData* p);
bool IsRadio(const CTreeOptionsItemData* p);

// Checks the radio button and unchecks its siblings up to the first child
// of the parent that is not a radio button. False when item is no radio.
bool SelectRadio(COptionsTreeNav& tree, void* item);
// The index-th child of group, counted from 0 up to the first child that is
// no radio button; false (nothing changes) when there is no such radio.
bool SelectRadioByIndex(COptionsTreeNav& tree, void* group, int index);
// The radio button SelectRadioByIndex(index) would select, or null.
void* RadioAt(const COptionsTreeNav& tree, void* group, int index);
// The index of the checked radio button among those counted as above; -1
// when none is checked.
int CheckedRadioIndex(const COptionsTreeNav& tree, void* group);

// A user's toggle of a check box that was bOldState: it and its direct
// check-box children take the opposite state, then each check-box
// ancestor is recomputed from its check-box children. False when item is no
// check box.
bool ToggleCheckFamily(COptionsTreeNav& tree, void* item, bool bOldState);
// A check box from its check-box children: none checked gives unchecked,
// all checked gives checked, a mix checked and semi-checked; without
// check-box children it is unchecked.
void RecomputeFromChildren(COptionsTreeNav& tree, void* item);

// ---- Labels: "caption" + separator + "value"
CString ComposeLabel(const CString& caption, const CString& separator, const CString& value);
// The label without its value (everything before the first separator).
CString StripValue(const CString& label, const CString& separator);
// The value part (behind the first separator); empty when there is none.
CString ValueOf(const CString& label, const CString& separator);
// The label with everything behind the first separator replaced by value
// (the separator is added when the label has none).
CString ReplaceValue(const CString& label, const CString& separator, const CString& value);

// A text that holds a carriage return is cut before the first one and
// "..." appended, so a multi-line value fits on one tree line.
CString ShortenText(const CString& text);
// "&rrggbb": how a colour entry shows its value.
CString ColourText(COLORREF colour);
// "a.b.c.d", most significant byte first.
CString IPAddressText(DWORD address);
// An editor's width: what the value part offers, at least 20 pixels.
int EditorWidth(int available);

}  // namespace OptionsTreeRules
