/*
 * context.h: stream contexts: the record of one stream, the table of
 * contexts keyed by stream id, the forwarding rule, the deferred close, and
 * the context items by which the client reads and writes the record.
 */
#ifndef FM_CONTEXT_CONTEXT_H
#define FM_CONTEXT_CONTEXT_H

#include "host/hostsvc.h"

struct TextWork;

/* A node of a list of type ids: a group's members, a context's typeList.
 * Lists are doubly linked from a head pointer; prev of the head and next of
 * the tail are null. An id appears at most once in a list; it need not name
 * a registered record. */
struct TypeListNode {
    uint16_t typeId;
    TypeListNode *next;
    TypeListNode *prev;
};

/* One stream's record. Created zero-filled by NewContext; every text field
 * holds a terminated string that fits its array (copies are cut to fit). */
struct StreamContext {
    uint32_t streamId;
    uint32_t forwardStream;
    uint32_t typeFlags;     /* item 5 */
    uint32_t textFlags;     /* item 15 */
    uint32_t clientValue16; /* item 16 */
    uint32_t clientValue11; /* item 11 */
    int32_t typeMask;       /* item 17, -1 initially */
    uint32_t typeMatch;     /* item 18 */
    uint32_t eventResult;   /* item 21 */
    int32_t createSize;     /* item 19 */
    uint32_t clientValue20; /* item 20 */
    uint32_t dirKey;        /* item 40 */
    int16_t currentItem;    /* chosen by atom 2 */
    uint16_t typeId;        /* item 1 */
    uint16_t groupId;       /* item 2 */
    uint16_t lineWidth;     /* item 12 */
    uint16_t indent;        /* item 13 */
    uint16_t clientValue14; /* item 14 */
    uint16_t resultCode;    /* item 10 */
    uint16_t typeCount;     /* item 22 */
    uint16_t fromPage;      /* item 23 */
    uint16_t toPage;        /* item 24 */
    uint16_t minPage;       /* item 25 */
    uint16_t maxPage;       /* item 26 */
    uint16_t copies;        /* item 27 */
    uint16_t profileKind;   /* item 37 */
    uint16_t profileMaxLen; /* item 33 */
    uint32_t textMode;      /* item 32 */
    uint32_t fileHandle;    /* item 9 */
    uint32_t fileReadOnly;  /* the open file was opened for reading only */
    uint32_t pathRefused;   /* a name did not fit: see items.cpp */
    FMVALUE printerDC;      /* item 28 */
    char fileName[260];        /* items 6, 43 */
    char directory[260];       /* items 7, 42 */
    char typeDescription[64];  /* item 4 */
    char extension[260];       /* item 3 */
    char statusText[260];      /* item 29 */
    TypeListNode *typeList;
    char itemBuffer[260];      /* output of atom 4 and message 4 */
    char profileSection[128];  /* item 35 */
    char profileKey[128];      /* item 36 */
    char profileValue[256];
    char profilePath[256];     /* item 34 */
    char printTitle[128];
    WIN32_FIND_DATAA findData;
    TextWork *textWork;
    uint32_t releaseHandle;    /* item 38, -1 initially */
    uint16_t sectionSize;      /* item 41 */
    char *sectionBuffer;
    uint32_t sectionLimit;     /* bytes of sectionBuffer the host may fill */
    uint32_t sectionCursor;
    HANDLE findHandle;
};

/* The table (context/table.cpp, private there): 64 slots of stream id and
 * context; stream id 0 marks a free slot. */
enum { CONTEXT_SLOTS = 64 };

/* The deferred close, kept with the table. While its mode is not 0, a close
 * by atom 1 or message 1 is only recorded (a later one replaces an earlier
 * one), the client's end of a stream closes nothing, and the print-status
 * box's button closes its own stream and ends the mode.
 *  - CloseOrRecord: while deferred, records the stream in the operand
 *    (`length` bytes at `operand`, big-endian) or, without an operand,
 *    `stream`; otherwise closes `stream` (atoms 1, messages 1).
 *  - SetDeferredClose: sets the mode (message 41; 0 turns it off).
 *  - EndDeferredClose: closes the recorded stream, if any, and sets the
 *    mode to 0 (message 42). */
void CloseOrRecord(uint32_t stream, const void *operand = nullptr, uint16_t length = 0);
void SetDeferredClose(FMVALUE mode);
void EndDeferredClose(void);
bool CloseIsDeferred(void);

/* For tests: the deferred close's state, the slots, and a reset that frees
 * every slot and clears the cache and the deferred close (contexts still in
 * the slots are not freed). */
FMVALUE DeferredCloseMode(void);
uint32_t DeferredCloseStream(void);
uint32_t ContextSlotStream(int slot);
StreamContext *ContextSlotContext(int slot);
void ResetContextTable(void);

int FindContextSlot(uint32_t id);
StreamContext *OpenContext(uint32_t id);
void CloseContext(uint32_t id);
void CloseContextSilently(uint32_t id);
/* The stream's context, or null after the log line. The stream of the last
 * lookup is answered here without a call: every handler looks its stream
 * up at least once. */
StreamContext *FindContextOrLog(uint32_t id);
StreamContext *GetContext(uint32_t id);
StreamContext *GetOrOpenContext(uint32_t id);
StreamContext *NewContext(void);
void FreeContext(StreamContext *ctx);
/* The context at the end of ctx's forwarding chain, or null when the chain
 * reaches a stream without a context or comes back on itself. */
StreamContext *FollowForwardChain(StreamContext *ctx);
inline StreamContext *ResolveForward(StreamContext *ctx)
{
    return ctx->forwardStream == 0 ? ctx : FollowForwardChain(ctx);
}

/* Atom 0 and message 0 with a stream to forward to: ctx's stream now
 * forwards to `forward`, whose context is opened when it has none; 0 ends
 * the forwarding and opens nothing. */
void ForwardStream(StreamContext *ctx, uint32_t forward);

/* The context in which a stream's atoms and messages are carried out: its
 * own, or the one at the end of its forwarding chain; null (logged by the
 * lookups) when there is none. */
inline StreamContext *GetForwardedContext(uint32_t id)
{
    StreamContext *ctx = GetContext(id);
    return ctx ? ResolveForward(ctx) : nullptr;
}

/* How an item is set and read (the rules of the item table in items.cpp). */
enum class ItemSetRule : uint8_t {
    Refused,
    Number,  /* the value, narrowed to the field */
    Text,    /* the text, cut to the field */
    Name,    /* directory or fileName: both empty when it does not fit */
    Path,    /* directory and fileName split from a full path, or both
                empty when it does not fit */
    Profile, /* profilePath by SetProfilePath */
};

enum class ItemGetRule : uint8_t {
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

/* An item's row as the reference page shows it: the field's name, offset
 * in StreamContext and size in bytes (0 for an item without a field of its
 * own), its rules and the writer's kind (-1: none). False for an item
 * refused both ways. */
struct ItemFact {
    const char *name;
    ItemSetRule set;
    ItemGetRule get;
    uint16_t offset;
    uint16_t size;
    int kind; /* an ItemKind, or -1 */
    uint32_t start; /* a number item's value in a new context */
};
enum { ITEM_LAST = 44 };
bool ItemFactOf(uint16_t item, ItemFact *fact);

/* Context items. */
FMVALUE SetContextItem(StreamContext *ctx, FMVALUE item, FMVALUE data, FMVALUE length);
FMVALUE GetContextItem(StreamContext *ctx, FMVALUE item, char *output);
void SetProfilePath(StreamContext *ctx, const char *text);
/* Gives a new context's number items their start values (NewContext). */
void StartItems(StreamContext *ctx);
/* directory := base joined with name (atom 36), lifting a refused path;
 * refused itself, as an over-long item 42 is, when the two do not fit
 * together. */
void SetDirectoryBelow(StreamContext *ctx, const char *base, const char *name);
/* How the text writer renders items 0 to 41 (an item code after ESC).
 * ItemKindTable[item] reads the kind column of the item table
 * (context/items.cpp). */
enum class ItemKind : uint8_t {
    Low16 = 0, /* "%u" of the low 16 bits; also a refused item 0 */
    Long = 1,  /* "%lu" of the 32-bit value */
    Text = 2,  /* the item's text, nothing for an item that is refused */
};
enum { ITEM_KIND_COUNT = 42 };
struct ItemKindView {
    ItemKind operator[](int item) const;
};
extern const ItemKindView ItemKindTable;

/* Sends event (low 16 bits) + 1 to the stream's form with the stream id,
 * the type id and the joined path; the answer goes to eventResult. */
void SendStreamEvent(FMVALUE event, StreamContext *ctx);

#endif /* FM_CONTEXT_CONTEXT_H */
