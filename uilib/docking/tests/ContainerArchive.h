// Saved groups for the archive tests and the fuzzers: a three-level tree
// with a run-time tabbed bar, written by the manager itself; a stand-in for
// what tabbed bars write of themselves (an archived object, a style and
// their tabs); and one load of arbitrary bytes into a group, which must
// load whole or be refused without changing the group.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ContainerFakes.h"
#include "afx.h"

namespace fakes {

// The object a stand-in tabbed bar archives (its own state).
class CSavedTabbedState : public CObject {
    DECLARE_SERIAL(CSavedTabbedState)
public:
    int nActiveTab = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << nActiveTab;
        else
            ar >> nActiveTab;
    }
};
// Each test program includes this header from one file.
IMPLEMENT_SERIAL(CSavedTabbedState, CObject, 1)

// Made by the codec when a group loads; the bars it makes live here.
struct TabbedSaved : KivPTabbedBarSaved {
    std::unique_ptr<CSavedTabbedState> state;
    DWORD dwStyle = 0;
    std::vector<int> tabs;
    static std::vector<std::unique_ptr<Bar>>& Made() {
        static std::vector<std::unique_ptr<Bar>> made;
        return made;
    }
    KivPContainerBar* CreateBar(KivPContainerSite*) override {
        Made().push_back(std::make_unique<Bar>(-1, KivPRc{}));
        Made().back()->tabs = tabs;
        return Made().back().get();
    }
};

struct TabbedCodec : KivPTabbedBarCodec {
    std::unique_ptr<KivPTabbedBarSaved> Read(CArchive& ar) override {
        auto saved = std::make_unique<TabbedSaved>();
        saved->state.reset(static_cast<CSavedTabbedState*>(ar.ReadObject(RUNTIME_CLASS(CSavedTabbedState))));
        if (!saved->state) KivPThrowBadRecord();
        int n = 0;
        ar >> saved->dwStyle >> n;
        if (n < 0) KivPThrowBadRecord();
        ar.CheckAvailable(static_cast<ULONGLONG>(n) * 4);
        for (int i = 0; i < n; i++) {
            int id = 0;
            ar >> id;
            saved->tabs.push_back(id);
        }
        return saved;
    }
    void Write(CArchive& ar, KivPContainerBar& bar) override {
        CSavedTabbedState state;
        state.nActiveTab = 1;
        ar.WriteObject(&state);
        std::vector<int> tabs = bar.GetTabBarIDs();
        ar << static_cast<DWORD>(0x50000000) << static_cast<int>(tabs.size());
        for (int id : tabs)
            ar << id;
    }
};

// Registers the stand-in codec for the life of the object.
struct CodecScope {
    TabbedCodec codec;
    CodecScope() { KivPSetTabbedBarCodec(&codec); }
    ~CodecScope() { KivPSetTabbedBarCodec(nullptr); }
};

template <class F>
std::string StoreBytes(F write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Loads bytes into the manager; false when the archive was refused.
inline bool LoadBytes(CKivPBarContainerManager& mgr, const uint8_t* data, size_t size) {
    CMemFile file(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(data)), static_cast<UINT>(size));
    try {
        CArchive ar(&file, CArchive::load);
        mgr.Serialize(ar);
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}
inline bool LoadBytes(CKivPBarContainerManager& mgr, const std::string& s) {
    return LoadBytes(mgr, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// A | (B over (T | D)), T a run-time tabbed bar holding bars 7 and 8.
struct SavedTree : ThreeLevels {
    Bar* t;
    SavedTree() : ThreeLevels({7, 8}), t(c) {}
    std::string Bytes() {
        return StoreBytes([&](CArchive& ar) { g.mgr.Serialize(ar); });
    }
};

// A group ready to load SavedTree's bytes: bars with the same ids.
struct LoadTarget {
    Group g;
    LoadTarget() {
        g.NewBar(1, {});
        g.NewBar(2, {});
        g.NewBar(4, {});
    }
};

inline std::vector<std::string> ContainerSeeds() {
    CodecScope codec;
    SavedTree tree;
    std::string plain = tree.Bytes();
    // The same tree laid out in far less room than its bars need: its nodes
    // write the shares they had before (the longer slider records).
    KivPDefer hdwp = nullptr;
    tree.g.mgr.ResizeBarContainers({0, 0, 30, 30}, hdwp);
    return {plain, tree.Bytes()};
}

// One input: it loads whole (and stores again) or leaves the group as it was.
inline void FuzzContainerOne(const uint8_t* data, size_t size) {
    CodecScope codec;
    {
        LoadTarget target;
        Bar* pOld = target.g.NewBar(9, {0, 0, 50, 50});
        target.g.mgr.AddControlBar(pOld);
        if (LoadBytes(target.g.mgr, data, size)) {
            (void)StoreBytes([&](CArchive& ar) { target.g.mgr.Serialize(ar); });
        } else if (target.g.mgr.GetBars().size() != 1 || target.g.mgr.GetNodeCount() != 1) {
            std::abort();  // a refused input changed the group
        }
    }
    TabbedSaved::Made().clear();
}

}  // namespace fakes
