/*
 * filetypes_filter_test.cpp: each context's list of types (adding,
 * removing, the mask selection, choosing the current type) and the dialog
 * filters built from it, compared byte for byte, with their filter indexes,
 * pattern limits, allocation failures and atoms.
 */
#include "support/filetypes_fixture.h"

#include "context/stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace std::string_literals;
using Strings = std::vector<std::string>;
using IdList = std::vector<uint16_t>;

namespace {

/* The filter string of a block: its pairs and the final zero. */
std::string FilterBytes(const char *block)
{
    // Walks the block pair by pair, each pair two zero-terminated strings, until a string starts
    // with zero; e.g. "A\0*.A\0\0" moves at from 0 to 2, then to 6, stops there and returns 7
    // bytes, the list's final zero included.
    size_t at = 0;
    while (block[at] != '\0') {
        at += std::strlen(block + at) + 1; /* description */
        at += std::strlen(block + at) + 1; /* pattern */
    }
    return std::string(block, at + 1);
}

// The s suffix keeps the embedded zeros: 15 + 1 + 3 + 1 = 20 bytes, the pair without the list's
// final zero, so an expected filter is this, then the types' pairs, then "\0".
const std::string allFiles = "All Files (*.*)\0*.*\0"s;

/* n types "E000", ... with descriptions "Type 000 description", ... */
IdList RegisterNumberedTypes(int n)
{
    // After a registry reset the i-th registration gets id i + 1, so id 5 is "E004" with "Type 004
    // description"; the tests below rely on that numbering.
    IdList ids;
    for (int i = 0; i < n; i++) {
        char extension[16], description[32];
        std::snprintf(extension, sizeof extension, "E%03d", i);
        std::snprintf(description, sizeof description, "Type %03d description", i);
        ids.push_back(RegisterFileType(FT_CLIENT_BIT, extension, description));
    }
    return ids;
}

} // namespace

class FileTypesFilterTest : public FileTypesTest {
protected:
    // The context of stream 1, opened again for each test; the atom tests reach it through stream
    // number 1.
    StreamContext *ctx = nullptr;

    void SetUp() override
    {
        FileTypesTest::SetUp();
        ctx = Open(1);
    }

    void List(std::initializer_list<uint16_t> ids)
    {
        // Every id must be newly accepted; a duplicate or a failed allocation returns 0 and fails
        // the check.
        for (uint16_t id : ids)
            EXPECT_EQ(1, AddTypeToContext(ctx, id));
    }

    /* The context's filter, or "null" when none is built. */
    std::string Filter(int withAllFiles)
    {
        // The caller owns the returned block, so it is copied out and released here before any
        // later count of live blocks.
        char *block = ConstructFilter(ctx, withAllFiles ? FILTER_WITH_ALL_FILES : FILTER_TYPES_ONLY);
        // FilterBytes would read through a null pointer, so a missing block becomes the text
        // "null", which no expected filter equals.
        if (!block)
            return "null";
        std::string bytes = FilterBytes(block);
        Mem_Free("DoFileDialog", block);
        return bytes;
    }

    std::string Pattern(uint16_t id)
    {
        // The returned text is copied into a std::string before this buffer goes out of scope.
        char pattern[FILTER_PATTERN_SIZE];
        return GetFilterExt(FindTypeById(id), pattern);
    }
};

TEST_F(FileTypesFilterTest, EmptyListGivesTheAllFilesPairOrASingleZero)
{
    // With All Files: that pair's 20 bytes and the list's closing zero; without it the list is
    // that zero alone.
    std::string with = Filter(1);
    EXPECT_EQ(21u, with.size());
    EXPECT_EQ("All Files (*.*)\0*.*\0\0"s, with);
    EXPECT_EQ("\0"s, Filter(0));
}

TEST_F(FileTypesFilterTest, PairsFollowTheListOrder)
{
    Type("TXT", "Text Files");
    List({1});
    EXPECT_EQ("Text Files\0*.TXT\0\0"s, Filter(0));

    // The reset starts ids from 1 again, and the second context's list does not hold the id 1
    // listed above.
    ResetTypeRegistryForTest();
    ctx = Open(2);
    RegisterNumberedTypes(9);
    // The pairs come in list order, not id order: id 5 is E004, 3 is E002, 9 is E008.
    List({5, 3, 9});
    EXPECT_EQ(allFiles + "Type 004 description\0*.E004\0Type 002 description\0*.E002\0"
                         "Type 008 description\0*.E008\0\0"s,
              Filter(1));
}

TEST_F(FileTypesFilterTest, GroupPatternsJoinTheirMembersInListOrder)
{
    uint16_t txt = Type("TXT", "Text"), doc = Type("doc", "Doc");
    uint16_t inner = Group("Inner", {txt});
    // Members sit in the group newest first, so adding txt then doc gives "*.DOC;*.TXT"; unknown
    // ids are logged in that same order and skipped without an empty segment, and a group refused
    // as a member leaves only doc.
    struct Case {
        IdList members; /* in the order of addition */
        std::string pattern;
        Strings logs;
    } cases[] = {
        {{txt, doc}, "*.DOC;*.TXT", {}},
        {{}, "", {}},
        {{60, 61}, "", {"GetFilterExt:Unknown file type: 61", "GetFilterExt:Unknown file type: 60"}},
        {{txt, 60, doc}, "*.DOC;*.TXT", {"GetFilterExt:Unknown file type: 60"}},
        {{inner, doc}, "*.DOC", {}}, /* a group is refused as a member */
    };
    for (const Case &c : cases) {
        // A fresh group for each case, unregistered at the end, which drops its members; the null
        // extension leaves the group's own one empty.
        uint16_t group = RegisterFileType(FT_GROUP, nullptr, "Documents");
        for (uint16_t member : c.members)
            AddTypeToGroup(group, member);
        // Drops what AddTypeToGroup logged, such as the refusal of inner, so only the lines from
        // building the pattern are compared.
        Clear();
        EXPECT_EQ(c.pattern, Pattern(group));
        EXPECT_EQ(c.logs, Logs()) << c.pattern;
        UnregisterFileType(group);
    }

    uint16_t group = Group("Docs", {txt, doc});
    uint16_t empty = Group("Nothing");
    // The group's pair carries its members' pattern rather than its own empty extension; the
    // memberless group is left out and txt after it still follows.
    List({group, empty, txt});
    /* A group without members gives no pair: an empty pattern would end
     * the list for the dialog. */
    EXPECT_EQ("Docs\0*.DOC;*.TXT\0Text\0*.TXT\0\0"s, Filter(0));
}

TEST_F(FileTypesFilterTest, PatternsStayWithinTheirBuffer)
{
    // Types "T00" to "T43": each gives "*.Tnn", 5 characters, and each further one adds a
    // separator, so n of them take 6n - 1 characters.
    IdList three;
    for (int i = 0; i < 44; i++) {
        char ext[8];
        std::snprintf(ext, sizeof ext, "T%02d", i);
        three.push_back(Type(ext));
    }
    uint16_t a = Type("A"), b = Type("B"), c = Type("C");
    uint16_t txt = Type("TXT");
    // Both lengths are within the 259 characters an extension keeps, so the records hold them
    // whole; with "*." they take 252 and 261 characters.
    std::string longExtension(250, 'L'), hugeExtension(259, 'H');
    uint16_t longType = Type(longExtension.c_str());
    uint16_t hugeType = Type(hugeExtension.c_str());

    // Builds the expected text from the stored extensions alone, e.g. "*.A;*.B" for A then B.
    auto patternOf = [](const IdList &listed) {
        std::string p;
        for (uint16_t id : listed)
            p += (p.empty() ? "*." : ";*.") + std::string(FindTypeById(id)->extension);
        return p;
    };
    IdList first41(three.begin(), three.begin() + 41);
    IdList first42(three.begin(), three.begin() + 42);
    IdList all44 = three;
    IdList last41b = first41;
    last41b.insert(last41b.end(), {a, b});
    IdList withC = last41b;
    withC.push_back(c);

    // A pattern stays at most 255 characters; the first member that would cross that is left out
    // with every one after it, and one log line names the group. 42 members take 251 and a 43rd
    // would make 257; after TXT (5) the long type would make 258; 252 plus ";*.A" would be 256.
    struct Case {
        const char *what;
        IdList listed; /* member list order, head first */
        std::string pattern;
        bool reported;
    } cases[] = {
        {"42 three-letter members fit", first42, patternOf(first42), false},
        {"the 43rd is left out", all44, patternOf(first42), true},
        {"past 248 one more short member ends it", withC, patternOf(last41b), true},
        {"a member too long is left out whole", {txt, longType, a}, "*.TXT", true},
        {"no member takes the terminator's byte", {longType, a}, "*." + longExtension, true},
        {"a first member too long leaves it empty", {hugeType, a}, "", true},
    };
    for (const Case &k : cases) {
        // Members are linked at the head, so adding them in reverse leaves them in k.listed order.
        uint16_t group = RegisterFileType(FT_GROUP, nullptr, "G");
        /* Members go to the head: add them in reverse. */
        for (auto it = k.listed.rbegin(); it != k.listed.rend(); ++it)
            AddTypeToGroup(group, *it);
        Clear();
        std::string pattern = Pattern(group);
        EXPECT_EQ(k.pattern, pattern) << k.what;
        // Holds for every case, the cut ones too.
        EXPECT_LE(pattern.size(), 255u) << k.what;
        Strings logs;
        if (k.reported)
            logs.push_back("GetFilterExt:Too many extensions in group: " + std::to_string(group));
        EXPECT_EQ(logs, Logs()) << k.what;
        UnregisterFileType(group);
    }
    // 42 x 5 + 41 separators = 251, and 41 x 5 + 40 + ";*.A" + ";*.B" = 253, the longest texts
    // kept above.
    EXPECT_EQ(251u, patternOf(first42).size());
    EXPECT_EQ(253u, patternOf(last41b).size());

    /* A plain type's long extension is cut in the pattern only. */
    std::string longest(259, 'X');
    uint16_t x = Type(longest.c_str());
    // 2 + 253 = 255 characters: the pattern is cut at the limit while the record keeps all 259.
    EXPECT_EQ("*." + std::string(253, 'X'), Pattern(x));
    EXPECT_EQ(longest, FindTypeById(x)->extension);
}

TEST_F(FileTypesFilterTest, AddingAndDeletingKeepTheListAndCountRight)
{
    // The ids need not be registered; the context list keeps them in the order added, as the steps
    // below read them back.
    List({4, 5, 6, 7});
    Clear();
    // A duplicate is refused quietly, with 0, no log line and the count still 4; deleting an id
    // that is not listed does the same.
    EXPECT_EQ(0, AddTypeToContext(ctx, 5));
    EXPECT_EQ(4, ctx->typeCount);
    EXPECT_EQ(0, DeleteTypeFromContext(ctx, 9));
    EXPECT_TRUE(Logs().empty());

    struct Step {
        uint16_t removed;
        IdList left;
    } steps[] = {{6, {4, 5, 7}}, {4, {5, 7}}, {7, {5}}, {5, {}}};
    // The steps take the middle, the head, the tail and then the last node; each must keep order,
    // count and lookup in step.
    for (const Step &s : steps) {
        EXPECT_NE(0, DeleteTypeFromContext(ctx, s.removed));
        EXPECT_EQ(s.left, Ids(ctx->typeList)) << "removing " << s.removed;
        EXPECT_EQ(s.left.size(), ctx->typeCount);
        EXPECT_EQ(nullptr, FindContextType(ctx, s.removed));
    }
    // Removing the last node leaves a null head, and a later add starts the list again.
    EXPECT_EQ(nullptr, ctx->typeList);
    List({8});
    EXPECT_EQ(IdList{8}, Ids(ctx->typeList));
}

TEST_F(FileTypesFilterTest, TypeMaskSelectsByFlagDifferences)
{
    Type("ZERO", "", 0);               /* 1 */
    Type("F4", "", 4);                 /* 2 */
    Type("F8", "", 8);                 /* 3 */
    Type("F12", "", 12);               /* 4 */
    Group("G");                        /* 5: flags 2 */
    // Its bit 4 would suit several masks, yet an unregistered record is never taken.
    Type("UNREG", "", 4 | FT_UNREGISTERED); /* 6: never taken */

    // A record is selected when (flags & mask) != match: with mask 12 and match 4, flags 0, 2, 8
    // and 12 give 0, 0, 8 and 12 and are taken, while 4 gives 4 and is not. Selected records join
    // after those already listed, newest first, without duplicates; removal drops only selected
    // ids, so 77 stays.
    struct Case {
        int32_t mask;
        uint32_t match;
        int remove;
        IdList start;
        IdList result;
    } cases[] = {
        {-1, 0, 0, {}, {5, 4, 3, 2}},   /* every record whose flags are not 0, newest first */
        {4, 0, 0, {}, {4, 2}},          /* with bit 4 */
        {4, 4, 0, {}, {5, 3, 1}},       /* without bit 4 */
        {12, 4, 0, {}, {5, 4, 3, 1}},   /* masked flags other than exactly 4 */
        {-1, 0, 0, {3, 77}, {3, 77, 5, 4, 2}}, /* joins the tail, no duplicate */
        {4, 0, 1, {1, 2, 3, 4, 77}, {1, 3, 77}},
        {-1, 0, 1, {77, 5}, {77}},
        {4, 4, 1, {2, 4}, {2, 4}},      /* nothing to remove */
    };
    // Each case opens a new stream, so its context starts with c.start alone.
    uint32_t stream = 10;
    for (const Case &c : cases) {
        StreamContext *s = Open(stream++);
        for (uint16_t id : c.start)
            AddTypeToContext(s, id);
        s->typeMask = c.mask;
        s->typeMatch = c.match;
        // ApplyTypeMask returns 1 even when nothing changes.
        EXPECT_EQ(1, ApplyTypeMask(s, c.remove ? TYPES_REMOVE : TYPES_ADD));
        EXPECT_EQ(c.result, Ids(s->typeList)) << "mask " << c.mask << " match " << c.match << " remove " << c.remove;
        EXPECT_EQ(c.result.size(), s->typeCount);
    }
    EXPECT_TRUE(Logs().empty());
}

/* Once ids no longer fall from the newest record to the oldest (the
 * counter wrapped), the mask still takes records in registry order. */
TEST_F(FileTypesFilterTest, TypeMaskFollowsTheRegistryAfterTheCounterWraps)
{
    Type("A");                 /* 1 */
    // The next id is 0xFFFF; the one after wraps past 0 and past 1, which A still holds, to 2.
    lastTypeId = 0xFFFE;
    Type("B");                 /* 0xFFFF */
    Type("C");                 /* 2: past 0 and the held 1 */
    // A record registered with the unregistered bit gets id 3 and is free at once, so D takes it
    // over with that id.
    Type("UNREG", "", FT_UNREGISTERED | FT_CLIENT_BIT); /* 3 */
    Type("D");                 /* takes over 3 */
    EXPECT_EQ(1, ApplyTypeMask(ctx, TYPES_ADD));
    // The order is the registry's, newest record first, not the ids' order: 3, 2, 0xFFFF, 1.
    EXPECT_EQ((IdList{3, 2, 0xFFFF, 1}), Ids(ctx->typeList));
    UnregisterFileType(2);
    // Removal takes only registered records, so the unregistered 2 stays listed.
    EXPECT_EQ(1, ApplyTypeMask(ctx, TYPES_REMOVE));
    EXPECT_EQ(IdList{2}, Ids(ctx->typeList));
}

TEST_F(FileTypesFilterTest, SelectingByExtensionMakesARegisteredPlainTypeCurrent)
{
    uint16_t txt = Type("TXT", "Text Files", 0x100);
    uint16_t grp = Type("GRP");
    UnregisterFileType(grp);
    // The group takes over the record of GRP and keeps that extension text, yet selection below
    // never makes it current.
    EXPECT_EQ(grp, Group("Group")); /* a group record whose extension text is GRP */

    // A match copies the record's id, stored extension, description and flags into the context and
    // returns 1; no match returns 0 and leaves them as they were; groupId is never touched. A null
    // argument means the context's own extension, compared without regard to case.
    struct Case {
        const char *given;   /* null: the context's own extension */
        const char *own;
        int result;
        uint16_t typeId;
        const char *extension;
    } cases[] = {
        {"txt", "", 1, txt, "TXT"},
        {nullptr, "tXt", 1, txt, "TXT"},
        {"doc", "old", 0, 33, "old"},
        {"grp", "old", 0, 33, "old"},
        {nullptr, "grp", 0, 33, "grp"},
    };
    for (const Case &c : cases) {
        // Each case starts from the same known values, so any field the call writes shows.
        ctx->typeId = 33;
        ctx->groupId = 44;
        ctx->typeFlags = 0;
        FmCopyText(ctx->extension, c.own);
        FmCopyText(ctx->typeDescription, "before");
        EXPECT_EQ(c.result, SelectTypeByExtension(ctx, c.given));
        EXPECT_EQ(c.typeId, ctx->typeId);
        EXPECT_STREQ(c.extension, ctx->extension);
        EXPECT_STREQ(c.result ? "Text Files" : "before", ctx->typeDescription);
        EXPECT_EQ(c.result ? 0x100u : 0u, ctx->typeFlags);
        EXPECT_EQ(44, ctx->groupId);
    }

    ctx->typeId = 0;
    // Atom 16 on stream 1 runs the same selection, with the text operand or, without one, the
    // context's own extension.
    EXPECT_EQ(1u, AtomText(1, 16, "txt").status);
    EXPECT_EQ(txt, ctx->typeId);
    ctx->typeId = 0;
    FmCopyText(ctx->extension, "txt");
    EXPECT_EQ(1u, Atom(1, 16).status);
    EXPECT_EQ(txt, ctx->typeId);
}

/* An id that names nothing is skipped both in the filter and in the count,
 * so an index always points at its own record's pair. */
TEST_F(FileTypesFilterTest, FilterIndexesMatchThePairs)
{
    uint16_t txt = Type("TXT", "Text"), doc = Type("DOC", "Doc"), bmp = Type("BMP", "Bitmap");
    uint16_t group = Group("Pictures", {bmp});
    // 77 names no record: the filter skips and logs it, and the indexes skip it too. With All
    // Files at 1, txt is 2, doc 3 and the group 4; without it each is one lower.
    List({txt, 77, doc, group});
    Clear();
    EXPECT_EQ(allFiles + "Text\0*.TXT\0Doc\0*.DOC\0Pictures\0*.BMP\0\0"s, Filter(1));
    EXPECT_EQ(Strings{"ConstructFilter:Unknown file type: 77"}, Logs());

    // bmp is only a member of the group, so it has no index; the group is found by its own empty
    // extension; an unknown extension gives 0.
    struct Case {
        const char *extension;
        int withAllFiles;
        uint32_t index;
    } cases[] = {
        {"TXT", 1, 2}, {"doc", 1, 3}, {"doc", 0, 2}, {"bmp", 1, 0}, /* only a member's */
        {"", 1, 4},                                                  /* the group's own */
        {"xyz", 0, 0},
    };
    for (const Case &c : cases) {
        Clear();
        EXPECT_EQ(c.index, FilterIndexOfExtension(ctx, c.extension, (FilterKind)c.withAllFiles)) << c.extension;
        /* The unknown id is reported whenever the count passes it. */
        bool passed = c.index == 0 || c.index - c.withAllFiles > 1;
        EXPECT_EQ(passed ? Strings{"ConstructFilter:Unknown file type: 77"} : Strings{}, Logs()) << c.extension;
        if (c.index != 0) {
            // Going back from the index gives the listed record's extension, compared without
            // regard to case since doc is stored as DOC.
            const char *back = ExtensionOfFilterIndex(ctx, c.index, (FilterKind)c.withAllFiles);
            ASSERT_NE(nullptr, back) << c.extension;
            EXPECT_EQ(0, lstrcmpiA(c.extension, back)) << c.extension;
        }
    }
    // Index 1 with All Files is that pair, 5 is past the last pair, and 0 names no pair; each
    // gives null.
    EXPECT_EQ(nullptr, ExtensionOfFilterIndex(ctx, 1, FILTER_WITH_ALL_FILES));
    EXPECT_EQ(nullptr, ExtensionOfFilterIndex(ctx, 5, FILTER_WITH_ALL_FILES));
    EXPECT_EQ(nullptr, ExtensionOfFilterIndex(ctx, 0, FILTER_TYPES_ONLY));
}

TEST_F(FileTypesFilterTest, LongFiltersGrowTheirBlock)
{
    // Each pair is 20 + 1 + 6 + 1 = 28 bytes, so 300 types and All Files make 8421 bytes.
    IdList ids = RegisterNumberedTypes(300);
    std::string expected = allFiles;
    for (uint16_t id : ids) {
        AddTypeToContext(ctx, id);
        const FileTypeEntry *r = FindTypeById(id);
        expected += r->description + "\0*."s + r->extension + "\0"s;
    }
    expected += "\0"s;
    // Makes sure the filter really exceeds 4096 bytes, so the block has to grow.
    ASSERT_GT(expected.size(), 4096u);
    EXPECT_EQ(expected, Filter(1));
    EXPECT_TRUE(Logs().empty());
}

TEST_F(FileTypesFilterTest, OutOfMemoryIsLoggedAndLeavesNothingBehind)
{
    // 30 pairs of 28 bytes and All Files come to 861 bytes.
    IdList ids = RegisterNumberedTypes(30); /* a filter of more than 512 bytes */
    Clear();
    uint32_t live = StandIn_LiveBlocks();

    StandIn_FailNthAllocation(1);
    // The list node's allocation fails: the call logs it and leaves list and count as if nothing
    // had been added.
    EXPECT_EQ(0, AddTypeToContext(ctx, 1));
    EXPECT_EQ(Strings{"AddTypeToContext:Couldn't allocate memory!"}, Logs());
    EXPECT_EQ(nullptr, ctx->typeList);
    EXPECT_EQ(0, ctx->typeCount);

    /* The third of the 30 nodes fails; the others are linked. */
    Clear();
    StandIn_FailNthAllocation(3);
    // The mask walks the registry newest first, ids[29], ids[28], ids[27], ...; the third node,
    // for ids[27], fails, the walk goes on with the rest and still returns 1.
    EXPECT_EQ(1, ApplyTypeMask(ctx, TYPES_ADD));
    EXPECT_EQ(Strings{"AddTypeToContext:Couldn't allocate memory!"}, Logs());
    IdList listed = Ids(ctx->typeList);
    EXPECT_EQ(29u, listed.size());
    EXPECT_EQ(29, ctx->typeCount);
    EXPECT_EQ(0, std::count(listed.begin(), listed.end(), ids[27]));
    // Exactly the 29 linked nodes are new blocks; the failed one left none.
    EXPECT_EQ(live + 29, StandIn_LiveBlocks());

    // Each tag makes one allocation inside ConstructFilter fail, the first block or its growth;
    // either way null comes back with one log line and no block left live.
    struct Case {
        const char *tag;
        const char *log;
    } cases[] = {
        {"fil005", "ConstructFilter:Mem_Alloc failed"},
        {"man008", "ConstructFilter:Mem_Realloc failed"},
    };
    for (const Case &c : cases) {
        Clear();
        uint32_t before = StandIn_LiveBlocks();
        StandIn_FailTag(c.tag);
        EXPECT_EQ(nullptr, ConstructFilter(ctx, FILTER_WITH_ALL_FILES));
        StandIn_FailTag(nullptr);
        EXPECT_EQ(Strings{c.log}, Logs());
        EXPECT_EQ(before, StandIn_LiveBlocks());
    }
}

TEST_F(FileTypesFilterTest, AtomsEditTheList)
{
    RegisterNumberedTypes(4);
    // Atom 7 adds to stream 1's list: the number operand, or without one the context's typeId.
    AtomNumber(1, 7, 2);
    ctx->typeId = 3;
    Atom(1, 7);
    // Only the low 16 bits are taken as the id.
    AtomNumber(1, 7, 0x10001); /* low 16 bits: 1 */
    EXPECT_EQ((IdList{2, 3, 1}), Ids(ctx->typeList));
    // Atom 8 removes the same way: first the context's typeId 3, then the number 2.
    Atom(1, 8);
    AtomNumber(1, 8, 2);
    EXPECT_EQ(IdList{1}, Ids(ctx->typeList));

    ctx->typeMask = 0;
    // Atom 9 adds by the context's mask; with mask 0 no record is selected.
    Atom(1, 9); /* a mask of 0 selects nothing */
    EXPECT_EQ(IdList{1}, Ids(ctx->typeList));
    ctx->typeMask = -1;
    EXPECT_EQ(1u, Atom(1, 9).status);
    // The selected 4, 3, 2 join after 1, newest first, and 1 is not added twice.
    EXPECT_EQ((IdList{1, 4, 3, 2}), Ids(ctx->typeList));
    // Atom 10 removes by the same mask, and every listed id is selected.
    EXPECT_EQ(1u, Atom(1, 10).status);
    EXPECT_EQ(IdList{}, Ids(ctx->typeList));
    EXPECT_EQ(0, ctx->typeCount);
}

/* Unregistering a type leaves its id in the lists and groups that hold it:
 * every filter built meanwhile reports it, until a registration takes the
 * record (and so the id) over again. */
TEST_F(FileTypesFilterTest, UnregisteredIdIsReportedUntilRegisteredAgain)
{
    // txt is 1, log 2 and the group 3.
    uint16_t txt = Type("TXT", "Text"), log = Type("LOG", "Log");
    uint16_t group = Group("Readable", {txt, log});
    List({txt, group});
    ASSERT_EQ(1, UnregisterFileType(txt));
    // Building a filter changes nothing: the stale id stays listed and is logged on each pass,
    // first for the list, then for the group's pattern.
    for (int pass = 0; pass < 2; pass++) {
        Clear();
        EXPECT_EQ(allFiles + "Readable\0*.LOG\0\0"s, Filter(1)) << pass;
        EXPECT_EQ((Strings{"ConstructFilter:Unknown file type: 1", "GetFilterExt:Unknown file type: 1"}), Logs())
            << pass;
    }
    // The new registration takes over record 1, so the list and the group both show Markdown; the
    // members, newest first, give "*.LOG;*.MD".
    EXPECT_EQ(txt, Type("MD", "Markdown"));
    Clear();
    EXPECT_EQ(allFiles + "Markdown\0*.MD\0Readable\0*.LOG;*.MD\0\0"s, Filter(1));
    EXPECT_TRUE(Logs().empty());
}
