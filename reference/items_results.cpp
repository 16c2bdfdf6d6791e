/*
 * items_results.cpp: the page's tables of the context items (ItemFactOf and
 * context/item_texts.h), the result codes with their boxes (ResultBoxOf and
 * fileops/result_texts.h) and the open modes (OpenModeOf).
 */
#include "reference/tables.h"
#include "reference/cells.h"

#include <map>

#include "base/base.h"
#include "context/stream.h"
#include "context/items.h"
#include "context/item_texts.h"
#include "fileops/fileops.h"
#include "fileops/result_texts.h"

namespace reference {

/* ---- items --------------------------------------------------------------- */

void Items(std::ostream &out)
{
    // Item number to its description; if item_texts.h listed an item twice, the later entry would
    // replace the earlier here.
    std::map<int, const ItemText *> texts;
    for (const ItemText &t : itemTexts)
        texts[t.item] = &t;
    /* Each column is a claim of its own, played for every row by the test
     * its header names. */
    out << "| Item | Name | " << Statements("Kind [[ReferenceClaims.ItemKindsAndWidths]]", "items' header") << " | "
        << Statements("Width [[ReferenceClaims.ItemKindsAndWidths]]", "items' header") << " | "
        << Statements("Starts at [[ReferenceClaims.ItemStartValues]]", "items' header") << " | "
        << Statements("Set (atom 3) [[ReferenceClaims.ItemSetRules]]", "items' header") << " | "
        << Statements("Read (atom 4) [[ReferenceClaims.ItemReadRules]]", "items' header") << " | "
        << Statements("Written by `\\e` [[ReferenceClaims.ItemsWrittenByTheWriter]]", "items' header")
        << " | What it is for |\n|---|---|---|---|---|---|---|---|---|\n";
    // The items ItemFactOf refuses, joined as "2, 5, 9", for the footer's sentence on refused
    // items.
    std::string refused;
    // Runs to ITEM_LAST inclusive; numbers above it get no row and are named in the footer as the
    // range ITEM_LAST + 1 to 65535.
    for (uint16_t item = 0; item <= ITEM_LAST; item++) {
        ItemFact f;
        if (!ItemFactOf(item, &f)) {
            refused += (refused.empty() ? "" : ", ") + std::to_string(item);
            // A refused item is skipped whether or not it has a description, but a description for
            // it is a problem, so the page fails.
            if (texts.count(item))
                Problem("context/item_texts.h describes item " + std::to_string(item) + ", which is refused");
            continue;
        }
        // A row the tool keeps but item_texts.h does not describe is left out of the table and
        // counted as a problem.
        if (!texts.count(item)) {
            Problem("item " + std::to_string(item) + " has no description in context/item_texts.h");
            continue;
        }
        // Only the set, read and description cells pass through Cell, which escapes '|'; the other
        // cells go in as the cells.h functions return them.
        out << "| " << item << " | " << (f.name ? f.name : "") << " | " << ItemKindCell(f) << " | "
            << ItemWidthCell(f) << " | " << ItemStartCell(f) << " | " << Cell(ItemSetCell(f.set)) << " | "
            << Cell(ItemReadCell(f.get)) << " | " << ItemWrittenCell(f) << " | "
            << Cell(Statements(texts[item]->text, "item " + std::to_string(item))) << " |\n";
    }
    // Descriptions above ITEM_LAST are never reached by the loop, so they are caught here.
    for (const ItemText &t : itemTexts)
        if (t.item > ITEM_LAST)
            Problem("context/item_texts.h describes item " + std::to_string(t.item) + ", which has no row");
    // With refused "5, 9" and ITEM_LAST 40, the footer begins "Items 5, 9 and 41 to 65535 are
    // refused both ways".
    out << "\n"
        << Statements("Items " + refused + " and " + std::to_string(ITEM_LAST + 1) +
                          " to 65535 are refused both ways (log \"SetContextItem:Invalid item type: %u\" or "
                          "\"GetContextItem:Invalid item type: %u\"; atom 4 answers 0) "
                          "[[ReferenceClaims.ItemSetRules, ReferenceClaims.ItemReadRules]]. "
                          "So is setting an item that is only read (30, 31) or reading one that is only set "
                          "(34 to 37), with the same log lines [[ReferenceClaims.ItemSetRules, "
                          "ReferenceClaims.ItemReadRules]]. An item only set cannot be read back, so its start "
                          "shows as \"—\" [[ReferenceClaims.ItemStartValues]]. The item's number is taken by its "
                          "low 16 bits: item 65548 is item 12 [[ReferenceClaims.ItemReadRules]].",
                      "items' footer")
        << "\n";
}

/* ---- result codes and open modes ----------------------------------------- */

/* A description for every code, in code order. */
static_assert(std::size(resultTexts) == FMERR_CODE_COUNT &&
                  RowsNumberedInOrder(resultTexts, [](const ResultText &t) { return t.code; }),
              "fileops/result_texts.h: a result code has no description, or one is out of order");

void Results(std::ostream &out)
{
    std::map<int, const ResultText *> texts;
    for (const ResultText &t : resultTexts)
        texts[t.code] = &t;
    // The same mark follows each of the four box columns' headers, so each column names the test
    // that plays it.
    const std::string boxes = "[[ReferenceClaims.ResultBoxesAndAtomSix]]";
    out << "| Code | Name | Meaning | " << Statements("Box text " + boxes, "results' header") << " | "
        << Statements("Caption " + boxes, "results' header") << " | " << Statements("Icon " + boxes, "results' header")
        << " | " << Statements("Atom 6 " + boxes, "results' header") << " |\n|---|---|---|---|---|---|---|\n";
    // Declared outside the loop so that afterwards it holds the first code ResultBoxOf refuses,
    // which the check of stray descriptions below compares against.
    FMVALUE code = 0;
    // Stops at the first code with no box: a code after a gap would never get a row.
    for (; const ResultBox *box = ResultBoxOf(code); code++) {
        // The static_assert above already requires FMERR_CODE_COUNT descriptions in order; this
        // catches a box whose code is not among them.
        if (!texts.count((int)code)) {
            Problem("result code " + std::to_string(code) + " has no description in fileops/result_texts.h");
            continue;
        }
        out << "| " << code << " | " << box->name << " | "
            << Cell(Statements(texts[(int)code]->text, "result " + std::to_string(code))) << " | "
            << Cell(ResultBoxTextCell(*box)) << " | " << ResultCaptionCell(*box) << " | " << ResultIconCell(*box)
            << " | " << ResultAtomSixCell(*box) << " |\n";
    }
    // Any description at or past the first code without a box describes no row.
    for (const ResultText &t : resultTexts)
        if (t.code >= code)
            Problem("fileops/result_texts.h describes code " + std::to_string(t.code) + ", which has no row");
}

// The low two bits choose the access: OF_READ is 0, OF_WRITE 1 and OF_READWRITE 2, so the value 3
// falls through to "?".
static std::string AccessWords(UINT style)
{
    switch (style & 3) {
    case OF_READ:
        return "read";
    case OF_WRITE:
        return "write, from the start, keeping what follows";
    case OF_READWRITE:
        return "read and write, from the start";
    }
    return "?";
}

// Bits 0x70 choose the sharing; only deny-none (0x40) and deny-write (0x20) have words, and
// exclusive, deny-read or compatibility sharing gives "?".
static std::string SharingWords(UINT style)
{
    switch (style & 0x70) {
    case OF_SHARE_DENY_NONE:
        return "others may read and write";
    case OF_SHARE_DENY_WRITE:
        return "others may read";
    }
    return "?";
}

void OpenModes(std::ostream &out)
{
    out << "| Mode | Access | Sharing | Text mode (the writer) |\n|---|---|---|---|\n";
    // One row for each mode below OPEN_MODE_COUNT; the last row's number is printed with "and
    // above" after it.
    for (uint16_t mode = 0; mode < OPEN_MODE_COUNT; mode++) {
        const OpenMode &m = OpenModeOf(mode);
        out << "| " << mode << (mode + 1 == OPEN_MODE_COUNT ? " and above" : "") << " | " << AccessWords(m.style)
            << " | " << SharingWords(m.style) << " | " << (m.textMode ? "yes" : "no") << " |\n";
    }
}

} // namespace reference
