// Window-less stand-ins for the bars, sliders and group window of the
// container tree: plain rectangles in one coordinate space (the site's
// client coordinates are the screen's), so a test reads back exactly where
// the tree put each member.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KivPBarContainerManager.h"
#include "KivPContainerRecord.h"

namespace fakes {

struct Bar : KivPContainerBar {
    int id = 0;
    KivPRc rc;
    bool visible = true;
    KivPSz minSize{20, 20};
    int step = -1;
    int percent = 50;
    RecentDockPosition recent;
    std::vector<KivPContainerBar*> siblings;
    std::vector<int> tabs;  // a tabbed bar's tabs
    int moves = 0;

    Bar(int nID, KivPRc r) : id(nID), rc(r) {}
    int GetContainerBarID() const override { return id; }
    bool IsBarVisible() const override { return visible; }
    KivPRc GetBarWindowRect() const override { return rc; }
    KivPSz GetBarMinSize() const override { return minSize; }
    int GetBarResizeStep() const override { return step; }
    KivPDefer PlaceBar(const KivPRc& r, bool, KivPDefer hdwp) override {
        rc = r;
        moves++;
        return hdwp;
    }
    void ShowBar(bool bShow) override { visible = bShow; }
    int GetRecentPercent() const override { return percent; }
    void SetRecentPercent(int n) override { percent = n; }
    bool IsTabbedBar() const override { return !tabs.empty() || id == -1; }
    std::vector<int> GetTabBarIDs() const override { return tabs; }
    RecentDockPosition GetRecentDock(bool) const override { return recent; }
    void SetRecentSiblings(const std::vector<KivPContainerBar*>& s, bool) override { siblings = s; }
    std::vector<KivPContainerBar*> GetRecentSiblings(bool) const override { return siblings; }
    KivPContainerBar* tabOf = nullptr;  // the bar it became a tab of
    bool refusesTabs = false;
    bool AttachAsTabTo(KivPContainerBar* pTarget) override {
        if (refusesTabs) return false;
        tabOf = pTarget;
        return true;
    }
};

struct Slider : KivPContainerSlider {
    int id = 0;
    unsigned style = KIVP_SLIDER_VERT;
    int size = KIVP_SLIDER_THICKNESS;
    bool visible = true;
    KivPRc rc;
    bool isDefault = false;
    bool showAll = false;
    unsigned alignment = 0;
    bool destroyed = false;
    CKivPBarContainerManager* manager = nullptr;

    int GetSliderID() const override { return id; }
    unsigned GetSliderStyle() const override { return style; }
    int GetSliderSize() const override { return size; }
    bool IsSliderVisible() const override { return visible; }
    void ShowSlider(bool b) override { visible = b; }
    bool IsDefaultSlider() const override { return isDefault; }
    bool ShowsAllBars() const override { return showAll; }
    unsigned GetSliderAlignment() const override { return alignment; }
    KivPRc GetSliderWindowRect() const override { return rc; }
    KivPDefer MoveSlider(const KivPRc& r, KivPDefer hdwp) override {
        rc = r;
        return hdwp;
    }
    void MoveSliderBy(int n) override {
        if (IsSliderHorz())
            rc.Offset(0, n);
        else
            rc.Offset(n, 0);
    }
    void SetSliderManager(CKivPBarContainerManager* p) override { manager = p; }
    void DestroySlider() override { destroyed = true; }
    KivPSliderRecord GetSliderRecord() const override {
        KivPSliderRecord r;
        r.nID = id;
        r.rect = rc;
        r.bVisible = visible;
        r.dwSliderStyle = style;
        r.nSize = size;
        return r;
    }
};

struct Site : KivPContainerSite {
    std::vector<std::unique_ptr<Slider>> sliders;  // every slider made, destroyed ones too
    std::vector<Bar*> bars;                        // what FindDockingBar finds
    bool dockManager = true;
    bool failSliders = false;
    KivPRc outer{0, 0, 1000, 800};
    KivPRc documents;  // none unless a case sets it
    KivPSz least{KIVP_MIN_DOCUMENTS, KIVP_MIN_DOCUMENTS};
    bool multiMiniFrame = false;  // a floating frame of several bars
    bool onCaption = false;       // every point lies on its caption
    std::vector<KivPContainerBar*> registered;

    KivPRc ScreenToSite(const KivPRc& rc) const override { return rc; }
    KivPContainerSlider* CreateSlider(const KivPRc& rc, unsigned style, int nID) override {
        if (failSliders) return nullptr;
        auto s = std::make_unique<Slider>();
        s->id = nID;
        s->style = style;
        s->rc = rc;
        sliders.push_back(std::move(s));
        return sliders.back().get();
    }
    KivPContainerSlider* CreateSavedSlider(const KivPSliderRecord& rec) override {
        auto* s = static_cast<Slider*>(CreateSlider(rec.rect, rec.dwSliderStyle, rec.nID));
        if (s) {
            s->visible = rec.bVisible != FALSE;
            s->size = rec.nSize;
        }
        return s;
    }
    bool HasDockManager() const override { return dockManager; }
    KivPContainerBar* FindDockingBar(int nID) const override {
        for (Bar* b : bars)
            if (b->id == nID) return b;
        return nullptr;
    }
    KivPRc GetOuterEdges() const override { return outer; }
    KivPRc GetDocumentsArea() const override { return documents; }
    KivPSz GetDocumentsLeastSize() const override { return least; }
    void RegisterBar(KivPContainerBar* pBar, bool) override { registered.push_back(pBar); }
    bool IsMiniFrame() const override { return multiMiniFrame; }
    bool IsMultiMiniFrame() const override { return multiMiniFrame; }
    bool IsOnCaption(KivPPt) const override { return onCaption; }
    int LiveSliders() const {
        int n = 0;
        for (const auto& s : sliders)
            n += !s->destroyed;
        return n;
    }
};

// A group laid out for a test: the site, its bars and the manager.
struct Group {
    Site site;
    std::vector<std::unique_ptr<Bar>> owned;
    CKivPBarContainerManager mgr;

    Group() { mgr.Create(&site, nullptr); }
    Bar* NewBar(int id, KivPRc rc, KivPSz minSize = {20, 20}) {
        owned.push_back(std::make_unique<Bar>(id, rc));
        owned.back()->minSize = minSize;
        site.bars.push_back(owned.back().get());
        return owned.back().get();
    }
};

// Root -> A | node(B over node(C | D)): three levels, made by inserting
// B right of A, C below B and D right of C. C is a run-time tabbed bar
// when it is given tabs.
struct ThreeLevels {
    Group g;
    Bar *a, *b, *c, *d;
    explicit ThreeLevels(std::vector<int> cTabs = {}) {
        a = g.NewBar(1, {0, 0, 200, 400});
        g.mgr.AddControlBar(a);
        b = g.NewBar(2, {0, 0, 100, 100});
        g.mgr.InsertControlBar(b, a, 0x4000);
        c = g.NewBar(cTabs.empty() ? 3 : -1, {0, 0, 100, 100});
        c->tabs = cTabs;
        g.mgr.InsertControlBar(c, b, 0x8000);
        d = g.NewBar(4, {0, 0, 100, 100});
        g.mgr.InsertControlBar(d, c, 0x4000);
    }
};

}  // namespace fakes
