// The window-less rules of the options tree (see TreeOptionsItemData.h).
#include "TreeOptionsItemData.h"

namespace OptionsTreeRules {

// Keeps check boxes and radio buttons consistent and splits or joins the text of entries, reaching
// the tree only through COptionsTreeNav. State changes go through SetChecked, which writes the
// entry's record and then reports the change. A radio group is the unbroken run of radio buttons
// from the parent's first child. A check box passes its state down to its child boxes, then its
// ancestors are worked out again from theirs. Labels are divided at the first separator.
bool IsCheckBox(const CTreeOptionsItemData* p) { return p != nullptr && p->m_nKind == kOptionCheckBox; }
bool IsRadio(const CTreeOptionsItemData* p) { return p != nullptr && p->m_nKind == kOptionRadio; }

namespace {

// The entry must have a record, as it is not tested here. Changed is called only when one of the
// two flags really differs.
void SetChecked(COptionsTreeNav& tree, void* item, bool bChecked, bool bSemi) {
    CTreeOptionsItemData* p = tree.Data(item);
    if (p->m_bChecked == bChecked && p->m_bSemiChecked == bSemi) return;
    p->m_bChecked = bChecked;
    p->m_bSemiChecked = bSemi;
    tree.Changed(item);
}

}  // namespace

bool SelectRadio(COptionsTreeNav& tree, void* item) {
    if (item == nullptr || !IsRadio(tree.Data(item))) return false;
    // The chosen button is checked even when a plain entry stands between
    // it and the head of its group, so a click always shows its effect.
    SetChecked(tree, item, true, false);
    void* parent = tree.Parent(item);
    // Clears the others in the run: with children radio, radio, plain, radio, the walk stops at
    // the plain entry.
    for (void* child = tree.FirstChild(parent); child != nullptr; child = tree.NextSibling(child)) {
        if (!IsRadio(tree.Data(child))) break;
        if (child != item) SetChecked(tree, child, false, false);
    }
    return true;
}

// Counts from 0; a negative index, one past the end, or a non-radio entry met first gives null.
void* RadioAt(const COptionsTreeNav& tree, void* group, int index) {
    if (index < 0) return nullptr;
    int i = 0;
    for (void* child = tree.FirstChild(group); child != nullptr; child = tree.NextSibling(child), ++i) {
        if (!IsRadio(tree.Data(child))) return nullptr;
        if (i == index) return child;
    }
    return nullptr;
}

bool SelectRadioByIndex(COptionsTreeNav& tree, void* group, int index) {
    void* item = RadioAt(tree, group, index);
    return item != nullptr && SelectRadio(tree, item);
}

// Returns -1 when the run holds no checked button, an index that RadioAt answers with null.
int CheckedRadioIndex(const COptionsTreeNav& tree, void* group) {
    int i = 0;
    for (void* child = tree.FirstChild(group); child != nullptr; child = tree.NextSibling(child), ++i) {
        const CTreeOptionsItemData* p = tree.Data(child);
        if (!IsRadio(p)) break;
        if (p->m_bChecked) return i;
    }
    return -1;
}

// With three child boxes, none checked clears the entry, two make it checked and semi-checked, and
// three make it fully checked. Children of other kinds are not counted.
void RecomputeFromChildren(COptionsTreeNav& tree, void* item) {
    int nBoxes = 0, nChecked = 0;
    for (void* child = tree.FirstChild(item); child != nullptr; child = tree.NextSibling(child)) {
        const CTreeOptionsItemData* p = tree.Data(child);
        if (!IsCheckBox(p)) continue;
        ++nBoxes;
        if (p->m_bChecked) ++nChecked;
    }
    if (nChecked == 0) SetChecked(tree, item, false, false);
    else SetChecked(tree, item, true, nChecked < nBoxes);
}

// The new state is the opposite of bOldState, not of the stored flag, so the caller must pass the
// state from before the toggle.
bool ToggleCheckFamily(COptionsTreeNav& tree, void* item, bool bOldState) {
    if (item == nullptr || !IsCheckBox(tree.Data(item))) return false;
    const bool bNew = !bOldState;
    SetChecked(tree, item, bNew, false);
    for (void* child = tree.FirstChild(item); child != nullptr; child = tree.NextSibling(child))
        if (IsCheckBox(tree.Data(child))) SetChecked(tree, child, bNew, false);
    // Every check-box ancestor, not just the parent: a grandparent would
    // otherwise show a state its branch no longer has.
    for (void* parent = tree.Parent(item); parent != nullptr && IsCheckBox(tree.Data(parent));
         parent = tree.Parent(parent))
        RecomputeFromChildren(tree, parent);
    return true;
}

CString ComposeLabel(const CString& caption, const CString& separator, const CString& value) {
    return caption + separator + value;
}

CString StripValue(const CString& label, const CString& separator) {
    if (separator.IsEmpty()) return label;
    const int at = label.Find(separator);
    return at < 0 ? label : label.Left(at);
}

// Only the first separator counts: with ": ", "Path: a: b" gives "a: b". A caption must therefore
// not contain the separator itself.
CString ValueOf(const CString& label, const CString& separator) {
    if (separator.IsEmpty()) return CString();
    const int at = label.Find(separator);
    return at < 0 ? CString() : label.Mid(at + separator.GetLength());
}

CString ReplaceValue(const CString& label, const CString& separator, const CString& value) {
    return ComposeLabel(StripValue(label, separator), separator, value);
}

// Keeps the first line only: "one\r\ntwo" becomes "one...".
CString ShortenText(const CString& text) {
    const int cr = text.Find('\r');
    if (cr < 0) return text;
    return text.Left(cr) + "...";
}

// Two hex digits each for red, green and blue: RGB(255, 0, 16) gives "&ff0010".
CString ColourText(COLORREF colour) {
    CString s;
    s.Format("&%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return s;
}

CString IPAddressText(DWORD address) {
    CString s;
    s.Format("%d.%d.%d.%d", static_cast<int>((address >> 24) & 0xff), static_cast<int>((address >> 16) & 0xff),
             static_cast<int>((address >> 8) & 0xff), static_cast<int>(address & 0xff));
    return s;
}

// Zero or negative room still gives a width of 20.
int EditorWidth(int available) { return available < 20 ? 20 : available; }

}  // namespace OptionsTreeRules
