/*
 * filetypes_registry_test.cpp: the registry of file types and groups: ids
 * and their reuse, duplicate extensions, groups and their members, the
 * atoms that drive them, texts too long for their fields, and allocation
 * failures.
 */
#include "support/filetypes_fixture.h"

#include "context/stream.h"

#include <cstring>
#include <string>

using Strings = std::vector<std::string>;
using IdList = std::vector<uint16_t>;

// Adds nothing to the shared fixture, whose registry hands out id 1 first in every test.
class FileTypesRegistryTest : public FileTypesTest {};

TEST_F(FileTypesRegistryTest, FreshModuleHandsOutOneTwoThreeAndReusesNewestFirst)
{
    EXPECT_EQ(1, Type("A"));
    EXPECT_EQ(2, Type("B"));
    EXPECT_EQ(3, Type("C"));
    // All three records stay in the registry, unregistered, and are taken over newest record
    // first, 3, 2, 1, whatever order they were unregistered in.
    EXPECT_EQ(1, UnregisterFileType(1));
    EXPECT_EQ(1, UnregisterFileType(3));
    EXPECT_EQ(1, UnregisterFileType(2));
    EXPECT_EQ(nullptr, FindTypeById(2));

    EXPECT_EQ(3, Type("D"));
    EXPECT_EQ(2, Type("E"));
    EXPECT_EQ(1, Type("F"));
    // Takeovers keep their ids and leave the counter at 3, so the next new record gets 4.
    EXPECT_EQ(3, lastTypeId);
    EXPECT_EQ(4, Type("G"));
    EXPECT_STREQ("F", FindTypeById(1)->extension);
    EXPECT_STREQ("D", FindTypeById(3)->extension);
    EXPECT_TRUE(Logs().empty());
}

TEST_F(FileTypesRegistryTest, DuplicateExtensionIsRefusedWithoutRegardToCase)
{
    uint16_t txt = Type("TXT", "Text");
    // Refusals return 0, log the stored extension with its id and use up no id, so doc then gets
    // 2.
    EXPECT_EQ(0, Type("txt", "other"));
    EXPECT_EQ(0, Type("Txt"));
    EXPECT_EQ((Strings{"File type already registered: TXT| 1", "File type already registered: TXT| 1"}), Logs());
    EXPECT_EQ(2, Type("doc"));
    // The stored extension is upper-cased.
    EXPECT_STREQ("DOC", FindTypeById(2)->extension);
    EXPECT_EQ(txt, FindTypeByExtension("tXt")->id);

    /* Once unregistered, the extension is free again. */
    UnregisterFileType(txt);
    // The unregistered record is taken over, so txt gets id 1 back.
    EXPECT_EQ(txt, Type("txt"));
}

/* Extensions compare by the system's sort rules without regard to case:
 * accented letters in either case, the letters a ligature stands for, the
 * soft hyphen counting for nothing; another accent is another extension. */
TEST_F(FileTypesRegistryTest, ExtensionsBeyondAsciiCompareByTheSortRules)
{
    const struct {
        const char *registered;
        const char *other;
        bool same;
    } cases[] = {
        {"AE", "\xc6", true},
        {"\xe9", "\xc9", true},
        {"STRASSE", "stra\xdf" "e", true},
        {"OE", "\x9c", true},
        {"TH", "\xfe", true},
        {"DOC", "d\xad" "o\xad" "c", true},
        {"E", "\xe9", false},
        {"\xe9", "\xe8", false},
        {"CO-OP", "COOP", false},
    };
    // Each case starts from an empty registry; the lookup and a second registration must both
    // agree on whether the two texts are the same.
    for (const auto &c : cases) {
        ResetTypeRegistryForTest();
        uint16_t id = Type(c.registered);
        ASSERT_NE(0, id) << c.registered;
        FileTypeEntry *found = FindTypeByExtension(c.other);
        EXPECT_EQ(c.same, found != nullptr && found->id == id) << c.registered << " and " << c.other;
        // Registration returns 0 exactly when it finds the other text already registered.
        EXPECT_EQ(c.same, Type(c.other) == 0) << c.registered << " then " << c.other;
    }
}

TEST_F(FileTypesRegistryTest, GroupsAreNeverComparedByExtension)
{
    uint16_t a = Group("Documents");
    // Groups are not checked for duplicates: two with the same description get two ids.
    uint16_t b = Group("Documents");
    EXPECT_NE(0, a);
    EXPECT_NE(0, b);
    EXPECT_NE(a, b);

    /* A group that takes over a type's record keeps its extension text, yet
     * neither blocks a type with that extension nor is found by it. */
    uint16_t txt = Type("TXT");
    UnregisterFileType(txt);
    // Record 1 goes to the group, old extension text TXT included.
    EXPECT_EQ(txt, Group("Texts"));
    EXPECT_STREQ("TXT", FindTypeById(txt)->extension);
    EXPECT_EQ(nullptr, FindTypeByExtension("TXT"));
    // Accepted because the group is no match; it gets another record, since record 1 is held.
    uint16_t again = Type("txt");
    EXPECT_NE(0, again);
    EXPECT_EQ(again, FindTypeByExtension("TXT")->id);
    EXPECT_TRUE(Logs().empty());
}

TEST_F(FileTypesRegistryTest, LookupsByIdFindGroupsAndTypesButNeverIdZero)
{
    uint16_t type = Type("TXT");
    uint16_t group = Group("G");
    EXPECT_EQ(type, FindTypeById(type)->id);
    EXPECT_EQ(group, FindTypeById(group)->id);
    // Id 0 and an id no record holds both give null.
    EXPECT_EQ(nullptr, FindTypeById(0));
    EXPECT_EQ(nullptr, FindTypeById(99));
    // The group's extension is empty, yet lookups by extension pass over groups, so nothing is
    // found.
    EXPECT_EQ(nullptr, FindTypeByExtension(""));
}

TEST_F(FileTypesRegistryTest, UnregisteringTwiceIsRefused)
{
    uint16_t id = Type("TXT");
    EXPECT_EQ(1, UnregisterFileType(id));
    // The second call finds no registered record with that id, as for id 0; each refusal returns 0
    // and logs the id.
    EXPECT_EQ(0, UnregisterFileType(id));
    EXPECT_EQ(0, UnregisterFileType(0));
    EXPECT_EQ((Strings{"UnregisterFileType:No such type: 1", "UnregisterFileType:No such type: 0"}), Logs());
}

TEST_F(FileTypesRegistryTest, FlagsWithTheUnregisteredBitMakeARecordReadyForReuse)
{
    // The record gets id 1 but counts as unregistered at once, so no lookup finds it.
    uint16_t hidden = Type("TXT", "hidden", FT_UNREGISTERED | FT_CLIENT_BIT);
    EXPECT_EQ(1, hidden);
    EXPECT_EQ(nullptr, FindTypeById(hidden));
    EXPECT_EQ(nullptr, FindTypeByExtension("TXT"));
    // The next registration takes it over with the same id and its own texts, leaving the counter
    // at 1.
    EXPECT_EQ(hidden, Type("TXT", "shown"));
    EXPECT_STREQ("shown", FindTypeById(hidden)->description);
    EXPECT_EQ(1, lastTypeId);
}

TEST_F(FileTypesRegistryTest, MembersAreListedNewestFirst)
{
    uint16_t a = Type("A"), b = Type("B"), c = Type("C");
    uint16_t group = Group("G", {a, b, c});
    // Each member is linked at the head, so the list reads c, b, a.
    EXPECT_EQ((IdList{c, b, a}), Ids(FindTypeById(group)->members));
    EXPECT_EQ(b, FindGroupMember(FindTypeById(group), b)->typeId);
    EXPECT_EQ(nullptr, FindGroupMember(FindTypeById(group), 77));
}

/* Any id but a group's is accepted, even one that names nothing. */
TEST_F(FileTypesRegistryTest, AnyIdButAGroupsIsAcceptedAsAMember)
{
    uint16_t group = Group("G");
    uint16_t other = Group("H");
    // A group is refused as a member of itself or of another group; the log gives the group's id,
    // then the member's.
    EXPECT_EQ(0, AddTypeToGroup(group, group));
    EXPECT_EQ(0, AddTypeToGroup(group, other));
    EXPECT_EQ((Strings{"AddTypeToGroup:Type is a group: 1 | 1", "AddTypeToGroup:Type is a group: 1 | 2"}), Logs());
    // Ids that name nothing, 0 among them, are taken as they are; newest first they read 0, 500.
    EXPECT_EQ(1, AddTypeToGroup(group, 500));
    EXPECT_EQ(1, AddTypeToGroup(group, 0));
    EXPECT_EQ((IdList{0, 500}), Ids(FindTypeById(group)->members));
}

TEST_F(FileTypesRegistryTest, GroupEditsRefusedWithTheirLogLines)
{
    uint16_t type = Type("TXT");
    uint16_t group = Group("G", {type});
    uint16_t gone = Group("Gone");
    UnregisterFileType(gone);
    // Drops the setup's log lines so each case sees only its own.
    Clear();

    // Each case returns 0 with one log line: a type's id, an unregistered group and 0 are no
    // group, a member is not added twice, and a member the group lacks cannot be deleted.
    struct Case {
        int (*op)(uint16_t, uint16_t);
        uint16_t groupId, typeId;
        const char *log;
    } cases[] = {
        {AddTypeToGroup, type, type, "AddTypeToGroup:No such group: 1"},
        {AddTypeToGroup, gone, type, "AddTypeToGroup:No such group: 3"},
        {AddTypeToGroup, 0, type, "AddTypeToGroup:No such group: 0"},
        {AddTypeToGroup, group, type, "AddTypeToGroup:Group already contains type: 2 | 1"},
        {DeleteTypeFromGroup, type, type, "DeleteTypeFromGroup:No such group: 1"},
        {DeleteTypeFromGroup, gone, type, "DeleteTypeFromGroup:No such group: 3"},
        {DeleteTypeFromGroup, group, 9, "DeleteTypeFromGroup:Group missing item: 2 | 9"},
    };
    for (const Case &c : cases) {
        Clear();
        EXPECT_EQ(0, c.op(c.groupId, c.typeId)) << c.log;
        EXPECT_EQ(Strings{c.log}, Logs());
    }
    // No refused call changed the members.
    EXPECT_EQ(IdList{type}, Ids(FindTypeById(group)->members));
}

TEST_F(FileTypesRegistryTest, DeletingMembersKeepsTheLinksWhole)
{
    struct Case {
        uint16_t removed;
        IdList left;
    } cases[] = {
        {4, {3, 2}}, /* the head */
        {3, {4, 2}}, /* the middle */
        {2, {4, 3}}, /* the tail */
    };
    for (const Case &c : cases) {
        ResetTypeRegistryForTest();
        // Members 2, 3, 4 are stored 4, 3, 2 and need not be registered.
        uint16_t group = Group("G", {2, 3, 4}); /* the group itself is 1 */
        uint32_t live = StandIn_LiveBlocks();
        EXPECT_NE(0, DeleteTypeFromGroup(group, c.removed));
        EXPECT_EQ(c.left, Ids(FindTypeById(group)->members)) << "removing " << c.removed;
        // Deleting frees exactly the member's node.
        EXPECT_EQ(live - 1, StandIn_LiveBlocks());
    }
    ResetTypeRegistryForTest();
    uint16_t group = Group("G", {7});
    DeleteTypeFromGroup(group, 7);
    // The last deletion leaves a null member list, and the id can be added again.
    EXPECT_EQ(nullptr, FindTypeById(group)->members);
    EXPECT_EQ(1, AddTypeToGroup(group, 7));
}

TEST_F(FileTypesRegistryTest, UnregisteredGroupLosesItsMembersAndStartsEmptyWhenTakenOver)
{
    uint16_t a = Type("A"), b = Type("B");
    uint32_t before = StandIn_LiveBlocks();
    uint16_t group = Group("G", {a, b});
    // The record and its two member nodes are three blocks.
    EXPECT_EQ(before + 3, StandIn_LiveBlocks());
    EXPECT_EQ(1, UnregisterFileType(group));
    // Unregistering frees the member nodes and keeps the record, which then refuses new members.
    EXPECT_EQ(before + 1, StandIn_LiveBlocks());
    EXPECT_EQ(0, AddTypeToGroup(group, a));

    // Taking the record over starts with no members, the new description and flags exactly
    // FT_GROUP.
    EXPECT_EQ(group, Group("New"));
    FileTypeEntry *record = FindTypeById(group);
    EXPECT_EQ(nullptr, record->members);
    EXPECT_STREQ("New", record->description);
    EXPECT_EQ((uint32_t)FT_GROUP, record->flags);
}

TEST_F(FileTypesRegistryTest, TakeoverBecomesWhatTheNewFlagsSay)
{
    uint16_t group = Group("G", {5});
    UnregisterFileType(group);
    // A plain type takes over the group's record: flags just 0x40, extension stored upper-cased
    // and found.
    EXPECT_EQ(group, Type("htm", "Pages", 0x40));
    const FileTypeEntry *record = FindTypeById(group);
    EXPECT_EQ(0x40u, record->flags);
    EXPECT_STREQ("HTM", record->extension);
    EXPECT_EQ(record, FindTypeByExtension("HTM"));
}

TEST_F(FileTypesRegistryTest, TextsAreCutToTheirFields)
{
    std::string longDescription(100, 'd');
    std::string longExtension(300, 'e');
    uint16_t id = Type(longExtension.c_str(), longDescription.c_str());
    const FileTypeEntry *record = FindTypeById(id);
    // Descriptions keep 63 characters, extensions 259, upper-cased.
    EXPECT_EQ(std::string(63, 'd'), record->description);
    EXPECT_EQ(std::string(259, 'E'), record->extension);
    /* The same long text is still recognised as the registered one. */
    EXPECT_EQ(record, FindTypeByExtension(longExtension.c_str()));
    EXPECT_EQ(0, Type(longExtension.c_str()));
    /* Null texts are empty. */
    uint16_t empty = RegisterFileType(FT_CLIENT_BIT, nullptr, nullptr);
    EXPECT_STREQ("", FindTypeById(empty)->extension);
    EXPECT_STREQ("", FindTypeById(empty)->description);
}

/* After the counter wraps, a new record takes the next id that no record
 * holds, registered or not: never 0, never an id a lookup already answers
 * for, never one a takeover would hand out again. */
TEST_F(FileTypesRegistryTest, AfterTheCounterWrapsANewRecordTakesAnIdNoRecordHolds)
{
    EXPECT_EQ(1, Type("OLD"));
    EXPECT_EQ(2, Type("GONE"));
    EXPECT_EQ(3, Group("G"));
    EXPECT_EQ(1, UnregisterFileType(2));
    // The counter's next step wraps to 0.
    lastTypeId = 0xFFFF;
    // A takeover comes before a new id: the unregistered record 2 is reused without moving the
    // counter.
    EXPECT_EQ(2, Type("TAKER")); /* takes over the unregistered record */
    // 0 is skipped and 1, 2 and 3 are held, so the new record gets 4 and the counter follows.
    EXPECT_EQ(4, Type("NEW"));   /* skips 0 and the held 1, 2 and 3 */
    EXPECT_EQ(4, lastTypeId);
    EXPECT_STREQ("OLD", FindTypeById(1)->extension);
    EXPECT_STREQ("NEW", FindTypeById(4)->extension);
    EXPECT_EQ(nullptr, FindTypeById(0));

    /* Unregistering one never brings another back under its id. */
    EXPECT_EQ(1, UnregisterFileType(4));
    // The unregistered record 4 is no longer found by id or extension, and record 1 is untouched.
    EXPECT_EQ(nullptr, FindTypeById(4));
    EXPECT_EQ(nullptr, FindTypeByExtension("NEW"));
    EXPECT_STREQ("OLD", FindTypeById(1)->extension);

    /* Takeovers still go newest first. */
    EXPECT_EQ(1, UnregisterFileType(1));
    // The unregistered records are taken over newest first, 4 then 1; only after both does a new
    // id, 5, come.
    EXPECT_EQ(4, Type("N2"));
    EXPECT_EQ(1, Type("O2"));
    EXPECT_EQ(5, Type("FRESH"));
    EXPECT_TRUE(Logs().empty());
}

/* An extension with bytes beyond printable ASCII can equal another text
 * for lstrcmpiA without being the same upper-cased; duplicates are still
 * found both ways. */
TEST_F(FileTypesRegistryTest, DuplicatesAreFoundForEveryKindOfExtension)
{
    const struct {
        const char *registered;
        const char *asked;
        bool found;
    } cases[] = {
        {"txt", "TXT", true},       {"TXT", "txt", true},         {"Tx-t", "TX-T", true},
        {"\xe9t\xe9", "\xc9T\xc9", true}, {"\xc9T\xc9", "\xe9t\xe9", true}, {"ET\xc9", "ETE", false},
        {"AB", "ABC", false},       {"", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.registered) + " / " + c.asked);
        ResetTypeRegistryForTest();
        // OTHER takes id 1, so the registered text gets 2 and an accepted asked text gets 3.
        Type("OTHER");
        uint16_t id = Type(c.registered);
        ASSERT_NE(0, id);
        const FileTypeEntry *found = FindTypeByExtension(c.asked);
        EXPECT_EQ(c.found ? id : 0, found ? found->id : 0);
        Clear();
        // A duplicate is refused with one log line; otherwise the asked text registers as 3
        // without logging.
        EXPECT_EQ(c.found ? 0 : 3, Type(c.asked));
        EXPECT_EQ(c.found ? 1u : 0u, Logs().size());
        UnregisterFileType(id);
        // Unregistering removes only that record: OTHER is still found, without regard to case.
        EXPECT_EQ(nullptr, FindTypeByExtension(c.registered));
        EXPECT_NE(nullptr, FindTypeByExtension("other"));
    }
}

TEST_F(FileTypesRegistryTest, UnregisterContextTypesStopsAtTheFirstRefusal)
{
    StreamContext *ctx = Open(5);
    uint16_t a = Type("A"), b = Type("B"), c = Type("C");
    // 40 names no record.
    for (uint16_t id : {a, (uint16_t)40, c})
        AddTypeToContext(ctx, id);
    // The list is walked in order: a is unregistered, 40 is refused and the walk stops with 0, so
    // c is never reached, b was never listed, and the list stays as it was.
    EXPECT_EQ(0, UnregisterContextTypes(ctx));
    EXPECT_EQ(Strings{"UnregisterFileType:No such type: 40"}, Logs());
    EXPECT_EQ(nullptr, FindTypeById(a));
    EXPECT_NE(nullptr, FindTypeById(b));
    EXPECT_NE(nullptr, FindTypeById(c));
    EXPECT_EQ((IdList{a, 40, c}), Ids(ctx->typeList));

    DeleteTypeFromContext(ctx, 40);
    DeleteTypeFromContext(ctx, a);
    AddTypeToContext(ctx, b);
    // With 40 and a gone and b added, the list is c, b, and both are unregistered.
    EXPECT_EQ(1, UnregisterContextTypes(ctx));
    EXPECT_EQ(nullptr, FindTypeById(b));
    EXPECT_EQ(nullptr, FindTypeById(c));
}

TEST_F(FileTypesRegistryTest, FreeTypeRegistryReleasesEverythingButKeepsTheCounter)
{
    uint32_t before = StandIn_LiveBlocks();
    uint16_t a = Type("A");
    Group("G", {a, 9});
    uint16_t gone = Group("Gone", {a});
    UnregisterFileType(gone);
    // Frees every record, unregistered ones too, with their member nodes, bringing the live-block
    // count back to where it was.
    FreeTypeRegistry();
    EXPECT_EQ(before, StandIn_LiveBlocks());
    EXPECT_EQ(nullptr, typeRegistry);
    EXPECT_EQ(nullptr, FindTypeById(a));
    // The counter stays at 3, so the next new record gets 4 although the registry is empty.
    EXPECT_EQ(3, lastTypeId);
    EXPECT_EQ(4, Type("A"));
}

TEST_F(FileTypesRegistryTest, OutOfMemoryLeavesTheRegistryAsItWas)
{
    uint16_t group = Group("G", {7});
    FileTypeEntry *head = typeRegistry;

    // Under this tag each registration's allocation fails.
    StandIn_FailTag("fil002");
    // Both fail and log while leaving the head, the counter at 1 and the lookups unchanged: a
    // failed registration uses up no id.
    EXPECT_EQ(0, Type("TXT"));
    EXPECT_EQ(0, Group("H"));
    StandIn_FailTag(nullptr);
    EXPECT_EQ((Strings{"RegisterFileType:Couldn't allocate memory!", "RegisterFileType:Couldn't allocate memory!"}),
              Logs());
    EXPECT_EQ(head, typeRegistry);
    EXPECT_EQ(1, lastTypeId);
    EXPECT_EQ(nullptr, FindTypeByExtension("TXT"));

    Clear();
    // The member node's allocation fails once; the members stay {7}, and the same call then
    // succeeds.
    StandIn_FailNthAllocation(1);
    EXPECT_EQ(0, AddTypeToGroup(group, 2));
    EXPECT_EQ(Strings{"AddTypeToGroup:Couldn't allocate memory!"}, Logs());
    EXPECT_EQ(IdList{7}, Ids(FindTypeById(group)->members));
    EXPECT_EQ(1, AddTypeToGroup(group, 2));
}

/* The atoms read their operands from the data or from the context. */
TEST_F(FileTypesRegistryTest, AtomsRegisterAndGroupFromTheContext)
{
    StreamContext *ctx = Open(3);
    // Atom 11 without a number registers a plain type from the context's extension, description
    // and flags and puts its id in typeId.
    ctx->typeFlags = 0x20;
    FmCopyText(ctx->extension, "txt");
    FmCopyText(ctx->typeDescription, "Text Files");
    EXPECT_EQ(1u, Atom(3, 11).status);
    EXPECT_EQ(1, ctx->typeId);
    EXPECT_STREQ("TXT", FindTypeById(1)->extension);
    EXPECT_EQ(0x20u, FindTypeById(1)->flags);

    /* A refusal leaves 0 in typeId. */
    EXPECT_EQ(1u, Atom(3, 11).status);
    EXPECT_EQ(0, ctx->typeId);

    FmCopyText(ctx->typeDescription, "All Docs");
    // With a number operand atom 11 registers a group instead, flags typeFlags | FT_GROUP, and
    // puts its id in groupId.
    EXPECT_EQ(1u, AtomNumber(3, 11, 1).status);
    EXPECT_EQ(2, ctx->groupId);
    EXPECT_EQ(0x20u | FT_GROUP, FindTypeById(2)->flags);
    EXPECT_STREQ("All Docs", FindTypeById(2)->description);

    // Atom 14 adds to the group in groupId the number's low 16 bits or, without one, the context's
    // typeId; each new member goes to the head.
    AtomNumber(3, 14, 1);
    AtomNumber(3, 14, 0x10007); /* low 16 bits: 7 */
    ctx->typeId = 9;
    Atom(3, 14);
    EXPECT_EQ((IdList{9, 7, 1}), Ids(FindTypeById(2)->members));
    // Atom 15 deletes the same way: first typeId 9, then the number 1.
    Atom(3, 15);
    AtomNumber(3, 15, 1);
    EXPECT_EQ(IdList{7}, Ids(FindTypeById(2)->members));

    // Atom 12 unregisters the number's id or, without one, the context's typeId.
    AtomNumber(3, 12, 2);
    EXPECT_EQ(nullptr, FindTypeById(2));
    ctx->typeId = 1;
    Atom(3, 12);
    EXPECT_EQ(nullptr, FindTypeById(1));

    uint16_t a = Type("A");
    AddTypeToContext(ctx, a);
    // Atom 38 unregisters the types in the context's list.
    EXPECT_EQ(1u, Atom(3, 38).status);
    EXPECT_EQ(nullptr, FindTypeById(a));
}
