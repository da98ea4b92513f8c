/*
 * Checks a map from a key to a set of values: adding and removing pairs, looking up sets and
 * merging. A key exists only while it has values, unless the caller edits a set directly through
 * GetValues(), which returns a handle to either the stored set or a new, detached one.
 */
#include "toolkit/Multimap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tovani::Collection::Multimap;
using Map = Multimap<std::string, int>;
using Set = Map::Set;

// Four adds make three distinct pairs under two keys, and size() counts the keys.
TEST(Multimap, AddKeepsEachPairOnce) {
    Map m;
    m.Add("a", 1);
    m.Add("a", 1);
    m.Add("a", 2);
    m.Add("b", 1);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.at("a"), (Set{1, 2}));
    EXPECT_TRUE(m.ContainsValue("a", 2));
    EXPECT_FALSE(m.ContainsValue("b", 2));
    EXPECT_FALSE(m.ContainsValue("missing", 1));
}

// Removing an absent pair does nothing; removing the last value takes the key away too, so no
// empty set stays behind.
TEST(Multimap, RemoveDropsAKeyWithItsLastValue) {
    Map m;
    m.Add("a", 1);
    m.Add("a", 2);
    m.Remove("a", 3);        // not there
    m.Remove("missing", 1);  // no key
    EXPECT_EQ(m.size(), 1u);

    m.Remove("a", 1);
    EXPECT_TRUE(m.contains("a"));
    m.Remove("a", 2);
    EXPECT_FALSE(m.contains("a"));
    EXPECT_TRUE(m.empty());
}

TEST(Multimap, GetValuesHandsOutTheStoredSet) {
    Map m;
    m.Add("a", 1);
    auto values = m.GetValues("a", false);
    ASSERT_TRUE(values);
    EXPECT_TRUE(values.IsStored());
    // The handle refers to the map's own set, so this insert bypasses Add() and still changes the
    // map.
    values->insert(7);
    EXPECT_TRUE(m.ContainsValue("a", 7));
}

// The second argument decides what a missing key gives: false an empty handle, true a new empty
// set.
TEST(Multimap, GetValuesForAMissingKey) {
    Map m;
    EXPECT_FALSE(m.GetValues("missing", false));

    auto fresh = m.GetValues("missing", true);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh.IsStored());
    EXPECT_TRUE(fresh->empty());
    fresh->insert(5);  // not stored, so the multimap does not see it
    EXPECT_FALSE(m.contains("missing"));
    // Another call makes another set, so the 5 inserted above is not in it.
    EXPECT_TRUE(m.GetValues("missing", true)->empty());

    const Map& constView = m;
    EXPECT_FALSE(constView.GetValues("missing", false));
    EXPECT_TRUE(constView.GetValues("missing", true)->empty());
}

TEST(Multimap, MergeCopiesValuesAndSharesNothing) {
    Map target;
    target.Add("a", 1);
    Map source;
    source.Add("a", 2);
    source.Add("b", 3);

    target.Merge(nullptr);
    EXPECT_EQ(target.size(), 1u);

    target.Merge(&source);
    EXPECT_EQ(target.at("a"), (Set{1, 2}));
    EXPECT_EQ(target.at("b"), Set{3});
    EXPECT_EQ(source.at("a"), Set{2});

    source.Add("b", 4);
    // Both sides change after the merge; the 4 and the 5 each stay on their own side, which a
    // shared set would not allow.
    target.GetValues("b", false)->insert(5);
    EXPECT_EQ(target.at("b"), (Set{3, 5}));
    EXPECT_EQ(source.at("b"), (Set{3, 4}));

    // Here the sets being read are also those being added to.
    target.Merge(&target);  // merging with itself changes nothing
    EXPECT_EQ(target.at("a"), (Set{1, 2}));
}

enum class Key { One, Two };

// Enumerations have to work as both key and value without extra code from the user.
TEST(Multimap, EnumerationKeys) {
    Multimap<Key, Key> m;
    m.Add(Key::One, Key::Two);
    EXPECT_TRUE(m.ContainsValue(Key::One, Key::Two));
    EXPECT_FALSE(m.ContainsValue(Key::Two, Key::One));
}

}  // namespace
