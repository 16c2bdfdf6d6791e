/*
 * message_texts.h: what the reference page (docs/reference.md) says of
 * each row of the message table of messages.cpp. Only the generator of the
 * page (reference/) includes this file.
 *
 * One entry per row of msgRows that does something (a row with a name),
 * keyed by its first number: what each argument holds (`args`, the
 * argument's number, a colon and its meaning, '|' between arguments; the
 * page adds whether it is a number, a text or a buffer from the row) and
 * what the message does and answers. The generator fails when a named row
 * has no entry or an entry no named row.
 */
#ifndef FM_DISPATCH_MESSAGE_TEXTS_H
#define FM_DISPATCH_MESSAGE_TEXTS_H

#include <cstdint>

struct MsgText {
    uint16_t message;
    const char *args;
    const char *does;
};

inline constexpr MsgText msgTexts[] = {
    {0, "0: stream|1: stream to forward to",
     "Without arguments: asks the client for a new stream, opens its context and answers the new id; it needs no "
     "stream. With them: argument 0's stream must have a context (else status 2 and the log line \"Invalid SID for "
     "message: 0\"); that context itself, not the end of its chain, forwards to argument 1 (0 ends forwarding), "
     "whose context is opened if need be; answers argument 1."},
    {1, "1: bytes of a stream id, or 0|2: their count",
     "Closes the stream's context, as atom 1, and answers 0. While closes are deferred it records argument 1's "
     "stream (without a count, the stream itself) instead."},
    {3, "1: item|2: the value, or the address of its bytes or text|3: the count of bytes (0: argument 2 is the value)",
     "Sets an item, as atoms 2 and 3."},
    {4, "1: item", "Answers the item as atom 4 does: a number, or the address of its text."},
    {5, "1: event", "Sends the event to the stream's form, as atom 5."},
    {6, "",
     "Shows the box of the stream's result code (nothing for 0 and 1) and answers the code, whatever flags atom 6 "
     "would take."},
    {7, "1: type id (without it: typeId)", "Adds the id to the context's type list, as atom 7."},
    {8, "1: type id (without it: typeId)", "Removes the id from the context's type list, as atom 8."},
    {9, "", "As atom 9."},
    {10, "", "As atom 10."},
    {11, "1: low 16 bits not 0 for a group (65536 registers a type)", "Registers a type or a group from the context, as atom 11."},
    {12, "1: type id (without it: typeId)", "Unregisters the id, as atom 12."},
    {14, "1: type id (without it: typeId)", "Adds the id to the group groupId, as atom 14."},
    {15, "1: type id (without it: typeId)", "Removes the id from the group groupId, as atom 15."},
    {16, "1: extension, or 0 for the context's own", "Selects the type of the extension, as atom 16."},
    {17, "1: title, or 0", "The Open dialog, as atom 17."},
    {18, "1: title, or 0", "The Save As dialog, as atom 18."},
    {20, "1: kind (0 to 3)|2: title", "The print dialog or the print-status box, as atom 20."},
    {21,
     "1: the operand: a number itself, or the address of its bytes or of a name or text|2: the operand's byte count "
     "(0: argument 1 is the number)",
     "The file operation of the same number as the atom (21 create to 29 seek to end); the result stays in item 10. "
     "Only the low 16 bits of the count count, but for 27 (append), which reads it whole: a count past 65,535 writes "
     "nothing and leaves 4, and a count of 0 leaves the file as it is."},
    {38, "", "As atom 38."},
    {39, "1: not read by the flush|2: not read by the flush", "Flushes the writer into the open file, as atom 39."},
    {40, "",
     "Answers the low 16 bits of the print-status box's window, 0 when no box is open. At most one box is up: "
     "a second kind 2 closes the first, so 0 always means none is on screen."},
    {41, "0: mode (0 off, else on)",
     "Turns the deferred close on or off: while it is on, atoms 1 and messages 1 only record the stream to close."},
    {42, "",
     "Closes the recorded stream, if any, and turns the deferred close off. The print-status box posts it when it "
     "goes."},
    {64, "0: start folder|1: buffer for the path|2: title, or 0|3: typeMatch|4: typeMask",
     "Runs the Open dialog over the registered types that typeMask and typeMatch select (as atom 9) and answers the "
     "buffer's address holding the chosen path, or 0 (a failure shows its box)."},
    {65,
     "0: start folder|1: proposed name, and buffer for the path|2: title, or 0|3: typeMatch|4: typeMask|5: size",
     "Runs the Save As dialog, then creates the chosen file with the size (0: empty), replacing one that exists; "
     "answers the buffer's address holding the created file's path, or 0 (a failure shows its box)."},
    {66, "0: flags|1: extension|2: description",
     "Registers a type, or a group when the flags hold 2; answers its id, 0 when refused."},
    {67, "0: type id", "Unregisters a type or group; answers 1, or 0 when nothing has the id."},
    {68, "0: kind (without it: 0)", "The print dialog or box of the kind, without a stream; answers 0."},
    {69, "0: extension", "Answers the id of the registered type of the extension, 0 when none (groups are not found)."},
    {70, "0: type id", "Answers the address of the extension of the type or group, 0 when none."},
    {71, "0: proposed path, and buffer for the chosen one|1: title, or 0",
     "Runs the Save As dialog over the registered types that atom 9 adds with the start values (flags not 0), "
     "starting in the path's folder with its name proposed; "
     "answers the buffer's address holding the chosen path, or 0 with the buffer as it was."},
};

#endif /* FM_DISPATCH_MESSAGE_TEXTS_H */
