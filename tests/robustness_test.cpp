/*
 * robustness_test.cpp: long pseudo-random runs of atoms as a careless or
 * hostile form could send them: any stream (0, unknown, more than 64),
 * any atom number (with high bits), any data of any length, forwarding into
 * loops, items of every number with texts far longer than their fields.
 * Every atom must answer a status of 0, 1 or 2, and afterwards the heap
 * must hold exactly the contexts still open. Run under AddressSanitizer,
 * this catches any read or write outside a buffer.
 */
#include "support/contract_check.h"
#include "support/fixture.h"

#include "context/table.h"

#include <random>
#include <vector>

namespace {

class Robustness : public ToolTest {};

TEST_F(Robustness, RandomAtomsAnswerAndKeepTheHeapInStep)
{
    std::mt19937 rng(20261212);
    auto pick = [&](uint32_t n) { return (uint32_t)(rng() % n); };
    std::vector<uint8_t> data;
    uint32_t carriedOut = 0;

    for (int i = 0; i < 60000; i++) {
        /* Mostly streams 1 to 8; now and then any of 0 to 79, more than
         * the table holds. A closed stream is soon opened again. */
        uint32_t stream = pick(5) == 0 ? pick(80) : 1 + pick(8);
        if (FindContextSlot(stream) < 0 && pick(2) == 0)
            Atom(stream, 0);
        FMVALUE atom = pick(48);
        if (pick(16) == 0)
            atom |= (FMVALUE)pick(0x10000) << 16;

        /* Data: none, a short number, or a text of up to 1200 bytes. */
        size_t length;
        switch (pick(4)) {
        case 0: length = 0; break;
        case 1: length = 1 + pick(6); break;
        case 2: length = pick(300); break;
        default: length = pick(1200); break;
        }
        data.resize(length + 1);
        for (size_t j = 0; j < length; j++)
            data[j] = (uint8_t)(pick(8) == 0 ? '\\' : 1 + pick(255));
        data[length] = 0; /* a text operand is terminated */
        /* Item selection and forwarding favour small, meaningful numbers. */
        if ((FmLow16(atom) == 2 || FmLow16(atom) == 0) && length > 0 && pick(2) == 0) {
            length = 1;
            data[0] = (uint8_t)(FmLow16(atom) == 2 ? pick(50) : pick(80));
        }
        if (pick(8) == 0)
            StandIn_QueueBoxAnswer(pick(2) ? IDOK : IDCANCEL);

        AtomResult r = AtomBytes(stream, atom, data.data(), (uint32_t)length);
        ASSERT_LE(r.status, 2u) << "atom " << atom << " on stream " << stream;
        carriedOut += r.status == 1;

        /* Now and then the client ends a stream, or a close is deferred. */
        uint32_t status;
        if (pick(50) == 0)
            StandIn_Notify(1, pick(80), &status);
        if (pick(200) == 0)
            SetDeferredClose(pick(2));
        if (pick(100) == 0)
            Msg(42, {});
        if (pick(20) == 0)
            Msg(0, {stream, 0}); /* stream's own forwarding ends */
        if (i % 4096 == 0)
            Clear();
    }

    /* The run reached the rows, not only the refusals (fewer than half of
     * the atom numbers drawn have a row). */
    EXPECT_GT(carriedOut, 8000u);
    /* What is still allocated is the open contexts and the type registry;
     * the fixture's teardown closes and frees them and checks the heap. */
    uint32_t open = 0;
    for (int i = 0; i < CONTEXT_SLOTS; i++)
        open += ContextSlotStream(i) != 0;
    EXPECT_GE(StandIn_LiveBlocks(), open);
}

TEST_F(Robustness, RandomMessagesWithNumberArgumentsAnswer)
{
    std::mt19937 rng(1212);
    auto pick = [&](uint32_t n) { return (uint32_t)(rng() % n); };
    for (uint32_t s = 1; s <= 8; s++)
        Open(s);
    /* Messages whose arguments are all numbers: every message number,
     * with argument counts from 0 to 4, but those that take a text or a
     * buffer and those whose arguments drawn hold bytes with a count, as
     * the client's table says (and any where it and the row differ). */
    for (int i = 0; i < 20000; i++) {
        FMVALUE message = pick(80);
        std::vector<FMVALUE> args;
        uint32_t count = pick(5);
        uint32_t lows[5] = {};
        for (uint32_t j = 0; j < count; j++) {
            args.push_back(j == 0 ? pick(12) : pick(60));
            lows[j] = (uint32_t)args[j];
        }
        contract::MsgSlots slots = contract::AddressSlots((uint16_t)message);
        bool address = slots.texts != 0 || slots.buffers != 0;
        address = address || !contract::MessageMismatch((uint16_t)message).empty();
        for (uint32_t j = 0; j < count; j++)
            address = address || contract::ArgIsAddress((uint16_t)message, lows, count, j);
        if (address)
            continue;
        uint32_t status = 9;
        StandIn_SendToolMessage(message, args.empty() ? nullptr : args.data(), args.size(), &status);
        ASSERT_LE(status, 2u) << "message " << message;
        if (i % 4096 == 0)
            Clear();
    }
}

} // namespace
