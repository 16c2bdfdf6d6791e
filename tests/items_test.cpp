/*
 * items_test.cpp: context items through SetContextItem and GetContextItem
 * and through atoms 2, 3 and 4: which items are settable and readable, the
 * width of each field, the two ways a number arrives, the refusals, text
 * fields cut to their size, the path items and the profile path.
 */
#include <cstring>
#include <string>
#include <vector>

#include "context/stream.h"
#include "context/items.h"
#include "support/items_fixture.h"

namespace {

/* ---- number items ------------------------------------------------------ */

/* The items of the tool's table, each with its field in the record: the
 * cases below are made from the table, so a new item is tested the day it
 * has its row. */
struct ItemCase {
    uint16_t item;
    ItemFact fact;
};

std::vector<ItemCase> ItemCases(bool (*which)(const ItemFact &))
{
    std::vector<ItemCase> cases;
    for (uint16_t item = 0; item <= ITEM_LAST; item++) {
        ItemFact f{};
        if (ItemFactOf(item, &f) && which(f))
            cases.push_back({item, f});
    }
    return cases;
}

bool IsNumber(const ItemFact &f)
{
    return f.set == ItemSetRule::Number;
}

/* A number field's value, of the width the row states (little-endian, as
 * both builds are). */
uint64_t FieldValue(const StreamContext &c, const ItemFact &f)
{
    uint64_t value = 0;
    memcpy(&value, reinterpret_cast<const char *>(&c) + f.offset, f.size);
    return value;
}

/* 65536 + 7: a 16-bit field keeps 7, the setter answers the whole value; a
 * 16-bit read (Low16) of a wider field answers 7 too. */
TEST_F(ItemsTest, NumberItemsStoreTheirWidthAndAnswerTheWholeValue)
{
    constexpr uint32_t wide = 65536 + 7;
    for (const ItemCase &c : ItemCases(IsNumber)) {
        SCOPED_TRACE("item " + std::to_string(c.item) + " " + c.fact.name);
        Clear();
        bool narrow = c.fact.size == sizeof(uint16_t);
        EXPECT_EQ(Set(c.item, wide), wide);
        EXPECT_EQ(FieldValue(*ctx, c.fact), narrow ? 7u : wide);
        FMVALUE read = GetContextItem(ctx, c.item, ctx->itemBuffer);
        if (c.fact.get != ItemGetRule::Refused) {
            EXPECT_EQ(read, narrow || c.fact.get == ItemGetRule::Low16 ? 7u : wide);
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(read, 0u);
            EXPECT_EQ(Logs(), std::vector<std::string>{"GetContextItem:Invalid item type: " + std::to_string(c.item)});
        }
    }
}

/* A new context holds each number item's start value, read back as such. */
TEST_F(ItemsTest, NumberItemsStartAtTheirStartValues)
{
    for (const ItemCase &c : ItemCases(IsNumber)) {
        SCOPED_TRACE("item " + std::to_string(c.item) + " " + c.fact.name);
        uint64_t mask = c.fact.size >= sizeof(uint32_t) ? 0xFFFFFFFFu : 0xFFFFu;
        EXPECT_EQ(FieldValue(*ctx, c.fact) & mask, c.fact.start & mask);
    }
    EXPECT_EQ(ctx->typeMask, -1); /* the two of their own */
    EXPECT_EQ(ctx->releaseHandle, 0xFFFFFFFFu);
}

TEST_F(ItemsTest, NumberArrivesAsBigEndianBytesOrAsTheValueItself)
{
    const uint8_t two[] = {0x01, 0x02};
    const uint8_t five[] = {0x00, 0x00, 0x01, 0x02, 0x09};
    const uint8_t full[] = {0xFF, 0xFF, 0xFF, 0xFE};

    EXPECT_EQ(Set(12, FmAddr(two), 2), 258u);
    EXPECT_EQ(ctx->lineWidth, 258);
    EXPECT_EQ(Set(15, FmAddr(five), 5), 258u); /* the first four bytes only */
    EXPECT_EQ(ctx->textFlags, 258u);
    EXPECT_EQ(Set(17, FmAddr(full), 4), 0xFFFFFFFEu);
    EXPECT_EQ(ctx->typeMask, -2);
    EXPECT_EQ(Set(10, 5, 0), 5u); /* length 0: the data is the number */
    EXPECT_EQ(ctx->resultCode, 5);
    EXPECT_EQ(Set(12, FmAddr(two), 0x10002), 258u); /* only the low 16 bits of the length */
    /* A length without an address reads nothing: the value is 0. */
    EXPECT_EQ(Set(13, 0, 2), 0u);
    EXPECT_EQ(ctx->indent, 0);
}

TEST_F(ItemsTest, AtomsSelectSetAndReadAnItem)
{
    AtomNumber(STREAM, 2, 12);
    AtomBytes(STREAM, 3, {0x01, 0x02});
    EXPECT_EQ(ctx->lineWidth, 258);
    AtomResult r = Atom(STREAM, 4); /* the current item */
    EXPECT_EQ(r.value, 258u);
    EXPECT_EQ(r.status, ATOM_DONE);
    EXPECT_EQ(AtomBytes(STREAM, 4, {0x00, 0x0C}).value, 258u);

    /* Item numbers keep their low 16 bits: 65537 is item 1. */
    AtomNumber(STREAM, 2, 65537);
    AtomBytes(STREAM, 3, {0x00, 0x2A});
    EXPECT_EQ(ctx->typeId, 42);
    EXPECT_EQ(AtomNumber(STREAM, 4, 65537).value, 42u);

    /* A text item answers the address of itemBuffer. */
    AtomNumber(STREAM, 2, 3);
    AtomText(STREAM, 3, "txt");
    EXPECT_EQ(Atom(STREAM, 4).value, FmAddr(ctx->itemBuffer));
    EXPECT_STREQ(ctx->itemBuffer, "txt");
    EXPECT_TRUE(Logs().empty());
}

/* ---- refusals ---------------------------------------------------------- */

struct RefusalCase {
    FMVALUE item;
    bool settable;
    bool readable;
};

const RefusalCase refusalCases[] = {
    {0, false, false},      {39, false, false},     {ITEM_LAST + 1, false, false},     {1000, false, false},
    {0xFFFF, false, false}, {0x10000, false, false}, /* low 16 bits 0 */
    {30, false, true},      {31, false, true},      {34, true, false},      {35, true, false},
    {36, true, false},      {37, true, false},      {65537, true, true},    /* item 1 */
};

TEST_F(ItemsTest, RefusedItemsLogAndChangeNothing)
{
    StandIn_SetClock("01/02/99", "12:34:56");
    for (const RefusalCase &c : refusalCases) {
        unsigned low = FmLow16(c.item);
        SCOPED_TRACE("item " + std::to_string(c.item));
        StreamContext before;
        memcpy(&before, ctx, sizeof before);
        Clear();
        if (!c.settable) {
            EXPECT_EQ(Set(c.item, FmAddr("text"), 0), 0u);
            EXPECT_EQ(memcmp(&before, ctx, sizeof before), 0);
            EXPECT_EQ(Logs(), std::vector<std::string>{"SetContextItem:Invalid item type: " + std::to_string(low)});
        }
        Clear();
        strcpy(ctx->itemBuffer, "untouched");
        FMVALUE read = GetContextItem(ctx, c.item, ctx->itemBuffer);
        if (!c.readable) {
            EXPECT_EQ(read, 0u);
            EXPECT_STREQ(ctx->itemBuffer, "untouched");
            EXPECT_EQ(Logs(), std::vector<std::string>{"GetContextItem:Invalid item type: " + std::to_string(low)});
        } else {
            EXPECT_TRUE(Logs().empty());
        }
    }
}

/* ---- text items -------------------------------------------------------- */

bool IsText(const ItemFact &f)
{
    return f.set == ItemSetRule::Text || f.set == ItemSetRule::Name;
}

/* Each text lands in its own field, cut to the field's size (a name that
 * does not fit leaves its field empty), and a null address sets the empty
 * text. */
TEST_F(ItemsTest, TextItemsAreCopiedCutAndNeverOverrun)
{
    const std::string huge(10000, 'x');
    for (const ItemCase &c : ItemCases(IsText)) {
        SCOPED_TRACE("item " + std::to_string(c.item) + " " + c.fact.name);
        char *field = reinterpret_cast<char *>(ctx) + c.fact.offset;
        size_t size = c.fact.size;
        bool name = c.fact.set == ItemSetRule::Name; /* cut, it would name another */

        EXPECT_EQ(SetText(c.item, "Mixed.txt"), FmAddr(field));
        EXPECT_STREQ(field, "Mixed.txt"); /* case kept */

        EXPECT_EQ(SetText(c.item, huge), FmAddr(field));
        EXPECT_EQ(strlen(field), name ? 0 : size - 1);
        EXPECT_EQ(SetText(c.item, std::string(size - 1, 'y')), FmAddr(field));
        EXPECT_EQ(strlen(field), size - 1); /* a text that just fits is whole */

        EXPECT_EQ(Set(c.item, 0, 0), FmAddr(field));
        EXPECT_STREQ(field, "");
    }
    EXPECT_EQ(ctx->typeMask, -1); /* the neighbours were not written */
}

TEST_F(ItemsTest, AtomThreeWithoutDataSetsTheEmptyText)
{
    strcpy(ctx->statusText, "old");
    AtomNumber(STREAM, 2, 29);
    EXPECT_EQ(Atom(STREAM, 3).status, ATOM_DONE);
    EXPECT_STREQ(ctx->statusText, "");
}

/* ---- path items -------------------------------------------------------- */

struct SplitCase {
    const char *path;
    const char *directory;
    const char *fileName;
};

const SplitCase splitCases[] = {
    {"C:\\DOCS\\A.TXT", "C:\\DOCS", "A.TXT"},
    {"A.TXT", "", "A.TXT"},
    {"C:\\DOCS\\", "C:\\DOCS", ""},
    {"C:\\A.TXT", "C:", "A.TXT"},
};

TEST_F(ItemsTest, FullPathItemsSplitIntoDirectoryAndName)
{
    for (uint16_t item : {8, 44}) {
        for (const SplitCase &c : splitCases) {
            SCOPED_TRACE(std::to_string(item) + " " + c.path);
            EXPECT_EQ(SetText(item, c.path), FmAddr(ctx->fileName));
            EXPECT_STREQ(ctx->directory, c.directory);
            EXPECT_STREQ(ctx->fileName, c.fileName);
        }
    }
}

TEST_F(ItemsTest, LongPathItemsJoinAndCopy)
{
    strcpy(ctx->directory, "C:\\DOCS\\");
    strcpy(ctx->fileName, "A.TXT");
    EXPECT_EQ(GetText(44), "C:\\DOCS\\A.TXT");
    EXPECT_EQ(GetText(42), "C:\\DOCS\\");
    EXPECT_EQ(GetText(43), "A.TXT");
    ctx->directory[0] = '\0';
    EXPECT_EQ(GetText(44), "\\A.TXT");
}

/* A directory and a name of 259 characters each: the joined forms stay in
 * a 260-byte output, whatever sits behind it. */
TEST_F(ItemsTest, JoinedFormsStayInsideTheirOutput)
{
    memset(ctx->directory, 'd', 259);
    ctx->directory[259] = '\0';
    memset(ctx->fileName, 'f', 259);
    ctx->fileName[259] = '\0';
    struct {
        char output[MAX_PATH];
        char guard[16];
    } out;
    memset(&out, '#', sizeof out);
    for (uint16_t item : {6, 7, 8, 42, 43, 44}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(GetContextItem(ctx, item, out.output), FmAddr(out.output));
        EXPECT_LT(strlen(out.output), (size_t)MAX_PATH);
        EXPECT_EQ(std::string(out.guard, sizeof out.guard), std::string(16, '#'));
    }
}

/* Where the system gives no short form (the path does not exist, or it has
 * no 8.3 alias) the short items answer the long form. */
TEST_F(ItemsTest, ShortFormsFallBackToTheLongForm)
{
    SetText(8, "C:\\NO SUCH FOLDER\\LONG FILE NAME.TEXT");
    EXPECT_EQ(GetText(7), "C:\\NO SUCH FOLDER");
    EXPECT_EQ(GetText(6), "LONG FILE NAME.TEXT");
    EXPECT_EQ(GetText(8), "C:\\NO SUCH FOLDER\\LONG FILE NAME.TEXT");

    /* A name that carries a folder answers only its last part. */
    SetText(6, "SUB\\NAME.TXT");
    EXPECT_EQ(GetText(6), "NAME.TXT");

    /* Longer than the 80 characters a short form may take. */
    std::string deep = "C:\\" + std::string(100, 'n');
    SetText(7, deep);
    EXPECT_EQ(GetText(7), deep);
}

/* ---- date, time and profile path --------------------------------------- */

TEST_F(ItemsTest, DateAndTimeAreReadableOnly)
{
    StandIn_SetClock("12/31/99", "23:59:58");
    EXPECT_EQ(GetText(30), "12/31/99");
    EXPECT_EQ(GetText(31), "23:59:58");
}

struct ProfileCase {
    const char *text;
    const char *path;
};

const ProfileCase profileCases[] = {
    {"MYAPP.INI", "C:\\VANTREL\\MYAPP.INI"},
    {"SUB\\MYAPP.INI", "C:\\VANTREL\\SUB\\MYAPP.INI"},
    {"C:\\X.INI", "C:\\X.INI"},
    {"\\X.INI", "\\X.INI"},
    {"D:X.INI", "D:X.INI"},
    {"", "C:\\VANTREL\\"},
};

TEST_F(ItemsTest, ProfilePathIsFullOrBelowTheClientsDirectory)
{
    StandIn_SetAppDir("C:\\VANTREL");
    for (const ProfileCase &c : profileCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SetText(34, c.text), 1u);
        EXPECT_STREQ(ctx->profilePath, c.path);
    }
    /* Cut to its 256 bytes, as a full path or joined. */
    SetText(34, "C:\\" + std::string(1000, 'p'));
    EXPECT_EQ(strlen(ctx->profilePath), sizeof ctx->profilePath - 1);
    SetText(34, std::string(1000, 'p'));
    EXPECT_EQ(strlen(ctx->profilePath), sizeof ctx->profilePath - 1);
}

/* The text writer's rendering of items 0 to 41: 0 low 16 bits, 1 32 bits,
 * 2 text. */
TEST(ItemsKinds, TableMatchesTheItems)
{
    const char expected[] = "0"         /* 0 */
                            "00221"     /* 1-5 */
                            "222"       /* 6-8 */
                            "001000"    /* 9-14 */
                            "1111111"   /* 15-21 */
                            "0000000"   /* 22-28 */
                            "222"       /* 29-31 */
                            "00"        /* 32-33 */
                            "2222"      /* 34-37 */
                            "0210";     /* 38-41 */
    ASSERT_EQ(strlen(expected), (size_t)ITEM_KIND_COUNT);
    for (int i = 0; i < ITEM_KIND_COUNT; i++)
        EXPECT_EQ((int)ItemKindTable[i], expected[i] - '0') << "item " << i;
}

} // namespace
