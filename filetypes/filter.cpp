/*
 * filter.cpp: the filter strings of the common Open and Save As dialogs,
 * built from a context's list of types, and the mapping between extensions
 * and filter indexes.
 *
 * A filter string is a run of pairs of terminated strings, a description
 * and its pattern, ended by one more zero: the lpstrFilter format of
 * OPENFILENAME. It may start with the pair "All Files (*.*)", "*.*". Each
 * listed type or group that names a registered record gives one pair, in
 * list order; ids that name nothing are logged and skipped, both in the
 * string and when counting filter indexes, so that an index always points
 * at the pair of its record.
 */
#include "filetypes/filetypes.h"
#include "shell/shell.h"

#include <cassert>
#include <cstring>
#include <string_view>

namespace {

constexpr char allFilesPair[] = "All Files (*.*)\0*.*"; /* 20 bytes with both zeros */
constexpr uint32_t allFilesSize = sizeof allFilesPair;
static_assert(allFilesSize == 20);

/* Past this many characters before a member, a group pattern takes no more
 * members. */
constexpr size_t groupPatternLimit = 248;

constexpr uint32_t filterFirstSize = 512;

/* The filter block grows in steps of 512 bytes, so that a short list needs
 * a single allocation. One step always leaves room for a pair: a
 * description takes at most 64 bytes and a pattern at most
 * FILTER_PATTERN_SIZE. */
constexpr uint32_t NextFilterCapacity(uint32_t capacity)
{
    return capacity + 512;
}
static_assert(sizeof(FileTypeEntry::description) + FILTER_PATTERN_SIZE < 512);

/* The registered record of a listed node, or null (logged). */
FileTypeEntry *ListedRecord(const TypeListNode *node)
{
    FileTypeEntry *record = FindTypeById(node->typeId);
    if (!record)
        ReportError("ConstructFilter:Unknown file type: %u", (unsigned)node->typeId);
    return record;
}

/* Calls visit(record, filterIndex) for each listed record in turn until it
 * answers true; returns that record, or null when the list ends. */
template <class Visit>
FileTypeEntry *FindListedRecord(const StreamContext *ctx, FilterKind kind, Visit visit)
{
    uint32_t index = kind == FILTER_WITH_ALL_FILES ? 2 : 1;
    for (const TypeListNode *node = ctx->typeList; node; node = node->next) {
        FileTypeEntry *record = ListedRecord(node);
        if (!record)
            continue;
        if (visit(record, index))
            return record;
        index++;
    }
    return nullptr;
}

/* Appends "*." and the extension (after ";" unless the pattern is empty)
 * when the whole piece fits the pattern buffer; false when it does not. */
bool AppendMemberPattern(char *output, size_t &used, std::string_view extension)
{
    std::string_view separator = used ? ";*." : "*.";
    if (used + separator.size() + extension.size() >= FILTER_PATTERN_SIZE)
        return false;
    separator.copy(output + used, separator.size());
    used += separator.size();
    extension.copy(output + used, extension.size());
    used += extension.size();
    output[used] = '\0';
    return true;
}

} // namespace

char *GetFilterExt(const FileTypeEntry *record, char *output)
{
    if (!(record->flags & FT_GROUP)) {
        /* An extension too long for the buffer is cut in the pattern only. */
        output[0] = '*';
        output[1] = '.';
        FmCopyText(output + 2, record->extension, FILTER_PATTERN_SIZE - 2);
        return output;
    }

    /* Members are appended whole while they fit; the pattern is never cut
     * inside a member. */
    size_t used = 0;
    output[0] = '\0';
    for (const TypeListNode *node = record->members; node; node = node->next) {
        const FileTypeEntry *member = FindTypeById(node->typeId);
        if (!member) {
            ReportError("GetFilterExt:Unknown file type: %u", (unsigned)node->typeId);
            continue;
        }
        size_t before = used;
        if (!AppendMemberPattern(output, used, member->extension) || before > groupPatternLimit) {
            ReportError("GetFilterExt:Too many extensions in group: %u", (unsigned)record->id);
            break;
        }
    }
    return output;
}

char *ConstructFilter(const StreamContext *ctx, FilterKind kind)
{
    uint32_t capacity = filterFirstSize;
    char *block = (char *)Mem_Alloc("fil005", capacity, 1);
    if (!block) {
        ReportError("ConstructFilter:Mem_Alloc failed");
        return nullptr;
    }

    /* Invariant: used < capacity, so the final zero always fits. */
    uint32_t used = 0;
    if (kind == FILTER_WITH_ALL_FILES) {
        std::memcpy(block, allFilesPair, allFilesSize);
        used = allFilesSize;
    }
    for (const TypeListNode *node = ctx->typeList; node; node = node->next) {
        const FileTypeEntry *record = ListedRecord(node);
        if (!record)
            continue;
        char pattern[FILTER_PATTERN_SIZE];
        GetFilterExt(record, pattern);
        uint32_t d = (uint32_t)std::strlen(record->description) + 1;
        uint32_t p = (uint32_t)std::strlen(pattern) + 1;
        if (used + d + p >= capacity) {
            uint32_t larger = NextFilterCapacity(capacity);
            char *grown = (char *)Mem_Realloc("man008", block, larger, 1);
            if (!grown) {
                /* The dialog then runs without filters. */
                ReportError("ConstructFilter:Mem_Realloc failed");
                Mem_Free("ConstructFilter", block);
                return nullptr;
            }
            block = grown;
            capacity = larger;
        }
        assert(used + d + p < capacity);
        std::memcpy(block + used, record->description, d);
        used += d;
        std::memcpy(block + used, pattern, p);
        used += p;
    }
    assert(used < capacity);
    block[used] = '\0';
    return block;
}

uint32_t FilterIndexOfExtension(const StreamContext *ctx, const char *extension, FilterKind kind)
{
    const char *wanted = extension ? extension : "";
    uint32_t found = 0;
    FindListedRecord(ctx, kind, [&](const FileTypeEntry *record, uint32_t index) {
        if (lstrcmpiA(wanted, record->extension) != 0)
            return false;
        found = index;
        return true;
    });
    return found;
}

char *ExtensionOfFilterIndex(const StreamContext *ctx, uint32_t index, FilterKind kind)
{
    FileTypeEntry *record = FindListedRecord(
        ctx, kind, [index](const FileTypeEntry *, uint32_t at) { return at == index; });
    return record ? record->extension : nullptr;
}
