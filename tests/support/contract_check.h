/*
 * contract_check.h: the client's statement of its message table
 * (client_contract.h) held to the tool's message rows (MsgFacts), argument
 * by argument. The tests that play messages by the client's statement ask
 * it first, so that a row the statement lacks fails by name instead of
 * crashing on a number read as an address (tables_agree_test.cpp names
 * every mismatch).
 */
#ifndef FM_TESTS_CONTRACT_CHECK_H
#define FM_TESTS_CONTRACT_CHECK_H

#include <string>

#include "dispatch/dispatch.h"
#include "fileops/fileops.h"
#include "support/client_contract.h"

namespace contract {

inline const MsgFact *ToolRow(uint16_t m)
{
    size_t n;
    const MsgFact *facts = MsgFacts(&n);
    for (size_t i = 0; i < n; i++)
        if (facts[i].first <= m && m <= facts[i].last)
            return &facts[i];
    return nullptr;
}

/* Whether the tool reads argument i of message m as a text's address
 * whatever follows it: a text, or a file operation's name or text. */
inline bool ToolReadsText(uint16_t m, const MsgFact &f, unsigned i)
{
    if (f.args[i] == MsgArgument::Text || f.args[i] == MsgArgument::TextIfGiven)
        return true;
    if (f.args[i] != MsgArgument::Data)
        return false;
    size_t n;
    const FileOpFact *ops = FileOpFacts(&n);
    for (size_t k = 0; k < n; k++)
        if (ops[k].code == m)
            return ops[k].argument == FileArgument::Name || ops[k].argument == FileArgument::Text;
    return false;
}

/* What the client's statement and the tool's row of message m say
 * differently, one line per argument; empty when they agree. A number past
 * the table has no row: the statement must give it no address either. */
inline std::string MessageMismatch(uint16_t m)
{
    const uint32_t counted[MSG_FACT_ARGS] = {5, 5, 5, 5, 5, 5}; /* every count not 0 */
    const uint32_t none[MSG_FACT_ARGS] = {};
    const MsgFact *row = ToolRow(m);
    MsgFact nothing{m, m, nullptr, false, {}, MsgAnswer::Zero};
    const MsgFact &f = row ? *row : nothing;
    MsgSlots slots = AddressSlots(m);
    std::string out;
    for (unsigned i = 0; i < MSG_FACT_ARGS; i++) {
        MsgArgument kind = f.args[i];
        bool text = ToolReadsText(m, f, i);
        bool address = text || kind == MsgArgument::Buffer;
        const char *what = nullptr;
        if (text != ((slots.texts >> i & 1) != 0))
            what = "a text";
        else if ((kind == MsgArgument::Buffer) != ((slots.buffers >> i & 1) != 0))
            what = "a buffer";
        else if ((kind == MsgArgument::Length) != IsLengthSlot(m, i))
            what = "a count";
        /* Data is an address when a count follows it (message 3's also for
         * a text item, which item 0 is not); a number never is. */
        else if ((kind == MsgArgument::Data || address) != ArgIsAddress(m, counted, MSG_FACT_ARGS, i))
            what = "data with a count";
        else if (address != ArgIsAddress(m, none, MSG_FACT_ARGS, i))
            what = "an address without a count";
        if (what)
            out += "message " + std::to_string(m) + " argument " + std::to_string(i) + ": " + what +
                   " to the tool or to tests/support/client_contract.h, not to both\n";
    }
    return out;
}

} // namespace contract

#endif /* FM_TESTS_CONTRACT_CHECK_H */
