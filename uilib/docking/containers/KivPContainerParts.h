// What the bar-container tree and its manager need of the windows they lay
// out: the docking bars on the sides of a node, the sliders between them
// and the window the group lives in (a frame side or a floating frame).
// The tree and the manager are plain code over these interfaces, so that
// their rules run and are tested without windows; the window classes
// implement them (the slider here, the docking bars and floating frames
// where they are built).
//
// Rectangles: window rectangles are in screen coordinates; the positions
// handed to PlaceBar and MoveSlider are in the client coordinates of the
// group's window.
#pragma once

#include <vector>

#include "KivPGeometry.h"

class CKivPBarContainer;
class CKivPBarContainerManager;
class KivPContainerSlider;
struct KivPSliderRecord;

// A batch of deferred window moves (an HDWP on Windows); null moves at once.
using KivPDefer = void*;

// The thickness of the sliders that the manager puts between bars.
constexpr int KIVP_SLIDER_THICKNESS = 4;
// The least width and height a group's slider leaves the frame's documents.
constexpr int KIVP_MIN_DOCUMENTS = 50;

// Slider styles: a horizontal slider lies between a top and a bottom part,
// a vertical one between a left and a right part.
enum : unsigned { KIVP_SLIDER_HORZ = 0x01, KIVP_SLIDER_VERT = 0x02 };

// What a bar remembers of the place it had in a group when it left it.
struct RecentDockPosition {
    // The node of the group's tree that held it (the bar that keeps this
    // record holds a reference on the node, so that the node stays for
    // it); null when it keeps none.
    CKivPBarContainer* pRecentContainer = nullptr;
    KivPRc rect;          // its rectangle then (screen)
    int nPercent = 50;    // its share of its node then
    bool bIsLeft = true;  // it was the node's left (top) bar
    // The node's length along its slider then, with the bar in it (0: not
    // known): a node of the same length when the bar comes back gives it
    // its very length again, not the length its share rounds to.
    int nNodeLength = 0;
    // For a bar that was a tab: the node that held its tabbed bar, kept in
    // place of the node above (with a reference too); the fields above then
    // tell the tabbed bar's side, share and rectangle there.
    CKivPBarContainer* pTabbedBarContainer = nullptr;
};

// A docking bar as the tree sees it.
class KivPContainerBar {
public:
    virtual ~KivPContainerBar() = default;

    // The control id; -1 for a tabbed bar made at run time.
    virtual int GetContainerBarID() const = 0;
    virtual bool HasBarWindow() const { return true; }
    virtual bool IsBarVisible() const = 0;
    virtual KivPRc GetBarWindowRect() const = 0;
    virtual KivPSz GetBarMinSize() const = 0;
    // Pixels the bar resizes by, -1 for any amount.
    virtual int GetBarResizeStep() const { return -1; }
    // Moves the bar to rcClient; returns the batch to go on with.
    virtual KivPDefer PlaceBar(const KivPRc& rcClient, bool bRepaint, KivPDefer hdwp) = 0;
    virtual void ShowBar(bool bShow) = 0;
    // The bar's share in percent of its node, written by the layout.
    virtual int GetRecentPercent() const = 0;
    virtual void SetRecentPercent(int nPercent) = 0;

    // Tabbed bars: the control ids of the bars in their tabs, in tab order.
    virtual bool IsTabbedBar() const { return false; }
    virtual std::vector<int> GetTabBarIDs() const { return {}; }

    // The bar's remembered place in a group docked at a frame's side
    // (bDocked) or in a floating group (empty record when it keeps none).
    virtual RecentDockPosition GetRecentDock(bool /*bDocked*/) const { return {}; }
    // Told the bars of the group it leaves (the window side keeps them as
    // handles, so that bars destroyed meanwhile are not touched later).
    virtual void SetRecentSiblings(const std::vector<KivPContainerBar*>& /*siblings*/, bool /*bDocked*/) {}
    virtual std::vector<KivPContainerBar*> GetRecentSiblings(bool /*bDocked*/) const { return {}; }
    // Whether the bar remembers this slider as the one it was docked at
    // (its group's slider then stays when the bar leaves it empty).
    virtual bool RemembersSlider(const KivPContainerSlider* /*pSlider*/) const { return false; }
    // Whether the bar's remembered place is this node.
    virtual bool CheckRecentDockState(const CKivPBarContainer* /*pNode*/) const { return false; }

    // Hit testing of the group: the caption, the areas where a drop makes a
    // tab, and the caption's height.
    virtual bool HitTestCaption(KivPPt /*ptScreen*/) const { return false; }
    virtual bool GetTabAreas(KivPRc* /*pTop*/, KivPRc* /*pBottom*/) const { return false; }
    virtual int GetBarCaptionHeight() const { return 0; }

    // Group changes handed to the bar.
    virtual void EnableBarGripper(bool /*bEnable*/) {}
    virtual void SetGroupAlignment(unsigned /*dwAlignment*/) {}
    virtual bool CanBarFloat() const { return true; }
    virtual bool CanBarBeAttached() const { return CanBarFloat(); }
    // FALSE for plain control bars, TRUE for docking bars.
    virtual bool PassesDockingTest() const { return true; }
    virtual void SetBarState(int /*nState*/) {}
    // Makes this bar a tab of pTarget; FALSE when the bar cannot be one.
    virtual bool AttachAsTabTo(KivPContainerBar* /*pTarget*/) { return false; }
};

// A slider as the tree sees it.
class KivPContainerSlider {
public:
    virtual ~KivPContainerSlider() = default;

    virtual int GetSliderID() const = 0;
    virtual unsigned GetSliderStyle() const = 0;
    bool IsSliderHorz() const { return (GetSliderStyle() & KIVP_SLIDER_HORZ) != 0; }
    // The slider's thickness.
    virtual int GetSliderSize() const = 0;
    virtual bool IsSliderVisible() const = 0;
    virtual void ShowSlider(bool bShow) = 0;
    virtual bool IsDefaultSlider() const { return false; }
    // Set while every bar of the group counts as present, shown or not.
    virtual bool ShowsAllBars() const { return false; }
    // The alignment of the group (a default slider's side).
    virtual unsigned GetSliderAlignment() const { return 0; }
    virtual KivPRc GetSliderWindowRect() const = 0;
    virtual KivPDefer MoveSlider(const KivPRc& rcClient, KivPDefer hdwp) = 0;
    // The slider's own move by an offset along its axis (bars follow).
    virtual void MoveSliderBy(int nOffset) = 0;
    virtual void SetSliderManager(CKivPBarContainerManager* pManager) = 0;
    // Destroys the slider window; the object goes with it.
    virtual void DestroySlider() = 0;
    // What the slider writes into a saved layout.
    virtual KivPSliderRecord GetSliderRecord() const = 0;
};

// The window that holds a group.
class KivPContainerSite {
public:
    virtual ~KivPContainerSite() = default;

    virtual KivPRc ScreenToSite(const KivPRc& rcScreen) const = 0;
    // A new non-default slider window, shown, at rcClient; null on failure.
    virtual KivPContainerSlider* CreateSlider(const KivPRc& rcClient, unsigned dwStyle, int nID) = 0;
    // A slider re-created from a saved layout; null on failure.
    virtual KivPContainerSlider* CreateSavedSlider(const KivPSliderRecord& rec) = 0;
    virtual KivPDefer BeginDefer(int /*nWindows*/) { return nullptr; }
    virtual void EndDefer(KivPDefer /*hdwp*/) {}

    // The frame's dock manager: whether there is one, the docking bar with
    // an id (floating ones included), the frame's outer area (screen) and
    // the registration of a bar that joins the frame's sides.
    virtual bool HasDockManager() const = 0;
    virtual KivPContainerBar* FindDockingBar(int nID) const = 0;
    virtual KivPRc GetOuterEdges() const { return {}; }
    // The frame's documents area (screen), which a group's slider may not
    // squeeze below a usable size; empty when the site has none.
    virtual KivPRc GetDocumentsArea() const { return {}; }
    // How wide and high the documents stay at least: the frame's last
    // layout may keep more than KIVP_MIN_DOCUMENTS for the groups that lie
    // beside them, and less in a frame too small for either.
    virtual KivPSz GetDocumentsLeastSize() const { return {KIVP_MIN_DOCUMENTS, KIVP_MIN_DOCUMENTS}; }
    virtual void RegisterBar(KivPContainerBar* /*pBar*/, bool /*bAtTail*/) {}

    // A bar or slider of another group is re-parented to this window.
    virtual void AdoptBar(KivPContainerBar* /*pBar*/) {}
    virtual void AdoptSlider(KivPContainerSlider* /*pSlider*/) {}

    // Floating groups: whether the site is a multi mini frame, and whether
    // a screen point lies on its caption.
    virtual bool IsMiniFrame() const { return false; }
    virtual bool IsMultiMiniFrame() const { return false; }
    virtual bool IsOnCaption(KivPPt /*ptScreen*/) const { return false; }
};
