// List: the engine's one container, a singly linked list of values with a
// walking cursor. Positions count from 1.
//
// A List owns its nodes: copying a list copies its elements, and moving it
// hands the nodes over. Appending and removing the first node are constant
// time, since the cascade builds and clears its lists at every step.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "support/Fatal.h"

template <class T>
class List {
 public:
  struct Node {
    Node* next;
    T data;
  };

  List() = default;
  List(const List& other) { AppendAll(other); }
  List(List&& other) noexcept { Steal(other); }
  List& operator=(const List& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  List& operator=(List&& other) noexcept {
    if (this != &other) {
      Clear();
      Steal(other);
    }
    return *this;
  }
  ~List() {
    Clear();
    while (spare_ != nullptr) {
      Node* next = spare_->next;
      delete spare_;
      spare_ = next;
    }
  }

  int32_t NumberOfElements() const { return count_; }

  // Appends a copy of value; returns the new count.
  int32_t Add(const T& value) {
    Node* node = NewNode(value, "# Error: List::Add, Allocate error\n");
    Link(node);
    return count_;
  }

  // Inserts a copy of value so that it takes position pos (1..count+1);
  // returns the new count, or -1 (list unchanged) when pos is outside.
  int32_t InsertAt(int32_t pos, const T& value) {
    if (pos < 1 || pos > count_ + 1) return -1;
    Node* node = NewNode(value, "# Error: List::InsertAt, Allocate error\n");
    if (pos == count_ + 1) {
      Link(node);
    } else if (pos == 1) {
      node->next = begin_;
      begin_ = node;
      ++count_;
    } else {
      Node* before = At(pos - 1);
      node->next = before->next;
      before->next = node;
      ++count_;
    }
    return count_;
  }

  // Unlinks and frees node, which must belong to this list; returns the new
  // count.
  int32_t Remove(Node* node) {
    ZOR_ASSERT(node != nullptr);
    Node* before = nullptr;
    Node* walk = begin_;
    while (walk != nullptr && walk != node) {
      before = walk;
      walk = walk->next;
    }
    ZOR_ASSERT(walk == node);
    Unlink(before, node);
    return count_;
  }

  // Removes the node at pos; returns the new count, or -1 when pos is
  // outside 1..count.
  int32_t RemoveAt(int32_t pos) {
    if (pos <= 0 || pos > count_) return -1;
    Node* before = pos > 1 ? At(pos - 1) : nullptr;
    Unlink(before, before ? before->next : begin_);
    return count_;
  }

  int32_t Clear() {
    if (end_ != nullptr) {
      end_->next = spare_;
      spare_ = begin_;
    }
    begin_ = end_ = current_ = nullptr;
    count_ = 0;
    return 0;
  }

  // The node at pos (1..count); it becomes the cursor.
  Node* At(int32_t pos) {
    ZOR_ASSERT(pos >= 1 && pos <= count_);
    Node* walk = begin_;
    for (int32_t i = 1; i < pos; ++i) walk = walk->next;
    current_ = walk;
    return walk;
  }
  const Node* At(int32_t pos) const { return const_cast<List*>(this)->At(pos); }

  // The first node; the cursor moves to the second. The list must not be
  // empty.
  Node* First() {
    ZOR_ASSERT(begin_ != nullptr);
    current_ = begin_->next;
    return begin_;
  }

  // The cursor node (null at the end); the cursor advances.
  Node* Next() {
    Node* node = current_;
    if (node != nullptr) current_ = node->next;
    return node;
  }

  // Replaces the contents by copies of other's elements; returns their count.
  int32_t Assign(const List& other) {
    if (this == &other) return count_;
    Clear();
    AppendAll(other);
    return count_;
  }

  // A copy of the element nearest to ref by distance(element, ref); the
  // first of equal distances wins, and when none is below 1e10 the first
  // element is the answer. The list must not be empty; the cursor ends up
  // past the end.
  template <class R, class F>
  T FindMin(const R& ref, F distance) {
    ZOR_ASSERT(begin_ != nullptr);
    double best = 1e10;
    Node* found = begin_;
    for (Node* walk = begin_; walk != nullptr; walk = walk->next) {
      double d = distance(walk->data, ref);
      if (d < best) {
        best = d;
        found = walk;
      }
    }
    current_ = nullptr;
    return found->data;
  }

  // Reorders the list by the key match(element, ref): order 1 gives
  // ascending keys, order -1 descending; elements of equal key keep their
  // order for 1 and come out reversed for -1.
  template <class R, class F>
  void AddSorted(F match, const R& ref, int order) {
    ZOR_ASSERT(order == 1 || order == -1);
    Node* sortedBegin = nullptr;
    Node* sortedEnd = nullptr;
    int32_t total = count_;
    while (begin_ != nullptr) {
      double best = 1e30;
      Node* bestNode = begin_;
      Node* bestBefore = nullptr;
      Node* before = nullptr;
      for (Node* walk = begin_; walk != nullptr; before = walk, walk = walk->next) {
        double key = match(walk->data, ref);
        if (key < best) {
          best = key;
          bestNode = walk;
          bestBefore = before;
        }
      }
      // Detach without freeing: the node moves to the new sequence.
      if (bestBefore) bestBefore->next = bestNode->next;
      else begin_ = bestNode->next;
      bestNode->next = nullptr;
      if (order == 1) {
        if (sortedEnd) sortedEnd->next = bestNode;
        else sortedBegin = bestNode;
        sortedEnd = bestNode;
      } else {
        bestNode->next = sortedBegin;
        sortedBegin = bestNode;
        if (!sortedEnd) sortedEnd = bestNode;
      }
    }
    begin_ = sortedBegin;
    end_ = sortedEnd;
    count_ = total;
    current_ = nullptr;
  }

  // Range-for support.
  template <class N, class V>
  class Iter {
   public:
    explicit Iter(N* n) : n_(n) {}
    V& operator*() const { return n_->data; }
    V* operator->() const { return &n_->data; }
    Iter& operator++() {
      n_ = n_->next;
      return *this;
    }
    bool operator==(const Iter& o) const { return n_ == o.n_; }
    bool operator!=(const Iter& o) const { return n_ != o.n_; }

   private:
    N* n_;
  };
  using iterator = Iter<Node, T>;
  using const_iterator = Iter<const Node, const T>;
  iterator begin() { return iterator(begin_); }
  iterator end() { return iterator(nullptr); }
  const_iterator begin() const { return const_iterator(begin_); }
  const_iterator end() const { return const_iterator(nullptr); }

  Node* FirstNode() { return begin_; }
  Node* LastNode() { return end_; }
  const Node* FirstNode() const { return begin_; }
  const Node* LastNode() const { return end_; }

 private:
  // Nodes of removed elements are kept for later additions: lists that are
  // filled and emptied at every step of the ion loop allocate nothing once
  // they have reached their size.
  Node* NewNode(const T& value, const char* failure) {
    if (spare_ != nullptr) {
      Node* node = spare_;
      spare_ = node->next;
      node->next = nullptr;
      node->data = value;
      return node;
    }
    Node* node = new (std::nothrow) Node{nullptr, value};
    if (node == nullptr) FatalError(302, failure);
    return node;
  }
  void Link(Node* node) {
    node->next = nullptr;
    if (end_) end_->next = node;
    else begin_ = node;
    end_ = node;
    ++count_;
  }
  void Unlink(Node* before, Node* node) {
    if (before) before->next = node->next;
    else begin_ = node->next;
    if (end_ == node) end_ = before;
    if (current_ == node) current_ = node->next;
    node->next = spare_;
    spare_ = node;
    --count_;
  }
  void AppendAll(const List& other) {
    for (const Node* walk = other.begin_; walk != nullptr; walk = walk->next) Add(walk->data);
  }
  void Steal(List& other) {
    begin_ = other.begin_;
    end_ = other.end_;
    current_ = other.current_;
    count_ = other.count_;
    other.begin_ = other.end_ = other.current_ = nullptr;
    other.count_ = 0;
  }

  int32_t count_ = 0;
  Node* begin_ = nullptr;
  Node* end_ = nullptr;
  Node* current_ = nullptr;
  Node* spare_ = nullptr;
};
