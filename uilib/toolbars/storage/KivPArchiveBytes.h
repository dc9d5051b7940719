// Archives over byte blocks (registry values, clipboard payloads): storing
// collects the bytes; loading reads a copy of the block and turns archive
// and memory exceptions into FALSE, since such bytes come from outside.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "afx.h"

std::vector<BYTE> KivPStoreToBytes(const std::function<void(CArchive&)>& store);
BOOL KivPLoadFromBytes(const BYTE* pData, size_t nSize, const std::function<void(CArchive&)>& load);
