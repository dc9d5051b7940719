// The drop source of button drags shows a cursor of its own for a copy, a
// move and a place that takes nothing, even where the program has none of
// those cursors among its resources.
#include "uiharness.h"

#include "KivPDockTracker.h"

UI_TEST(DockTrackerShowsItsCursorForEachEffect) {
    CKivPDockTracker tracker;
    struct Case {
        DROPEFFECT effect;
        HCURSOR CKivPDockTracker::*cursor;
    } cases[] = {{DROPEFFECT_COPY, &CKivPDockTracker::m_hcurCopy},
                 {DROPEFFECT_MOVE, &CKivPDockTracker::m_hcurMove},
                 {DROPEFFECT_NONE, &CKivPDockTracker::m_hcurDelete},
                 {DROPEFFECT_LINK, &CKivPDockTracker::m_hcurDelete},
                 {DROPEFFECT_COPY | DROPEFFECT_MOVE, &CKivPDockTracker::m_hcurCopy}};
    for (const Case& c : cases) {
        ::SetCursor(nullptr);
        // Its own cursor stays: the default ones would replace it.
        UI_CHECK(tracker.GiveFeedback(c.effect) == S_OK, "effect %lu: default cursors asked", c.effect);
        UI_CHECK(tracker.*c.cursor != nullptr && ::GetCursor() == tracker.*c.cursor, "effect %lu: cursor %p, shown %p",
                 c.effect, static_cast<void*>(tracker.*c.cursor), static_cast<void*>(::GetCursor()));
    }
    UI_CHECK(tracker.m_hcurDelete != tracker.m_hcurMove && tracker.m_hcurDelete != tracker.m_hcurCopy,
             "no-drop looks like a move or a copy");
    // A drag that went on: the no-drop cursor until feedback comes, the
    // Escape state kept.
    tracker.m_bDragStarted = TRUE;
    ::SetCursor(nullptr);
    UI_CHECK(tracker.QueryContinueDrag(TRUE, 0) == DRAGDROP_S_CANCEL && tracker.m_bEscapePressed, "Escape");
    UI_CHECK(::GetCursor() == tracker.m_hcurDelete, "no-drop cursor not shown while the drag goes on");
}
