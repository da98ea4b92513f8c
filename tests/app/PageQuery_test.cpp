/*
 * Checks how a page's query string becomes command-line arguments and, from those, the game's
 * options. The first two tests run tables of queries through PageQueryArguments and compare either
 * the whole argument list or a piece of the UsageError's message. The last one goes through
 * ParsePageQuery and reads the finished AppOptions.
 */
#include "app/PageQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// In the fourth case the empty piece between the two ampersands is dropped, and "1" and "true" on
// a switch both give the bare option, so seed is the only one of the three to keep a value.
TEST(PageQuery, StandsForTheCommandLineOfTheDesktop) {
    struct Case {
        const char* query;
        Args args;
    };
    const Case cases[] = {
        {"", {}},
        {"?", {}},
        {"?autoplay&levels=3", {"--autoplay", "--levels=3"}},
        {"autoplay=1&&touch=true&seed=7", {"--autoplay", "--touch", "--seed=7"}},
        {"?screenshot&frames=90", {"--screenshot=/screenshot.png", "--frames=90"}},
        // Decoded, and handed on whole: a value never becomes another option.
        {"?autoplay-style=sp%69ll", {"--autoplay-style=spill"}},
        {"?seed=1%26levels%3D9", {"--seed=1&levels=9"}},
        {"?levels=1+2", {"--levels=1 2"}},
        {"?seed=5%zz", {"--seed=5%zz"}},
    };
    for (const Case& c : cases) EXPECT_EQ(PageQueryArguments(c.query), c.args) << c.query;
}

TEST(PageQuery, RefusesWhatAPlayerOfThePageMayNotSetNamingIt) {
    struct Case {
        const char* query;
        const char* named;
    };
    const Case cases[] = {
        {"?data-dir=/x", "'data-dir=/x' is not one of"},
        {"?record=a.rec", "'record=a.rec'"},
        {"?levels", "levels needs a value"},
        {"?levels=", "levels needs a value"},
        {"?autoplay=yes", "autoplay takes no value, got 'yes'"},
        {"?%2D%2Dheadless", "'--headless' is not one of"},
    };
    // The query is streamed into each failure, since the cases share these few lines.
    for (const Case& c : cases) {
        try {
            PageQueryArguments(c.query);
            // Reached only when nothing was thrown; the refusal itself is checked in the handler
            // below.
            ADD_FAILURE() << c.query << " was taken";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.query << ": " << e.what();
        }
    }
}

TEST(PageQuery, ItsOptionsAreTheGamesOwn) {
    const AppOptions o = ParsePageQuery("?autoplay&levels=2&seed=11&touch");
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.touch);
    EXPECT_EQ(o.levels, 2);
    EXPECT_EQ(o.seed, 11u);
    EXPECT_THROW(ParsePageQuery("?levels=many"), UsageError);  // the desktop's own check of the value
}

}  // namespace
