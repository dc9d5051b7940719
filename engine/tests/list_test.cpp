/*
 * Checks the list's contents, its end node and its cursor after each kind of change. Places count
 * from 1, and inserting or removing returns the new number of elements, or -1 for a place out of
 * range. Most tests build a list with Make and compare it through Items, then look at LastNode or
 * add once more, since a stale end node would show only at the next append.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/List.h"

namespace {

// The range-for leaves the cursor where it was; the insertion test relies on this when it calls
// Next after Items.
std::vector<int> Items(const List<int>& l) {
  std::vector<int> v;
  for (int x : l) v.push_back(x);
  return v;
}

List<int> Make(std::initializer_list<int> items) {
  List<int> l;
  for (int x : items) l.Add(x);
  return l;
}

// The element is its own sort key; the second argument, the reference value handed to AddSorted,
// plays no part.
double Key(const int& a, const int&) { return a; }

TEST(List, InsertAtBoundsAndPlaces) {
  List<int> l;
  EXPECT_EQ(-1, l.InsertAt(0, 7));
  EXPECT_EQ(-1, l.InsertAt(2, 7));
  EXPECT_EQ(1, l.InsertAt(1, 7));
  EXPECT_EQ(std::vector<int>{7}, Items(l));
  // With one element the last valid place is 2, so 3 is refused and the list stays as it was.
  EXPECT_EQ(-1, l.InsertAt(3, 9));
  EXPECT_EQ(std::vector<int>{7}, Items(l));
  EXPECT_EQ(2, l.InsertAt(1, 1));  // front
  EXPECT_EQ(3, l.InsertAt(3, 9));  // count + 1 appends
  EXPECT_EQ(4, l.InsertAt(2, 4));  // in the middle
  EXPECT_EQ((std::vector<int>{1, 4, 7, 9}), Items(l));
  EXPECT_EQ(9, l.LastNode()->data);
  // The node before the insertion place became the cursor.
  EXPECT_EQ(1, l.Next()->data);
}

TEST(List, RemoveAtKeepsEndSoAddAppends) {
  List<int> l = Make({1, 2, 3});
  EXPECT_EQ(-1, l.RemoveAt(0));
  EXPECT_EQ(-1, l.RemoveAt(4));
  EXPECT_EQ(2, l.RemoveAt(3));
  EXPECT_EQ(2, l.LastNode()->data);
  l.Add(5);
  EXPECT_EQ((std::vector<int>{1, 2, 5}), Items(l));
  EXPECT_EQ(2, l.RemoveAt(1));
  EXPECT_EQ((std::vector<int>{2, 5}), Items(l));
  // Removing the back node first, then the only one left, must reset both ends to null, or the Add
  // below would link to a removed node.
  l.Remove(l.At(2));
  l.Remove(l.At(1));
  EXPECT_EQ(0, l.NumberOfElements());
  EXPECT_EQ(nullptr, l.FirstNode());
  EXPECT_EQ(nullptr, l.LastNode());
  l.Add(8);
  EXPECT_EQ(std::vector<int>{8}, Items(l));
}

TEST(List, WalkWithFirstAndNext) {
  List<int> l = Make({3, 4, 5});
  std::vector<int> seen;
  for (auto* n = l.First(); n != nullptr; n = l.Next()) seen.push_back(n->data);
  EXPECT_EQ((std::vector<int>{3, 4, 5}), seen);
  EXPECT_EQ(4, l.At(2)->data);
  // Next returns the cursor's node and then steps on, so it gives 4 again here. First already
  // leaves the cursor on the second node, otherwise the walk above would see 3 twice.
  EXPECT_EQ(4, l.Next()->data);  // At makes the node the cursor
}

TEST(List, FindMinTakesFirstOfEqualDistances) {
  // Distances 3, 1, 1: the second site wins.
  List<std::pair<double, int>> sites;
  sites.Add({3.0, 1});
  sites.Add({1.0, 2});
  sites.Add({1.0, 3});
  auto dist = [](const std::pair<double, int>& s, const int&) { return s.first; };
  EXPECT_EQ(2, sites.FindMin(0, dist).second);
  // The search walks the whole list with the cursor, which is left past the end.
  EXPECT_EQ(nullptr, sites.Next());
  // No distance below 1e10: the first node.
  List<std::pair<double, int>> far;
  far.Add({2e10, 1});
  far.Add({3e10, 2});
  EXPECT_EQ(1, far.FindMin(0, dist).second);
}

TEST(List, AddSortedBothOrders) {
  List<int> up = Make({2, 5, 1});
  // The last argument sets the direction: 1 sorts ascending, -1 descending.
  up.AddSorted(Key, 0, 1);
  EXPECT_EQ((std::vector<int>{1, 2, 5}), Items(up));
  EXPECT_EQ(5, up.LastNode()->data);
  List<int> down = Make({2, 5, 1});
  down.AddSorted(Key, 0, -1);
  EXPECT_EQ((std::vector<int>{5, 2, 1}), Items(down));
  EXPECT_EQ(1, down.LastNode()->data);
  down.Add(0);
  EXPECT_EQ((std::vector<int>{5, 2, 1, 0}), Items(down));
  List<int> empty;
  empty.AddSorted(Key, 0, 1);
  EXPECT_EQ(0, empty.NumberOfElements());
}

TEST(List, CopiesAreIndependent) {
  List<int> a = Make({1, 2});
  List<int> b = a;
  b.Add(3);
  a.Clear();
  EXPECT_EQ(0, a.NumberOfElements());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Items(b));
  List<int> c;
  // Assign returns the number of elements copied.
  EXPECT_EQ(3, c.Assign(b));
  EXPECT_EQ(Items(b), Items(c));
}

TEST(ListDeathTest, FirstOfEmptyListIsFatal) {
  List<int> l = Make({1});
  l.Clear();
  EXPECT_EQ(0, l.NumberOfElements());
  EXPECT_DEATH(l.First(), "begin_ != nullptr");
}

}  // namespace
