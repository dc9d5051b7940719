// The tool-bar state decoder under fuzzing: seeds are values the library
// writes ("Buttons" with plain and menu buttons, "OriginalItems", one
// clipboard payload); every input must decode whole or be refused, never
// crash, read outside its bytes or allocate what a damaged count asks for.
#pragma once

#include <string>
#include <vector>

#include "KivPButtonList.h"
#include "KivPStateVersion.h"
#include "KivPToolbarMenuButton.h"

namespace zor_fuzz {

inline std::string ButtonBytes(const std::vector<BYTE>& v) { return std::string(v.begin(), v.end()); }

inline std::vector<std::string> ButtonListSeeds() {
    KivPStateVersionScope version(TRUE, -1, -1);
    KivPToolbarArchive state;
    state.dwAlignment = 0x2000;
    state.bVisible = TRUE;
    state.buttons.AddTail(new CKivPToolbarButton(57600, 0, "&New\tCtrl+N"));
    CKivPToolbarButton* pSep = new CKivPToolbarButton;
    pSep->m_nStyle = 1;
    state.buttons.AddTail(pSep);
    auto* pMenu = new CKivPToolbarMenuButton(57601, 3, "&File");
    pMenu->AddCommand(new CKivPToolbarMenuButton(57602, -1, "&Open"));
    auto* pSub = new CKivPToolbarMenuButton(static_cast<UINT>(-1), -1, "&Recent");
    pSub->AddCommand(new CKivPToolbarMenuButton(57603, 2, "One"));
    pMenu->AddCommand(pSub);
    state.buttons.AddTail(pMenu);
    state.strName = "Standard";
    state.nMRUWidth = 300;
    std::vector<std::string> seeds;
    seeds.push_back(ButtonBytes(KivPWriteToolbarArchive(state)));
    seeds.push_back(ButtonBytes(KivPWriteButtonList(state.buttons)));
    seeds.push_back(ButtonBytes(KivPButtonToBytes(*pMenu)));
    return seeds;
}

// One input through every decoder, under the version that wrote the seeds.
inline void FuzzButtonListOne(const uint8_t* data, size_t size) {
    KivPStateVersionScope version(TRUE, -1, -1);
    {
        KivPToolbarArchive state;
        if (KivPReadToolbarArchive(data, size, state))
            (void)KivPWriteToolbarArchive(state);  // what loads must store again
    }
    {
        CObList list;
        if (KivPReadButtonList(data, size, list))
            (void)KivPWriteButtonList(list);
        KivPDeleteButtons(list);
    }
    delete KivPButtonFromBytes(data, size);
}

}  // namespace zor_fuzz
