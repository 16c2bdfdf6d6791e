/*
 * tables_agree_test.cpp: statements kept apart from the tool's tables on
 * purpose, held to those tables, so that a row added on one side and
 * forgotten on the other fails here by name:
 *  - the client's statement of its message and item table
 *    (support/client_contract.h, which the robustness tests and the fuzz
 *    target play by) against the message rows, the file operations and the
 *    items the tool runs;
 *  - the user-interface seam: every call has its default and a recorder in
 *    the stand-in, so that no test reaches a real dialog or box.
 */
#include <cstring>
#include <string>

#include "dispatch/dispatch.h"
#include "fileops/fileops.h"
#include "support/client_contract.h"
#include "support/fixture.h"

namespace {

const MsgFact *FactOfMessage(uint16_t m)
{
    size_t n;
    const MsgFact *facts = MsgFacts(&n);
    for (size_t i = 0; i < n; i++)
        if (facts[i].first <= m && m <= facts[i].last)
            return &facts[i];
    return nullptr;
}

const FileOpFact *FileOpOf(uint16_t code)
{
    size_t n;
    const FileOpFact *facts = FileOpFacts(&n);
    for (size_t i = 0; i < n; i++)
        if (facts[i].code == code)
            return &facts[i];
    return nullptr;
}

/* Whether the tool reads argument i of message m as a text's address
 * whatever follows it: a text, or a file operation's name or text. */
bool ToolReadsText(uint16_t m, const MsgFact &f, unsigned i)
{
    if (f.args[i] == MsgArgument::Text || f.args[i] == MsgArgument::TextIfGiven)
        return true;
    if (f.args[i] != MsgArgument::Data)
        return false;
    const FileOpFact *op = FileOpOf(m);
    return op && (op->argument == FileArgument::Name || op->argument == FileArgument::Text);
}

/* Every message number with a row, and a few past the last: the client's
 * texts, buffers, counts and data are the arguments the row reads as such. */
TEST(TablesAgree, TheClientsMessageArgumentsAreTheToolsRows)
{
    const uint32_t counted[MSG_FACT_ARGS] = {5, 5, 5, 5, 5, 5}; /* every count not 0 */
    const uint32_t none[MSG_FACT_ARGS] = {};
    for (uint16_t m = 0; m < MsgRowLimit() + 8; m++) {
        const MsgFact *f = FactOfMessage(m);
        ASSERT_EQ(f != nullptr, m < MsgRowLimit()) << "message " << m;
        MsgFact nothing{m, m, nullptr, false, {}, MsgAnswer::Zero};
        const MsgFact &fact = f ? *f : nothing;
        contract::MsgSlots slots = contract::AddressSlots(m);
        for (unsigned i = 0; i < MSG_FACT_ARGS; i++) {
            std::string where = "message " + std::to_string(m) + " argument " + std::to_string(i) +
                                " in tests/support/client_contract.h";
            MsgArgument kind = fact.args[i];
            EXPECT_EQ(ToolReadsText(m, fact, i), (slots.texts >> i & 1) != 0) << where << ": a text";
            EXPECT_EQ(kind == MsgArgument::Buffer, (slots.buffers >> i & 1) != 0) << where << ": a buffer";
            EXPECT_EQ(kind == MsgArgument::Length, contract::IsLengthSlot(m, i)) << where << ": a count";
            /* Data is an address when a count follows it (message 3's also
             * for a text item, which item 0 is not); a number never is. */
            bool text = ToolReadsText(m, fact, i) || kind == MsgArgument::Buffer;
            EXPECT_EQ(kind == MsgArgument::Data || text, contract::ArgIsAddress(m, counted, MSG_FACT_ARGS, i))
                << where << ": data with a count";
            EXPECT_EQ(text, contract::ArgIsAddress(m, none, MSG_FACT_ARGS, i)) << where << ": without a count";
        }
    }
}

TEST(TablesAgree, TheClientsTextItemsAreTheToolsTextItems)
{
    for (uint16_t item = 0; item <= ITEM_LAST + 4; item++) {
        ItemFact f{};
        bool text = ItemFactOf(item, &f) && (f.set == ItemSetRule::Text || f.set == ItemSetRule::Name ||
                                              f.set == ItemSetRule::Path || f.set == ItemSetRule::Profile);
        EXPECT_EQ(text, contract::IsTextItem(item)) << "item " << item << " in tests/support/client_contract.h";
    }
}

TEST(TablesAgree, TheClientsAtomsWithoutARowAreTheTools)
{
    size_t n;
    const AtomFact *facts = AtomFacts(&n);
    for (uint16_t atom = 0, k = 0; atom < AtomRowLimit() + 8; atom++) {
        bool row = k < n && facts[k].atom == atom;
        k += row;
        EXPECT_EQ(!row, contract::AtomHasNoRow(atom)) << "atom " << atom << " in tests/support/client_contract.h";
    }
}

/* The seam's entries as plain function addresses. */
using Entry = void (*)();
constexpr size_t UI_ENTRIES = sizeof(UiTable) / sizeof(Entry);
static_assert(sizeof(UiTable) == UI_ENTRIES * sizeof(Entry), "UiTable holds function addresses only");

void EntriesOf(const UiTable &table, Entry (&entries)[UI_ENTRIES])
{
    memcpy(entries, &table, sizeof table);
}

/* A default for every call, and a recorder for every call once the
 * stand-in installs its own (as every test and fmclient's script mode do):
 * an entry left at its default would show a real box or dialog. */
TEST(TablesAgree, EveryUserInterfaceCallHasADefaultAndARecorder)
{
    Entry defaults[UI_ENTRIES], recorded[UI_ENTRIES];
    EntriesOf(FmUiDefaults, defaults);
    UiTable table = FmUiDefaults;
    StandIn_InstallRecorder(&table);
    EntriesOf(table, recorded);
    for (size_t i = 0; i < UI_ENTRIES; i++) {
        EXPECT_NE(nullptr, defaults[i]) << "UiTable entry " << i << " has no default";
        EXPECT_NE(defaults[i], recorded[i]) << "UiTable entry " << i << " has no recorder in the stand-in";
    }
}

} // namespace
