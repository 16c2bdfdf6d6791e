/*
 * registry.cpp: the module-wide registry of file types and groups.
 *
 * The registry is a singly linked list of FileTypeEntry, newest first.
 * Records are never removed before shutdown: unregistering sets
 * FT_UNREGISTERED, and the next registration takes over the newest such
 * record together with its id. Groups keep their members in a list of
 * TypeListNode, newest member first.
 *
 * Beside the list the module keeps typeIndex, which maps an id to the
 * newest registered record that has it, so that FindTypeById costs the same
 * for any registry size. Invariant: for every id other than 0,
 * typeIndex[id] is exactly the record that a walk of the registry from the
 * newest record would find (the first one without FT_UNREGISTERED whose id
 * matches), or null. Ids repeat only after lastTypeId has wrapped, yet the
 * index does not count on it: a registration walks the list only when the
 * record's id is already held by another record, and an unregistration walks
 * the older records for the next holder of the id.
 */
#include "filetypes/filetypes.h"

#include "context/stream.h"
#include "base/base.h"

#include <array>
#include <cassert>

FileTypeEntry *typeRegistry;
uint16_t lastTypeId;

namespace {

std::array<FileTypeEntry *, 0x10000> typeIndex;

/* True while the ids fall from the newest record to the oldest and none is
 * 0: from an empty registry until a new record's id is 0 or not above the
 * newest one's (after lastTypeId wraps, or is set by hand). While it holds,
 * the registered records, newest first, are the typeIndex entries from the
 * newest record's id down to 1, which are read without following the list. */
bool idsFallFromNewest = true;

bool IsRegistered(const FileTypeEntry *record)
{
    return (record->flags & FT_UNREGISTERED) == 0;
}

/* The newest registered record with record's id, starting the search at
 * `from` (the registry or a part of it), or null. */
FileTypeEntry *NewestRegisteredFrom(FileTypeEntry *from, uint16_t id)
{
    for (FileTypeEntry *r = from; r; r = r->next)
        if (r->id == id && IsRegistered(r))
            return r;
    return nullptr;
}

/* The index invariant for one id (a walk of the registry: Debug only). */
[[maybe_unused]] bool IndexHolds(uint16_t id)
{
    return id == 0 || typeIndex[id] == NewestRegisteredFrom(typeRegistry, id);
}

/* record has just become registered: enter it in the index unless a newer
 * registered record holds the same id. */
void IndexRegistered(FileTypeEntry *record)
{
    FileTypeEntry *&slot = typeIndex[record->id];
    if (record->id == 0 || slot == record)
        return;
    if (!slot) {
        slot = record;
        assert(IndexHolds(record->id));
        return;
    }
    /* Shared id: whichever of the two comes first from the head is newer. */
    for (FileTypeEntry *r = typeRegistry; r; r = r->next) {
        if (r == slot)
            break;
        if (r == record) {
            slot = record;
            break;
        }
    }
    assert(IndexHolds(record->id));
}

/* record has just been unregistered: the next older holder of its id, if
 * any, takes its place in the index. */
void IndexUnregistered(FileTypeEntry *record)
{
    FileTypeEntry *&slot = typeIndex[record->id];
    if (slot == record)
        slot = NewestRegisteredFrom(record->next, record->id);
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
    FileTypeEntry *record = typeRegistry;
    while (record && IsRegistered(record))
        record = record->next;

    if (!record) {
        record = (FileTypeEntry *)Mem_Alloc("fil002", sizeof(FileTypeEntry), 0);
        if (!record) {
            ReportError("RegisterFileType:Couldn't allocate memory!");
            return 0;
        }
        lastTypeId = (uint16_t)(lastTypeId + 1);
        record->id = lastTypeId;
        if (record->id == 0 || (typeRegistry && record->id <= typeRegistry->id))
            idsFallFromNewest = false;
        record->next = typeRegistry;
        typeRegistry = record;
    }

    if (!group) {
        FmCopyText(record->extension, extension);
        CharUpperA(record->extension);
    }
    FmCopyText(record->description, description);
    record->flags = flags;
    if (IsRegistered(record))
        IndexRegistered(record);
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
    IndexUnregistered(record);
    if (record->flags & FT_GROUP)
        FreeMembers(record, "UnregisterFileType");
    return 1;
}

int AddTypeToGroup(uint16_t groupId, uint16_t typeId)
{
    FileTypeEntry *group = FindGroup(groupId, "AddTypeToGroup:No such group: %u");
    if (!group)
        return 0;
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
    idsFallFromNewest = true;
}

void ResetTypeRegistryForTest(void)
{
    FreeTypeRegistry();
    lastTypeId = 0;
}
