/*
 * items.cpp: context items, the numbered fields of a stream's record that
 * the client sets with atom 3 or message 3 and reads with atom 4 or
 * message 4, and the kind by which the text writer renders each.
 *
 * Items 1 to ITEM_LAST are described by one constant table, ItemRows, indexed by
 * item number: how the item is set, how it is read, and the field it lives
 * in (offset, size and name in StreamContext), and how the text writer
 * renders it (its kind). Item 0, item 39 and every number above ITEM_LAST are
 * refused in both directions, with one log line. ItemFactOf hands a row to
 * the reference page, whose prose for each item is in item_texts.h.
 *
 * Invariants kept here:
 *  - a number item stores its value narrowed to the width of its field and
 *    answers the whole 32-bit value;
 *  - every text copied into a field is cut to the field (259 characters for
 *    a 260-byte field, 63 for typeDescription, ...), and every text written
 *    into the caller's output stays within its 260 bytes;
 *  - except a path, directory or file name (items 6, 7, 8, 42, 43, 44):
 *    cut, it would name another file or folder, so one that does not fit
 *    empties both directory and fileName and sets pathRefused. Until a
 *    directory (7, 42) or a whole path (8, 44) that fits is set again, the
 *    file operations that name a file fail with a result code instead of
 *    touching the wrong file: a file name set alone in the meantime would
 *    otherwise land in the drive's root or the current folder, which the
 *    client never named. A file name set alone into a context that never
 *    had a name refused keeps its meaning (the current folder). Atom 36
 *    (SetDirectoryBelow) sets the directory by the same rule, and the
 *    full path (items 8, 44) of a directory and name that do not fit
 *    together reads as the empty text;
 *  - a null text address sets the empty text;
 *  - a number item's start value is in its row (StartItems, for
 *    NewContext).
 * The rows' bounds are checked when the table is built (RowsKeepTheirBounds),
 * the fields' at run time in debug builds (FM_ASSERT).
 */
#include "context/stream.h"
#include "context/items.h"
#include "base/base.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace {

using SetRule = ItemSetRule;
using GetRule = ItemGetRule;

using Kind = ItemKind;

struct ItemRow {
    SetRule set;
    GetRule get;
    uint16_t offset;  /* of the field in StreamContext */
    uint16_t size;    /* of the field, in bytes */
    const char *name; /* the field's name; a name of its own without one */
    Kind kind;
    uint32_t start;   /* a number item's value in a new context (0 unless given) */
};

enum { ITEM_COUNT = ITEM_LAST + 1 };

#define FIELD(name) (uint16_t)offsetof(StreamContext, name), (uint16_t)sizeof(StreamContext::name), #name
#define NO_FIELD(name) 0, 0, name

constexpr std::array<ItemRow, ITEM_COUNT> ItemRows = [] {
    using S = SetRule;
    using G = GetRule;
    using K = Kind;
    std::array<ItemRow, ITEM_COUNT> t{}; /* all refused, rendered as 0 */
    t[1] = {S::Number, G::Number, FIELD(typeId), K::Low16};
    t[2] = {S::Number, G::Number, FIELD(groupId), K::Low16};
    t[3] = {S::Text, G::Text, FIELD(extension), K::Text};
    t[4] = {S::Text, G::Text, FIELD(typeDescription), K::Text};
    t[5] = {S::Number, G::Number, FIELD(typeFlags), K::Long};
    t[6] = {S::Name, G::ShortName, FIELD(fileName), K::Text};
    t[7] = {S::Name, G::ShortDir, FIELD(directory), K::Text};
    t[8] = {S::Path, G::ShortPath, NO_FIELD("path"), K::Text};
    t[9] = {S::Number, G::Low16, FIELD(fileHandle), K::Low16};
    t[10] = {S::Number, G::Number, FIELD(resultCode), K::Low16};
    t[11] = {S::Number, G::Number, FIELD(clientValue11), K::Long};
    t[12] = {S::Number, G::Number, FIELD(lineWidth), K::Low16};
    t[13] = {S::Number, G::Number, FIELD(indent), K::Low16};
    t[14] = {S::Number, G::Number, FIELD(clientValue14), K::Low16};
    t[15] = {S::Number, G::Number, FIELD(textFlags), K::Long};
    t[16] = {S::Number, G::Number, FIELD(clientValue16), K::Long};
    t[17] = {S::Number, G::Number, FIELD(typeMask), K::Long, 0xFFFFFFFFu};
    t[18] = {S::Number, G::Number, FIELD(typeMatch), K::Long};
    t[19] = {S::Number, G::Number, FIELD(createSize), K::Long};
    t[20] = {S::Number, G::Number, FIELD(clientValue20), K::Long};
    t[21] = {S::Number, G::Number, FIELD(eventResult), K::Long};
    t[22] = {S::Number, G::Number, FIELD(typeCount), K::Low16};
    t[23] = {S::Number, G::Number, FIELD(fromPage), K::Low16};
    t[24] = {S::Number, G::Number, FIELD(toPage), K::Low16};
    t[25] = {S::Number, G::Number, FIELD(minPage), K::Low16};
    t[26] = {S::Number, G::Number, FIELD(maxPage), K::Low16};
    t[27] = {S::Number, G::Number, FIELD(copies), K::Low16};
    t[28] = {S::Number, G::Low16, FIELD(printerDC), K::Low16};
    t[29] = {S::Text, G::Text, FIELD(statusText), K::Text};
    t[30] = {S::Refused, G::Date, NO_FIELD("date"), K::Text};
    t[31] = {S::Refused, G::Time, NO_FIELD("time"), K::Text};
    t[32] = {S::Number, G::Number, FIELD(textMode), K::Low16};
    t[33] = {S::Number, G::Number, FIELD(profileMaxLen), K::Low16};
    t[34] = {S::Profile, G::Refused, NO_FIELD("profilePath"), K::Text};
    t[35] = {S::Text, G::Refused, FIELD(profileSection), K::Text};
    t[36] = {S::Text, G::Refused, FIELD(profileKey), K::Text};
    t[37] = {S::Number, G::Refused, FIELD(profileKind), K::Text};
    t[38] = {S::Number, G::Number, FIELD(releaseHandle), K::Low16, 0xFFFFFFFFu};
    t[39] = {S::Refused, G::Refused, NO_FIELD(nullptr), K::Text};
    t[40] = {S::Number, G::Number, FIELD(dirKey), K::Long};
    t[41] = {S::Number, G::Number, FIELD(sectionSize), K::Low16};
    t[42] = {S::Name, G::Text, FIELD(directory)};
    t[43] = {S::Name, G::Text, FIELD(fileName)};
    t[44] = {S::Path, G::LongPath, NO_FIELD("path")};
    return t;
}();

#undef FIELD
#undef NO_FIELD

/* The bounds each row keeps: a number field is 16 or 32 bits or an
 * address-sized value, a text field is terminated within its size and read
 * into a 260-byte buffer, a field lies inside the record, and only a
 * number item has a start value of its own. */
constexpr bool RowsKeepTheirBounds()
{
    for (const ItemRow &row : ItemRows) {
        if (row.offset + row.size > sizeof(StreamContext))
            return false;
        bool number = row.set == SetRule::Number || row.get == GetRule::Number || row.get == GetRule::Low16;
        bool text = row.set == SetRule::Text || row.set == SetRule::Name || row.get == GetRule::Text;
        if (number && row.size != sizeof(uint16_t) && row.size != sizeof(uint32_t) && row.size != sizeof(FMVALUE))
            return false;
        if (text && (row.size == 0 || row.size > MAX_PATH))
            return false;
        if (!number && row.start != 0)
            return false;
    }
    return true;
}
static_assert(RowsKeepTheirBounds(), "ItemRows: a row's field is out of its stated bounds");

/* Every number field is 16 or 32 bits, or an address-sized value that
 * carries 32 bits (printerDC). */
static_assert(sizeof(StreamContext::printerDC) == sizeof(FMVALUE));

const ItemRow *FindRow(uint16_t item)
{
    return item < ITEM_COUNT ? &ItemRows[item] : nullptr;
}

void StoreNumber(StreamContext *ctx, const ItemRow &row, uint32_t value)
{
    char *field = (char *)ctx + row.offset;
    FM_ASSERT(row.size == sizeof(uint16_t) || row.size == sizeof(uint32_t) || row.size == sizeof(FMVALUE));
    if (row.size == sizeof(uint16_t)) {
        uint16_t v = (uint16_t)value;
        memcpy(field, &v, sizeof v);
    } else if (row.size == sizeof(uint32_t)) {
        memcpy(field, &value, sizeof value);
    } else {
        FMVALUE v = value;
        memcpy(field, &v, sizeof v);
    }
}

uint32_t LoadNumber(const StreamContext *ctx, const ItemRow &row)
{
    const char *field = (const char *)ctx + row.offset;
    if (row.size == sizeof(uint16_t)) {
        uint16_t v;
        memcpy(&v, field, sizeof v);
        return v;
    }
    if (row.size == sizeof(uint32_t)) {
        uint32_t v;
        memcpy(&v, field, sizeof v);
        return v;
    }
    FMVALUE v;
    memcpy(&v, field, sizeof v);
    return FmU32(v);
}

/* The buffer length handed to GetShortPathNameA for items 6, 7 and 8,
 * terminator included. */
constexpr DWORD SHORT_FORM_LIMIT = 80;

/* Replaces the long path in output (a 260-byte buffer) by its short form
 * when Windows can give one that fits the limit; otherwise output keeps
 * the long form. */
void ToShortForm(char *output)
{
    char shortForm[SHORT_FORM_LIMIT];
    DWORD n = GetShortPathNameA(output, shortForm, SHORT_FORM_LIMIT);
    if (n != 0 && n < SHORT_FORM_LIMIT)
        FmCopyText(output, shortForm, MAX_PATH);
}

} /* namespace */

ItemKind ItemKindView::operator[](int item) const
{
    FM_ASSERT(item >= 0 && item < ITEM_KIND_COUNT);
    return ItemRows[item].kind;
}

const ItemKindView ItemKindTable{};

void StartItems(StreamContext *ctx)
{
    for (const ItemRow &row : ItemRows)
        if (row.start != 0)
            StoreNumber(ctx, row, row.start);
}

bool ItemFactOf(uint16_t item, ItemFact *fact)
{
    const ItemRow *row = FindRow(item);
    if (!row || (row->set == SetRule::Refused && row->get == GetRule::Refused))
        return false;
    *fact = {row->name, row->set, row->get, row->offset, row->size, item < ITEM_KIND_COUNT ? (int)row->kind : -1,
             row->start};
    return true;
}

/* A path, directory or name that does not fit: both halves of the path go,
 * and the file operations refuse to name a file until a directory or path
 * that fits is set. */
void RefusePath(StreamContext *ctx)
{
    ctx->directory[0] = '\0';
    ctx->fileName[0] = '\0';
    ctx->pathRefused = 1;
}

void SetDirectoryBelow(StreamContext *ctx, const char *base, const char *name)
{
    if (!JoinedPathFits(base, name)) {
        RefusePath(ctx);
        return;
    }
    JoinPath(ctx->directory, base, name);
    ctx->pathRefused = 0;
}

void SetProfilePath(StreamContext *ctx, const char *text)
{
    if (!text)
        text = "";
    if (text[0] == '\\' || (text[0] != '\0' && text[1] == ':')) {
        FmCopyText(ctx->profilePath, text);
        return;
    }
    char path[MAX_PATH];
    JoinPath(path, HostGetAppDir(), text);
    FmCopyText(ctx->profilePath, path);
}

FMVALUE SetContextItem(StreamContext *ctx, FMVALUE item, FMVALUE data, FMVALUE length)
{
    uint16_t number = FmLow16(item);
    const ItemRow *row = FindRow(number);
    if (!row || row->set == SetRule::Refused) {
        ReportError("SetContextItem:Invalid item type: %u", (unsigned)number);
        return 0;
    }

    const char *text = FmPtr<const char>(data);
    switch (row->set) {
    case SetRule::Number: {
        /* With a length the data holds big-endian bytes; without one it is
         * the number itself. No address, no bytes: the value is 0. */
        uint32_t value;
        if (FmLow16(length) == 0)
            value = FmU32(data);
        else
            value = text ? DecodeAtomInt(text, 0, length) : 0;
        StoreNumber(ctx, *row, value);
        return value;
    }
    case SetRule::Text: {
        char *field = (char *)ctx + row->offset;
        FmCopyText(field, text, row->size);
        FM_ASSERT(memchr(field, '\0', row->size) != nullptr);
        return FmAddr(field);
    }
    case SetRule::Name: {
        char *field = (char *)ctx + row->offset;
        if (text && strlen(text) >= row->size) {
            RefusePath(ctx);
        } else {
            FmCopyText(field, text, row->size);
            if (field == ctx->directory)
                ctx->pathRefused = 0;
        }
        FM_ASSERT(memchr(field, '\0', row->size) != nullptr);
        return FmAddr(field);
    }
    case SetRule::Path: {
        bool fits = !text || strlen(text) < MAX_PATH;
        if (!fits || !text)
            text = "";
        SplitDirectory(text, ctx->directory);
        SplitFileName(text, ctx->fileName);
        ctx->pathRefused = !fits;
        return FmAddr(ctx->fileName);
    }
    case SetRule::Profile:
        SetProfilePath(ctx, text);
        return 1;
    case SetRule::Refused:
        break;
    }
    return 0;
}

FMVALUE GetContextItem(StreamContext *ctx, FMVALUE item, char *output)
{
    uint16_t number = FmLow16(item);
    const ItemRow *row = FindRow(number);
    if (!row || row->get == GetRule::Refused) {
        ReportError("GetContextItem:Invalid item type: %u", (unsigned)number);
        return 0;
    }

    switch (row->get) {
    case GetRule::Number:
        return LoadNumber(ctx, *row);
    case GetRule::Low16:
        return FmLow16(LoadNumber(ctx, *row));
    default:
        break;
    }

    /* Text items: output is a buffer of at least 260 bytes. */
    if (!output)
        return 0;
    switch (row->get) {
    case GetRule::Text:
        FmCopyText(output, (const char *)ctx + row->offset, MAX_PATH);
        break;
    case GetRule::ShortName: {
        /* The short form of the file in the context's folder (as item 8
         * reads it), then the part after its last backslash; the long name
         * when there is none. The name is looked up where the context's
         * operations find it, never in the process's current folder, which
         * may hold another file of that name. */
        char joined[MAX_PATH], found[MAX_PATH];
        DWORD n = JoinWhole(joined, ctx->directory, ctx->fileName)
                      ? GetShortPathNameA(joined, found, SHORT_FORM_LIMIT)
                      : 0;
        if (n == 0 || n >= SHORT_FORM_LIMIT)
            FmCopyText(found, ctx->fileName);
        SplitFileName(found, output);
        break;
    }
    case GetRule::ShortDir:
        FmCopyText(output, ctx->directory, MAX_PATH);
        ToShortForm(output);
        break;
    case GetRule::ShortPath:
    case GetRule::LongPath:
        /* A directory and name that do not fit together read as the empty
         * path, never as a cut one, which would name another file. */
        if (JoinWhole(output, ctx->directory, ctx->fileName) && row->get == GetRule::ShortPath)
            ToShortForm(output);
        break;
    case GetRule::Date:
        FillSysDate(output);
        break;
    case GetRule::Time:
        FillSysTime(output);
        break;
    default:
        return 0;
    }
    FM_ASSERT(memchr(output, '\0', MAX_PATH) != nullptr);
    return FmAddr(output);
}
