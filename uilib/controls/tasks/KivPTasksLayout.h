// Where a tasks pane puts the groups and tasks of its current page, and its
// two scroll areas. The window measures texts and child windows and hands
// them in; the rules work on plain rectangles and are tested everywhere.
#pragma once

#include "KivPGeometry.h"

#include <vector>

// The nine spacings of the task area, each already resolved (the pane's
// own value, or the theme's where the pane has none).
struct KivPTasksMetrics {
    int nMarginVert = 0;        // above and below the groups
    int nMarginHorz = 0;        // left and right of the groups
    int nGroupSpacing = 0;      // after each group
    int nCaptionHeight = 0;     // smallest caption height
    int nCaptionHorzOffset = 0; // caption text from the caption's left
    int nCaptionVertOffset = 0; // added to the caption text's height
    int nTasksHorzOffset = 0;   // tasks from the group's sides
    int nIconHorzOffset = 0;    // task text after its image
    int nTaskVertOffset = 0;    // before the first task and after each
};

struct KivPTaskIn {
    bool bVisible = true;
    int nChildHeight = -1;  // the task's child window's height; -1: a text task
    int nTextHeight = 0;    // a text task's text height
};

struct KivPTasksGroupIn {
    int nCaptionTextHeight = 0;  // 0: the group has no caption
    bool bCollapsed = false;
    bool bBottom = false;  // the page's last group may stand at the bottom
    std::vector<KivPTaskIn> tasks;
};

struct KivPTasksLayoutIn {
    KivPRc area;  // the task area (below the navigation bar and scroll area)
    KivPTasksMetrics metrics;
    int nBoldTextHeight = 0;
    int nImageHeight = 0;
    int nScrollPos = 0;  // in lines
    bool bCanCollapse = true;
    int nAnimatedGroup = -1;  // index of the group whose collapse is animated
    int nAnimatedHeight = 0;
    std::vector<KivPTasksGroupIn> groups;
};

struct KivPTasksGroupOut {
    KivPRc caption;
    KivPRc tasksRect;  // from the caption's bottom to the last task's end
    std::vector<KivPRc> tasks;
};

struct KivPTasksLayoutOut {
    int nLineHeight = 1;
    int nContentHeight = 0;  // of the whole page, unscrolled, margins included
    std::vector<KivPTasksGroupOut> groups;
};

KivPTasksLayoutOut KivPTasksLayout(const KivPTasksLayoutIn& in);

// The scroll state that follows from a layout: the largest position (in
// lines, 0 when everything fits) and the page size in lines.
struct KivPTasksScroll {
    int nMaxPos = 0;
    int nPageSize = 0;
};
KivPTasksScroll KivPTasksScrollRange(int nContentHeight, int nClientHeight, int nLineHeight);

// The up and down scroll areas inside the task area, each one pixel in from
// its edge and nHeight high, and what is left of the task area between them.
struct KivPTasksScrollAreas {
    KivPRc up, down;  // empty when not shown
    KivPRc area;
};
KivPTasksScrollAreas KivPTasksScrollLayout(const KivPRc& area, int nScrollPos, const KivPTasksScroll& scroll,
                                           int nHeight);
// Whether the down area shows: there is room to scroll down.
bool KivPTasksCanScrollDown(int nScrollPos, const KivPTasksScroll& scroll);
