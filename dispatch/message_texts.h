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

/* A plain aggregate, so the whole table below stays a constant expression. Its prose is written by
   hand and is not worked out from the row's operands, so a change to what a row of msgRows reads
   or answers needs the matching entry here changed too. */
struct MsgText {
    /* The row's first number, so a row that spans numbers gets one entry. The file-operation rows
       21 to 29 share one name and join into one MsgFacts line starting at 21, so entry 21 speaks
       for all nine, append's whole count at 27 included. Row 39, named "flush", gets its own
       entry. NoRow numbers (2, 13, 19, 30 to 37, 43 to 63) have no name and so no entry. */
    uint16_t message;
    /* Each part's index is the operand index the row reads, so the parts name the same slots that
       the row's MsgFact args mark. Entry 3 splits at '|' into 1, 2 and 3, matching Arg<1>, Data<2>
       and Count<3>. Entry 1 starts at 1 because its row leaves argument 0 Unused, and entry 41
       starts at 0 because its row reads Arg<0>. An empty string stands for a row that reads no
       argument: 6, 9, 10, 38, 40 and 42. */
    const char *args;
    const char *does;
};

/* inline constexpr gives one definition shared by every file that includes the header, readable at
   compile time or at run time. The 32 entries follow message-number order, one per named MsgFacts
   line. Quoted log lines must match the formats the code uses: entry 0's "Invalid SID for message:
   0" is what InvalidStream's "Invalid SID for message: %u" prints for message 0. */
inline constexpr MsgText msgTexts[] = {
    {0, "0: stream|1: stream to forward to",
     "Without arguments: asks the client for a new stream, opens its context and answers the new id; it needs no "
     "stream [[Spine.MessageZeroOpensANewStreamFromTheClient, ReferenceClaims.MessageStreamsAndResults]]. With them: "
     "argument 0's stream must have a context (else 0 with status 2 and the log line \"Invalid SID for message: 0\"); "
     "that context itself, not the end of its chain, forwards to argument 1 (0 ends forwarding), whose context is "
     "opened if need be; answers argument 1 [[Spine.MessageZeroWithArgumentsForwardsTheStreamsOwnContext]]."},
    {1, "1: bytes of a stream id, or 0|2: their count",
     "Closes the stream's own context, as atom 1, whatever arguments 1 and 2 hold, and answers 0 "
     "[[Spine.MessageOneClosesItsOwnStreamOrRecordsTheClose, tests/scripts/statements_messages.fms]]. While closes are deferred (message 41) it closes "
     "nothing and records argument 1's stream instead (without a count, the stream itself), replacing any stream "
     "recorded before [[Spine.MessageOneClosesItsOwnStreamOrRecordsTheClose, tests/scripts/statements_messages.fms]]."},
    {3, "1: item|2: the value, or the address of its bytes or text|3: the count of bytes (0: argument 2 is the value)",
     "Sets item argument 1, as atom 3 sets the item atom 2 chose; the item atom 2 chose stays as it was [[tests/scripts/statements_messages.fms]]."},
    {4, "1: item", "Answers item argument 1 as atom 4 does: a number, or the address of its text [[tests/scripts/statements_messages.fms]]."},
    {5, "1: event",
     "Sends the event to the stream's form, as atom 5; the form's answer goes to item 21 "
     "[[tests/scripts/statements_messages.fms]]. The path it sends is item 44's, a lone `\\` while no folder or "
     "name is set [[tests/scripts/statements_messages.fms]]."},
    {6, "",
     "Shows the box of the stream's result code (nothing for 0 and 1) and answers the code, whatever flags atom 6 "
     "would take; the stream goes on [[tests/scripts/statements_messages.fms, ReferenceClaims.ResultBoxesAndAtomSix]]."},
    {7, "1: type id (without it: typeId)", "Adds the id to the context's type list, as atom 7 [[tests/scripts/statements_messages.fms]]."},
    {8, "1: type id (without it: typeId)", "Removes the id from the context's type list, as atom 8 [[tests/scripts/statements_messages.fms]]."},
    {9, "", "Adds the registered types that typeMask and typeMatch select to the list, as atom 9 [[tests/scripts/statements_messages.fms]]."},
    {10, "", "Removes the types that typeMask and typeMatch select from the list, as atom 10 [[tests/scripts/statements_messages.fms]]."},
    {11, "1: low 16 bits not 0 for a group (65536 registers a type)",
     "Registers a type (into typeId) or a group (into groupId) from the context, as atom 11 [[tests/scripts/statements_messages.fms, MessagesTable.EveryMessageWithTooFewExactAndExtraArguments]]."},
    {12, "1: type id (without it: typeId)", "Unregisters the id, as atom 12 [[tests/scripts/statements_messages.fms]]."},
    {14, "1: type id (without it: typeId)", "Adds the id to the group groupId, as atom 14 [[tests/scripts/statements_messages.fms, MessagesTable.EveryMessageWithTooFewExactAndExtraArguments]]."},
    {15, "1: type id (without it: typeId)", "Removes the id from the group groupId, as atom 15 [[tests/scripts/statements_messages.fms]]."},
    {16, "1: extension, or 0 for the context's own", "Selects the type of the extension, as atom 16 [[tests/scripts/statements_messages.fms]]."},
    {17, "1: title, or 0", "The Open dialog, as atom 17, titled by argument 1 [[tests/scripts/statements_messages.fms]]."},
    {18, "1: title, or 0", "The Save As dialog, as atom 18, titled by argument 1 [[tests/scripts/statements_messages.fms]]."},
    {20, "1: kind (0 to 3)|2: title",
     "The print dialog or the print-status box, as atom 20, argument 1 the kind and argument 2 the title [[tests/scripts/statements_messages.fms, "
     "PrintDlgTest.TheTitleComesFromTheAtomsDataOrTheMessagesArgument]]."},
    {21,
     "1: the operand: a number itself, or the address of its bytes or of a name or text|2: the operand's byte count "
     "(0: argument 1 is the number)",
     "The file operation of the same number as the atom (21 create to 29 seek to end); the result stays in item 10 "
     "[[tests/scripts/statements_messages.fms, MessagesTable.EveryMessageWithTooFewExactAndExtraArguments]]. Only the low 16 bits of the count count, but for 27 (append), which reads it whole: a count past "
     "65,535 writes nothing and leaves 4, and a count of 0 leaves the file as it is [[tests/scripts/statements_messages.fms]]."},
    {38, "", "Unregisters every type of the context's list, as atom 38 [[tests/scripts/statements_messages.fms]]."},
    {39, "1: not read by the flush|2: not read by the flush",
     "Flushes the writer into the open file, as atom 39 [[tests/scripts/statements_messages.fms, MessagesTable.EveryMessageWithTooFewExactAndExtraArguments]]."},
    {40, "",
     "Answers the low 16 bits of the print-status box's window, 0 when no box is open "
     "[[tests/scripts/statements_messages.fms, Spine.MessageFortyAnswersZeroWithoutABox]]. At most one box is up: a second kind 2 closes the first, so "
     "0 always means none is on screen [[tests/scripts/statements_messages.fms]]."},
    {41, "0: mode (0 off, else on)",
     "Turns the deferred close on (argument 0 not 0) or off (0) and answers 0 [[tests/scripts/statements_messages.fms]]. While it is on, atom 1 and "
     "message 1 close nothing: each records its stream, the last record replacing the one before, so only one "
     "stream waits [[tests/scripts/statements_messages.fms, Spine.MessageOneClosesItsOwnStreamOrRecordsTheClose]]. While it is on, the client's "
     "notification that a stream has ended is dropped: that stream's context stays open [[tests/scripts/statements_messages.fms, "
     "Spine.NotificationIsSilentForUnknownStreamsStreamZeroAndDeferredClose]]. Turning it off with 0 keeps the "
     "recorded stream open and recorded: message 42 closes it later [[tests/scripts/statements_messages.fms]]."},
    {42, "",
     "Closes the recorded stream, if any, forgets it, turns the deferred close off and answers 0 [[tests/scripts/statements_messages.fms]]. The "
     "print-status box posts it when it goes [[tests/scripts/statements_messages.fms, "
     "PrintDlgTest.TheButtonClosesItsStreamAndMessage42TheRecordedOneWhileTheCloseIsDeferred]]."},
    {64, "0: start folder|1: buffer for the path|2: title, or 0|3: typeMatch|4: typeMask",
     "Runs the Open dialog over the registered types that typeMask and typeMatch select (as atom 9) and answers the "
     "buffer's address holding the chosen path, or 0 (a failure shows its box) [[DialogMessagesTest.OpenIntoABuffer]]. "
     "Without a buffer it shows no dialog and answers 0 [[DialogMessagesTest.NoContextOrNoBufferMeansNoDialog]]."},
    {65,
     "0: start folder|1: proposed name, and buffer for the path|2: title, or 0|3: typeMatch|4: typeMask|5: size",
     "Runs the Save As dialog, then creates the chosen file with the size (0: empty), replacing one that exists; "
     "answers the buffer's address holding the created file's path, or 0 (a failure shows its box) "
     "[[DialogMessagesTest.SaveAndCreate]]. Without a buffer it shows no dialog and answers 0 "
     "[[DialogMessagesTest.NoContextOrNoBufferMeansNoDialog]]."},
    {66, "0: flags|1: extension|2: description",
     "Registers a type, or a group when the flags hold 2; answers its id, 0 when refused [[tests/scripts/statements_messages.fms, MessagesTable.EveryMessageWithTooFewExactAndExtraArguments]]."},
    {67, "0: type id",
     "Unregisters a type or group; answers 1, or 0 with the log line \"UnregisterFileType:No such type: N\" when "
     "nothing has the id [[tests/scripts/statements_messages.fms]]."},
    {68, "0: kind (without it: 0)",
     "The print dialog or box of the kind, without a stream; answers 0 [[DialogMessagesTest.PrintWithoutAStream]]."},
    {69, "0: extension",
     "Answers the id of the registered type of the extension (case does not count), 0 when none; groups are not "
     "found [[tests/scripts/statements_messages.fms, MessagesTable.TypeQueriesAnswerZeroForGroupsAndUnregisteredIds]]."},
    {70, "0: type id",
     "Answers the address of the extension of the registered type, the address of the empty text `\"\"` for a "
     "group, and 0 when nothing has the id [[tests/scripts/statements_messages.fms, MessagesTable.TypeQueriesAnswerZeroForGroupsAndUnregisteredIds]]."},
    {71, "0: proposed path, and buffer for the chosen one|1: title, or 0",
     "Runs the Save As dialog over the registered types that atom 9 adds with the start values (flags not 0), "
     "starting in the path's folder with its name proposed; "
     "answers the buffer's address holding the chosen path, or 0 with the buffer as it was "
     "[[DialogMessagesTest.SaveOnAPath]]."},
};

#endif /* FM_DISPATCH_MESSAGE_TEXTS_H */
