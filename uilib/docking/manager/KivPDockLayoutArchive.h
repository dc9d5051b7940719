// The saved docking layout of a frame, the registry value
// "DockingCBAndSliders", as plain records. The value comes back from the
// registry, which anybody can edit, so the dock manager reads the whole of
// it into a KivPDockLayout and checks it before it changes a single window;
// damage anywhere throws the archive's exception. The standalone decoder
// (dock_layout_decode) prints the same records.
//
// All numbers are 32-bit little-endian, no header:
//   tabbed count n, then n times: the tabbed bar's id and its tab state
//   docked count n, then n entries walking the frame's bar list from the
//     tail: 1 and a pane id (-1: a tabbed bar made at run time, followed by
//     the id of the pane in its first tab), or 0 and a default slider's
//     values with its whole group
//   mini-frame count n, then n archived objects (class record, then the
//     mini frame's own values)
//   auto-hide count n, then n records: id, alignment, visible, count k of
//     further ids and the k ids, the pane's rectangle (left, top, right,
//     bottom), first-in-group, last-in-group, active-in-group
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KivPContainerRecord.h"
#include "KivPMiniFrameRecord.h"
#include "KivPTabState.h"
#include "afx.h"
#include "afxarch.h"

// Counts beyond these come from a damaged value: a frame has a handful of
// panes, groups and floating frames.
constexpr int KIVP_MAX_LAYOUT_ENTRIES = 512;

struct KivPLayoutTabbedEntry {
    int nID = 0;
    KivPTabState tabs;
};

struct KivPLayoutDockedEntry {
    bool bSlider = false;
    int nID = 0;     // a pane (bSlider false); -1: a run-time tabbed bar
    int nTabID = 0;  // with nID -1: the pane in its first tab
    KivPSliderRecord slider;                 // bSlider
    std::unique_ptr<KivPManagerRecord> group;  // bSlider and a default slider
};

// What a mini frame of one class wrote of itself. Each mini-frame class
// that can be saved registers a codec under its class name; a class without
// one makes the layout unreadable (there is no length to skip it by).
class KivPMiniFrameSaved {
public:
    virtual ~KivPMiniFrameSaved() = default;
    // The ids of the bars the frame held, in order.
    virtual std::vector<int> GetBarIDs() const = 0;
    // One line for the decoder.
    virtual std::string Describe() const = 0;
};

class KivPMiniFrameCodec {
public:
    virtual ~KivPMiniFrameCodec() = default;
    // Reads and checks what follows the class record; throws
    // CArchiveException on damage.
    virtual std::unique_ptr<KivPMiniFrameSaved> Read(CArchive& ar, UINT nSchema) = 0;
};
void KivPRegisterMiniFrameCodec(const char* lpszClassName, KivPMiniFrameCodec* pCodec);
KivPMiniFrameCodec* KivPFindMiniFrameCodec(const char* lpszClassName);

// The plain mini frame's record (one bar).
class KivPSingleMiniFrameSaved : public KivPMiniFrameSaved {
public:
    KivPMiniFrameRecord rec;
    std::vector<int> GetBarIDs() const override;
    std::string Describe() const override;
};

// The multi mini frame's record: the frame's own, then its group.
class KivPMultiMiniFrameSaved : public KivPMiniFrameSaved {
public:
    KivPMiniFrameRecord rec;
    KivPManagerRecord group;
    std::vector<int> GetBarIDs() const override;
    std::string Describe() const override;
};

// Every pane id a group names: its bars and the tabs of its tabbed bars.
std::vector<int> KivPGroupPaneIDs(const KivPManagerRecord& group);

struct KivPLayoutMiniFrameEntry {
    std::string className;
    UINT nSchema = 0;
    std::unique_ptr<KivPMiniFrameSaved> saved;
};

struct KivPLayoutAutoHideEntry {
    int nID = -1;
    DWORD dwAlignment = 0;
    BOOL bVisible = FALSE;
    std::vector<int> sameTabIDs;  // 0xFFFFFFFF entries dropped
    KivPRc rect;
    BOOL bFirstInGroup = TRUE, bLastInGroup = TRUE, bActiveInGroup = TRUE;
};

struct KivPDockLayout {
    std::vector<KivPLayoutTabbedEntry> tabbed;
    std::vector<KivPLayoutDockedEntry> docked;
    std::vector<KivPLayoutMiniFrameEntry> miniFrames;
    std::vector<KivPLayoutAutoHideEntry> autoHide;

    // Reads and checks the whole value; throws CArchiveException on damage
    // (a count out of range, an unknown block, a truncated record).
    void Read(CArchive& ar);
    // Reads a value's bytes (nothing is kept when it throws).
    void ReadBytes(const BYTE* pData, UINT nSize);
    // Whether the records fit together: each pane in one place only, each
    // pane entry of the docked block in the group that follows it, each
    // group at one side of the frame. Read refuses a layout that does not.
    bool MakesSense() const;
    // Pane ids of the docked block, groups (and their tabbed bars' tabs)
    // included.
    std::vector<int> DockedPaneIDs() const;
};

// The auto-hide record as the writer stores it (the further ids are always
// written as none).
void KivPWriteAutoHideEntry(CArchive& ar, const KivPLayoutAutoHideEntry& e);

// A count read from the value, checked against the limit and the bytes left
// (each entry needs at least nMinEntryBytes).
int KivPReadLayoutCount(CArchive& ar, UINT nMinEntryBytes);
