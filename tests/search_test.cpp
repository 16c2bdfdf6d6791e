/*
 * search_test.cpp: directory search. One table of patterns and the names
 * they find, and the record of each entry (attributes, sizes, times), run
 * on both builds against FindFirstFileA and FindNextFileA; then atoms 32
 * and 33: a search begun, continued, ended, replaced, never begun, and
 * bad input (search_native_test.cpp: the searches closed on the way).
 */
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "context/stream.h"
#include "search/search.h"
#include "support/wine_departures.h"
#include "support/search_fixture.h"

namespace {

/* ---- the Windows search ----------------------------------------------- */

struct PatternCase {
    const char *pattern;
    Names names;
    /* Why the case is left out under Wine, where Wine departs from
     * Windows; null for a case run on both builds. */
    const char *nativeOnly = nullptr;
};

const Names everything{".", "..", ".hidden", "a.txt", "B.TXT", "c.dat", "noext", "ro.txt", "Sub", "x.txt.bak"};

const char *const wineStarQuestion = "Wine matches nothing where a '?' follows a '*'";

const PatternCase patternCases[] = {
    {"*", everything},
    {"*.*", everything}, /* names without a dot too */
    {"*.txt", {"a.txt", "B.TXT", "ro.txt"}},
    {"*.TXT", {"a.txt", "B.TXT", "ro.txt"}},
    {"?.txt", {"a.txt", "B.TXT"}},
    {"??.txt", {"ro.txt"}},
    {"NOEXT", {"noext"}},
    {"*ext", {"noext"}},
    {"s*", {"Sub"}},
    {"x.*", {"x.txt.bak"}},
    {"*.bak", {"x.txt.bak"}},
    {"*.none", {}},
    {"a?txt", {"a.txt"}},
    {"a??", {}}, /* '?' stands for one character, never for none */
    /* Trailing dots and spaces are dropped: "*." is "*". */
    {"*.txt.", {"a.txt", "B.TXT", "ro.txt"}},
    {"*.txt . .", {"a.txt", "B.TXT", "ro.txt"}},
    {"a.txt ", {"a.txt"}},
    {"*.", everything},
    /* Dots and stars at the end may stand for nothing. */
    {"noext.*", {"noext"}},
    {"NOEXT.*.*", {"noext"}},
    {"x.txt.bak.*", {"x.txt.bak"}},
    {"*.bak.*", {"x.txt.bak"}},
    {"noext*.", {"noext"}},
    /* A pattern of dots names the folder, not an entry of it: nothing. */
    {"...", {}},
    {"Sub\\...", {}},
    {"*?", everything, wineStarQuestion},
    {"a*?txt", {"a.txt"}, wineStarQuestion},
};

TEST_F(SearchTest, PatternsFollowTheWindowsRules)
{
    for (const PatternCase &c : patternCases) {
        SCOPED_TRACE(c.pattern);
        if (c.nativeOnly && WineDeparts(Departure::StarQuestion))
            continue;
        EXPECT_EQ(c.names, Found(std::string("F\\") + c.pattern));
    }
}

TEST_F(SearchTest, RecordsCarryAttributesSizesAndTimes)
{
    /* 2001-02-03 04:05:06.5 UTC */
    const uint64_t ticks = (981173106ull + 11644473600ull) * 10000000ull + 5000000ull;
    const FILETIME written{(DWORD)ticks, (DWORD)(ticks >> 32)};
    SetWriteTime("F\\a.txt", written);
    std::filesystem::resize_file(HostOf("F\\c.dat"), (5ull << 30) + 7); /* sparse */

    struct Expected {
        DWORD attributes;
        DWORD sizeHigh, sizeLow;
    };
    const std::pair<const char *, Expected> cases[] = {
        {"a.txt", {FILE_ATTRIBUTE_ARCHIVE, 0, 3}},
        {"c.dat", {FILE_ATTRIBUTE_ARCHIVE, 1, (1u << 30) + 7}},
        {"ro.txt", {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, 0, 0}},
        {".hidden", {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, 0, 0}},
        {"Sub", {FILE_ATTRIBUTE_DIRECTORY, 0, 0}},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name);
        std::vector<WIN32_FIND_DATAA> records = Records(std::string("F\\") + name);
        ASSERT_EQ(1u, records.size());
        const WIN32_FIND_DATAA &r = records[0];
        EXPECT_STREQ(name, r.cFileName);
        EXPECT_EQ(expected.attributes, r.dwFileAttributes);
        EXPECT_EQ(expected.sizeHigh, r.nFileSizeHigh);
        EXPECT_EQ(expected.sizeLow, r.nFileSizeLow);
    }
    const WIN32_FIND_DATAA a = Records("F\\a.txt")[0];
    EXPECT_EQ(written.dwLowDateTime, a.ftLastWriteTime.dwLowDateTime);
    EXPECT_EQ(written.dwHighDateTime, a.ftLastWriteTime.dwHighDateTime);
}

/* ---- atoms 32 and 33 -------------------------------------------------- */

TEST_F(SearchAtoms, ASearchGivesEveryMatchThenZeroForGood)
{
    EXPECT_EQ((Names{"a.txt", "B.TXT", "ro.txt"}), All("*.TXT"));
    EXPECT_EQ(nullptr, ctx->findHandle);
    EXPECT_EQ("", Name(Atom(STREAM, 33)));
    EXPECT_EQ("", Name(Atom(STREAM, 33)));
    EXPECT_EQ(everything, All("*"));
}

TEST_F(SearchAtoms, NothingFoundNeverSearchedOrNoPattern)
{
    EXPECT_EQ("", Name(Atom(STREAM, 33))); /* never searched */
    EXPECT_EQ("", Name(First("*.none")));
    EXPECT_EQ(nullptr, ctx->findHandle);
    EXPECT_EQ("", Name(Atom(STREAM, 33)));

    FmCopyText(ctx->directory, Path("MISSING").c_str());
    EXPECT_EQ("", Name(First("*")));
    FmCopyText(ctx->directory, Path("F").c_str());

    /* No data address: no search, and the open one ends. */
    EXPECT_NE("", Name(First("*")));
    EXPECT_EQ("", Name(AtomBytes(STREAM, 32, nullptr, 0)));
    EXPECT_EQ(nullptr, ctx->findHandle);
    EXPECT_EQ("", Name(Atom(STREAM, 33)));
}

TEST_F(SearchAtoms, ANewSearchReplacesTheOpenOne)
{
    EXPECT_NE("", Name(First("*")));
    EXPECT_EQ("c.dat", Name(First("*.dat")));
    EXPECT_EQ("", Name(Atom(STREAM, 33)));
}

TEST_F(SearchAtoms, TheDirectoryJoinsThePatternWithOneBackslash)
{
    FmCopyText(ctx->directory, (Path("F") + "\\").c_str());
    EXPECT_EQ("noext", Name(First("noext")));
    FmCopyText(ctx->directory, Path("F\\Sub").c_str());
    EXPECT_EQ((Names{".", ".."}), All("*"));
}

TEST_F(SearchAtoms, BadPatternsAndAVanishingFolder)
{
    const std::string huge(10000, '*');
    EXPECT_EQ("", Name(First(huge.c_str())));
    /* A search path too long for a path is refused: cut, this pattern
     * would lose its ".none" and match everything. */
    std::string pattern = std::string(MAX_PATH - Path("F").size() - 2, '*') + ".none";
    EXPECT_EQ("", Name(First(pattern.c_str())));
    EXPECT_EQ("", Name(First("")));

    /* The folder is removed while its search is open. Windows refuses
     * that while the search holds the folder; natively it goes at once.
     * Either way the search gives no more than the folder had, ends, and
     * lets the folder go once it has ended. */
    FmCopyText(ctx->directory, Path("F\\Sub").c_str());
    Names seen{Name(First("*"))};
    std::error_code refused;
    std::filesystem::remove(HostOf("F\\Sub"), refused);
    for (std::string name; seen.size() < 10 && !(name = Name(Atom(STREAM, 33))).empty();)
        seen.insert(name);
    const Names dots{".", ".."};
    EXPECT_TRUE(std::includes(dots.begin(), dots.end(), seen.begin(), seen.end())) << "a name Sub never had";
    EXPECT_EQ(0u, Atom(STREAM, 33).value);
    EXPECT_EQ(nullptr, ctx->findHandle);
    if (refused)
        std::filesystem::remove(HostOf("F\\Sub"), refused);
    EXPECT_FALSE(refused) << refused.message();
    EXPECT_FALSE(std::filesystem::exists(HostOf("F\\Sub")));
}

} // namespace
