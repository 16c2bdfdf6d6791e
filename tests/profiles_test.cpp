/*
 * profiles_test.cpp: a stream's profile file through atoms 34, 35, 40, 41
 * and 44: reading by kind, writing by kind with the limits on a string,
 * removing keys and sections, the key list walked name by name, and texts
 * too long for their fields.
 */
#include <cstring>
#include <string>
#include <vector>

#include "context/stream.h"
#include "context/items.h"
#include "profiles/profiles.h"
#include "support/folder_fixture.h"

namespace {

class ProfilesTest : public FolderTest {
protected:
    std::string ini;

    void SetUp() override
    {
        FolderTest::SetUp();
        ini = Path("TEST.INI");
        SetText(34, ini);
    }

    void SetText(FMVALUE item, const std::string &text)
    {
        SetContextItem(ctx, item, FmAddr(text.c_str()), 0);
    }
    void Select(const char *section, const char *key, uint16_t kind = PROFILE_STRING)
    {
        SetText(35, section);
        SetText(36, key);
        ctx->profileKind = kind;
    }

    /* The value in the file, read around the tool. */
    std::string FileValue(const char *section, const char *key)
    {
        char buffer[1024];
        VantrelGetPrivateProfileString(section, key, "<none>", buffer, sizeof buffer, ini.c_str());
        return buffer;
    }

    /* Every name that atom 41 gives until it answers 0. */
    std::vector<std::string> KeyNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < 100000; i++) {
            AtomResult r = Atom(STREAM, 41);
            EXPECT_EQ(1u, r.status);
            if (r.value == 0)
                break;
            names.push_back(FmPtr<const char>(r.value));
        }
        return names;
    }
};

/* ---- reading ---------------------------------------------------------- */

struct ReadCase {
    const char *key;
    uint16_t kind;
    std::vector<uint8_t> data; /* the atom's data: the kind, or none */
    bool text;                 /* the answer is profileValue's address */
    FMVALUE number;
    const char *string;
};

const ReadCase readCases[] = {
    {"Str", PROFILE_STRING, {}, true, 0, "hello world"},
    {"Num", PROFILE_INT, {}, false, 0xFFFFFFFB, nullptr},
    {"Bool", PROFILE_BOOL, {}, false, 5, nullptr}, /* not reduced to 1 */
    {"Num", PROFILE_STRING, {1}, false, 0xFFFFFFFB, nullptr}, /* the data's kind wins */
    {"Num", PROFILE_INT, {0}, true, 0, "-5"},
    {"Missing", PROFILE_STRING, {}, true, 0, ""},
    {"Missing", PROFILE_INT, {}, false, 0, nullptr},
    {"Str", 3, {}, false, 0, nullptr},
    {"Str", PROFILE_STRING, {0, 0, 0, 7}, false, 0, nullptr},
};

TEST_F(ProfilesTest, Atom34ReadsByTheKindItIsGiven)
{
    Put("TEST.INI", "[S]\r\nStr= hello world \r\nNum=-5\r\nBool=5\r\n");
    for (const ReadCase &c : readCases) {
        SCOPED_TRACE(std::string(c.key) + " kind " + std::to_string(c.kind) + " data " +
                     std::to_string(c.data.size()));
        Select("S", c.key, c.kind);
        FmCopyText(ctx->profileValue, "before");
        AtomResult r = AtomBytes(STREAM, 34, c.data.data(), (uint32_t)c.data.size());
        EXPECT_EQ(1u, r.status);
        if (c.text) {
            EXPECT_EQ(FmAddr(ctx->profileValue), r.value);
            EXPECT_STREQ(c.string, ctx->profileValue);
        } else {
            EXPECT_EQ(c.number, r.value);
            EXPECT_STREQ("before", ctx->profileValue);
        }
    }
}

TEST_F(ProfilesTest, AValueLongerThanTheFieldIsCut)
{
    Put("TEST.INI", "[S]\r\nLong=" + std::string(10000, 'v') + "\r\n");
    Select("S", "Long");
    AtomResult r = Atom(STREAM, 34);
    EXPECT_EQ(FmAddr(ctx->profileValue), r.value);
    EXPECT_EQ(std::string(255, 'v'), ctx->profileValue);
}

/* ---- writing ---------------------------------------------------------- */

struct WriteCase {
    const char *what;
    uint16_t kind;
    uint16_t maxLen;
    std::string data;   /* a text (kind 0) or the number's bytes */
    FMVALUE result;
    const char *stored; /* in the file afterwards */
    const char *value;  /* profileValue afterwards */
};

const std::string longText(10000, 't');

const WriteCase writeCases[] = {
    {"cut to profileMaxLen", PROFILE_STRING, 5, "HELLO WORLD", 1, "HELLO", "HELLO"},
    {"no limit", PROFILE_STRING, 0, "HELLO WORLD", 1, "HELLO WORLD", "HELLO WORLD"},
    {"a limit past the field", PROFILE_STRING, 300, longText, 1, nullptr, nullptr},
    {"a text past the field", PROFILE_STRING, 0, longText, 1, nullptr, nullptr},
    {"an empty text removes the key", PROFILE_STRING, 0, "", 1, "<none>", ""},
    {"a boolean is 0 or 1", PROFILE_BOOL, 0, "\x05", 1, "1", "before"},
    {"a false boolean", PROFILE_BOOL, 0, std::string(1, '\0'), 0, "0", "before"},
    {"an integer without data is 0", PROFILE_INT, 0, "", 0, "0", "0"},
    {"an integer is unsigned decimal", PROFILE_INT, 0, "\xFF\xFF\xFF\xFF", 0xFFFFFFFF, "4294967295",
     "4294967295"},
    {"two bytes, big-endian", PROFILE_INT, 0, "\x01\x02", 258, "258", "258"},
    {"another kind writes nothing", 3, 0, "HELLO", 0, "old", "before"},
};

TEST_F(ProfilesTest, Atom35WritesByTheContextsKind)
{
    const std::string cut(255, 't');
    for (const WriteCase &c : writeCases) {
        SCOPED_TRACE(c.what);
        Put("TEST.INI", "[S]\r\nK=old\r\n");
        Select("S", "K", c.kind);
        ctx->profileMaxLen = c.maxLen;
        FmCopyText(ctx->profileValue, "before");
        /* A text goes with its NUL; a number's bytes are counted. */
        AtomResult r = AtomBytes(STREAM, 35, c.data.c_str(), (uint32_t)c.data.size());
        EXPECT_EQ(1u, r.status);
        EXPECT_EQ(c.result, r.value);
        EXPECT_EQ(c.stored ? c.stored : cut, FileValue("S", "K"));
        EXPECT_EQ(c.value ? c.value : cut, ctx->profileValue);
    }
}

TEST_F(ProfilesTest, AnEmptyKeyRemovesTheSectionAndAMissingFileIsMade)
{
    Put("TEST.INI", "[S]\r\nA=1\r\nB=2\r\n[T]\r\nC=3\r\n");
    Select("S", "");
    EXPECT_EQ(1u, AtomText(STREAM, 35, "anything").value);
    EXPECT_EQ("<none>", FileValue("S", "A"));
    EXPECT_EQ("3", FileValue("T", "C"));

    SetText(34, Path("NEW.INI"));
    Select("New", "Key");
    EXPECT_EQ(1u, AtomText(STREAM, 35, "v").value);
    EXPECT_EQ("[New]\r\nKey=v\r\n", Contents("NEW.INI"));
}

TEST_F(ProfilesTest, Atom44DeletesTheProfileFile)
{
    Put("TEST.INI", "[S]\r\nA=1\r\n");
    EXPECT_EQ(1u, Atom(STREAM, 44).status);
    EXPECT_EQ("<none>", Contents("TEST.INI"));
    EXPECT_EQ(1u, Atom(STREAM, 44).status); /* nothing left to delete */
}

/* ---- the key list ----------------------------------------------------- */

TEST_F(ProfilesTest, KeyNamesComeOneByOneThenZeroForGood)
{
    Put("TEST.INI", "[S]\r\nA=1\r\nB=2\r\n; no key\r\nC=3\r\n[T]\r\nD=4\r\n");
    Select("S", "");
    EXPECT_EQ(0u, Atom(STREAM, 41).value); /* nothing loaded yet */
    EXPECT_EQ(1u, Atom(STREAM, 40).status);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), KeyNames());
    EXPECT_EQ(0u, Atom(STREAM, 41).value);
    EXPECT_EQ(0u, Atom(STREAM, 41).value);
    Atom(STREAM, 40); /* again from the start */
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), KeyNames());

    Select("Missing", "");
    Atom(STREAM, 40);
    EXPECT_TRUE(KeyNames().empty());
}

TEST_F(ProfilesTest, TheKeyListIsSizedFromTheFileOrFromSectionSize)
{
    /* A file of 70,000 bytes is too large to size the list: sectionSize is
     * used and kept; the list is cut to it. */
    std::string big = "[S]\r\n";
    for (int i = 0; big.size() < 70000; i++)
        big += "Key" + std::to_string(10000 + i) + "=value\r\n";
    Put("TEST.INI", big);
    Select("S", "");
    ctx->sectionSize = 100;
    Atom(STREAM, 40);
    EXPECT_EQ(100u, ctx->sectionSize);
    std::vector<std::string> names = KeyNames();
    ASSERT_EQ(11u, names.size()); /* 11 names and their NULs fill 99 bytes */
    EXPECT_EQ("Key10000", names[0]);
    EXPECT_EQ("Key10010", names[10]);

    /* With sectionSize 0 the list takes 1,024 bytes. */
    ctx->sectionSize = 0;
    Atom(STREAM, 40);
    EXPECT_EQ(0u, ctx->sectionSize);
    EXPECT_EQ(114u, KeyNames().size()); /* 113 names of 9 bytes and a cut one */

    /* A small file sizes the list itself. */
    Put("TEST.INI", "[S]\r\nA=1\r\n");
    Atom(STREAM, 40);
    EXPECT_EQ(10u, ctx->sectionSize);
    EXPECT_EQ((std::vector<std::string>{"A"}), KeyNames());
}

/* A host that fills the whole block it was given, with no terminator: the
 * walk hands out what is there once and stops at the block's end. */
TEST_F(ProfilesTest, AKeyListWithoutATerminatorEndsAtTheBlock)
{
    Put("TEST.INI", "[S]\r\nA=1\r\n"); /* sizes the block: 10 bytes */
    Select("S", "");
    Atom(STREAM, 40);
    ASSERT_NE(ctx->sectionBuffer, nullptr);
    ASSERT_EQ(ctx->sectionLimit, 10u);
    struct {
        const char *fill; /* the block's 10 bytes as the client left them */
        std::vector<std::string> names;
    } cases[] = {
        {"ABCDEFGHIJ", {"ABCDEFGHIJ"}},
        {"A\0BCDEFGHI", {"A", "BCDEFGHI"}},
        {"ABCDEFGHI\0", {"ABCDEFGHI"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.back());
        memcpy(ctx->sectionBuffer, c.fill, 10);
        ctx->sectionCursor = 0;
        EXPECT_EQ(KeyNames(), c.names);
        EXPECT_LE(ctx->sectionCursor, ctx->sectionLimit);
        EXPECT_EQ(Atom(STREAM, 41).value, 0u);
    }
}

TEST_F(ProfilesTest, ALongKeyNameIsCutToTheSharedBuffer)
{
    std::string longKey(1000, 'k');
    Put("TEST.INI", "[S]\r\n" + longKey + "=1\r\nNext=2\r\n");
    Select("S", "");
    Atom(STREAM, 40);
    EXPECT_EQ((std::vector<std::string>{std::string(255, 'k'), "Next"}), KeyNames());
}

TEST_F(ProfilesTest, TheKeyNameBufferIsSharedAndTheListGoesWithItsContext)
{
    Put("TEST.INI", "[S]\r\nA=1\r\nB=2\r\n");
    Select("S", "");
    Atom(STREAM, 40);
    StreamContext *other = Open(8);
    SetContextItem(other, 34, FmAddr(ini.c_str()), 0);
    SetContextItem(other, 35, FmAddr("S"), 0);
    Atom(8, 40);
    FMVALUE first = Atom(STREAM, 41).value;
    EXPECT_STREQ("A", FmPtr<const char>(first));
    EXPECT_EQ(first, Atom(8, 41).value); /* the same buffer, now the other's A */
    EXPECT_STREQ("B", FmPtr<const char>(Atom(STREAM, 41).value));
    EXPECT_EQ(1u, StandIn_LiveBlocksByTag("fil008") - 1); /* one list each */
    Atom(8, 1);
    EXPECT_EQ(1u, StandIn_LiveBlocksByTag("fil008"));
}

/* ---- bad input -------------------------------------------------------- */

TEST_F(ProfilesTest, HugeNamesAndOddProfilePathsNeverOverrunOrCrash)
{
    const std::string huge(10000, 'x');
    const std::string odd = "a=b[c]d;e";
    Put("TEST.INI", "[S]\r\nK=1\r\n");
    /* The fields cut the names; the file stays readable. */
    Select(huge.c_str(), huge.c_str());
    EXPECT_EQ(1u, AtomText(STREAM, 35, huge.c_str()).value);
    Select(odd.c_str(), odd.c_str());
    EXPECT_EQ(1u, AtomText(STREAM, 35, "v").value);
    Select("S", "K");
    Atom(STREAM, 34);
    EXPECT_STREQ("1", ctx->profileValue);

    /* A folder, a missing drive, a binary file: empty reads, failed writes. */
    Folder("DIR.INI");
    Put("BIN.INI", std::string("\0\xff[\0]=\r\x01\n", 9));
    const std::string paths[] = {Path("DIR.INI"), "Q:\\NONE\\X.INI", Path("BIN.INI")};
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        SetText(34, path);
        Select("S", "K");
        Atom(STREAM, 34);
        EXPECT_STREQ("", ctx->profileValue);
        Atom(STREAM, 40);
        EXPECT_TRUE(KeyNames().empty());
    }
    SetText(34, Path("DIR.INI"));
    EXPECT_EQ(0u, AtomText(STREAM, 35, "v").value);
    SetText(34, "Q:\\NONE\\X.INI");
    EXPECT_EQ(0u, AtomText(STREAM, 35, "v").value);
}

} // namespace
