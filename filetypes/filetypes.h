/*
 * filetypes.h: file types. The module-wide registry of types and groups
 * (registry.cpp), each stream context's list of types (typelist.cpp), and
 * the filter strings of the common dialogs built from those lists
 * (filter.cpp).
 *
 * A type is an extension with a description and a flag word; a group is a
 * registry record that gathers types under one description. Both are known
 * by a 16-bit id handed out from lastTypeId, never 0 and never one that
 * another record holds: with all 65,535 ids held a registration is refused.
 * Unregistering only marks a record; the next registration takes the newest
 * marked record over, id and all, so the registry only grows until
 * FreeTypeRegistry at shutdown. A group's members are types, never groups.
 */
#ifndef FM_FILETYPES_FILETYPES_H
#define FM_FILETYPES_FILETYPES_H

#include "host/hostsvc.h"

struct StreamContext;
struct TypeListNode;

/* Bits of FileTypeEntry.flags that the tool interprets; every other bit
 * belongs to the client and is kept as given. */
enum : uint32_t {
    FT_UNREGISTERED = 1, /* invisible to every lookup, free for reuse */
    FT_GROUP = 2,        /* the record is a group */
};

/* One registered (or unregistered) type or group. */
struct FileTypeEntry {
    uint32_t flags;
    uint16_t id;
    char description[64]; /* cut to 63 characters when stored */
    char extension[260];  /* upper case, no dot; never written for a group */
    FileTypeEntry *next;  /* next older record; null for the oldest */
    TypeListNode *members; /* a group's members, newest first */
};

/* The registry: newest record first, linked through next. Changed only by
 * the functions below (they keep an id index beside it). */
extern FileTypeEntry *typeRegistry;
/* The id of the newest record made; wraps at 16 bits, never reset. */
extern uint16_t lastTypeId;

/* Capacity of a pattern buffer of GetFilterExt: 255 characters and the
 * terminating zero. */
enum { FILTER_PATTERN_SIZE = 256 };

/* Registry. Results: an id, or 1, or a record; 0 or null on refusal, which
 * is logged. */
uint16_t RegisterFileType(uint32_t flags, const char *extension, const char *description);
int UnregisterFileType(uint16_t id);
int AddTypeToGroup(uint16_t groupId, uint16_t typeId);
int DeleteTypeFromGroup(uint16_t groupId, uint16_t typeId);
FileTypeEntry *FindTypeById(uint16_t id);
FileTypeEntry *FindTypeByExtension(const char *extension);
TypeListNode *FindGroupMember(const FileTypeEntry *group, uint16_t typeId);
int UnregisterContextTypes(const StreamContext *ctx);
/* Atom and message 11: registers a group (asGroup) from the context's
 * typeFlags plus FT_GROUP and typeDescription into groupId, or a type from
 * typeFlags, extension and typeDescription into typeId (0 when refused). */
void RegisterContextType(StreamContext *ctx, bool asGroup);
void FreeTypeRegistry(void);

/* A context's list of types, in the order of addition. */
int AddTypeToContext(StreamContext *ctx, uint16_t typeId);
int DeleteTypeFromContext(StreamContext *ctx, uint16_t typeId);
TypeListNode *FindContextType(const StreamContext *ctx, uint16_t typeId);
enum TypeMaskAction { TYPES_ADD = 0, TYPES_REMOVE = 1 };
int ApplyTypeMask(StreamContext *ctx, TypeMaskAction action);
int SelectTypeByExtension(StreamContext *ctx, const char *extension);
void SelectFileType(StreamContext *ctx, const FileTypeEntry *record);

/* Dialog filters. ConstructFilter's block belongs to the caller, who gives
 * it back with Mem_Free. Filter indexes count from 1 as nFilterIndex does;
 * with FILTER_WITH_ALL_FILES the first listed type has index 2. */
enum FilterKind { FILTER_TYPES_ONLY = 0, FILTER_WITH_ALL_FILES = 1 };
char *ConstructFilter(const StreamContext *ctx, FilterKind kind);
char *GetFilterExt(const FileTypeEntry *record, char *output);
uint32_t FilterIndexOfExtension(const StreamContext *ctx, const char *extension, FilterKind kind);
char *ExtensionOfFilterIndex(const StreamContext *ctx, uint32_t index, FilterKind kind);
/* The listed record whose pair has the filter index, or null (nothing is
 * logged). A listed id that names nothing and a group without a registered
 * member have no pair (see filter.cpp). */
const FileTypeEntry *TypeOfFilterIndex(const StreamContext *ctx, uint32_t index, FilterKind kind);

/* The registered types and groups, newest first: FirstRegisteredType, then
 * NextRegisteredType of the one before; null at the end. */
FileTypeEntry *FirstRegisteredType(void);
FileTypeEntry *NextRegisteredType(const FileTypeEntry *record);

/* List helpers shared by the registry and the context lists. */
TypeListNode *FindTypeNode(TypeListNode *head, uint16_t typeId);
/* Takes node out of the list that starts at *head; the node is not freed. */
void UnlinkTypeNode(TypeListNode **head, TypeListNode *node);

/* For tests only: frees the registry and sets lastTypeId back to 0, as in a
 * freshly loaded module. */
void ResetTypeRegistryForTest(void);

#endif /* FM_FILETYPES_FILETYPES_H */
