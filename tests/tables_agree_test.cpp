/*
 * tables_agree_test.cpp: statements kept apart from the tool's tables on
 * purpose, held to those tables, so that a row added on one side and
 * forgotten on the other fails here by name:
 *  - the client's statement of its message and item table
 *    (support/client_contract.h, which the robustness tests and the fuzz
 *    target play by) against the message rows, the file operations and the
 *    items the tool runs, and which answers are addresses of texts;
 *  - the user-interface seam: every call has its default and a recorder in
 *    the stand-in, so that no test reaches a real dialog or box.
 */
#include <cstring>
#include <string>

#include "context/items.h"
#include "dispatch/dispatch.h"
#include "support/contract_check.h"
#include "support/fixture.h"

namespace {

/* Every message number with a row, and a few past the last: the client's
 * texts, buffers, counts and data are the arguments the row reads as such. */
TEST(TablesAgree, TheClientsMessageArgumentsAreTheToolsRows)
{
    for (uint16_t m = 0; m < MsgRowLimit() + 8; m++)
        EXPECT_EQ("", contract::MessageMismatch(m));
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

TEST(TablesAgree, TheClientsTextReadsAreTheToolsTextReads)
{
    for (uint16_t item = 0; item <= ITEM_LAST + 4; item++) {
        ItemFact f{};
        bool text = ItemFactOf(item, &f) && f.get != ItemGetRule::Refused && f.get != ItemGetRule::Number &&
                    f.get != ItemGetRule::Low16;
        EXPECT_EQ(text, contract::ReadsAsText(item)) << "item " << item << " in tests/support/client_contract.h";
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

/* fmclient shows an answer as a text exactly where the row says it is the
 * address of one, and as a number everywhere else. */
TEST(TablesAgree, TheClientsTextAnswersAreTheToolsRows)
{
    auto same = [](AnswerHolds tool, contract::Holds client) { return (int)tool == (int)client; };
    static_assert((int)AnswerHolds::TextForKindZero == (int)contract::Holds::TextForKindZero);
    size_t n;
    const AtomFact *atoms = AtomFacts(&n);
    for (uint16_t atom = 0, k = 0; atom < AtomRowLimit() + 8; atom++) {
        bool row = k < n && atoms[k].atom == atom;
        AnswerHolds holds = row ? atoms[k].holds : AnswerHolds::Number;
        k += row;
        EXPECT_TRUE(same(holds, contract::AtomAnswerHolds(atom)))
            << "atom " << atom << " in tests/support/client_contract.h";
    }
    const MsgFact *messages = MsgFacts(&n);
    for (uint16_t m = 0; m < MsgRowLimit() + 8; m++) {
        AnswerHolds holds = AnswerHolds::Number;
        for (size_t i = 0; i < n; i++)
            if (m >= messages[i].first && m <= messages[i].last)
                holds = messages[i].holds;
        EXPECT_TRUE(same(holds, contract::MsgAnswerHolds(m))) << "message " << m << " in tests/support/client_contract.h";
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
