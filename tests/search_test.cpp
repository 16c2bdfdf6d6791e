/*
 * search_test.cpp: directory search. One table of patterns and the names
 * they find, and the record of each entry (attributes, sizes, times), run
 * on both builds against FindFirstFileA and FindNextFileA; then atoms 32
 * and 33: a search begun, continued, ended, replaced, never begun, left
 * open when its context goes, and bad input.
 */
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "profiles/profiles.h"
#include "support/folder_fixture.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

using Names = std::set<std::string>;

class SearchTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        Folder("F\\Sub");
        Put("F\\a.txt", "abc");
        Put("F\\B.TXT", "");
        Put("F\\c.dat", "");
        Put("F\\noext", "");
        Put("F\\x.txt.bak", "");
        Put("F\\ro.txt", "");
        Put("F\\.hidden", "");
#ifdef _WIN32
        SetFileAttributesA(Path("F\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        SetFileAttributesA(Path("F\\.hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
#else
        chmod(HostOf("F\\ro.txt").c_str(), 0444);
#endif
    }

    /* Every record a search gives, checking how it ends. */
    std::vector<WIN32_FIND_DATAA> Records(const std::string &pattern)
    {
        std::vector<WIN32_FIND_DATAA> records;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(Path(pattern).c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return records;
        do
            records.push_back(data);
        while (FindNextFileA(search, &data));
        EXPECT_EQ((DWORD)ERROR_NO_MORE_FILES, GetLastError());
        EXPECT_TRUE(FindClose(search));
        return records;
    }

    Names Found(const std::string &pattern)
    {
        Names names;
        for (const WIN32_FIND_DATAA &record : Records(pattern))
            names.insert(record.cFileName);
        return names;
    }

    void SetWriteTime(const std::string &name, FILETIME time)
    {
#ifdef _WIN32
        HANDLE file = CreateFileA(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        SetFileTime(file, nullptr, nullptr, &time);
        CloseHandle(file);
#else
        uint64_t ticks = ((uint64_t)time.dwHighDateTime << 32) | time.dwLowDateTime;
        constexpr uint64_t kTicksFrom1601To1970 = 116444736000000000ull;
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = (time_t)((ticks - kTicksFrom1601To1970) / 10000000);
        times[0].tv_nsec = times[1].tv_nsec = (long)((ticks - kTicksFrom1601To1970) % 10000000 * 100);
        ASSERT_EQ(0, utimensat(AT_FDCWD, HostOf(name).c_str(), times, 0));
#endif
    }
};

/* ---- the Windows search ----------------------------------------------- */

struct PatternCase {
    const char *pattern;
    Names names;
};

const Names everything{".", "..", ".hidden", "a.txt", "B.TXT", "c.dat", "noext", "ro.txt", "Sub", "x.txt.bak"};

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
};

TEST_F(SearchTest, PatternsFollowTheWindowsRules)
{
    for (const PatternCase &c : patternCases) {
        SCOPED_TRACE(c.pattern);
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

class SearchAtoms : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        FmCopyText(ctx->directory, Path("F").c_str());
    }

    AtomResult First(const char *pattern) { return AtomText(STREAM, 32, pattern); }

    /* The name an answer points at; "" for 0. */
    std::string Name(AtomResult r)
    {
        EXPECT_EQ(1u, r.status);
        if (r.value == 0)
            return "";
        EXPECT_EQ(FmAddr(ctx->findData.cFileName), r.value);
        return FmPtr<const char>(r.value);
    }

    /* The first match and every further one until atom 33 answers 0. */
    Names All(const char *pattern)
    {
        Names names;
        for (std::string name = Name(First(pattern)); !name.empty(); name = Name(Atom(STREAM, 33)))
            names.insert(name);
        return names;
    }
};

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
    HANDLE old = ctx->findHandle;
    EXPECT_EQ("c.dat", Name(First("*.dat")));
    EXPECT_EQ("", Name(Atom(STREAM, 33)));
#ifndef _WIN32
    WIN32_FIND_DATAA data;
    EXPECT_FALSE(FindNextFileA(old, &data)); /* closed */
#else
    (void)old;
#endif
}

TEST_F(SearchAtoms, TheDirectoryJoinsThePatternWithOneBackslash)
{
    FmCopyText(ctx->directory, (Path("F") + "\\").c_str());
    EXPECT_EQ("noext", Name(First("noext")));
    FmCopyText(ctx->directory, Path("F\\Sub").c_str());
    EXPECT_EQ((Names{".", ".."}), All("*"));
}

#ifndef _WIN32
/* A search left open goes with its context. */
TEST_F(SearchAtoms, ClosingTheContextClosesItsSearch)
{
    EXPECT_NE("", Name(First("*")));
    HANDLE open = ctx->findHandle;
    ASSERT_NE(nullptr, open);
    Atom(STREAM, 1);
    WIN32_FIND_DATAA data;
    EXPECT_FALSE(FindNextFileA(open, &data));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

/* An empty directory searches the root of the current drive. */
TEST_F(SearchAtoms, AnEmptyDirectorySearchesTheRoot)
{
    ctx->directory[0] = '\0';
    EXPECT_EQ((Names{"F"}), All("*"));
}
#endif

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
