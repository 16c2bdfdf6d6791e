/*
 * stream.h: the record of one stream (StreamContext) and the node of a list
 * of type ids. Only the code that reads or writes a record's fields
 * includes this header; the rest of the tool passes records by pointer.
 */
#ifndef FM_CONTEXT_STREAM_H
#define FM_CONTEXT_STREAM_H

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
    uint32_t typeMatch;     /* item 18: ApplyTypeMask selects the types
                               whose flags differ from typeMatch in a bit
                               of typeMask (not the ones that match it) */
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
    uint32_t sectionLimit;     /* bytes of sectionBuffer the client may fill */
    uint32_t sectionCursor;
    HANDLE findHandle;
};

#endif /* FM_CONTEXT_STREAM_H */
