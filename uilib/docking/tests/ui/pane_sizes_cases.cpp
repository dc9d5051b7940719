// A pane created at a default size, and a proposed window rectangle held
// to a bar's least size.
#include "pane_support.h"

namespace {

// Exists so the test can write m_sizeMin, the least size that CalcSizingRect is checked against.
class CLeastSizePane : public CColourPane {
public:
    CLeastSizePane() : CColourPane(RGB(0, 0x80, 0)) {}
    void SetLeastSize(CSize size) { m_sizeMin = size; }
};

}  // namespace

UI_TEST(PaneCreatedAtADefaultSizeAndSizingHeldToItsLeastSize) {
    PaneFixture fx(false);
    // Lives on the stack and is not in the fixture's m_panes, so nothing deletes it. Declared
    // after fx, it goes before the frame does.
    CLeastSizePane pane;
    UI_CHECK(pane.CreateSized("Sized", fx.m_pFrame, CSize(180, 140), TRUE, 0x7101,
                              WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT),
             "CreateSized");
    CRect rect;
    pane.GetWindowRect(rect);
    UI_CHECK(rect.Width() == 180 && rect.Height() == 140, "created %dx%d", rect.Width(), rect.Height());
    UI_CHECK(pane.GetDlgCtrlID() == 0x7101, "id %x", pane.GetDlgCtrlID());

    pane.SetLeastSize(CSize(60, 50));
    const struct {
        const char* what;
        CRect proposed, held;
        // Held size less window size: 20 x 10 grows to 60 x 50, giving 60 - 180 = -120 and 50 -
        // 140 = -90. The top left corner stays put.
        CSize diff;  // from the window's 180 x 140
    } cases[] = {
        {"smaller both ways", CRect(10, 10, 30, 20), CRect(10, 10, 70, 60), CSize(-120, -90)},
        {"too low only", CRect(0, 0, 200, 30), CRect(0, 0, 200, 50), CSize(20, -90)},
        {"exactly the least size", CRect(0, 0, 60, 50), CRect(0, 0, 60, 50), CSize(-120, -90)},
        {"the window's own size", CRect(5, 5, 185, 145), CRect(5, 5, 185, 145), CSize(0, 0)},
    };
    for (const auto& c : cases) {
        CRect r = c.proposed;
        // No case expects 99, so a diff left unwritten fails the check.
        CSize diff(99, 99);
        pane.CalcSizingRect(r, diff);
        UI_CHECK(r == c.held && diff == c.diff, "%s: (%ld %ld %ld %ld) diff %ld,%ld", c.what, r.left, r.top, r.right,
                 r.bottom, diff.cx, diff.cy);
    }
    // The window must go while the pane object still exists.
    pane.DestroyWindow();
}
