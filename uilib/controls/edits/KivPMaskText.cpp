/*
 * Works out the effect of each edit on a text whose positions are fixed. Text, template and mask
 * share one index, and the group searches turn a caret or selection into the run of fillable
 * positions it belongs to. Under a mask, typing and deleting overwrite or shift characters inside
 * one run of equal mask characters and pad with the fill character, so literals stay put and the
 * length holds. Rewrite changes m_text at once, so its action has to be carried out in the window;
 * a useDefault answer leaves m_text alone, and the plain edit's result arrives later through
 * OnOutsideText.
 */
#include "KivPMaskText.h"

#include <algorithm>
#include <cctype>

namespace {
bool IsSpace(unsigned char c) { return std::isspace(c) != 0; }
}  // namespace

void KivPMaskText::SetMask(const std::string& mask, const std::string& templ, char chFill,
                           const std::string& allowed) {
    // Mask and template are read by the same index, as in mask "DD/DD" with template "__/__"; the
    // mask character over a literal has no effect.
    m_mask = mask;
    m_template = templ;
    m_chFill = chFill;
    // The window shows the template as given (underscores included) until
    // the owner sets a text.
    m_text = templ;
    m_allowed = allowed;
}

bool KivPMaskText::MatchesMaskChar(char ch, char chMask) const {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (chMask) {
        case 'D': return std::isdigit(c) != 0;
        case 'd': return std::isdigit(c) != 0 || IsSpace(c);
        case 'C': return std::isalpha(c) != 0;
        case 'c': return std::isalpha(c) != 0 || IsSpace(c);
        case 'A': return std::isalnum(c) != 0;
        case 'a': return std::isalnum(c) != 0 || IsSpace(c);
        case '*': return std::isprint(c) != 0;
        case '+': return ch == '+' || ch == '-' || IsSpace(c);
        default: return false;
    }
}

bool KivPMaskText::IsFillable(int p) const {
    return p >= 0 && p < static_cast<int>(m_template.size()) && m_template[static_cast<size_t>(p)] == '_';
}

bool KivPMaskText::HasFillable() const { return m_template.find('_') != std::string::npos; }

KivPMaskGroup KivPMaskText::GroupAround(int q) const {
    if (q < 0) return {};
    KivPMaskGroup g{q, q + 1};
    while (IsFillable(g.start - 1)) --g.start;
    while (IsFillable(g.end)) ++g.end;
    return g;
}

// The position before p is tried first, so a caret at a group's end still belongs to that group.
// With "__/__", 2 gives [0, 2) and 3 gives [3, 5). Without a template the whole text is one group,
// found even when empty.
KivPMaskGroup KivPMaskText::GroupForward(int p) const {
    if (m_template.empty()) return {0, static_cast<int>(m_text.size())};
    const int n = static_cast<int>(m_template.size());
    int q = -1;
    if (IsFillable(p - 1)) q = p - 1;
    else if (IsFillable(p)) q = p;
    else
        for (int i = std::max(p, 0); i < n; ++i)
            if (IsFillable(i)) {
                q = i;
                break;
            }
    return GroupAround(q);
}

// The position at p wins, then the search goes left: in "__/__", 4 gives [3, 5) and 2, on the
// literal, gives [0, 2). Before the first group there is none.
KivPMaskGroup KivPMaskText::GroupBackward(int p) const {
    if (m_template.empty()) return {0, static_cast<int>(m_text.size())};
    int q = -1;
    if (IsFillable(p)) q = p;
    else
        // The nearest group that ends at or before p: its last position is
        // before p.
        for (int i = std::min(p, static_cast<int>(m_template.size())) - 1; i >= 0; --i)
            if (IsFillable(i)) {
                q = i;
                break;
            }
    return GroupAround(q);
}

KivPMaskGroup KivPMaskText::FirstGroup() const { return GroupForward(0); }

KivPMaskGroup KivPMaskText::LastGroup() const {
    if (m_template.empty()) return GroupForward(0);
    return GroupBackward(static_cast<int>(m_template.size()));
}

KivPMaskGroup KivPMaskText::NextGroupAfter(int p) const {
    // Groups are maximal runs, so a caret at a group's end stands on a
    // literal: the next group is the first that starts beyond it.
    const int n = static_cast<int>(m_template.size());
    for (int i = p + 1; i < n; ++i)
        if (IsFillable(i) && !IsFillable(i - 1)) return GroupForward(i + 1);
    return {};
}

bool KivPMaskText::CheckChar(char ch, int p) const {
    if (!HasMask()) return InAllowed(ch);
    if (!IsFillable(p) || p >= static_cast<int>(m_mask.size())) return false;
    return MatchesMaskChar(ch, m_mask[static_cast<size_t>(p)]) && InAllowed(ch);
}

// Shifting stops here, so a character does not land under another class: with mask "DDCC" and
// template "____" the run from 1 ends at 2. A p beyond the mask gives p itself.
int KivPMaskText::RunEnd(int p, const KivPMaskGroup& g) const {
    int r = p;
    while (r < g.end && r < static_cast<int>(m_mask.size()) && m_mask[static_cast<size_t>(r)] == m_mask[static_cast<size_t>(p)])
        ++r;
    return r;
}

KivPMaskAction KivPMaskText::Beep() {
    KivPMaskAction a;
    a.beep = true;
    return a;
}

KivPMaskAction KivPMaskText::Select(int s, int e, bool bBeep) {
    KivPMaskAction a;
    a.beep = bBeep;
    a.setSel = true;
    a.selStart = s;
    a.selEnd = e;
    return a;
}

// The run replaces exactly as many characters as it holds, so later positions keep their index;
// m_text and the returned action change together.
KivPMaskAction KivPMaskText::Rewrite(int start, const std::string& run, int caret) {
    KivPMaskAction a;
    a.replace = true;
    a.replStart = start;
    a.replEnd = start + static_cast<int>(run.size());
    a.replText = run;
    m_text.replace(static_cast<size_t>(start), run.size(), run);
    a.setSel = true;
    a.selStart = a.selEnd = caret;
    return a;
}

KivPMaskAction KivPMaskText::OnChar(char ch, int s, int e) {
    if (HasMask() && !HasFillable()) return Beep();
    KivPMaskGroup g = GroupForward(s);
    if (!g.Found()) return Beep();
    // A selection reaching outside its group is not edited: [1, 4) in "__/__" becomes [0, 2) with
    // a beep, and the character is dropped.
    if (s < g.start || e < g.start || s > g.end || e > g.end) return Select(g.start, g.end, true);
    if (s == e) {
        if (!HasMask()) {
            if (!CheckChar(ch, s)) return Beep();
            KivPMaskAction a;
            a.useDefault = true;
            return a;
        }
        // At a group's end the character goes to the next group's first position: typed at 2 in
        // "__/__", it lands at 3.
        if (s == g.end) {
            KivPMaskGroup next = NextGroupAfter(s);
            if (!next.Found()) return Beep();
            s = next.start;
            g = next;
        }
        if (!CheckChar(ch, s)) return Beep();
        KivPMaskAction a = Rewrite(s, std::string(1, ch), s + 1);
        // Past the end of a group the caret goes on at the next one.
        if (s + 1 == g.end) {
            KivPMaskGroup next = NextGroupAfter(s + 1);
            if (next.Found()) a.selStart = a.selEnd = next.start;
        }
        return a;
    }
    if (!CheckChar(ch, s)) return Beep();
    if (m_template.empty()) {
        KivPMaskAction a;
        a.useDefault = true;
        return a;
    }
    // A selection over several classes shrinks to the first one's run, and the character is
    // dropped.
    const int r = RunEnd(s, g);
    if (e > r) return Select(s, r, true);
    // The character and the text after the selection close up, and fills make up the length: with
    // "12345" under "DDDDD", typing 9 over [1, 3) writes "9", "45" and one fill, giving "1945"
    // plus the fill.
    std::string run(1, ch);
    run += m_text.substr(static_cast<size_t>(e), static_cast<size_t>(r - e));
    run.append(static_cast<size_t>(e - s - 1), m_chFill);
    return Rewrite(s, run, s + 1);
}

KivPMaskAction KivPMaskText::OnDeleteKey(bool bDelete, int s, int e) {
    if (HasMask() && !HasFillable()) return Beep();
    const KivPMaskGroup g = GroupForward(s);
    if (!g.Found() || s < g.start || e < g.start || s > g.end || e > g.end) {
        if (!g.Found()) return Beep();
        return Select(g.start, g.end, true);
    }
    KivPMaskAction def;
    def.useDefault = true;
    if (s != e) {
        if (m_template.empty()) return def;
        const int r = RunEnd(s, g);
        if (e > r) return Select(s, r, true);
        // The rest of the run moves left by e - s: deleting [1, 3) from "12345" under "DDDDD"
        // leaves "145" and two fills.
        std::string run = m_text.substr(static_cast<size_t>(e), static_cast<size_t>(r - e));
        run.append(static_cast<size_t>(e - s), m_chFill);
        return Rewrite(s, run, s);
    }
    if (!HasMask()) return def;
    if (bDelete) {
        if (s == g.end) return Beep();
        const int r = RunEnd(s, g);
        std::string run = m_text.substr(static_cast<size_t>(s + 1), static_cast<size_t>(r - s - 1));
        run += m_chFill;
        return Rewrite(s, run, s);
    }
    if (s == g.start) {
        // Nothing is deleted across a literal: the caret only moves back.
        KivPMaskGroup prev;
        // A group starting at 1 has just a literal before it, so the search is needed only from 2
        // on. In "__/__" the caret goes from 3 to 2, and the next Backspace deletes position 1.
        if (s > 1) prev = GroupBackward(s - 1);
        if (!prev.Found() || prev.start >= g.start) return Beep();
        return Select(prev.end, prev.end);
    }
    // The run is that of the deleted position, not the caret's: with "12AB" under "DDCC",
    // Backspace at 2 blanks position 1 and leaves the letters in place.
    const int r = RunEnd(s - 1, g);
    std::string run = m_text.substr(static_cast<size_t>(s), static_cast<size_t>(r - s));
    run += m_chFill;
    return Rewrite(s - 1, run, s - 1);
}

KivPMaskAction KivPMaskText::OnKey(unsigned vk, bool bShift, bool bCtrl, int s, int e) {
    KivPMaskAction def;
    def.useDefault = true;
    if (vk == kInsert) {
        if (HasMask() && !bShift && !bCtrl) return KivPMaskAction{};  // no overwrite mode
        return def;
    }
    if (vk != kHome && vk != kEnd && vk != kLeft && vk != kUp && vk != kRight && vk != kDown) {
        if (HasMask() && !HasFillable()) return Beep();
        return def;
    }
    if (!FirstGroup().Found()) return Beep();
    const auto clampTo = [](int p, const KivPMaskGroup& g) { return std::max(g.start, std::min(p, g.end)); };
    switch (vk) {
        case kHome: {
            KivPMaskGroup g = GroupBackward(s);
            if (!g.Found()) g = FirstGroup();
            return Select(g.start, g.start);
        }
        case kEnd: {
            KivPMaskGroup g = GroupForward(e);
            if (!g.Found()) g = LastGroup();
            return Select(g.end, g.end);
        }
        case kLeft:
        case kUp: {
            KivPMaskGroup g = GroupBackward(s);
            if (!g.Found()) g = FirstGroup();
            if (bCtrl) {
                // Looking from s - 1 selects the caret's own group first if the caret is inside
                // it: in "__/__", 4 gives [3, 5) and a second press gives [0, 2).
                KivPMaskGroup prev = s > 1 ? GroupBackward(s - 1) : g;
                if (!prev.Found() || (prev.start == s && prev.end == e)) return Beep();
                return Select(prev.start, prev.end);
            }
            if (bShift) return Select(clampTo(s - 1, g), e);
            const KivPMaskGroup own = GroupForward(s);
            if (s == e && own.Found() && s == own.start) {
                KivPMaskGroup prev = s > 1 ? GroupBackward(s - 1) : KivPMaskGroup{};
                if (!prev.Found() || prev.start >= own.start) return Beep();
                return Select(prev.end, prev.end);
            }
            const int p = clampTo(s - 1, g);
            return Select(p, p);
        }
        default: {  // Right, Down
            KivPMaskGroup g = GroupForward(e);
            if (!g.Found()) g = LastGroup();
            if (bCtrl) {
                // The group after the selection; at the end of the text the
                // selection's own group (which then beeps).
                const int n = static_cast<int>(m_template.empty() ? m_text.size() : m_template.size());
                // With [0, 2) selected in "__/__", e + 1 is 3 and gives [3, 5). From there 6 is
                // past the end, so g, already selected, leads to the beep.
                KivPMaskGroup next = e + 1 <= n ? GroupForward(e + 1) : g;
                if (!next.Found() || (next.start == s && next.end == e)) return Beep();
                return Select(next.start, next.end);
            }
            if (bShift) return Select(s, clampTo(e + 1, g));
            if (s == e && g.Found() && s == g.end) {
                KivPMaskGroup next = NextGroupAfter(s);
                if (!next.Found()) return Beep();
                return Select(next.start, next.start);
            }
            const int p = clampTo(e + 1, g);
            return Select(p, p);
        }
    }
}

KivPMaskAction KivPMaskText::OnOutsideText(const std::string& given) {
    KivPMaskAction a;
    if (given == m_text) return a;
    bool ok = true;
    std::string built;
    if (!HasMask()) {
        for (char c : given)
            if (!InAllowed(c)) ok = false;
        built = given;
    } else {
        // Text longer than the mask is refused; shorter text is completed with fills. The fill
        // character passes even when the allowed set lacks it.
        ok = given.size() <= m_mask.size();
        for (size_t i = 0; ok && i < given.size(); ++i)
            if (IsFillable(static_cast<int>(i)) && given[i] != m_chFill && !InAllowed(given[i])) ok = false;
        built = m_template;
        std::replace(built.begin(), built.end(), '_', m_chFill);
        // Given "12/3" for "__/__" under "DD/DD", the text becomes "12/3" plus a fill; it differs
        // from what the window shows, so it is written back and the first group selected. A wrong
        // literal refuses the whole text.
        for (size_t i = 0; ok && i < given.size() && i < m_template.size(); ++i) {
            if (IsFillable(static_cast<int>(i))) {
                if (given[i] != m_chFill && !MatchesMaskChar(given[i], m_mask[i])) ok = false;
                else built[i] = given[i];
            } else if (given[i] != m_template[i]) {
                ok = false;
            }
        }
    }
    if (!ok) {
        // The refused text is not left standing: the window shows again the
        // text the control holds.
        a.beep = true;
        a.setText = true;
        a.text = m_text;
        return a;
    }
    m_text = built;
    if (built != given) {
        a.setText = true;
        a.text = built;
        const KivPMaskGroup g = FirstGroup();
        if (g.Found()) {
            a.setSel = true;
            a.selStart = g.start;
            a.selEnd = g.end;
        }
    }
    return a;
}

// Start and end are both pulled into the group at s. In "__/__" a drag over [1, 4) ends as [1, 2);
// behind trailing literals, as at 5 in "__ kg", GroupBackward brings the caret to 2.
KivPMaskAction KivPMaskText::OnMouseUp(int s, int e) const {
    KivPMaskGroup g = GroupForward(s);
    if (!g.Found()) g = GroupBackward(s);
    KivPMaskAction a;
    if (!g.Found()) return a;
    const auto clampTo = [&g](int p) { return std::max(g.start, std::min(p, g.end)); };
    return Select(clampTo(std::max(s, g.start)), clampTo(std::min(e, g.end)));
}

KivPMaskAction KivPMaskText::OnFocus() const {
    const KivPMaskGroup g = FirstGroup();
    if (!g.Found()) return {};
    return Select(g.start, g.end);
}
