/*
 * robustness_inputs_test.cpp: both doors swept with long and odd inputs,
 * as tables keyed by atom or message number and by the shape of what comes
 * with it. The numbers run over the whole range (every row the tables have
 * now or will have, and numbers with high bits set), so a row joins these
 * tests the day it is built.
 *
 * Every case must answer a status the door can give, leave every text
 * field of every open context terminated inside its array (a copy that
 * runs over would leave a neighbour unterminated or changed), and, at the
 * fixture's end, leave no heap block live. Under AddressSanitizer any read
 * or write outside a buffer is caught as well.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "context/stream.h"
#include "context/table.h"
#include "support/contract_check.h"
#include "support/fixture.h"

namespace {

using Strings = std::vector<std::string>;

/* The numbers every numeric operand is tried with. */
const uint32_t kNumbers[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x00010007u, 0xABCD0004u};

std::string BigEndian(uint32_t v)
{
    return {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}

/* An atom's data: none at all, or bytes (a text operand is terminated in
 * the client's memory, so a zero follows them). */
struct Shape {
    std::string name;
    bool noData;
    std::string bytes;
    uint32_t lengthHigh; /* bits above the 16 that count */
};

std::vector<Shape> AtomShapes()
{
    std::vector<Shape> shapes = {
        {"no data", true, "", 0},
        {"empty data", false, "", 0},
        {"one byte 7", false, "\x07", 0},
        {"five bytes", false, std::string("\x01\x02\x03\x04\x05", 5), 0},
        {"length with high bits", false, BigEndian(5), 0xFFFF0000u},
        /* Lengths at the 32-bit bounds, of which only the low 16 bits count:
         * an address plus the whole length wraps in a 32-bit process. */
        {"length 0x7FFFFFFF", false, std::string(0xFFFF, 'x'), 0x7FFF0000u},
        {"length 0x80000000", false, "", 0x80000000u}, /* no data: the low 16 bits are 0 */
        {"length 0xFFFFFFFF", false, std::string(0xFFFF, 'x'), 0xFFFF0000u},
        {"backslashes", false, std::string(300, '\\'), 0},
        {"dots and drive", false, "C:..\\..\\..\\x.TXT", 0},
        {"wildcards", false, "*.*", 0},
        {"control bytes", false, std::string("\x01\x1b\t\r\n\xff", 6), 0},
    };
    for (uint32_t v : kNumbers)
        shapes.push_back({"number " + std::to_string(v), false, BigEndian(v), 0});
    /* Text fields are 64, 128, 256 and 260 bytes: each size - 1, size, and
     * far beyond. */
    for (size_t n : {1u, 63u, 64u, 127u, 128u, 255u, 256u, 259u, 260u, 10000u})
        shapes.push_back({"text of " + std::to_string(n), false, std::string(n, 'x'), 0});
    return shapes;
}

/* Every char array of the record holds a terminated text: the invariant
 * of StreamContext, which an overrunning copy breaks. */
void ExpectTextsTerminated(const StreamContext &c)
{
    struct Field {
        const char *name;
        const char *text;
        size_t size;
    };
#define TEXT_FIELD(f) {#f, c.f, sizeof c.f}
    const Field fields[] = {
        TEXT_FIELD(fileName),       TEXT_FIELD(directory),   TEXT_FIELD(typeDescription),
        TEXT_FIELD(extension),      TEXT_FIELD(statusText),  TEXT_FIELD(itemBuffer),
        TEXT_FIELD(profileSection), TEXT_FIELD(profileKey),  TEXT_FIELD(profileValue),
        TEXT_FIELD(profilePath),    TEXT_FIELD(printTitle),
    };
#undef TEXT_FIELD
    for (const Field &f : fields)
        EXPECT_NE(nullptr, memchr(f.text, 0, f.size)) << f.name << " of stream " << c.streamId;
}

class RobustnessInputs : public ToolTest {
protected:
    static constexpr uint32_t STREAM = 7;

    /* Back to one open stream, no forwarding, no deferred close. */
    void Fresh()
    {
        SetDeferredClose(0);
        for (int i = 0; i < CONTEXT_SLOTS; i++) {
            if (ContextSlotStream(i) != 0)
                CloseContextSilently(ContextSlotStream(i));
        }
        ResetContextTable(); /* and the recorded stream */
        Open(STREAM);
        Clear();
        StandIn_ClearRecords();
    }

    void CheckContexts()
    {
        for (int i = 0; i < CONTEXT_SLOTS; i++) {
            if (ContextSlotStream(i) != 0)
                ExpectTextsTerminated(*ContextSlotContext(i));
        }
    }
};

/* ---- atoms ------------------------------------------------------------- */

TEST_F(RobustnessInputs, EveryAtomTakesEveryOperandShape)
{
    const std::vector<Shape> shapes = AtomShapes();
    for (uint32_t number = 0; number < AtomRowLimit() + 3u; number++) {
        for (FMVALUE atom : {(FMVALUE)number, (FMVALUE)(0x5A5A0000u | number)}) {
            for (const Shape &s : shapes) {
                SCOPED_TRACE("atom " + std::to_string(atom) + ", " + s.name);
                Fresh();
                const char *data = s.noData ? nullptr : s.bytes.c_str();
                AtomResult r = AtomBytes(STREAM, atom, data, (uint32_t)s.bytes.size() | s.lengthHigh);
                /* A row not built yet answers 0 too. */
                if (contract::AtomHasNoRow((uint16_t)number))
                    EXPECT_EQ(0u, r.status);
                else
                    EXPECT_LE(r.status, 2u);
                CheckContexts();
                if (HasFailure())
                    return;
            }
        }
    }
}

/* A stream id that names no context, 0 included, gets status 2 and value 0
 * from every atom but atom 0 without data, whatever the atom's number. */
TEST_F(RobustnessInputs, EveryAtomOnAStreamWithoutContextAnswersStatusTwo)
{
    for (uint32_t stream : {0u, 0xFFFFFFFFu, 0x80000000u, 12345u}) {
        for (uint32_t number = 0; number < AtomRowLimit() + 3u; number++) {
            SCOPED_TRACE("stream " + std::to_string(stream) + ", atom " + std::to_string(number));
            Clear();
            uint8_t byte = 1;
            AtomResult r = number == 0 ? AtomBytes(stream, 0, &byte, 1) : Atom(stream, number);
            EXPECT_EQ(2u, r.status);
            EXPECT_EQ(0u, r.value);
            EXPECT_EQ((Strings{"Failing GetContext -- No context for stream " + std::to_string(stream),
                               "No context for stream: " + std::to_string(stream)}),
                      Logs());
        }
    }
}

TEST_F(RobustnessInputs, TheLargestStreamIdIsAStreamLikeAnyOther)
{
    const uint32_t big = 0xFFFFFFFFu;
    ASSERT_NE(nullptr, Open(big));
    EXPECT_EQ(1u, Atom(big, 31).status);
    AtomNumber(big, 2, 12);
    AtomNumber(big, 3, 80);
    EXPECT_EQ(80u, Atom(big, 4).value);
    uint32_t status = 9;
    StandIn_Notify(1, big, &status);
    EXPECT_LT(FindContextSlot(big), 0);
}

/* ---- text items at their bounds ------------------------------------------ */

/* A text item and the fields it may write. Every text is tried at 0, 1,
 * the field's size - 1, its size and 10,000 characters, through atom 3
 * and through message 3: a text keeps what fits; a name or path that does
 * not fit is not cut into another name but empties directory and fileName;
 * and no byte of the record outside the item's fields changes. */
enum class Fit { Cut, Empties, Joined };

struct TextItem {
    uint16_t item;
    Fit fit;
    size_t offset[2];
    size_t size[2]; /* 0: no second field */
};

#define AT(f) offsetof(StreamContext, f)
#define SZ(f) sizeof(StreamContext::f)
#define NAMES {AT(fileName), AT(directory)}, {SZ(fileName), SZ(directory)}
const TextItem kTextItems[] = {
    {3, Fit::Cut, {AT(extension)}, {SZ(extension)}},
    {4, Fit::Cut, {AT(typeDescription)}, {SZ(typeDescription)}},
    {6, Fit::Empties, NAMES},
    {7, Fit::Empties, {AT(directory), AT(fileName)}, {SZ(directory), SZ(fileName)}},
    {8, Fit::Joined, NAMES},
    {29, Fit::Cut, {AT(statusText)}, {SZ(statusText)}},
    {34, Fit::Joined, {AT(profilePath)}, {SZ(profilePath)}},
    {35, Fit::Cut, {AT(profileSection)}, {SZ(profileSection)}},
    {36, Fit::Cut, {AT(profileKey)}, {SZ(profileKey)}},
    {42, Fit::Empties, {AT(directory), AT(fileName)}, {SZ(directory), SZ(fileName)}},
    {43, Fit::Empties, NAMES},
    {44, Fit::Joined, NAMES},
};
#undef NAMES
#undef AT
#undef SZ

TEST_F(RobustnessInputs, TextItemsKeepWhatFitsAndTouchNothingElse)
{
    for (const TextItem &t : kTextItems) {
        for (bool byAtom : {true, false}) {
            for (size_t length : {(size_t)0, (size_t)1, t.size[0] - 1, t.size[0], (size_t)10000}) {
                SCOPED_TRACE("item " + std::to_string(t.item) + (byAtom ? " by atom, " : " by message, ") +
                             std::to_string(length) + " characters");
                Fresh();
                StreamContext *ctx = GetContext(STREAM);
                AtomNumber(STREAM, 2, t.item);
                /* A path item gets a folder and a name of that length. */
                bool path = t.fit == Fit::Joined && t.item != 34;
                std::string text = path && length > 1 ? std::string(length / 2, 'd') + "\\" +
                                                            std::string(length - length / 2 - 1, 'n')
                                                      : std::string(length, 'x');
                std::vector<char> before((const char *)ctx, (const char *)ctx + sizeof *ctx);
                if (byAtom)
                    AtomText(STREAM, 3, text.c_str());
                else
                    Msg(3, {STREAM, t.item, FmAddr(text.c_str()), 0});

                const char *bytes = (const char *)ctx;
                for (int f = 0; f < 2 && t.size[f] != 0; f++) {
                    const char *field = bytes + t.offset[f];
                    size_t n = strnlen(field, t.size[f]);
                    ASSERT_LT(n, t.size[f]) << "field " << f << " unterminated";
                    if (t.fit == Fit::Cut) {
                        EXPECT_EQ(std::min(length, t.size[f] - 1), n);
                    }
                    if (t.fit == Fit::Empties && length >= t.size[0]) {
                        EXPECT_EQ(0u, n);
                    }
                    if (t.fit == Fit::Empties && length < t.size[0] && f == 0) {
                        EXPECT_EQ(length, n);
                    }
                }
                /* A path item also records whether its name was refused. */
                const size_t refused = offsetof(StreamContext, pathRefused);
                bool names = t.fit == Fit::Empties || path;
                for (size_t i = 0; i < sizeof *ctx; i++) {
                    bool inside = names && i >= refused && i < refused + sizeof ctx->pathRefused;
                    for (int f = 0; f < 2 && t.size[f] != 0; f++)
                        inside = inside || (i >= t.offset[f] && i < t.offset[f] + t.size[f]);
                    if (!inside && before[i] != bytes[i]) {
                        ADD_FAILURE() << "byte " << i << " of the record changed";
                        break;
                    }
                }
                /* Read back (where readable), the answer fits itemBuffer. */
                AtomResult r = AtomNumber(STREAM, 4, t.item);
                if (r.value == FmAddr(ctx->itemBuffer)) {
                    EXPECT_LT(strnlen(ctx->itemBuffer, sizeof ctx->itemBuffer), sizeof ctx->itemBuffer);
                }
                if (HasFailure())
                    return;
            }
        }
    }
}

/* ---- messages ---------------------------------------------------------- */

/* The argument lists tried with every message: counts 0 to 6, numbers from
 * kNumbers, argument 0 the open stream or not, and texts of every length in
 * the slots where the client passes an address. */
struct ArgList {
    std::string name;
    std::vector<uint32_t> numbers; /* the numbers, stream first */
    size_t textLength;             /* of every text the list passes */
};

std::vector<ArgList> MessageArgLists(uint32_t stream)
{
    std::vector<ArgList> lists = {{"no arguments", {}, 0}, {"the stream alone", {stream}, 0}};
    for (uint32_t v : kNumbers) {
        lists.push_back({"stream and " + std::to_string(v), {stream, v}, 0});
        lists.push_back({"stream, 1 and " + std::to_string(v), {stream, 1, v}, 0});
        lists.push_back({"stream, " + std::to_string(v) + ", 12, 4", {stream, v, 12, 4}, 0});
        lists.push_back({std::to_string(v) + " six times", {v, v, v, v, v, v}, 0});
    }
    for (size_t n : {0u, 1u, 63u, 64u, 255u, 256u, 259u, 260u, 10000u}) {
        lists.push_back({"texts of " + std::to_string(n), {stream, 3, 0, 0, 0, 0}, n});
        lists.push_back({"texts of " + std::to_string(n) + " with length", {stream, 27, 5, 5, 0xFFFFFFFFu, 1}, n});
    }
    return lists;
}

TEST_F(RobustnessInputs, EveryMessageTakesEveryArgumentList)
{
    const std::vector<ArgList> lists = MessageArgLists(STREAM);
    for (uint32_t number = 0; number < MsgRowLimit() + 4u; number++) {
        /* Arguments are played as the client's table says; where it and the
         * row differ, a number could be read as an address. */
        std::string mismatch = contract::MessageMismatch((uint16_t)number);
        if (!mismatch.empty()) {
            ADD_FAILURE() << mismatch;
            continue;
        }
        for (FMVALUE message : {(FMVALUE)number, (FMVALUE)(0x00030000u | number)}) {
            for (const ArgList &list : lists) {
                SCOPED_TRACE("message " + std::to_string(message) + ", " + list.name);
                Fresh();
                /* Addresses where the client passes them: texts of the
                 * list's length, buffers of exactly 260 bytes. */
                std::vector<std::vector<char>> memory;
                std::vector<FMVALUE> args;
                uint32_t lows[8] = {};
                for (size_t i = 0; i < list.numbers.size(); i++)
                    lows[i] = list.numbers[i] & 0xFFFF;
                contract::MsgSlots slots = contract::AddressSlots((uint16_t)number);
                for (size_t i = 0; i < list.numbers.size(); i++) {
                    unsigned count = (unsigned)list.numbers.size();
                    if (!contract::ArgIsAddress((uint16_t)number, lows, count, (unsigned)i)) {
                        args.push_back(list.numbers[i]);
                        continue;
                    }
                    size_t size = list.textLength + 1;
                    if ((slots.buffers >> i) & 1)
                        size = std::max<size_t>(size, 260);
                    if (i + 1 < count)
                        size = std::max<size_t>(size, lows[i + 1] + 1);
                    std::vector<char> &block = memory.emplace_back(size, '\0');
                    memset(block.data(), 'y', list.textLength);
                    args.push_back(FmAddr(block.data()));
                }
                uint32_t status = 9;
                StandIn_SendToolMessage(message, args.empty() ? nullptr : args.data(), args.size(), &status);
                /* 2 only for a missing stream; message 0 passes on what the
                 * client left in its status. */
                if (number != 0) {
                    EXPECT_TRUE(status == 0 || status == 2) << status;
                }
                CheckContexts();
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST_F(RobustnessInputs, EveryStreamMessageOnAStreamWithoutContextAnswersStatusTwo)
{
    for (uint32_t stream : {0u, 0xFFFFFFFFu, 12345u}) {
        for (uint32_t number = 1; number <= 63; number++) {
            if (number == 40 || number == 41 || number == 42)
                continue; /* stream management: no stream */
            SCOPED_TRACE("stream " + std::to_string(stream) + ", message " + std::to_string(number));
            Clear();
            uint32_t status = 9;
            EXPECT_EQ(0u, Msg(number, {stream}, &status));
            EXPECT_EQ(2u, status);
            EXPECT_EQ((Strings{"Failing GetContext -- No context for stream " + std::to_string(stream),
                               "Invalid SID for message: " + std::to_string(number)}),
                      Logs());
        }
    }
}

/* ---- the table full, and chains ------------------------------------------ */

/* With all 64 slots taken, no door opens a 65th context; a stream that was
 * to be forwarded to one answers as a stream without a context, and the
 * heap holds exactly the 64 contexts. */
TEST_F(RobustnessInputs, NoDoorOpensASixtyFifthStream)
{
    uint32_t live = StandIn_LiveBlocks();
    for (uint32_t s = 1; s <= CONTEXT_SLOTS; s++)
        ASSERT_NE(nullptr, Open(s));
    Clear();

    uint32_t status = 9;
    FMVALUE given = Msg(0, {}, &status); /* the client's new stream */
    EXPECT_LT(FindContextSlot(FmU32(given)), 0);
    AtomNumber(1, 0, 99); /* forward 1 to 99: 99 cannot be opened */
    EXPECT_EQ(99u, Msg(0, {2, 99}));
    EXPECT_EQ((Strings{"Failing OpenContext -- No free slots!", "Failing OpenContext -- No free slots!",
                       "Failing OpenContext -- No free slots!"}),
              Logs());
    EXPECT_EQ(2u, Atom(1, 31).status);
    EXPECT_EQ(0u, Msg(31, {2}, &status));
    EXPECT_EQ(2u, status);
    EXPECT_EQ(live + CONTEXT_SLOTS, StandIn_LiveBlocks());

    /* Atom 0 cannot mend a chain that dangles (it works at the chain's
     * end); message 0 writes the stream's own context and, with a slot set
     * free, opens the forward stream. */
    Atom(64, 1);
    EXPECT_EQ(2u, AtomNumber(1, 0, 99).status);
    EXPECT_EQ(99u, Msg(0, {1, 99}));
    EXPECT_EQ(1u, Atom(1, 31).status);
    EXPECT_EQ(1u, Atom(2, 31).status);
}

/* A chain through all 64 contexts still ends in a context; closing its
 * end, or bending it back on itself, makes every stream on it answer as a
 * stream without a context. */
TEST_F(RobustnessInputs, ChainsThroughEverySlotEndLoopOrDangle)
{
    for (uint32_t s = 1; s <= CONTEXT_SLOTS; s++)
        ASSERT_NE(nullptr, Open(s));
    for (uint32_t s = 1; s < CONTEXT_SLOTS; s++)
        EXPECT_EQ(s + 1, Msg(0, {s, s + 1}));

    AtomNumber(1, 2, 12);
    AtomNumber(1, 3, 72);
    EXPECT_EQ(72, GetContext(CONTEXT_SLOTS)->lineWidth);

    Msg(0, {CONTEXT_SLOTS, 1}); /* the end comes back to the start */
    for (uint32_t s : {1u, 32u, (uint32_t)CONTEXT_SLOTS}) {
        EXPECT_EQ(2u, Atom(s, 31).status);
        uint32_t status = 9;
        Msg(4, {s, 12}, &status);
        EXPECT_EQ(2u, status);
    }

    Msg(0, {CONTEXT_SLOTS, 0});
    Atom(CONTEXT_SLOTS, 1); /* the end closes: the chain dangles */
    Clear();
    EXPECT_EQ(2u, Atom(1, 31).status);
    EXPECT_EQ((Strings{"Failing GetContext -- No context for stream 64", "No context for stream: 1"}), Logs());
}

} // namespace
