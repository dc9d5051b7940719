// What an output view does with its position when its text is reloaded,
// and the preference it follows. Window-less, so that it is tested
// everywhere; PlainTextView applies it to the rich edit control.
#pragma once

struct OutputPlacement {
    bool bCaretAtEnd;  // the caret goes to the end: the newest output is in sight
    int nFirstLine;    // otherwise this line is scrolled back to the top
};

// bAutoScroll: the user's preference; nFirstLineBefore: the first visible
// line before the reload; nLineCountAfter: the lines the text has now.
OutputPlacement PlaceAfterReload(bool bAutoScroll, int nFirstLineBefore, int nLineCountAfter);

// The "scroll to the end on refresh" preference, as the application holds
// it. Until the application installs its source the views follow the
// preference's default (on).
namespace OutputViewPrefs {
typedef bool (*AutoScrollSource)();
// Installs the source (null: back to the default); the previous one.
AutoScrollSource SetAutoScrollSource(AutoScrollSource pfn);
bool AutoScrollText();
}  // namespace OutputViewPrefs
