/*
 * filter.cpp: the filter strings of the common Open and Save As dialogs,
 * built from a context's list of types, and the mapping between extensions
 * and filter indexes.
 *
 * A filter string is a run of pairs of terminated strings, a description
 * and its pattern, ended by one more zero: the lpstrFilter format of
 * OPENFILENAME. It may start with the pair "All Files (*.*)", "*.*". Each
 * listed type or group gives one pair, in list order, when it is an entry
 * of the filter (ForEachEntry): it names a registered record (ids that
 * name nothing are logged and skipped) and its pattern is not empty (a
 * group without a member that names a registered type offers nothing, and
 * is left out).
 *
 * Invariant: no string of a pair is empty. An empty string ends the list
 * for the dialog, which would then offer none of the types after it while
 * the indexes still counted them. A record without a description shows its
 * pattern in its place. The string, the index given to the dialog and the
 * index it hands back all count the same entries, so that an index always
 * points at the pair of its record.
 */
#include "filetypes/filetypes.h"

#include "context/stream.h"
#include "base/base.h"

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
 * a single allocation. One step always leaves room for a pair: a pattern
 * takes at most FILTER_PATTERN_SIZE bytes, and so does a description (64
 * bytes, or the pattern standing in for an empty one). */
constexpr uint32_t NextFilterCapacity(uint32_t capacity)
{
    return capacity + 512;
}
static_assert(sizeof(FileTypeEntry::description) <= FILTER_PATTERN_SIZE && 2 * FILTER_PATTERN_SIZE <= 512);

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

/* The pattern of a record into output (FILTER_PATTERN_SIZE bytes); the
 * members of a group that cannot be placed are logged when report is set. */
char *BuildPattern(const FileTypeEntry *record, char *output, bool report)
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
            if (report)
                ReportError("GetFilterExt:Unknown file type: %u", (unsigned)node->typeId);
            continue;
        }
        /* A member id that has since come to name a group offers nothing:
         * a group never holds a group. */
        if (member->flags & FT_GROUP)
            continue;
        size_t before = used;
        if (!AppendMemberPattern(output, used, member->extension) || before > groupPatternLimit) {
            if (report)
                ReportError("GetFilterExt:Too many extensions in group: %u", (unsigned)record->id);
            break;
        }
    }
    return output;
}

/* One pair of the filter: the listed record, its pattern, the description
 * shown (never empty) and the pair's filter index. */
struct FilterEntry {
    const FileTypeEntry *record;
    const char *pattern;
    const char *description;
    uint32_t index;
};

/* What a walk of the list logs: nothing, the listed ids that name nothing,
 * or those and what a group's pattern leaves out (ConstructFilter, once per
 * dialog). */
enum class Report { Nothing, Ids, All };

/* Calls visit(entry) for each entry of the context's list in turn until it
 * answers true; returns that entry's record, or null when the list ends. */
template <class Visit>
const FileTypeEntry *ForEachEntry(const StreamContext *ctx, FilterKind kind, Report report, Visit visit)
{
    uint32_t index = kind == FILTER_WITH_ALL_FILES ? 2 : 1;
    for (const TypeListNode *node = ctx->typeList; node; node = node->next) {
        const FileTypeEntry *record = FindTypeById(node->typeId);
        if (!record) {
            if (report != Report::Nothing)
                ReportError("ConstructFilter:Unknown file type: %u", (unsigned)node->typeId);
            continue;
        }
        char pattern[FILTER_PATTERN_SIZE];
        BuildPattern(record, pattern, report == Report::All);
        if (pattern[0] == '\0')
            continue;
        const FilterEntry entry{record, pattern, record->description[0] ? record->description : pattern, index};
        if (visit(entry))
            return record;
        index++;
    }
    return nullptr;
}

const FileTypeEntry *EntryAt(const StreamContext *ctx, uint32_t index, FilterKind kind, Report report)
{
    return ForEachEntry(ctx, kind, report, [index](const FilterEntry &entry) { return entry.index == index; });
}

} // namespace

char *GetFilterExt(const FileTypeEntry *record, char *output)
{
    return BuildPattern(record, output, true);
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
    bool grown = true;
    ForEachEntry(ctx, kind, Report::All, [&](const FilterEntry &entry) {
        uint32_t d = (uint32_t)std::strlen(entry.description) + 1;
        uint32_t p = (uint32_t)std::strlen(entry.pattern) + 1;
        assert(d > 1 && p > 1);
        if (used + d + p >= capacity) {
            uint32_t larger = NextFilterCapacity(capacity);
            char *bigger = (char *)Mem_Realloc("man008", block, larger, 1);
            if (!bigger) {
                grown = false;
                return true;
            }
            block = bigger;
            capacity = larger;
        }
        assert(used + d + p < capacity);
        std::memcpy(block + used, entry.description, d);
        used += d;
        std::memcpy(block + used, entry.pattern, p);
        used += p;
        return false;
    });
    if (!grown) {
        /* The dialog then runs without filters. */
        ReportError("ConstructFilter:Mem_Realloc failed");
        Mem_Free("ConstructFilter", block);
        return nullptr;
    }
    assert(used < capacity);
    block[used] = '\0';
    return block;
}

uint32_t FilterIndexOfExtension(const StreamContext *ctx, const char *extension, FilterKind kind)
{
    const char *wanted = extension ? extension : "";
    uint32_t found = 0;
    ForEachEntry(ctx, kind, Report::Ids, [&](const FilterEntry &entry) {
        if (lstrcmpiA(wanted, entry.record->extension) != 0)
            return false;
        found = entry.index;
        return true;
    });
    return found;
}

const FileTypeEntry *TypeOfFilterIndex(const StreamContext *ctx, uint32_t index, FilterKind kind)
{
    return EntryAt(ctx, index, kind, Report::Nothing);
}

char *ExtensionOfFilterIndex(const StreamContext *ctx, uint32_t index, FilterKind kind)
{
    const FileTypeEntry *record = EntryAt(ctx, index, kind, Report::Ids);
    return record ? const_cast<char *>(record->extension) : nullptr;
}
