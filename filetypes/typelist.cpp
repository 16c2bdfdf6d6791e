/*
 * typelist.cpp: each stream context's list of file types and its current
 * type.
 *
 * ctx->typeList is a doubly linked list of TypeListNode in the order of
 * addition, each id at most once; typeCount follows its length (16 bits)
 * but nothing here reads it. Ids are not looked up when added. The nodes
 * left when the context is destroyed are freed by FreeContext.
 *
 * ApplyTypeMask has the effect of one AddTypeToContext or
 * DeleteTypeFromContext call per selected registry record, newest record
 * first, but works from a set of the ids in the list so that its cost is
 * linear in the sizes of the registry and the list.
 */
#include "filetypes/filetypes.h"

#include "context/stream.h"
#include "base/base.h"

#include <bitset>

namespace {

/* A set of 16-bit type ids: 8 KB, kept on the stack for one call. */
using TypeIdSet = std::bitset<0x10000>;

/* Appends a new node for typeId after tail (the list's last node, or null
 * for an empty list). Returns the node, or null when there is no memory. */
TypeListNode *AppendContextNode(StreamContext *ctx, TypeListNode *tail, uint16_t typeId)
{
    TypeListNode *node = (TypeListNode *)Mem_Alloc("fil004", sizeof(TypeListNode), 0);
    if (!node) {
        ReportError("AddTypeToContext:Couldn't allocate memory!");
        return nullptr;
    }
    node->typeId = typeId;
    if (tail) {
        tail->next = node;
        node->prev = tail;
    } else {
        ctx->typeList = node;
    }
    ctx->typeCount = (uint16_t)(ctx->typeCount + 1);
    return node;
}

void RemoveContextNode(StreamContext *ctx, TypeListNode *node)
{
    UnlinkTypeNode(&ctx->typeList, node);
    ctx->typeCount = (uint16_t)(ctx->typeCount - 1);
    Mem_Free("DeleteTypeFromContext", node);
}

/* Whether ApplyTypeMask takes a registered record: its flags differ from
 * typeMatch in a bit that typeMask selects. */
bool MaskSelects(const StreamContext *ctx, const FileTypeEntry *record)
{
    return ((ctx->typeMatch ^ record->flags) & (uint32_t)ctx->typeMask) != 0;
}

} // namespace

TypeListNode *FindContextType(const StreamContext *ctx, uint16_t typeId)
{
    return FindTypeNode(ctx->typeList, typeId);
}

int AddTypeToContext(StreamContext *ctx, uint16_t typeId)
{
    TypeListNode *tail = nullptr;
    for (TypeListNode *node = ctx->typeList; node; node = node->next) {
        if (node->typeId == typeId)
            return 0;
        tail = node;
    }
    return AppendContextNode(ctx, tail, typeId) ? 1 : 0;
}

int DeleteTypeFromContext(StreamContext *ctx, uint16_t typeId)
{
    TypeListNode *node = FindContextType(ctx, typeId);
    if (!node)
        return 0;
    RemoveContextNode(ctx, node);
    return 1;
}

int ApplyTypeMask(StreamContext *ctx, TypeMaskAction action)
{
    TypeIdSet ids;
    if (action == TYPES_REMOVE) {
        /* Every node whose id a selected record has goes. */
        for (const FileTypeEntry *r = FirstRegisteredType(); r; r = NextRegisteredType(r))
            if (MaskSelects(ctx, r))
                ids.set(r->id);
        TypeListNode *node = ctx->typeList;
        while (node) {
            TypeListNode *next = node->next;
            if (ids.test(node->typeId))
                RemoveContextNode(ctx, node);
            node = next;
        }
        return 1;
    }

    TypeListNode *tail = nullptr;
    for (TypeListNode *node = ctx->typeList; node; node = node->next) {
        ids.set(node->typeId);
        tail = node;
    }
    for (const FileTypeEntry *r = FirstRegisteredType(); r; r = NextRegisteredType(r)) {
        if (!MaskSelects(ctx, r) || ids.test(r->id))
            continue;
        if (TypeListNode *node = AppendContextNode(ctx, tail, r->id)) {
            ids.set(r->id);
            tail = node;
        }
    }
    return 1;
}

void SelectFileType(StreamContext *ctx, const FileTypeEntry *record)
{
    ctx->typeId = record->id;
    ctx->typeFlags = record->flags;
    FmCopyText(ctx->extension, record->extension);
    FmCopyText(ctx->typeDescription, record->description);
}

int SelectTypeByExtension(StreamContext *ctx, const char *extension)
{
    const FileTypeEntry *record = FindTypeByExtension(extension ? extension : ctx->extension);
    if (!record)
        return 0;
    SelectFileType(ctx, record);
    return 1;
}
