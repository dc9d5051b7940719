// Repainting after a frame's layout pass.
//
// A window that a layout pass moves or resizes takes the pixels it showed
// along (the system copies them) and paints only what its new size adds.
// That is not enough when it comes to lie over a part of the frame that is
// still waiting for its background (the room a hidden bar or a shrunk dock
// bar left): the frame, which does not clip its children, fills that part
// with its background when it paints, over the window that moved there,
// and nothing paints the window again (the documents' tab strip and a
// document window's caption became a white band when the tool bar was
// hidden). A window whose drawing depends on its size (a tab strip's line
// and buttons, a caption's buttons) also needs all of it drawn afresh.
//
// So the outermost layout pass of a frame notes where every window inside
// the frame lies when it starts; when it ends, every window it moved,
// resized or showed is repainted whole, non-client area and children
// included, and whatever inside the frame lies under the frame's pending
// background is repainted too. Passes inside the pass (a dock bar that
// asks its frame to lay out again) count as part of it.
#pragma once

#include "afxwin.h"

#include <vector>

class CKivPLayoutRepaint {
public:
    void Begin(HWND hFrame);
    void End();
    BOOL IsInPass() const { return m_nDepth > 0; }

    // A pass for as long as the object lives.
    class Scope {
    public:
        Scope(CKivPLayoutRepaint& repaint, HWND hFrame) : m_repaint(repaint) { m_repaint.Begin(hFrame); }
        ~Scope() { m_repaint.End(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CKivPLayoutRepaint& m_repaint;
    };

    // Repaints a window whole: its frame, its client area and every child,
    // each with its background. Not at once: the parents paint first, so
    // nothing they fill in afterwards covers it.
    static void RepaintWhole(HWND hWnd);

private:
    struct Place {
        HWND hWnd;
        RECT rectWindow;  // screen
        RECT rectClient;  // screen
        BOOL bVisible;
    };
    static std::vector<Place> Snapshot(HWND hFrame);
    static BOOL CALLBACK AddPlace(HWND hWnd, LPARAM places);

    HWND m_hFrame = nullptr;
    int m_nDepth = 0;
    std::vector<Place> m_before;
};
