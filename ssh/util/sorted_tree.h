// Counted, sorted 2-3-4 tree of untyped element pointers. Besides ordered
// search it reaches elements by position in logarithmic time. The tree never
// owns its elements: freeing it frees its nodes only.
#pragma once

// Negative, 0 or positive like strcmp. Search operations may pass their own
// comparison whose first argument is a key of another type.
typedef int (*SortedTreeCompare)(void* a, void* b);

struct SortedTree;

enum SortedTreeRelation {
    REL_EQ = 0,  // the element equal to the key
    REL_LT = 1,  // the greatest element less than the key
    REL_LE = 2,  // the greatest element less than or equal to the key
    REL_GT = 3,  // the least element greater than the key
    REL_GE = 4   // the least element greater than or equal to the key
};

SortedTree* sorted_tree_new(SortedTreeCompare compare);
void sorted_tree_free(SortedTree* tree);
int sorted_tree_count(SortedTree* tree);
// Inserts in order. When an equal element is present, nothing is inserted and
// the present one is returned. A tree without a comparison returns null.
void* sorted_tree_add(SortedTree* tree, void* element);
void* sorted_tree_index(SortedTree* tree, int position);
void* sorted_tree_find(SortedTree* tree, void* key, SortedTreeCompare compare);
// With a null key, REL_LT gives the last element and REL_GT the first.
// position (may be null) receives the position of the element returned.
void* sorted_tree_find_relative(SortedTree* tree, void* key, SortedTreeCompare compare,
                                int relation, int* position);
void* sorted_tree_delete(SortedTree* tree, void* element);
void* sorted_tree_delete_at(SortedTree* tree, int position);
