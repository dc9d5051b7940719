/*
 * Checks the tree against a std::set and by walking its nodes. The fixture fills a static array so
 * that values[i] == i, and the trees store pointers into it, which lets tests compare addresses as
 * well as values. For a full check, check_tree starts a recursive walk at the root; check_node
 * verifies the structure and collects the elements in order, and the result must equal the model.
 * The random and ordered deletion tests therefore apply each change to both tree and model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "util/sorted_tree.h"
#include "util/sorted_tree_node.h"

namespace {

// Static storage outlives the trees, which hold only pointers to these elements. Values used as an
// index must stay below 5000.
int values[5000];

// Comparing instead of subtracting avoids integer overflow; x > y supplies the 1 or 0.
int cmp_int(void* a, void* b)
{
    int x = *static_cast<int*>(a), y = *static_cast<int*>(b);
    return x < y ? -1 : x > y;
}

// Checks the 2-3-4 shape, the ordering, parent links and every count; returns
// the subtree's element count and its depth.
int check_node(SortedTreeNode* n, SortedTreeNode* parent, int depth, int* leaf_depth,
               std::vector<int>* out)
{
    EXPECT_EQ(n->parent, parent);
    // Elements are packed from the left, so the first null marks their number. The loop after it
    // makes sure nothing follows the gap.
    int ne = 0;
    while (ne < 3 && n->elems[ne])
        ne++;
    for (int i = ne; i < 3; i++)
        EXPECT_EQ(n->elems[i], nullptr);
    // This holds for the root too: an empty tree has a null root, not a node without elements.
    EXPECT_GE(ne, 1);
    int total = ne;
    // The first child decides the kind of node, and the loop then requires the other children to
    // agree. A node with ne elements has either no children or ne + 1.
    bool leaf = !n->kids[0];
    for (int i = 0; i <= ne; i++) {
        if (leaf) {
            EXPECT_EQ(n->kids[i], nullptr);
            EXPECT_EQ(n->counts[i], 0);
        } else {
            EXPECT_NE(n->kids[i], nullptr);
            // Child i is walked before element i is stored, so the output comes out sorted: for
            // elements 20 and 40 the order is child 0, 20, child 1, 40, child 2.
            int c = check_node(n->kids[i], n, depth + 1, leaf_depth, out);
            EXPECT_EQ(n->counts[i], c);
            total += c;
        }
        if (i < ne)
            out->push_back(*static_cast<int*>(n->elems[i]));
    }
    for (int i = ne + 1; i < 4; i++) {
        EXPECT_EQ(n->kids[i], nullptr);
        EXPECT_EQ(n->counts[i], 0);
    }
    if (leaf) {
        // A negative value means no leaf has been seen yet; the first leaf sets the depth the
        // others must match.
        if (*leaf_depth < 0)
            *leaf_depth = depth;
        EXPECT_EQ(*leaf_depth, depth) << "leaves at different depths";
    }
    return total;
}

// A failed ASSERT returns from this function only, so a caller that must stop has to ask for
// failures itself. With a null root nothing is collected, and the model must then be empty.
void check_tree(SortedTree* t, const std::set<int>& model)
{
    std::vector<int> seen;
    int leaf_depth = -1;
    if (t->root) {
        EXPECT_EQ(check_node(t->root, nullptr, 0, &leaf_depth, &seen), (int)model.size());
    }
    ASSERT_EQ(seen, std::vector<int>(model.begin(), model.end()));
    ASSERT_EQ(sorted_tree_count(t), (int)model.size());
}

struct TreeFixture : ::testing::Test {
    void SetUp() override
    {
        for (int i = 0; i < 5000; i++)
            values[i] = i;
    }
};

TEST_F(TreeFixture, AddIndexAndDuplicates)
{
    SortedTree* t = sorted_tree_new(cmp_int);
    EXPECT_EQ(sorted_tree_count(t), 0);
    EXPECT_EQ(sorted_tree_index(t, 0), nullptr);
    // 37 and 100 have no common factor, so this visits 0 to 99 once each in scattered order: 0,
    // 37, 74, 11 and so on.
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(sorted_tree_add(t, &values[(i * 37) % 100]), &values[(i * 37) % 100]);
    // An equal value at another address shows that the element already present is returned, not
    // the one offered.
    int other = 42;
    EXPECT_EQ(sorted_tree_add(t, &other), &values[42]);
    EXPECT_EQ(sorted_tree_count(t), 100);
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(sorted_tree_index(t, i), &values[i]);
    EXPECT_EQ(sorted_tree_index(t, 100), nullptr);
    EXPECT_EQ(sorted_tree_index(t, -1), nullptr);
    EXPECT_EQ(sorted_tree_find(t, &other, nullptr), &values[42]);
    int missing = 1000;
    EXPECT_EQ(sorted_tree_find(t, &missing, nullptr), nullptr);
    sorted_tree_free(t);

    SortedTree* unordered = sorted_tree_new(nullptr);
    EXPECT_EQ(sorted_tree_add(unordered, &values[1]), nullptr);
    EXPECT_EQ(sorted_tree_count(unordered), 0);
    sorted_tree_free(unordered);
}

TEST_F(TreeFixture, Relations)
{
    SortedTree* t = sorted_tree_new(cmp_int);
    for (int i = 10; i <= 100; i += 10)  // 10, 20, ..., 100 at positions 0..9
        sorted_tree_add(t, &values[i]);
    // The key 55 falls between 50 at position 4 and 60 at position 5, so the "less" relations give
    // the former and the "greater" ones the latter. pos is compared only where an element is
    // wanted.
    struct Case {
        int key;
        int rel;
        int want;  // -1: none
        int pos;
    } cases[] = {
        {50, REL_EQ, 50, 4}, {50, REL_LT, 40, 3}, {50, REL_LE, 50, 4}, {50, REL_GT, 60, 5},
        {50, REL_GE, 50, 4}, {55, REL_EQ, -1, 0}, {55, REL_LT, 50, 4}, {55, REL_LE, 50, 4},
        {55, REL_GT, 60, 5}, {55, REL_GE, 60, 5}, {10, REL_LT, -1, 0}, {5, REL_LE, -1, 0},
        {5, REL_GE, 10, 0},  {100, REL_GT, -1, 0}, {101, REL_GE, -1, 0}, {101, REL_LT, 100, 9},
        {100, REL_GE, 100, 9},
    };
    for (const Case& c : cases) {
        // -7 is never a valid position, so a position left unwritten is noticed.
        int key = c.key, pos = -7;
        void* e = sorted_tree_find_relative(t, &key, nullptr, c.rel, &pos);
        if (c.want < 0) {
            EXPECT_EQ(e, nullptr) << c.key << " rel " << c.rel;
        } else {
            ASSERT_NE(e, nullptr) << c.key << " rel " << c.rel;
            EXPECT_EQ(*static_cast<int*>(e), c.want) << c.key << " rel " << c.rel;
            EXPECT_EQ(pos, c.pos) << c.key << " rel " << c.rel;
        }
    }
    int pos = -1;
    EXPECT_EQ(sorted_tree_find_relative(t, nullptr, nullptr, REL_LT, &pos), &values[100]);
    EXPECT_EQ(pos, 9);
    EXPECT_EQ(sorted_tree_find_relative(t, nullptr, nullptr, REL_GT, &pos), &values[10]);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(sorted_tree_find_relative(t, nullptr, nullptr, REL_LT, nullptr), &values[100]);

    // A search comparison with a key of another type (here: a text).
    auto by_text = [](void* key, void* elem) {
        // The key must arrive as the first argument: with the order swapped, an int would be read
        // as text.
        int k = atoi(static_cast<const char*>(key));
        int v = *static_cast<int*>(elem);
        return k < v ? -1 : k > v;
    };
    char text[] = "70";
    EXPECT_EQ(sorted_tree_find(t, text, by_text), &values[70]);
    sorted_tree_free(t);

    SortedTree* empty = sorted_tree_new(cmp_int);
    int k = 1;
    EXPECT_EQ(sorted_tree_find_relative(empty, &k, nullptr, REL_GE, nullptr), nullptr);
    EXPECT_EQ(sorted_tree_find_relative(empty, nullptr, nullptr, REL_LT, nullptr), nullptr);
    EXPECT_EQ(sorted_tree_delete_at(empty, 0), nullptr);
    sorted_tree_free(empty);
}

// Every deletion order empties the tree; the structure stays a valid counted
// 2-3-4 tree after every single operation.
TEST_F(TreeFixture, RandomOperationsAgainstASetModel)
{
    std::mt19937 rng(777);
    for (int round = 0; round < 30; round++) {
        SortedTree* t = sorted_tree_new(cmp_int);
        std::set<int> model;
        int n = 1 + rng() % 600;
        // A small range brings many duplicates and a large one few; values stay below 2000, inside
        // the array.
        int range = 1 + rng() % 2000;
        for (int i = 0; i < n; i++) {
            int v = rng() % range;
            void* r = sorted_tree_add(t, &values[v]);
            // Each value has one address here, so the result is the same whether the element was
            // inserted or already present.
            EXPECT_EQ(r, &values[v]);
            model.insert(v);
        }
        check_tree(t, model);
        // The step grows with i (0, 1, 2, 3, 5, 7, 10, 14), which limits the linear walks of
        // std::next.
        for (int i = 0; i < (int)model.size(); i += 1 + i / 3)
            EXPECT_EQ(*static_cast<int*>(sorted_tree_index(t, i)), *std::next(model.begin(), i));

        // Interleave adds with deletes by element and by position.
        while (!model.empty()) {
            // One draw in five adds, two delete by position and two by value. Deletes outweigh
            // adds, so the set shrinks until the loop ends.
            int op = rng() % 5;
            if (op == 0) {
                int v = rng() % range;
                sorted_tree_add(t, &values[v]);
                model.insert(v);
            } else if (op <= 2) {
                int pos = rng() % model.size();
                // The element at position pos is the one with pos smaller elements, the same place
                // in the ordered set. It must be read before the erase ends the iterator's
                // validity.
                auto it = std::next(model.begin(), pos);
                void* e = sorted_tree_delete_at(t, pos);
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(*static_cast<int*>(e), *it);
                model.erase(it);
            } else {
                int v = rng() % range;
                // The value may be absent; then null is expected and the tree must stay as it was.
                void* e = sorted_tree_delete(t, &values[v]);
                if (model.count(v)) {
                    EXPECT_EQ(e, &values[v]);
                    model.erase(v);
                } else {
                    EXPECT_EQ(e, nullptr);
                }
            }
            check_tree(t, model);
            // Stops at the first failure, since further operations on a damaged tree would only
            // blur the cause.
            if (HasFatalFailure() || HasNonfatalFailure()) {
                sorted_tree_free(t);
                return;
            }
        }
        // Deleting the last element must drop the root node as well.
        EXPECT_EQ(t->root, nullptr);
        EXPECT_EQ(sorted_tree_count(t), 0);
        EXPECT_EQ(sorted_tree_delete_at(t, 0), nullptr);
        sorted_tree_free(t);
    }
}

TEST_F(TreeFixture, DeleteInAscendingAndDescendingOrder)
{
    // The first pass removes the smallest element each time, the second the largest, so the
    // deletions keep hitting one edge of the tree.
    for (int dir = 0; dir < 2; dir++) {
        SortedTree* t = sorted_tree_new(cmp_int);
        std::set<int> model;
        for (int i = 0; i < 1000; i++) {
            sorted_tree_add(t, &values[i]);
            model.insert(i);
        }
        for (int i = 0; i < 1000; i++) {
            int v = dir ? 999 - i : i;
            EXPECT_EQ(sorted_tree_delete(t, &values[v]), &values[v]);
            model.erase(v);
            // The full walk is costly, so it runs for i = 0, 97, up to 970 only.
            if (i % 97 == 0)
                check_tree(t, model);
        }
        EXPECT_EQ(sorted_tree_count(t), 0);
        sorted_tree_free(t);
    }
}

}  // namespace
