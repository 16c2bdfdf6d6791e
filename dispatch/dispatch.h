/*
 * dispatch.h: the two doors of the tool: the atom handler (protocol 8) and
 * the tool-message handler (component 8). The client's atom record and
 * DecodeAtomInt live with the other host records in host/hostsvc.h.
 */
#ifndef FM_DISPATCH_DISPATCH_H
#define FM_DISPATCH_DISPATCH_H

#include "host/hostsvc.h"

FMVALUE ToolAtomHandler(FMVALUE atom, uint32_t *status, FMVALUE reserved, void *record);
FMVALUE ToolMsgHandler(FMVALUE message, uint32_t *status, FMVALUE count, void *args);

/* What each row of the two tables reads and answers, for the reference page
 * of form-script authors (reference/). These facts are worked out from the
 * operands that each row names, so the page says what the row does.
 *
 * An atom's operand: what its data holds. "Or" kinds stand for the field
 * used when the atom has no data. FileData is read as the file operation
 * of the same number reads it (FileOpFacts), RawData as the called
 * function reads it (an item's value, a profile value). */
enum class AtomOperand : uint8_t {
    None,           /* the data is not read */
    Number,         /* a number, 0 without data */
    NumberOrNone,   /* atom 0: a number, or no data at all */
    NumberOrStream, /* a number; the atom's own stream without data */
    NumberOrItem,   /* a number; the item chosen by atom 2 without data */
    NumberOrTypeId, /* a number; the context's typeId without data */
    Text,           /* a text; none without data */
    TextAlways,     /* a text; the empty text without data */
    KindAndTitle,   /* atom 20: the first byte, then a text */
    RawData,        /* bytes, read by the function the row calls */
    FileData,       /* as the file operation reads it */
};
/* What an atom answers: the record's defaultResult, the called function's
 * result, or (atom 6) defaultResult unless the stream stops. */
enum class AtomAnswer : uint8_t { Default, Result, ResultCodeOnStop };

/* What an answer holds, for a caller that shows it: a number; the address
 * of a text (or 0); the address of the text for an item read as a text
 * (the text, a short or long path, the date, the time) and the
 * number for the others (the item read: atom 4's data, else the item
 * chosen by atom 2; message 4's argument 1); the address of the text for
 * kind 0 and the number for the others (atom 34: the kind in the data,
 * else profileKind, item 37). The client's side of this is
 * tests/support/client_contract.h, held to these rows by a test. */
enum class AnswerHolds : uint8_t { Number, Text, TextForTextItem, TextForKindZero };

struct AtomFact {
    uint16_t atom;
    const char *name;
    AtomOperand operand;
    AtomAnswer answer;
    AnswerHolds holds = AnswerHolds::Number;
};
/* The atoms that have a row, in number order. */
const AtomFact *AtomFacts(size_t *count);

/* A message's argument: a number, a number of which the low 16 bits count,
 * a text address, a text address read only when passed, a 260-byte buffer
 * the message writes, data (the number itself, or the address of its bytes
 * when the Length argument after it is not 0, or of a text: a text item's
 * value, a file operation's name or text), or the count of that data's
 * bytes. */
enum class MsgArgument : uint8_t { Unused, Number, Low16, Text, TextIfGiven, Buffer, Data, Length, TypeIdOrOwn };
enum class MsgAnswer : uint8_t { Zero, Result, Custom };
enum { MSG_FACT_ARGS = 6 };

struct MsgFact {
    uint16_t first, last;
    const char *name;          /* null: the number does nothing */
    bool stream;               /* argument 0 is a stream with a context */
    MsgArgument args[MSG_FACT_ARGS];
    MsgAnswer answer;
    AnswerHolds holds = AnswerHolds::Number;
};
/* The rows of the message table, in number order. */
const MsgFact *MsgFacts(size_t *count);

/* Every atom and message number below its limit has a row (one that does
 * nothing included); from the limit up, none has: an atom answers status 0
 * and its defaultResult, a message 0 with status 0. */
uint16_t AtomRowLimit(void);
uint16_t MsgRowLimit(void);

#endif /* FM_DISPATCH_DISPATCH_H */
