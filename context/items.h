/*
 * items.h: the context items by which the client reads and writes a
 * stream's record (atoms and messages 3 and 4), their facts for the
 * reference page, and the kinds by which the text writer renders them
 * (context/items.cpp).
 */
#ifndef FM_CONTEXT_ITEMS_H
#define FM_CONTEXT_ITEMS_H

#include "host/hostsvc.h"

struct StreamContext;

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

#endif /* FM_CONTEXT_ITEMS_H */
