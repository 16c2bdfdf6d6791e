/*
 * items_results.cpp: the page's tables of the context items (ItemFactOf and
 * context/item_texts.h), the result codes with their boxes (ResultBoxOf and
 * fileops/result_texts.h) and the open modes (OpenModeOf).
 */
#include "reference/tables.h"

#include <map>

#include "base/base.h"
#include "context/stream.h"
#include "context/items.h"
#include "context/item_texts.h"
#include "fileops/fileops.h"
#include "fileops/result_texts.h"

namespace reference {

/* ---- items --------------------------------------------------------------- */

static std::string SetWords(ItemSetRule r)
{
    switch (r) {
    case ItemSetRule::Refused:
        return "refused";
    case ItemSetRule::Number:
        return "the number, narrowed to the width";
    case ItemSetRule::Text:
        return "the text, cut to fit";
    case ItemSetRule::Name:
        return "the text; one that does not fit empties items 6 and 7";
    case ItemSetRule::Path:
        return "a path, split at its last backslash; one that does not fit empties items 6 and 7";
    case ItemSetRule::Profile:
        return "a file name or path, cut to fit";
    }
    return "?";
}

static std::string GetWords(ItemGetRule r)
{
    switch (r) {
    case ItemGetRule::Refused:
        return "refused";
    case ItemGetRule::Number:
        return "the number";
    case ItemGetRule::Low16:
        return "the low 16 bits";
    case ItemGetRule::Text:
        return "the text";
    case ItemGetRule::ShortName:
        return "the name's short form";
    case ItemGetRule::ShortDir:
        return "the folder's short form";
    case ItemGetRule::ShortPath:
        return "folder\\name, short form";
    case ItemGetRule::LongPath:
        return "folder\\name";
    case ItemGetRule::Date:
        return "the date";
    case ItemGetRule::Time:
        return "the time";
    }
    return "?";
}

static bool IsNumberItem(const ItemFact &f)
{
    return f.set == ItemSetRule::Number || f.get == ItemGetRule::Number || f.get == ItemGetRule::Low16;
}

static std::string WidthWords(const ItemFact &f)
{
    if (IsNumberItem(f))
        return f.size == 2 ? "16 bits" : "32 bits";
    if (f.size != 0)
        return "up to " + std::to_string(f.size - 1) + " characters";
    if (f.set == ItemSetRule::Path)
        return "up to " + std::to_string(MAX_PATH - 1) + " characters";
    if (f.set == ItemSetRule::Profile)
        return "up to " + std::to_string(sizeof(StreamContext::profilePath) - 1) + " characters";
    return "text";
}

static std::string KindWords(int kind)
{
    switch (kind) {
    case (int)ItemKind::Low16:
        return "low 16 bits, decimal";
    case (int)ItemKind::Long:
        return "32 bits, decimal";
    case (int)ItemKind::Text:
        return "its text";
    default:
        return "nothing";
    }
}

/* What an item holds when the context opens: its row's start value. */
static std::string StartWords(const ItemFact &f)
{
    if (f.get == ItemGetRule::Date || f.get == ItemGetRule::Time)
        return "today's";
    if (!IsNumberItem(f))
        return "empty";
    return f.start == 0xFFFFFFFFu ? "4294967295 (-1)" : std::to_string(f.start);
}

void Items(std::ostream &out)
{
    std::map<int, const ItemText *> texts;
    for (const ItemText &t : itemTexts)
        texts[t.item] = &t;
    out << "| Item | Name | Kind | Width | Starts at | Set (atom 3) | Read (atom 4) | Written by `\\e` | What it is for "
           "|\n|---|---|---|---|---|---|---|---|---|\n";
    std::string refused;
    for (uint16_t item = 0; item <= ITEM_LAST; item++) {
        ItemFact f;
        if (!ItemFactOf(item, &f)) {
            refused += (refused.empty() ? "" : ", ") + std::to_string(item);
            if (texts.count(item))
                Problem("context/item_texts.h describes item " + std::to_string(item) + ", which is refused");
            continue;
        }
        if (!texts.count(item)) {
            Problem("item " + std::to_string(item) + " has no description in context/item_texts.h");
            continue;
        }
        out << "| " << item << " | " << (f.name ? f.name : "") << " | " << (IsNumberItem(f) ? "number" : "text")
            << " | " << WidthWords(f) << " | " << StartWords(f) << " | " << Cell(SetWords(f.set)) << " | "
            << Cell(GetWords(f.get)) << " | "
            << KindWords(f.get == ItemGetRule::Refused ? -1 : f.kind) << " | " << Cell(Statements(texts[item]->text, "item " + std::to_string(item))) << " |\n";
    }
    for (const ItemText &t : itemTexts)
        if (t.item > ITEM_LAST)
            Problem("context/item_texts.h describes item " + std::to_string(t.item) + ", which has no row");
    out << "\nItems " << refused << " and " << ITEM_LAST + 1
        << " and above are refused both ways (log \"SetContextItem:Invalid item type: %u\" or "
           "\"GetContextItem:Invalid item type: %u\"; atom 4 answers 0). So is setting an item that is only read "
           "(30, 31) or reading one that is only set (34 to 37), with the same log lines.\n";
}

/* ---- result codes and open modes ----------------------------------------- */

static std::string IconWords(UINT style)
{
    switch (style & 0xF0) { /* the icon bits */
    case MB_ICONEXCLAMATION:
        return "exclamation";
    case MB_ICONHAND:
        return "error (stop)";
    case 0:
        return "none";
    }
    return "?";
}

/* A description for every code, in code order. */
static_assert(std::size(resultTexts) == FMERR_CODE_COUNT &&
                  RowsNumberedInOrder(resultTexts, [](const ResultText &t) { return t.code; }),
              "fileops/result_texts.h: a result code has no description, or one is out of order");

void Results(std::ostream &out)
{
    std::map<int, const ResultText *> texts;
    for (const ResultText &t : resultTexts)
        texts[t.code] = &t;
    out << "| Code | Name | Meaning | Box text | Caption | Icon | Atom 6 |\n|---|---|---|---|---|---|---|\n";
    FMVALUE code = 0;
    for (; const ResultBox *box = ResultBoxOf(code); code++) {
        if (!texts.count((int)code)) {
            Problem("result code " + std::to_string(code) + " has no description in fileops/result_texts.h");
            continue;
        }
        std::string check = code == FMERR_OK ? "nothing, whatever the flags"
                            : box->text     ? "flag 1 shows the box; 2 stops the stream; 4 sends event 7"
                                            : "flag 1 shows nothing; 2 stops the stream; 4 sends event 7";
        out << "| " << code << " | " << box->name << " | " << Cell(Statements(texts[(int)code]->text, "result " + std::to_string(code))) << " | "
            << (box->text ? "\"" + Cell(box->text) + "\"" : "none") << " | "
            << (box->text ? (box->caption ? "\"" + std::string(box->caption) + "\"" : "the system's") : "") << " | "
            << (box->text ? IconWords(box->style) : "") << " | " << check << " |\n";
    }
    for (const ResultText &t : resultTexts)
        if (t.code >= code)
            Problem("fileops/result_texts.h describes code " + std::to_string(t.code) + ", which has no row");
}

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
    for (uint16_t mode = 0; mode < OPEN_MODE_COUNT; mode++) {
        const OpenMode &m = OpenModeOf(mode);
        out << "| " << mode << (mode + 1 == OPEN_MODE_COUNT ? " and above" : "") << " | " << AccessWords(m.style)
            << " | " << SharingWords(m.style) << " | " << (m.textMode ? "yes" : "no") << " |\n";
    }
}

} // namespace reference
