/*
 * items.cpp: context items, the numbered fields of a stream's record that
 * the client sets with atom 3 or message 3 and reads with atom 4 or
 * message 4, and the kind table by which the text writer renders them.
 *
 * Items 1 to 44 are described by one constant table, ItemRows, indexed by
 * item number: how the item is set, how it is read, and the field it lives
 * in (offset and size in StreamContext). Item 0, item 39 and every number
 * above 44 are refused in both directions, with one log line.
 *
 * Invariants kept here:
 *  - a number item stores its value narrowed to the width of its field and
 *    answers the whole 32-bit value;
 *  - every text copied into a field is cut to the field (259 characters for
 *    a 260-byte field, 63 for typeDescription, ...), and every text written
 *    into the caller's output stays within its 260 bytes;
 *  - except a path, directory or file name (items 6, 7, 8, 42, 43, 44):
 *    cut, it would name another file or folder, so one that does not fit
 *    empties both directory and fileName. The file's path is then "",
 *    no file, and the next file operation fails with a result code instead
 *    of touching the wrong file (an empty directory alone would put the
 *    name in the drive's root);
 *  - a null text address sets the empty text.
 */
#include "context/context.h"
#include "shell/shell.h"

#include <array>
#include <cstddef>
#include <cstring>

/* How the text writer renders items 0 to 41: 0 the low 16 bits as "%u",
 * 1 the 32-bit value as "%lu", 2 the item's text. */
const uint32_t ItemKindTable[ITEM_KIND_COUNT] = {
    0,                      /*  0 (refused; renders as 0) */
    0, 0, 2, 2, 1,          /*  1 typeId .. 5 typeFlags */
    2, 2, 2,                /*  6 fileName, 7 directory, 8 full path (short forms) */
    0, 0, 1, 0, 0, 0,       /*  9 fileHandle .. 14 clientValue14 */
    1, 1, 1, 1, 1, 1, 1,    /* 15 textFlags .. 21 eventResult */
    0, 0, 0, 0, 0, 0, 0,    /* 22 typeCount .. 28 printerDC */
    2, 2, 2,                /* 29 statusText, 30 date, 31 time */
    0, 0,                   /* 32 textMode, 33 profileMaxLen */
    2, 2, 2, 2,             /* 34 profilePath .. 37 profileKind (not readable) */
    0,                      /* 38 releaseHandle */
    2,                      /* 39 (refused) */
    1, 0,                   /* 40 dirKey, 41 sectionSize */
};

namespace {

enum class SetRule : uint8_t {
    Refused,
    Number,  /* the value, narrowed to the field */
    Text,    /* the text, cut to the field */
    Name,    /* directory or fileName: both empty when it does not fit */
    Path,    /* directory and fileName split from a full path, or both
                empty when it does not fit */
    Profile, /* profilePath by SetProfilePath */
};

enum class GetRule : uint8_t {
    Refused,
    Number,    /* the field, zero-extended */
    Low16,     /* the low 16 bits of a wider field */
    Text,      /* the field's text */
    ShortName, /* fileName in its 8.3 form */
    ShortDir,  /* directory in its 8.3 form */
    ShortPath, /* directory\fileName in its 8.3 form */
    LongPath,  /* directory\fileName */
    Date,
    Time,
};

struct ItemRow {
    SetRule set;
    GetRule get;
    uint16_t offset; /* of the field in StreamContext */
    uint16_t size;   /* of the field, in bytes */
};

enum { ITEM_COUNT = 45 };

#define FIELD(name) (uint16_t)offsetof(StreamContext, name), (uint16_t)sizeof(StreamContext::name)

constexpr std::array<ItemRow, ITEM_COUNT> ItemRows = [] {
    using S = SetRule;
    using G = GetRule;
    std::array<ItemRow, ITEM_COUNT> t{}; /* all refused */
    t[1] = {S::Number, G::Number, FIELD(typeId)};
    t[2] = {S::Number, G::Number, FIELD(groupId)};
    t[3] = {S::Text, G::Text, FIELD(extension)};
    t[4] = {S::Text, G::Text, FIELD(typeDescription)};
    t[5] = {S::Number, G::Number, FIELD(typeFlags)};
    t[6] = {S::Name, G::ShortName, FIELD(fileName)};
    t[7] = {S::Name, G::ShortDir, FIELD(directory)};
    t[8] = {S::Path, G::ShortPath, 0, 0};
    t[9] = {S::Number, G::Low16, FIELD(fileHandle)};
    t[10] = {S::Number, G::Number, FIELD(resultCode)};
    t[11] = {S::Number, G::Number, FIELD(clientValue11)};
    t[12] = {S::Number, G::Number, FIELD(lineWidth)};
    t[13] = {S::Number, G::Number, FIELD(indent)};
    t[14] = {S::Number, G::Number, FIELD(clientValue14)};
    t[15] = {S::Number, G::Number, FIELD(textFlags)};
    t[16] = {S::Number, G::Number, FIELD(clientValue16)};
    t[17] = {S::Number, G::Number, FIELD(typeMask)};
    t[18] = {S::Number, G::Number, FIELD(typeMatch)};
    t[19] = {S::Number, G::Number, FIELD(createSize)};
    t[20] = {S::Number, G::Number, FIELD(clientValue20)};
    t[21] = {S::Number, G::Number, FIELD(eventResult)};
    t[22] = {S::Number, G::Number, FIELD(typeCount)};
    t[23] = {S::Number, G::Number, FIELD(fromPage)};
    t[24] = {S::Number, G::Number, FIELD(toPage)};
    t[25] = {S::Number, G::Number, FIELD(minPage)};
    t[26] = {S::Number, G::Number, FIELD(maxPage)};
    t[27] = {S::Number, G::Number, FIELD(copies)};
    t[28] = {S::Number, G::Low16, FIELD(printerDC)};
    t[29] = {S::Text, G::Text, FIELD(statusText)};
    t[30] = {S::Refused, G::Date, 0, 0};
    t[31] = {S::Refused, G::Time, 0, 0};
    t[32] = {S::Number, G::Number, FIELD(textMode)};
    t[33] = {S::Number, G::Number, FIELD(profileMaxLen)};
    t[34] = {S::Profile, G::Refused, 0, 0};
    t[35] = {S::Text, G::Refused, FIELD(profileSection)};
    t[36] = {S::Text, G::Refused, FIELD(profileKey)};
    t[37] = {S::Number, G::Refused, FIELD(profileKind)};
    t[38] = {S::Number, G::Number, FIELD(releaseHandle)};
    t[40] = {S::Number, G::Number, FIELD(dirKey)};
    t[41] = {S::Number, G::Number, FIELD(sectionSize)};
    t[42] = {S::Name, G::Text, FIELD(directory)};
    t[43] = {S::Name, G::Text, FIELD(fileName)};
    t[44] = {S::Path, G::LongPath, 0, 0};
    return t;
}();

#undef FIELD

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
        return FmAddr(field);
    }
    case SetRule::Name: {
        char *field = (char *)ctx + row->offset;
        if (text && strlen(text) >= row->size) {
            ctx->directory[0] = '\0';
            ctx->fileName[0] = '\0';
        } else {
            FmCopyText(field, text, row->size);
        }
        return FmAddr(field);
    }
    case SetRule::Path:
        if (!text || strlen(text) >= MAX_PATH)
            text = "";
        SplitDirectory(text, ctx->directory);
        SplitFileName(text, ctx->fileName);
        return FmAddr(ctx->fileName);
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
        /* The short form of the name as the system resolves it, then the
         * part after its last backslash; the long name when there is none. */
        char found[MAX_PATH];
        DWORD n = GetShortPathNameA(ctx->fileName, found, SHORT_FORM_LIMIT);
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
        JoinPath(output, ctx->directory, ctx->fileName);
        ToShortForm(output);
        break;
    case GetRule::LongPath:
        JoinPath(output, ctx->directory, ctx->fileName);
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
    return FmAddr(output);
}
