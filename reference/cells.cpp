/*
 * cells.cpp: the words of the page's generated columns (cells.h), each a
 * claim that tests/reference_claims_test.cpp plays on both builds.
 */
#include "reference/cells.h"

#include "context/stream.h"

namespace reference {

/* ---- context items ------------------------------------------------------- */

bool IsNumberItem(const ItemFact &f)
{
    // An item counts as a number if either its set rule or its read rule is numeric; otherwise it
    // is text.
    return f.set == ItemSetRule::Number || f.get == ItemGetRule::Number || f.get == ItemGetRule::Low16;
}

std::string ItemKindCell(const ItemFact &f)
{
    return IsNumberItem(f) ? "number" : "text";
}

// A text size counts the terminator, so a size of 64 reads "up to 63 characters". A number of size
// 2 is 16 bits and any other size is 32. Without a size, paths take MAX_PATH less one, 259
// characters, and profiles take the profilePath field's size less one.
std::string ItemWidthCell(const ItemFact &f)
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

/* What an item reads in a new context: its row's start value; the joined
 * path of an empty folder and name is a lone backslash. An item that is
 * only set cannot be read back. */
std::string ItemStartCell(const ItemFact &f)
{
    // The order of tests matters. Unreadable items, dates and times, and joined paths are handled
    // before the generic text and number cases that would otherwise catch them.
    if (f.get == ItemGetRule::Refused)
        return "—";
    if (f.get == ItemGetRule::Date || f.get == ItemGetRule::Time)
        return "today's";
    if (f.get == ItemGetRule::ShortPath || f.get == ItemGetRule::LongPath)
        return "`\\`";
    if (!IsNumberItem(f))
        return "empty";
    // A start value with every bit set is shown as both unsigned and signed: "4294967295 (-1)".
    return f.start == 0xFFFFFFFFu ? "4294967295 (-1)" : std::to_string(f.start);
}

std::string ItemSetCell(ItemSetRule r)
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

std::string ItemReadCell(ItemGetRule r)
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

std::string ItemWrittenCell(const ItemFact &f)
{
    // An unreadable item maps to -1, so it writes "nothing" whatever its kind.
    switch (f.get == ItemGetRule::Refused ? -1 : f.kind) {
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

/* ---- messages ------------------------------------------------------------ */

std::string MsgStreamCell(const MsgFact &f)
{
    return f.stream ? "yes" : "no";
}

// Result and Custom both send the reader to the description text.
std::string MsgResultCell(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Zero:
        return "0";
    case MsgAnswer::Result:
    case MsgAnswer::Custom:
        return "see text";
    }
    return "?";
}

/* ---- result codes -------------------------------------------------------- */

std::string ResultBoxTextCell(const ResultBox &box)
{
    return box.text ? "\"" + std::string(box.text) + "\"" : "none";
}

std::string ResultCaptionCell(const ResultBox &box)
{
    // Without a box text, no box is shown, so the caption and icon cells stay empty.
    if (!box.text)
        return "";
    return box.caption ? "\"" + std::string(box.caption) + "\"" : "the system's";
}

std::string ResultIconCell(const ResultBox &box)
{
    if (!box.text)
        return "";
    // 0xF0 is the MessageBox icon mask. Icons other than exclamation, hand or none read "?".
    switch (box.style & 0xF0) { /* the icon bits */
    case MB_ICONEXCLAMATION:
        return "exclamation";
    case MB_ICONHAND:
        return "error (stop)";
    case 0:
        return "none";
    }
    return "?";
}

std::string ResultAtomSixCell(const ResultBox &box)
{
    // A success code ignores the flags entirely. Otherwise flag 1 shows the box only when the code
    // has a text.
    if (box.code == FMERR_OK)
        return "nothing, whatever the flags";
    return box.text ? "flag 1 shows the box; 2 stops the stream; 4 sends event 7"
                    : "flag 1 shows nothing; 2 stops the stream; 4 sends event 7";
}

} // namespace reference
