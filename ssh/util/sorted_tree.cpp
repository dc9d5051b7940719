#include "util/sorted_tree.h"

#include <cstring>

#include "util/misc.h"
#include "util/sorted_tree_node.h"

using Node = SortedTreeNode;

namespace {

Node* new_node()
{
    Node* n = static_cast<Node*>(safe_malloc(sizeof(Node)));
    std::memset(n, 0, sizeof(Node));
    return n;
}

int elem_count(const Node* n)
{
    return n->elems[2] ? 3 : n->elems[1] ? 2 : n->elems[0] ? 1 : 0;
}

int node_total(const Node* n)
{
    if (!n)
        return 0;
    return n->counts[0] + n->counts[1] + n->counts[2] + n->counts[3] + elem_count(n);
}

int slot_in_parent(const Node* child)
{
    const Node* p = child->parent;
    for (int i = 0; i < 4; i++)
        if (p->kids[i] == child)
            return i;
    return -1;  // unreachable in a consistent tree
}

void set_kid(Node* n, int i, Node* kid, int count)
{
    n->kids[i] = kid;
    n->counts[i] = count;
    if (kid)
        kid->parent = n;
}

// Brings the counts on the path from n to the root up to date.
void refresh_counts_upwards(Node* n)
{
    while (n->parent) {
        Node* p = n->parent;
        p->counts[slot_in_parent(n)] = node_total(n);
        n = p;
    }
}

void free_nodes(Node* n)
{
    if (!n)
        return;
    for (int i = 0; i < 4; i++)
        free_nodes(n->kids[i]);
    safe_free(n);
}

// Inserts element e with its right-hand subtree into node n at element slot
// ki (kids[ki] stays the left-hand subtree), splitting upwards as needed.
void insert_into_node(SortedTree* t, Node* n, int ki, void* e, Node* right, int rcount)
{
    for (;;) {
        int ne = elem_count(n);
        // Gather the node's contents with the new element in place: up to four
        // elements and five children.
        void* es[4];
        Node* ks[5];
        int cs[5];
        for (int i = 0, j = 0; i <= ne; i++) {
            if (i == ki) {
                es[j] = e;
                ks[j] = n->kids[i];
                cs[j] = n->counts[i];
                j++;
                ks[j] = right;
                cs[j] = rcount;
                if (i < ne)
                    es[j] = n->elems[i];
                j++;
            } else {
                ks[j] = n->kids[i];
                cs[j] = n->counts[i];
                if (i < ne)
                    es[j] = n->elems[i];
                j++;
            }
        }
        // ks/cs now hold ne + 2 children, es holds ne + 1 elements.
        if (ne < 3) {
            for (int i = 0; i < 3; i++)
                n->elems[i] = i <= ne ? es[i] : nullptr;
            for (int i = 0; i < 4; i++) {
                if (i <= ne + 1)
                    set_kid(n, i, ks[i], cs[i]);
                else
                    set_kid(n, i, nullptr, 0);
            }
            refresh_counts_upwards(n);
            return;
        }
        // Four elements: n keeps one, the second moves up, a new node takes
        // the last two.
        Node* rn = new_node();
        n->elems[0] = es[0];
        n->elems[1] = n->elems[2] = nullptr;
        set_kid(n, 0, ks[0], cs[0]);
        set_kid(n, 1, ks[1], cs[1]);
        set_kid(n, 2, nullptr, 0);
        set_kid(n, 3, nullptr, 0);
        rn->elems[0] = es[2];
        rn->elems[1] = es[3];
        set_kid(rn, 0, ks[2], cs[2]);
        set_kid(rn, 1, ks[3], cs[3]);
        set_kid(rn, 2, ks[4], cs[4]);
        void* up = es[1];

        Node* p = n->parent;
        if (!p) {
            Node* root = new_node();
            root->elems[0] = up;
            set_kid(root, 0, n, node_total(n));
            set_kid(root, 1, rn, node_total(rn));
            t->root = root;
            return;
        }
        int slot = slot_in_parent(n);
        p->counts[slot] = node_total(n);
        n = p;
        ki = slot;
        e = up;
        right = rn;
        rcount = node_total(rn);
    }
}

// Merges n->kids[ki], n->elems[ki] and n->kids[ki+1] (one element each) into
// n->kids[ki] and removes the separator from n. Returns the merged node.
Node* merge_children(SortedTree* t, Node* n, int ki)
{
    Node* l = n->kids[ki];
    Node* r = n->kids[ki + 1];
    l->elems[1] = n->elems[ki];
    l->elems[2] = r->elems[0];
    set_kid(l, 2, r->kids[0], r->counts[0]);
    set_kid(l, 3, r->kids[1], r->counts[1]);
    safe_free(r);

    int ne = elem_count(n);
    for (int i = ki; i < ne - 1; i++)
        n->elems[i] = n->elems[i + 1];
    n->elems[ne - 1] = nullptr;
    for (int i = ki + 1; i < ne; i++)
        set_kid(n, i, n->kids[i + 1], n->counts[i + 1]);
    set_kid(n, ne, nullptr, 0);
    n->counts[ki] = node_total(l);

    if (ne == 1) {
        // Only the root can run out of elements: its only child replaces it.
        t->root = l;
        l->parent = nullptr;
        safe_free(n);
    }
    return l;
}

// Makes sure n->kids[ki] holds at least two elements before the walk enters
// it. Returns the child slot to enter and adjusts *pos (the position inside
// that child) for elements that moved.
int fortify_child(SortedTree* t, Node*& n, int ki, int* pos)
{
    Node* c = n->kids[ki];
    if (elem_count(c) >= 2)
        return ki;
    int ne = elem_count(n);
    Node* left = ki > 0 ? n->kids[ki - 1] : nullptr;
    Node* right = ki < ne ? n->kids[ki + 1] : nullptr;

    if (left && elem_count(left) >= 2) {
        // Rotate the left sibling's last element through the parent.
        int ln = elem_count(left);
        c->elems[1] = c->elems[0];
        c->elems[0] = n->elems[ki - 1];
        set_kid(c, 2, c->kids[1], c->counts[1]);
        set_kid(c, 1, c->kids[0], c->counts[0]);
        set_kid(c, 0, left->kids[ln], left->counts[ln]);
        n->elems[ki - 1] = left->elems[ln - 1];
        left->elems[ln - 1] = nullptr;
        set_kid(left, ln, nullptr, 0);
        n->counts[ki - 1] = node_total(left);
        n->counts[ki] = node_total(c);
        *pos += c->counts[0] + 1;
        return ki;
    }
    if (right && elem_count(right) >= 2) {
        int rn = elem_count(right);
        c->elems[1] = n->elems[ki];
        set_kid(c, 2, right->kids[0], right->counts[0]);
        n->elems[ki] = right->elems[0];
        for (int i = 0; i < rn - 1; i++)
            right->elems[i] = right->elems[i + 1];
        right->elems[rn - 1] = nullptr;
        for (int i = 0; i < rn; i++)
            set_kid(right, i, right->kids[i + 1], right->counts[i + 1]);
        set_kid(right, rn, nullptr, 0);
        n->counts[ki] = node_total(c);
        n->counts[ki + 1] = node_total(right);
        return ki;
    }
    if (left) {
        *pos += node_total(left) + 1;
        Node* m = merge_children(t, n, ki - 1);
        if (!m->parent)
            n = nullptr;  // n was freed; the merged node is the new root
        return ki - 1;
    }
    Node* m = merge_children(t, n, ki);
    if (!m->parent)
        n = nullptr;
    return ki;
}

}  // namespace

SortedTree* sorted_tree_new(SortedTreeCompare compare)
{
    SortedTree* t = static_cast<SortedTree*>(safe_malloc(sizeof(SortedTree)));
    t->root = nullptr;
    t->compare = compare;
    return t;
}

void sorted_tree_free(SortedTree* tree)
{
    if (!tree)
        return;
    free_nodes(tree->root);
    safe_free(tree);
}

int sorted_tree_count(SortedTree* tree)
{
    return tree && tree->root ? node_total(tree->root) : 0;
}

void* sorted_tree_add(SortedTree* tree, void* element)
{
    if (!tree || !tree->compare)
        return nullptr;
    if (!tree->root) {
        Node* n = new_node();
        n->elems[0] = element;
        tree->root = n;
        return element;
    }
    Node* n = tree->root;
    for (;;) {
        int ne = elem_count(n);
        int ki = 0;
        while (ki < ne) {
            int c = tree->compare(element, n->elems[ki]);
            if (c == 0)
                return n->elems[ki];
            if (c < 0)
                break;
            ki++;
        }
        if (!n->kids[ki]) {
            insert_into_node(tree, n, ki, element, nullptr, 0);
            return element;
        }
        n = n->kids[ki];
    }
}

void* sorted_tree_index(SortedTree* tree, int position)
{
    if (!tree || !tree->root || position < 0 || position >= node_total(tree->root))
        return nullptr;
    Node* n = tree->root;
    for (;;) {
        int ki = 0;
        for (;;) {
            if (position < n->counts[ki]) {
                n = n->kids[ki];
                break;
            }
            position -= n->counts[ki];
            if (position == 0)
                return n->elems[ki];
            position--;
            ki++;
        }
    }
}

void* sorted_tree_find_relative(SortedTree* tree, void* key, SortedTreeCompare compare,
                                int relation, int* position)
{
    if (!tree || !tree->root)
        return nullptr;
    int count = node_total(tree->root);
    int pos;
    bool exact = false;
    if (!key) {
        if (relation == REL_LT)
            pos = count;  // "before the end": the last element
        else if (relation == REL_GT)
            pos = -1;     // "after the start": the first element
        else
            return nullptr;
    } else {
        if (!compare)
            compare = tree->compare;
        if (!compare)
            return nullptr;
        Node* n = tree->root;
        int base = 0;
        for (;;) {
            int ne = elem_count(n);
            int ki = 0;
            int c = 1;
            while (ki < ne) {
                c = compare(key, n->elems[ki]);
                if (c <= 0)
                    break;
                base += n->counts[ki] + 1;
                ki++;
            }
            if (ki < ne && c == 0) {
                pos = base + n->counts[ki];
                exact = true;
                break;
            }
            if (!n->kids[ki]) {
                pos = base;  // where the key would be inserted
                break;
            }
            n = n->kids[ki];
        }
    }

    int want;
    if (exact || !key) {
        switch (relation) {
        case REL_LT: want = pos - 1; break;
        case REL_GT: want = pos + 1; break;
        default: want = pos; break;
        }
    } else {
        switch (relation) {
        case REL_EQ: return nullptr;
        case REL_LT:
        case REL_LE: want = pos - 1; break;
        default: want = pos; break;
        }
    }
    void* e = sorted_tree_index(tree, want);
    if (e && position)
        *position = want;
    return e;
}

void* sorted_tree_find(SortedTree* tree, void* key, SortedTreeCompare compare)
{
    return sorted_tree_find_relative(tree, key, compare, REL_EQ, nullptr);
}

void* sorted_tree_delete_at(SortedTree* tree, int position)
{
    if (!tree || !tree->root || position < 0 || position >= node_total(tree->root))
        return nullptr;

    void** replace = nullptr;  // where a borrowed predecessor/successor goes
    void* removed_original = nullptr;
    Node* n = tree->root;
    for (;;) {
        // Locate the position inside n: an element of n, or a child.
        int ki = 0;
        bool here = false;
        for (;;) {
            if (position < n->counts[ki])
                break;
            position -= n->counts[ki];
            if (position == 0) {
                here = true;
                break;
            }
            position--;
            ki++;
        }

        if (here && !n->kids[0]) {
            // In a leaf: remove and close the gap.
            int ne = elem_count(n);
            void* e = n->elems[ki];
            for (int i = ki; i < ne - 1; i++)
                n->elems[i] = n->elems[i + 1];
            n->elems[ne - 1] = nullptr;
            if (ne == 1) {
                // Only a root leaf can hold a single element here.
                safe_free(n);
                tree->root = nullptr;
            } else {
                refresh_counts_upwards(n);
            }
            if (replace) {
                *replace = e;
                return removed_original;
            }
            return e;
        }

        if (here) {
            Node* l = n->kids[ki];
            Node* r = n->kids[ki + 1];
            if (elem_count(l) >= 2) {
                removed_original = n->elems[ki];
                replace = &n->elems[ki];
                position = node_total(l) - 1;  // the predecessor
                n = l;
                continue;
            }
            if (elem_count(r) >= 2) {
                removed_original = n->elems[ki];
                replace = &n->elems[ki];
                position = 0;  // the successor
                n = r;
                continue;
            }
            // Both neighbours are thin: pull the element down into a merged
            // three-element node and go on there.
            position = node_total(l);
            n = merge_children(tree, n, ki);
            continue;
        }

        int slot = fortify_child(tree, n, ki, &position);
        if (!n) {
            n = tree->root;  // the root was replaced by the merged child
            continue;
        }
        n = n->kids[slot];
    }
}

void* sorted_tree_delete(SortedTree* tree, void* element)
{
    if (!tree || !tree->compare)
        return nullptr;
    int pos;
    if (!sorted_tree_find_relative(tree, element, nullptr, REL_EQ, &pos))
        return nullptr;
    return sorted_tree_delete_at(tree, pos);
}
