#include "liba/SortGivingWay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A key with few values, so that many elements tie, and the element's place
// before the sort, which tells whether ties kept their order.
struct Element {
    int key;
    int place;

    bool operator==(const Element&) const = default;
};

std::vector<Element> shuffled(int count)
{
    std::mt19937 random(std::uint32_t(count) + 1);
    std::vector<Element> elements;
    for (int i = 0; i < count; ++i)
        elements.push_back({ int(random() % 97), i });
    return elements;
}

bool by_key(const Element& a, const Element& b)
{
    return a.key < b.key;
}

}

// The runs and the merges in pairs meet at every kind of edge: no element,
// one, a run exactly, one more, and runs that do not pair off.
TEST(SortGivingWay, SortsAsTheStableSortDoesAndAsksBetweenSteps)
{
    for (int count : { 0, 1, 4095, 4096, 4097, 3 * 4096 + 5, 100000 }) {
        SCOPED_TRACE(count);
        std::vector<Element> expected = shuffled(count);
        std::stable_sort(expected.begin(), expected.end(), by_key);
        std::vector<Element> elements = shuffled(count);
        int asked = 0;
        EXPECT_TRUE(liba::stable_sort_giving_way(elements.begin(), elements.end(), by_key, [&] { return ++asked, false; }));
        EXPECT_EQ(elements, expected);
        if (count == 100000) {
            EXPECT_GE(asked, 100000 / 4096) << "a step between two questions is a few thousand elements";
        }

        std::vector<Element> unasked = shuffled(count);
        EXPECT_TRUE(liba::stable_sort_giving_way(unasked.begin(), unasked.end(), by_key, {}));
        EXPECT_EQ(unasked, expected);
    }
}

TEST(SortGivingWay, StopsAtTheQuestionThatSaysYes)
{
    std::vector<Element> elements = shuffled(100000);
    int asked = 0;
    EXPECT_TRUE(liba::stable_sort_giving_way(elements.begin(), elements.end(), by_key, [&] { return ++asked, false; }));
    const int asked_in_whole_sort = asked;
    for (int stop_at : { 1, asked_in_whole_sort / 2, asked_in_whole_sort }) {
        SCOPED_TRACE(stop_at);
        std::vector<Element> stopped = shuffled(100000);
        asked = 0;
        EXPECT_FALSE(
            liba::stable_sort_giving_way(stopped.begin(), stopped.end(), by_key, [&] { return ++asked == stop_at; }));
        EXPECT_EQ(asked, stop_at);
    }
}
