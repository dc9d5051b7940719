// Tear-off menus on for as long as the object lives (the ids in menu item
// texts are read and counted only then), off again after it.
#pragma once

#include "KivPMenuIdTable.h"

struct TearOffMenusOn {
    TearOffMenusOn() { CKivPMenuIdTable::EnableTearOffMenus(TRUE); }
    ~TearOffMenusOn() { CKivPMenuIdTable::EnableTearOffMenus(FALSE); }
    TearOffMenusOn(const TearOffMenusOn&) = delete;
    TearOffMenusOn& operator=(const TearOffMenusOn&) = delete;
};
