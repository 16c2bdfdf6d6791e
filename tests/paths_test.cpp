/*
 * paths_test.cpp: the path helpers, as tables of inputs and results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/base.h"

namespace {

// One row of the join table; a null directory or name is not the same as an empty one: an empty
// name still gets the separator ("C:\\DATA\\"), a null name gets none.
struct JoinCase {
    const char *directory; /* null: no directory */
    const char *name;      /* null: no name */
    const char *joined;
};

TEST(PathsJoinPath, JoinsWithOneBackslash)
{
    const JoinCase cases[] = {
        {"C:\\DATA", "A.TXT", "C:\\DATA\\A.TXT"},
        {"C:\\DATA\\", "A.TXT", "C:\\DATA\\A.TXT"},
        {"C:\\", "A.TXT", "C:\\A.TXT"},
        {"C:", "A.TXT", "C:\\A.TXT"},
        {"C:\\DATA\\\\", "A.TXT", "C:\\DATA\\\\A.TXT"}, /* only the last backslash goes */
        {"", "A.TXT", "\\A.TXT"},
        {nullptr, "A.TXT", "\\A.TXT"},
        {"C:\\DATA", "", "C:\\DATA\\"},
        {"C:\\DATA", nullptr, "C:\\DATA"},
        {"C:\\DATA\\", nullptr, "C:\\DATA"},
        {"C:\\", nullptr, "C:"},
        {"\\", nullptr, ""},
        {"C:\\DATA", "\\A.TXT", "C:\\DATA\\\\A.TXT"}, /* the name is appended unchanged */
        {nullptr, nullptr, ""},
    };
    for (const JoinCase &c : cases) {
        char dest[MAX_PATH];
        // Filling with 'x' makes any byte JoinPath leaves unwritten, such as a missing terminator,
        // show up in the compared string.
        memset(dest, 'x', sizeof dest);
        EXPECT_EQ(dest, JoinPath(dest, c.directory, c.name));
        EXPECT_STREQ(c.joined, dest) << (c.directory ? c.directory : "(null)") << " + "
                                     << (c.name ? c.name : "(null)");
    }
}

TEST(PathsJoinPath, LongInputsAreCutToTheBuffer)
{
    std::string dir(300, 'd');
    std::string name(300, 'n');
    // The 16 spare bytes after MAX_PATH stay 'x' unless JoinPath writes past its limit.
    char dest[MAX_PATH + 16];
    memset(dest, 'x', sizeof dest);
    JoinPath(dest, dir.c_str(), name.c_str());
    EXPECT_EQ(MAX_PATH - 1, strlen(dest));
    EXPECT_EQ('x', dest[MAX_PATH]); /* nothing written past the 260 bytes */

    // With a 250-character directory the separator lands at index 250, and the name is then cut to
    // the 8 characters at 251..258.
    std::string dir250(250, 'd');
    JoinPath(dest, dir250.c_str(), name.c_str());
    EXPECT_EQ(MAX_PATH - 1, strlen(dest));
    EXPECT_EQ('\\', dest[250]);
}

struct SplitCase {
    const char *path;
    const char *directory;
    const char *name;
};

TEST(PathsSplitPath, DirectoryAndFileName)
{
    // The directory is what comes before the last backslash and the name what follows; a path with
    // no backslash, "C:A.TXT" included, is all name.
    const SplitCase cases[] = {
        {"C:\\DATA\\A.TXT", "C:\\DATA", "A.TXT"},
        {"C:\\A.TXT", "C:", "A.TXT"},
        {"A.TXT", "", "A.TXT"},
        {"C:A.TXT", "", "C:A.TXT"},
        {"C:\\DATA\\", "C:\\DATA", ""},
        {"", "", ""},
    };
    for (const SplitCase &c : cases) {
        char dir[MAX_PATH], name[MAX_PATH];
        // SplitDirectory answers 0 on success, while SplitFileName hands back its destination.
        EXPECT_EQ(0, SplitDirectory(c.path, dir));
        EXPECT_EQ(name, SplitFileName(c.path, name));
        EXPECT_STREQ(c.directory, dir) << c.path;
        EXPECT_STREQ(c.name, name) << c.path;
    }
}

TEST(PathsSplitPath, SplitThenJoinGivesThePathBack)
{
    // "\\A.TXT" splits to an empty directory, which JoinPath turns back into a leading backslash;
    // "C:" gets its backslash back the same way.
    for (const char *path : {"C:\\DATA\\A.TXT", "C:\\A.TXT", "\\A.TXT", "D:\\X\\Y\\Z.INI"}) {
        char dir[MAX_PATH], name[MAX_PATH], joined[MAX_PATH];
        SplitDirectory(path, dir);
        SplitFileName(path, name);
        EXPECT_STREQ(path, JoinPath(joined, dir, name));
    }
}

TEST(PathsSplitPath, DirectoryMayBeSplitInPlace)
{
    char path[MAX_PATH] = "C:\\DATA\\A.TXT";
    // The source and the destination are the same buffer here.
    SplitDirectory(path, path);
    EXPECT_STREQ("C:\\DATA", path);
}

TEST(PathsTrimTrailingBackslash, RemovesAtMostOne)
{
    // An empty string must come back unchanged.
    char empty[4] = "";
    EXPECT_STREQ("", TrimTrailingBackslash(empty));
    char two[] = "C:\\\\";
    EXPECT_STREQ("C:\\", TrimTrailingBackslash(two));
    char none[] = "C:\\DATA";
    EXPECT_STREQ("C:\\DATA", TrimTrailingBackslash(none));
}

} // namespace
