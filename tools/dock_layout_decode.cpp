// dock_layout_decode: prints a frame's saved docking layout (the registry
// value "DockingCBAndSliders") block by block, with the counts the tests
// compare with the program's own dump.
//
//   dock_layout_decode FILE             the value's bytes in a file
//   dock_layout_decode --hex HEX        the bytes as hexadecimal text
//   dock_layout_decode --key KEY        (Windows) HKEY_CURRENT_USER\KEY
//
// Output: "tabbed N", "docked N" (entries), "miniframes N", "autohide N",
// one indented line per entry, "panes-docked N" (panes of their own in the
// groups), "panes-tabbed N" (panes in tabbed bars), "panes-floating N",
// "panes-autohidden N", and "hex ..." (the value). Exit 0 for a sound value,
// 1 for a damaged one ("broken: ..." on stderr), 2 when there is nothing
// to read.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "KivPDockLayoutArchive.h"
#include "KivPTabbedBarRecord.h"
#include "afxexcept.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The archive names the classes of the mini frames it holds; these stand
// in for the window classes, which this program does not link.
class CKivPMiniFrameWnd : public CObject {
    DECLARE_SERIAL(CKivPMiniFrameWnd)
};
IMPLEMENT_SERIAL(CKivPMiniFrameWnd, CObject, VERSIONABLE_SCHEMA | 2)
class CKivPMultiMiniFrameWnd : public CObject {
    DECLARE_SERIAL(CKivPMultiMiniFrameWnd)
};
IMPLEMENT_SERIAL(CKivPMultiMiniFrameWnd, CObject, VERSIONABLE_SCHEMA | 2)

bool FromHex(const std::string& hex, std::vector<BYTE>& bytes) {
    std::string digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    if (digits.size() % 2 != 0) return false;
    for (size_t i = 0; i < digits.size(); i += 2) bytes.push_back(static_cast<BYTE>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return true;
}

void PrintGroup(const KivPContainerRecord& node, int nDepth) {
    std::string indent(static_cast<size_t>(nDepth) * 2 + 4, ' ');
    std::printf("%snode left %d right %d slider %d", indent.c_str(), node.nLeftBarID, node.nRightBarID,
                node.nSliderID);
    if (node.nSliderID != 0 && node.slider.nSqueezedShare >= 0)
        std::printf(" squeezed from share %d.%02d%%", node.slider.nSqueezedShare / 100, node.slider.nSqueezedShare % 100);
    std::printf("\n");
    if (node.left) PrintGroup(*node.left, nDepth + 1);
    if (node.right) PrintGroup(*node.right, nDepth + 1);
}

const char* Side(DWORD dw) {
    switch (dw) {
    case 0x1000: return "left";
    case 0x2000: return "top";
    case 0x4000: return "right";
    case 0x8000: return "bottom";
    default: return "?";
    }
}

// Panes of a group by what they are: a pane of its own in the tree, or a
// tab of a tabbed bar.
void CountGroup(const KivPContainerRecord& node, size_t& nPanes, size_t& nTabs) {
    for (int nID : {node.nLeftBarID, node.nRightBarID})
        if (nID != 0 && nID != -1) nPanes++;
    for (const auto* pTabbed : {node.leftTabbed.get(), node.rightTabbed.get()})
        if (pTabbed != nullptr) nTabs += pTabbed->tabIDs.size();
    if (node.left) CountGroup(*node.left, nPanes, nTabs);
    if (node.right) CountGroup(*node.right, nPanes, nTabs);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<BYTE> bytes;
    if (argc == 3 && std::strcmp(argv[1], "--hex") == 0) {
        if (!FromHex(argv[2], bytes)) {
            std::fprintf(stderr, "dock_layout_decode: not hexadecimal\n");
            return 2;
        }
#ifdef _WIN32
    } else if (argc == 3 && std::strcmp(argv[1], "--key") == 0) {
        DWORD cb = 0;
        if (::RegGetValueA(HKEY_CURRENT_USER, argv[2], "DockingCBAndSliders", RRF_RT_REG_BINARY, nullptr, nullptr,
                           &cb) != ERROR_SUCCESS) {
            std::fprintf(stderr, "dock_layout_decode: no value under %s\n", argv[2]);
            return 2;
        }
        bytes.resize(cb);
        if (::RegGetValueA(HKEY_CURRENT_USER, argv[2], "DockingCBAndSliders", RRF_RT_REG_BINARY, nullptr,
                           bytes.data(), &cb) != ERROR_SUCCESS) {
            std::fprintf(stderr, "dock_layout_decode: the value cannot be read\n");
            return 2;
        }
        bytes.resize(cb);
#endif
    } else if (argc == 2) {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "dock_layout_decode: cannot open %s\n", argv[1]);
            return 2;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        std::fprintf(stderr, "usage: dock_layout_decode FILE | --hex HEX | --key KEY\n");
        return 2;
    }

    // Groups may hold tabbed bars made at run time.
    KivPUseTabbedBarLayoutCodec();
    KivPDockLayout layout;
    try {
        layout.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (CException* e) {
        char text[256] = {};
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        std::fprintf(stderr, "broken: %s\n", text[0] != 0 ? text : "damaged value");
        return 1;
    }

    std::printf("tabbed %zu\n", layout.tabbed.size());
    for (const auto& e : layout.tabbed) std::printf("    tabbed bar %d tabs %zu\n", e.nID, e.tabs.tabs.size());
    std::printf("docked %zu\n", layout.docked.size());
    for (const auto& e : layout.docked) {
        if (!e.bSlider) {
            if (e.nID == -1) std::printf("    pane -1 first tab %d\n", e.nTabID);
            else std::printf("    pane %d\n", e.nID);
            continue;
        }
        std::printf("    slider %d %s rect %d %d %d %d%s\n", e.slider.nID, Side(e.slider.dwAlignment),
                    e.slider.rect.left, e.slider.rect.top, e.slider.rect.right, e.slider.rect.bottom,
                    e.slider.bDefaultSlider ? " default" : "");
        if (e.slider.nSqueezedFrom > 0) std::printf("    squeezed from thickness %d\n", e.slider.nSqueezedFrom);
        if (e.group) {
            std::printf("    group bars");
            for (const auto& b : e.group->bars) std::printf(" %d", b.nID == -1 ? b.nTabID : b.nID);
            std::printf("\n");
            PrintGroup(e.group->root, 1);
        }
    }
    size_t nFloating = 0, nTabbed = 0;
    std::printf("miniframes %zu\n", layout.miniFrames.size());
    for (const auto& e : layout.miniFrames) {
        if (auto* pMulti = dynamic_cast<const KivPMultiMiniFrameSaved*>(e.saved.get()))
            CountGroup(pMulti->group.root, nFloating, nTabbed);
        else nFloating += e.saved->GetBarIDs().size();
        std::printf("    %s %s\n", e.className.c_str(), e.saved->Describe().c_str());
    }
    std::printf("autohide %zu\n", layout.autoHide.size());
    for (const auto& e : layout.autoHide)
        std::printf("    pane %d %s visible %d rect %d %d %d %d group %d %d %d\n", e.nID, Side(e.dwAlignment),
                    e.bVisible, e.rect.left, e.rect.top, e.rect.right, e.rect.bottom, e.bFirstInGroup,
                    e.bLastInGroup, e.bActiveInGroup);
    size_t nInGroups = 0;
    for (const auto& e : layout.docked)
        if (e.group) CountGroup(e.group->root, nInGroups, nTabbed);
    std::printf("panes-docked %zu\npanes-tabbed %zu\npanes-floating %zu\npanes-autohidden %zu\nhex ", nInGroups,
                nTabbed, nFloating, layout.autoHide.size());
    for (BYTE b : bytes) std::printf("%02X", b);
    std::printf("\n");
    return 0;
}
