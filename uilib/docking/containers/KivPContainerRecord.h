// The saved form of a bar group: one record per node of the container
// tree, the sliders' own values, and the manager's list of bar ids. These
// records come back from the registry, which anybody can edit, so a load
// reads the whole group into these plain structures and checks it before a
// single window is made or changed; damage anywhere throws the archive's
// exception and leaves nothing half applied.
//
// All values are 32-bit. A node:
//   left bar   its id; 0 for none; -1 for a tabbed bar made at run time,
//              followed by: tab count n (>= 1), n bar ids, and what the
//              tabbed bar writes of itself (its object, style, tab state)
//   right bar  the same
//   slider     0 for none; else its id and the slider's values (below)
//   left flag  1 and the left sub-node's record, or 0
//   right flag the same for the right side
// A slider: alignment, visible (the base bar's two values), id, step,
// window rectangle (left, top, right, bottom, parent client coordinates),
// visible, style, thickness, default flag, min offset, max offset. When the
// style has KIVP_SLIDER_RECORD_SQUEEZED, two values follow: the thickness
// its group had before a small frame squeezed it (a default slider; else
// 0) and the share in hundredths of a percent that its node's left part had
// before then (a slider inside the tree; else -1). Records of earlier
// builds never have the bit, and a slider saved at its own sizes writes
// neither.
// A manager: the root node, the bar count n, then n entries: an id, or -1
// followed by the id of the bar in the first tab of a run-time tabbed bar.
#pragma once

#include <memory>
#include <vector>

#include "KivPContainerParts.h"
#include "afx.h"
#include "afxarch.h"

// Records nest no deeper than this: a tree from a real layout is a few
// levels deep; a deep one is a damaged or forged value.
constexpr int KIVP_MAX_CONTAINER_DEPTH = 32;

// Marks a slider record that carries the sizes a squeeze took away (a bit
// no slider style uses; it never reaches the window).
constexpr DWORD KIVP_SLIDER_RECORD_SQUEEZED = 0x0100;

struct KivPSliderRecord {
    DWORD dwAlignment = 0;     // the base bar's current alignment
    BOOL bBaseVisible = FALSE; // the base bar's visibility
    int nID = -1;
    int nStep = -1;
    KivPRc rect;               // parent client coordinates
    BOOL bVisible = FALSE;
    DWORD dwSliderStyle = 0;
    int nSize = 0;
    BOOL bDefaultSlider = FALSE;
    int nMinOffset = 0, nMaxOffset = 0;
    // What a frame too small for the group took away: the group's
    // thickness before (default slider; 0: none) and the left part's share
    // of the slider's node before, in hundredths of a percent (-1: none).
    int nSqueezedFrom = 0;
    int nSqueezedShare = -1;

    void Write(CArchive& ar) const;
    // Reads and checks one slider: one orientation bit, a sane thickness
    // and rectangle, squeezed sizes in range and of its kind of slider.
    // Throws CArchiveException when they are not.
    void Read(CArchive& ar);
};

// What a tabbed bar writes of itself after its tab ids. The tabbed bars
// read it whole into one of these (so that nothing is made before the group
// is checked) and make their window from it once it is.
class KivPTabbedBarSaved {
public:
    virtual ~KivPTabbedBarSaved() = default;
    // The tabbed bar window in the group's window; null on failure.
    virtual KivPContainerBar* CreateBar(KivPContainerSite* pSite) = 0;
};

class KivPTabbedBarCodec {
public:
    virtual ~KivPTabbedBarCodec() = default;
    // Reads what follows the tab ids; throws CArchiveException on damage.
    virtual std::unique_ptr<KivPTabbedBarSaved> Read(CArchive& ar) = 0;
    virtual void Write(CArchive& ar, KivPContainerBar& bar) = 0;
};
// The tabbed bars register their codec; without one a tabbed-bar record
// cannot be read and the group is refused as damaged.
void KivPSetTabbedBarCodec(KivPTabbedBarCodec* pCodec);
KivPTabbedBarCodec* KivPGetTabbedBarCodec();

struct KivPTabbedBarRecord {
    std::vector<int> tabIDs;
    std::unique_ptr<KivPTabbedBarSaved> saved;
};

struct KivPContainerRecord {
    int nLeftBarID = 0, nRightBarID = 0;  // -1: the tabbed record holds it
    std::unique_ptr<KivPTabbedBarRecord> leftTabbed, rightTabbed;
    int nSliderID = 0;
    KivPSliderRecord slider;  // when nSliderID != 0
    std::unique_ptr<KivPContainerRecord> left, right;

    // Reads one node and its sub-nodes (nDepth: this node's level, 1 for
    // the root). Throws CArchiveException on damage.
    void Read(CArchive& ar, int nDepth = 1);
    int NodeCount() const;
};

struct KivPBarListEntry {
    int nID = 0;
    int nTabID = 0;  // when nID is -1
};

struct KivPManagerRecord {
    KivPContainerRecord root;
    std::vector<KivPBarListEntry> bars;

    // Reads the root record and the bar list, then checks the whole: every
    // bar id appears once in the tree, every listed id once in the list.
    void Read(CArchive& ar);
};

// Throws the archive's exception for a damaged record.
[[noreturn]] void KivPThrowBadRecord();
