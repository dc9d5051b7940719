// Node layout of the sorted tree, shared with its tests (structure checks).
#pragma once

#include "util/sorted_tree.h"

struct SortedTreeNode {
    SortedTreeNode* parent;
    SortedTreeNode* kids[4];
    int counts[4];    // elements in the subtree under each child
    void* elems[3];   // filled from the left
};

struct SortedTree {
    SortedTreeNode* root;
    SortedTreeCompare compare;
};
