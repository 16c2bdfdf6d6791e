/*
 * registry.cpp: the module-wide registry of file types and groups.
 *
 * The registry is a singly linked list of FileTypeEntry, newest first.
 * Records are never removed before shutdown: unregistering sets
 * FT_UNREGISTERED, and the next registration takes over the newest such
 * record together with its id. Groups keep their members in a list of
 * TypeListNode, newest member first.
 *
 * Invariant: no two records hold the same id, and none holds 0. A new
 * record takes the next id after lastTypeId that no record holds, wrapping
 * at 16 bits; with 65,535 records every id is held and a registration that
 * finds no record to take over is refused. So an id names at most one
 * record, registered or not, and an id handed out never names two types.
 *
 * Beside the list the module keeps indexes, so that a registration, a
 * lookup by id or by extension and a step of a listing cost the same for
 * any registry size:
 *  - recordOfId[id]: the record holding id; typeIndex[id]: the same record
 *    while it is registered, else null.
 *  - the records' ranks in the order they were made (rankOfId, idOfRank)
 *    and a two-level bit set of the ranks of unregistered records, whose
 *    highest bit names the newest of them, the one a registration takes
 *    over.
 *  - extensionSlots: an open-addressed table (linear probing, deletion by
 *    shifting back) of the registered types whose extension is plain
 *    printable ASCII. Two such extensions are alike for lstrcmpiA exactly
 *    when their upper-case texts are equal, which the table compares. An
 *    extension with any other byte can be alike with another text (a
 *    ligature and its two letters); irregularTypes counts the registered
 *    types with such an extension, and while there is one, or the wanted
 *    extension is one, a lookup walks the list as lstrcmpiA compares.
 */
#include "filetypes/filetypes.h"

#include "context/stream.h"
#include "base/base.h"

#include <array>
#include <cassert>
#include <cstring>

FileTypeEntry *typeRegistry;
uint16_t lastTypeId;

namespace {

constexpr uint32_t ID_COUNT = 0x10000;
/* Every id but 0. */
constexpr uint32_t RECORD_LIMIT = ID_COUNT - 1;

std::array<FileTypeEntry *, ID_COUNT> typeIndex;
std::array<FileTypeEntry *, ID_COUNT> recordOfId;
uint32_t recordCount;
std::array<uint16_t, ID_COUNT> rankOfId;
std::array<uint16_t, ID_COUNT> idOfRank;
std::array<uint64_t, ID_COUNT / 64> unregisteredRanks;
std::array<uint64_t, ID_COUNT / 64 / 64> unregisteredWords;

constexpr uint32_t EXTENSION_SLOTS = 2 * ID_COUNT;
std::array<FileTypeEntry *, EXTENSION_SLOTS> extensionSlots;
uint32_t irregularTypes;

/* True while the ids fall from the newest record to the oldest: from an
 * empty registry until a new record's id is not above the newest one's
 * (after lastTypeId wraps, or is set by hand). While it holds, the
 * registered records, newest first, are the typeIndex entries from the
 * newest record's id down to 1, which are read without following the list. */
bool idsFallFromNewest = true;

bool IsRegistered(const FileTypeEntry *record)
{
    return (record->flags & FT_UNREGISTERED) == 0;
}

/* ---- the newest unregistered record ---- */

void MarkUnregistered(uint16_t id, bool unregistered)
{
    uint32_t rank = rankOfId[id];
    uint64_t bit = (uint64_t)1 << (rank % 64);
    uint64_t &word = unregisteredRanks[rank / 64];
    word = unregistered ? word | bit : word & ~bit;
    uint32_t w = rank / 64;
    uint64_t summaryBit = (uint64_t)1 << (w % 64);
    uint64_t &summary = unregisteredWords[w / 64];
    summary = word ? summary | summaryBit : summary & ~summaryBit;
}

int TopBit(uint64_t word)
{
    return 63 - __builtin_clzll(word);
}

FileTypeEntry *NewestUnregistered(void)
{
    for (size_t s = unregisteredWords.size(); s-- > 0;) {
        if (!unregisteredWords[s])
            continue;
        uint32_t w = (uint32_t)(s * 64 + TopBit(unregisteredWords[s]));
        uint32_t rank = w * 64 + TopBit(unregisteredRanks[w]);
        return recordOfId[idOfRank[rank]];
    }
    return nullptr;
}

/* ---- the extension table ---- */

bool IsPlain(const char *text)
{
    for (const unsigned char *p = (const unsigned char *)text; *p; p++)
        if (*p < 0x20 || *p > 0x7E)
            return false;
    return true;
}

/* The slot that holds the registered type of this upper-case plain
 * extension, or the empty slot where it would go. The table is never more
 * than half full, so an empty slot is always reached. */
FileTypeEntry **ExtensionSlot(const char *extension)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char *p = (const unsigned char *)extension; *p; p++)
        hash = (hash ^ *p) * 16777619u;
    for (uint32_t i = hash % EXTENSION_SLOTS;; i = (i + 1) % EXTENSION_SLOTS) {
        FileTypeEntry *r = extensionSlots[i];
        if (!r || strcmp(r->extension, extension) == 0)
            return &extensionSlots[i];
    }
}

/* A type has become registered (add) or unregistered (!add). */
void IndexExtension(FileTypeEntry *record, bool add)
{
    if (record->flags & FT_GROUP)
        return;
    if (!IsPlain(record->extension)) {
        irregularTypes += add ? 1 : (uint32_t)-1;
        return;
    }
    FileTypeEntry **slot = ExtensionSlot(record->extension);
    if (add) {
        *slot = record;
        return;
    }
    if (*slot != record)
        return;
    /* Shift back the records of the run after the emptied slot that their
     * probe would no longer reach. */
    uint32_t hole = (uint32_t)(slot - extensionSlots.data());
    *slot = nullptr;
    for (uint32_t i = (hole + 1) % EXTENSION_SLOTS; extensionSlots[i]; i = (i + 1) % EXTENSION_SLOTS) {
        FileTypeEntry *r = extensionSlots[i];
        extensionSlots[i] = nullptr;
        *ExtensionSlot(r->extension) = r;
    }
}

/* The newest registered record with this id, from a walk of the registry
 * (the indexes' check: Debug only). */
[[maybe_unused]] bool IndexHolds(uint16_t id)
{
    FileTypeEntry *found = nullptr;
    for (FileTypeEntry *r = typeRegistry; r && !found; r = r->next)
        if (r->id == id && IsRegistered(r))
            found = r;
    return id == 0 || typeIndex[id] == found;
}

/* record's registration has just been set or cleared: every index follows. */
void IndexRecord(FileTypeEntry *record, bool registered)
{
    bool was = typeIndex[record->id] == record;
    typeIndex[record->id] = registered ? record : nullptr;
    MarkUnregistered(record->id, !registered);
    if (was != registered)
        IndexExtension(record, registered);
    assert(IndexHolds(record->id));
}

void FreeMembers(FileTypeEntry *group, const char *tag)
{
    TypeListNode *node = group->members;
    while (node) {
        TypeListNode *next = node->next;
        Mem_Free(tag, node);
        node = next;
    }
    group->members = nullptr;
}

/* The registered group with this id; null, logged with missingFormat (which
 * takes the id), when there is none. */
FileTypeEntry *FindGroup(uint16_t groupId, const char *missingFormat)
{
    FileTypeEntry *group = FindTypeById(groupId);
    if (group && (group->flags & FT_GROUP))
        return group;
    ReportError(missingFormat, (unsigned)groupId);
    return nullptr;
}

} // namespace

TypeListNode *FindTypeNode(TypeListNode *head, uint16_t typeId)
{
    for (TypeListNode *node = head; node; node = node->next)
        if (node->typeId == typeId)
            return node;
    return nullptr;
}

void UnlinkTypeNode(TypeListNode **head, TypeListNode *node)
{
    if (node->prev)
        node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
    if (*head == node)
        *head = node->next;
    node->next = nullptr;
    node->prev = nullptr;
}

FileTypeEntry *FirstRegisteredType(void)
{
    if (!typeRegistry || IsRegistered(typeRegistry))
        return typeRegistry;
    return NextRegisteredType(typeRegistry);
}

FileTypeEntry *NextRegisteredType(const FileTypeEntry *record)
{
    if (idsFallFromNewest) {
        for (uint32_t id = record->id; --id > 0;)
            if (typeIndex[id])
                return typeIndex[id];
        return nullptr;
    }
    for (FileTypeEntry *r = record->next; r; r = r->next)
        if (IsRegistered(r))
            return r;
    return nullptr;
}

FileTypeEntry *FindTypeById(uint16_t id)
{
    return id == 0 ? nullptr : typeIndex[id];
}

FileTypeEntry *FindTypeByExtension(const char *extension)
{
    char wanted[sizeof(FileTypeEntry::extension)];
    FmCopyText(wanted, extension);
    CharUpperA(wanted);
    if (irregularTypes == 0 && IsPlain(wanted))
        return *ExtensionSlot(wanted);
    for (FileTypeEntry *r = typeRegistry; r; r = r->next) {
        if (r->flags & (FT_UNREGISTERED | FT_GROUP))
            continue;
        if (lstrcmpiA(r->extension, wanted) == 0)
            return r;
    }
    return nullptr;
}

TypeListNode *FindGroupMember(const FileTypeEntry *group, uint16_t typeId)
{
    return FindTypeNode(group->members, typeId);
}

uint16_t RegisterFileType(uint32_t flags, const char *extension, const char *description)
{
    bool group = (flags & FT_GROUP) != 0;
    if (!group) {
        if (FileTypeEntry *known = FindTypeByExtension(extension)) {
            ReportError("File type already registered: %s| %u", known->extension, (unsigned)known->id);
            return 0;
        }
    }

    /* Take over the newest unregistered record; it has no members. */
    FileTypeEntry *record = NewestUnregistered();
    if (!record) {
        if (recordCount == RECORD_LIMIT) {
            ReportError("RegisterFileType:No free type id!");
            return 0;
        }
        record = (FileTypeEntry *)Mem_Alloc("fil002", sizeof(FileTypeEntry), 0);
        if (!record) {
            ReportError("RegisterFileType:Couldn't allocate memory!");
            return 0;
        }
        /* A free id exists: fewer records than ids. */
        uint16_t id = lastTypeId;
        do
            id = (uint16_t)(id + 1);
        while (id == 0 || recordOfId[id]);
        lastTypeId = id;
        record->id = id;
        if (typeRegistry && record->id <= typeRegistry->id)
            idsFallFromNewest = false;
        record->next = typeRegistry;
        typeRegistry = record;
        recordOfId[id] = record;
        rankOfId[id] = (uint16_t)recordCount;
        idOfRank[recordCount] = id;
        recordCount++;
    }

    if (!group) {
        FmCopyText(record->extension, extension);
        CharUpperA(record->extension);
    }
    FmCopyText(record->description, description);
    record->flags = flags;
    IndexRecord(record, IsRegistered(record));
    return record->id;
}

int UnregisterFileType(uint16_t id)
{
    FileTypeEntry *record = FindTypeById(id);
    if (!record) {
        ReportError("UnregisterFileType:No such type: %u", (unsigned)id);
        return 0;
    }
    record->flags |= FT_UNREGISTERED;
    IndexRecord(record, false);
    if (record->flags & FT_GROUP)
        FreeMembers(record, "UnregisterFileType");
    return 1;
}

int AddTypeToGroup(uint16_t groupId, uint16_t typeId)
{
    FileTypeEntry *group = FindGroup(groupId, "AddTypeToGroup:No such group: %u");
    if (!group)
        return 0;
    /* A group never holds a group: its pattern would be another group's
     * members, or nothing at all. */
    if (const FileTypeEntry *member = FindTypeById(typeId); member && (member->flags & FT_GROUP)) {
        ReportError("AddTypeToGroup:Type is a group: %u | %u", (unsigned)groupId, (unsigned)typeId);
        return 0;
    }
    if (FindGroupMember(group, typeId)) {
        ReportError("AddTypeToGroup:Group already contains type: %u | %u", (unsigned)groupId,
                    (unsigned)typeId);
        return 0;
    }
    TypeListNode *node = (TypeListNode *)Mem_Alloc("fil003", sizeof(TypeListNode), 0);
    if (!node) {
        ReportError("AddTypeToGroup:Couldn't allocate memory!");
        return 0;
    }
    node->typeId = typeId;
    node->next = group->members;
    if (group->members)
        group->members->prev = node;
    group->members = node;
    return 1;
}

int DeleteTypeFromGroup(uint16_t groupId, uint16_t typeId)
{
    FileTypeEntry *group = FindGroup(groupId, "DeleteTypeFromGroup:No such group: %u");
    if (!group)
        return 0;
    TypeListNode *node = FindGroupMember(group, typeId);
    if (!node) {
        ReportError("DeleteTypeFromGroup:Group missing item: %u | %u", (unsigned)groupId, (unsigned)typeId);
        return 0;
    }
    UnlinkTypeNode(&group->members, node);
    Mem_Free("DeleteTypeFromGroup", node);
    return 1;
}

void RegisterContextType(StreamContext *ctx, bool asGroup)
{
    if (asGroup)
        ctx->groupId = RegisterFileType(ctx->typeFlags | FT_GROUP, nullptr, ctx->typeDescription);
    else
        ctx->typeId = RegisterFileType(ctx->typeFlags, ctx->extension, ctx->typeDescription);
}

int UnregisterContextTypes(const StreamContext *ctx)
{
    for (const TypeListNode *node = ctx->typeList; node; node = node->next)
        if (!UnregisterFileType(node->typeId))
            return 0;
    return 1;
}

void FreeTypeRegistry(void)
{
    FileTypeEntry *record = typeRegistry;
    while (record) {
        FileTypeEntry *next = record->next;
        if (record->flags & FT_GROUP)
            FreeMembers(record, "FileType");
        Mem_Free("FileType", record);
        record = next;
    }
    typeRegistry = nullptr;
    typeIndex.fill(nullptr);
    recordOfId.fill(nullptr);
    recordCount = 0;
    unregisteredRanks.fill(0);
    unregisteredWords.fill(0);
    extensionSlots.fill(nullptr);
    irregularTypes = 0;
    idsFallFromNewest = true;
}

void ResetTypeRegistryForTest(void)
{
    FreeTypeRegistry();
    lastTypeId = 0;
}
