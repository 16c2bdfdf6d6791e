/*
 * Holds the reference page's text for each atom as one constant array of AtomText records built
 * with designated initializers, so any field an entry leaves out is null. The entries run in
 * ascending atom number, with no entry for atoms 13, 19, 30 and 43, and each pairs prose about the
 * atom with script lines that show it at work. Because an entry's example is played and its
 * transcript compared with prints, these strings hold the tool's own dialog flags, log formats and
 * transcript layout word for word. A change to any of those in the tool's code has to be copied
 * into the matching entries here.
 */
#include "context/table.h"
#include "context/items.h"
/*
 * atom_texts.h: what the reference page (docs/reference.md) says of each
 * atom of atoms.cpp, for form-script authors. Only the generator of that
 * page (reference/) includes this file; the tool does not carry it.
 *
 * One entry per row of atomRows, in the same order: what the atom does in
 * a sentence or two, the result codes it can leave in item 10 (resultCode),
 * the log lines it can write, and, for an atom that takes an operand, one
 * script line that plays (`example`, after the lines of `setup`), the lines
 * played after it that make its effect visible (`then`), and the transcript
 * lines that the example and those lines print (`prints`, up to the heap
 * line). The number, name, operand and answer come from the row itself.
 * The generator fails when a row has no entry or an entry no row, or an
 * example prints nothing; every build plays each example and compares what
 * it prints (reference/examples/, tests reference.example.*).
 */
#ifndef FM_DISPATCH_ATOM_TEXTS_H
#define FM_DISPATCH_ATOM_TEXTS_H

#include <cstdint>

/* One reference entry. Every pointer in the shown entries is a string literal or null, so nothing
   here is allocated or freed. Only atom and does are set in every entry: atom 31's entry, for one,
   sets nothing else. */
struct AtomText {
    /* The atom number, held in 16 bits. In the array each number appears once and the numbers rise
       from entry to entry, which is what lets an entry be matched with a single row. */
    uint16_t atom;
    /* Prose for the page. Each statement ends with a double-bracketed list of the test scripts or
       test cases that bear it out, such as [[tests/scripts/file_atoms.fms]] or
       [[NothingLostRow.Holds]]. The item numbers it names (10 for resultCode, 21 for eventResult,
       44 for the file's full path) are context items as atoms 2 to 4 reach them. */
    const char *does;
    /* Free text, not a parsed list: a code may stand bare or with its meaning, as in "0 chosen, 1
       cancelled, 2, 3" for atoms 17 and 18, and a run of codes is written out, as in "2, 5 to 10".
       For the dialog atoms these are the resultCode values that the dialogs' FailureCode functions
       map the extended error to: 1 for a cancel, 3 for a refused name, 11 and 12 for the missing
       printers, 2 otherwise. */
    const char *codes;   /* result codes it can leave; null: leaves item 10 alone */
    /* The tool's format strings as the tool writes them, with %lu, %u and %s left unfilled and one
       format per line, as in atom 1's two lines. A change to the wording of a log call has to be
       made here too, or the page and the played examples' log: lines no longer agree. */
    const char *logs;    /* log lines it can write, '\n' between; null: none */
    /* One script line in the form atom STREAM ATOM OPERAND, on stream 1 in every shown entry.
       Operands are n: numbers, x: hexadecimal bytes (atom 20's x:00 is kind 0, the Print dialog)
       or quoted text, and a trailing -> text shows the answer as the text at the address it gives.
       Escapes stack up: a backslash of a path is written four times in this C++ source and reaches
       the script as two, so "C:\\\\NOTE.TXT" here is the script's "C:\\NOTE.TXT" for the file
       C:\NOTE.TXT. */
    const char *example; /* null: the atom takes no operand */
    /* Played before the example. Besides atom lines, a setup may hold answer lines that fix the
       reply the next dialog or form event gets, such as answer open NOTE.TXT, answer save NOTE,
       answer print ok copies=2 or answer event 9. Atom 14's entry places its answer open cancel in
       then instead, just ahead of the atom 17 that meets it. */
    const char *setup;   /* lines played before the example, '\n' between */
    /* Lines that make the example's effect visible, most often atom 4 reading an item back. After
       an example that closes the context (atoms 1 and 6), the read of item 10 shows the closed
       state instead: two log lines, then value 0 with status 2. */
    const char *then;    /* lines played after it, '\n' between */
    /* The expected transcript, one line per printed line: atom lines in the form "atom S N: value
       V status T", plus the send, log, dialog, box and print lines emitted on the way. The numbers
       are the code's own. Flags 6156 and 3086 are OPEN_FLAGS and SAVE_FLAGS. Atom 20's 1048860 is
       PRINT_FLAGS (1048848) plus NO_PAGE_FLAGS (12), which RunPrintDialog adds because minPage is
       still 0. */
    const char *prints;  /* what the example and `then` print, '\n' between */
};

/* The examples play on stream 1 after these lines, with drive C: an empty
 * folder: the context is open and its file is C:\NOTE.TXT (item 44). */
inline constexpr char atomExampleStart[] = "atom 1 0\natom 1 2 n:44\natom 1 3 \"C:\\\\NOTE.TXT\"\n";

/* An entry without an example also leaves setup, then and prints null, as for atoms 9, 10, 21, 23
   and 44. The expected bytes in prints follow from the atom's rules, traced here. In atom 27's
   entry, "Hello\r" is six bytes appended in text mode; the close flushes the writer and adds one
   line end, so the read-back is "Hello\r\r", seven bytes. In atom 28's entry, the seek to 10 and
   the append of X read back as ten \x00 bytes and the X, eleven in all, since an append past the
   end fills the gap with zeros. In atom 2's text, n:65548 is 65536 plus 12, so its low 16 bits
   choose item 12. */
inline constexpr AtomText atomTexts[] = {
    {.atom = 0,
     .does = "Without data: opens the stream's context, which every other atom needs; a stream that has one keeps "
             "it, and the atom logs \"Failing OpenContext -- Context exists for stream N\" and still answers "
             "status 1 [[tests/scripts/spine.fms]]. Stream 0 never has a context, yet `atom 0 0` answers status 1 "
             "and logs \"Failing OpenContext -- Context exists for stream 0\" (the table's lookup of stream 0 "
             "meets a free slot), and every other atom on stream 0 answers value 0 with status 2 "
             "[[tests/scripts/statements_atoms.fms]]. With a number N (the stream must have its context): the "
             "context at the end of the stream's forwarding chain forwards to stream N, whose context is opened "
             "if need be, and the stream's later atoms work on N's context [[reference/examples/atom_0.fms, "
             "tests/scripts/spine.fms]]. Since it works on the end of the chain, `atom S 0 n:0` never ends "
             "forwarding: only message 0 with argument 1 at 0 ends a stream's own forwarding "
             "[[tests/scripts/statements_atoms.fms]].",
     .logs = "Failing OpenContext -- Context exists for stream %lu\n"
             "Failing OpenContext -- No free slots!",
     .example = "atom 1 0 n:2",
     .then = "atom 1 2 n:12\n"
             "atom 1 3 n:72\n"
             "atom 2 4 n:12",
     .prints = "atom 1 0: value 0 status 1\n"
               "atom 1 2: value 0 status 1\n"
               "atom 1 3: value 0 status 1\n"
               "atom 2 4: value 72 status 1"},
    {.atom = 1,
     .does = "Closes the context of the stream the number names (without data, the atom's own stream) and frees "
             "what it holds: its type list, writer, key list and search [[tests/scripts/statements_atoms.fms, "
             "Robustness.RandomAtomsAnswerAndKeepTheHeapInStep]]. A file still open is closed as atom 26 closes "
             "it, the writer's pending text written first [[tests/scripts/statements_atoms.fms]]. A failure there "
             "is logged, as no context is left to hold its code [[NothingLostRow.Holds]]. While closes are "
             "deferred (message 41 with 1) the stream is only recorded, and message 42 closes it later; only the "
             "stream recorded last is closed [[tests/scripts/statements_atoms.fms]].",
     .logs = "Failing CloseContext -- No context for stream %lu\n"
             "File not ended whole at close of stream: %lu",
     .example = "atom 1 1 n:1",
     .then = "atom 1 4 n:10",
     .prints = "send: kind 1 target 1 msg 294 args 32 4294967295\n"
               "atom 1 1: value 0 status 1\n"
               "log: Failing GetContext -- No context for stream 1\n"
               "log: No context for stream: 1\n"
               "atom 1 4: value 0 status 2"},
    {.atom = 2,
     .does = "Chooses the item that atoms 3 and 4 set and read [[reference/examples/atom_2.fms]]. Only the low 16 "
             "bits of the number count: `n:65548` chooses item 12 [[tests/scripts/statements_atoms.fms]].",
     .example = "atom 1 2 n:12",
     .then = "atom 1 3 n:72\n"
             "atom 1 4",
     .prints = "atom 1 2: value 0 status 1\n"
               "atom 1 3: value 0 status 1\n"
               "atom 1 4: value 72 status 1"},
    {.atom = 3,
     .does = "Sets the item chosen by atom 2: a number item from the operand's bytes read as a big-endian number "
             "(its first 4 bytes at most), a text item from the text [[tests/scripts/statements_atoms.fms]]. An "
             "empty operand (`\"\"`) sets a number item to 0 and a text item to the empty text "
             "[[tests/scripts/statements_atoms.fms]]. The value answered by the item is dropped; read it back "
             "with atom 4 [[reference/examples/atom_3.fms]].",
     .logs = "SetContextItem:Invalid item type: %u",
     .example = "atom 1 3 n:72",
     .setup = "atom 1 2 n:12",
     .then = "atom 1 4 n:12",
     .prints = "atom 1 3: value 0 status 1\n"
               "atom 1 4: value 72 status 1"},
    {.atom = 4,
     .does = "Reads an item: the one the number names, or without data the one chosen by atom 2 "
             "[[tests/scripts/statements_atoms.fms]]. A number item answers its value; a text item answers the "
             "address of the context's item buffer holding the text (`-> text` shows it) "
             "[[reference/examples/atom_4.fms]].",
     .logs = "GetContextItem:Invalid item type: %u",
     .example = "atom 1 4 n:44 -> text",
     .prints = "atom 1 4: value \"C:\\\\NOTE.TXT\" status 1"},
    {.atom = 5,
     .does = "Sends event N to the stream's form (as message N + 1) with the stream id, the type id and the "
             "file's full path; the form's answer is kept in item 21 (eventResult) "
             "[[reference/examples/atom_5.fms]].",
     .example = "atom 1 5 n:3",
     .setup = "answer event 9",
     .then = "atom 1 4 n:21",
     .prints = "send: kind 11 target 8 msg 4 args 1 0 \"C:\\\\NOTE.TXT\"\n"
               "atom 1 5: value 0 status 1\n"
               "atom 1 4: value 9 status 1"},
    {.atom = 6,
     .does = "Acts on the last result code (item 10) by the flags in the number: 1 shows the code's box, 4 sends "
             "event 7 to the form, 2 stops the stream: the atom then answers the code with status 2 and closes "
             "the context of the atom's own stream as atom 1 would [[reference/examples/atom_6.fms, "
             "tests/scripts/statements_atoms.fms]]. A context the stream forwards to is not closed, and keeps its "
             "open file [[tests/scripts/statements_atoms.fms]]. Code 0 does nothing whatever the flags; so does a "
             "code with no flag that applies [[tests/scripts/statements_atoms.fms]].",
     .example = "atom 1 6 n:3",
     .setup = "atom 1 22 n:0",
     .then = "atom 1 4 n:10",
     .prints = "send: kind 1 target 35 msg 9 args 0\n"
               "send: kind 1 target 0 msg 2 args\n"
               "box: \"The specified file could not be found.\" caption none style 48 -> ok\n"
               "send: kind 1 target 35 msg 9 args 1\n"
               "send: kind 1 target 1 msg 294 args 32 4294967295\n"
               "atom 1 6: value 5 status 2\n"
               "log: Failing GetContext -- No context for stream 1\n"
               "log: No context for stream: 1\n"
               "atom 1 4: value 0 status 2"},
    {.atom = 7,
     .does = "Adds a type or group id (without data: the context's typeId, item 1) to the end of the context's "
             "type list, from which the dialogs build their filters [[reference/examples/atom_7.fms, "
             "tests/scripts/statements_atoms.fms]]. An id already in the list is not added twice "
             "[[tests/scripts/statements_atoms.fms]].",
     .logs = "AddTypeToContext:Couldn't allocate memory!",
     .example = "atom 1 7 n:1",
     .then = "atom 1 4 n:22",
     .prints = "atom 1 7: value 0 status 1\n"
               "atom 1 4: value 1 status 1"},
    {.atom = 8,
     .does = "Removes a type or group id (without data: typeId) from the context's type list; an id not in the "
             "list changes nothing [[reference/examples/atom_8.fms, tests/scripts/statements_atoms.fms]].",
     .example = "atom 1 8 n:1",
     .setup = "atom 1 7 n:1",
     .then = "atom 1 4 n:22",
     .prints = "atom 1 8: value 0 status 1\n"
               "atom 1 4: value 0 status 1"},
    {.atom = 9,
     .does = "Adds to the end of the context's list every registered type and group whose flags differ from "
             "typeMatch (item 18) in a bit of typeMask (item 17), newest first "
             "[[tests/scripts/statements_atoms.fms]]. With typeMask -1 (its start) and typeMatch 0 that is every "
             "type registered with flags other than 0 [[tests/scripts/statements_atoms.fms]]."},
    {.atom = 10,
     .does = "Removes from the context's list every registered type and group that atom 9 would add "
             "[[tests/scripts/statements_atoms.fms]]."},
    {.atom = 11,
     .does = "Registers a file type from the context's typeFlags (item 5), extension (item 3, without the dot) "
             "and typeDescription (item 4) and puts its id into typeId (item 1; 0 when refused) "
             "[[tests/scripts/filetypes.fms, tests/scripts/statements_atoms.fms]]. With a number not 0: registers "
             "a group from typeFlags and typeDescription and puts its id into groupId (item 2) "
             "[[reference/examples/atom_11.fms, tests/scripts/statements_atoms.fms]]. A new id is never 0 nor one "
             "that another type or group holds; with all 65,535 ids held the registration is refused "
             "[[NothingLostRow.Holds, "
             "FileTypesRegistryTest.AfterTheCounterWrapsANewRecordTakesAnIdNoRecordHolds]].",
     .logs = "File type already registered: %s| %u\n"
             "RegisterFileType:No free type id!\n"
             "RegisterFileType:Couldn't allocate memory!",
     .example = "atom 1 11 n:1",
     .setup = "atom 1 2 n:4\n"
              "atom 1 3 \"Documents\"",
     .then = "atom 1 4 n:2",
     .prints = "atom 1 11: value 0 status 1\n"
               "atom 1 4: value 1 status 1"},
    {.atom = 12,
     .does = "Unregisters a type or group by id (without data: typeId) [[reference/examples/atom_12.fms]]. Lists "
             "and groups that hold the id keep it; it names nothing, and the dialogs' filters leave it out, until "
             "a later registration takes the id over [[tests/scripts/statements_atoms.fms]].",
     .logs = "UnregisterFileType:No such type: %u",
     .example = "atom 1 12 n:1",
     .setup = "atom 1 2 n:3\n"
              "atom 1 3 \"TXT\"\n"
              "atom 1 11",
     .then = "atom 1 12 n:1",
     .prints = "atom 1 12: value 0 status 1\n"
               "log: UnregisterFileType:No such type: 1\n"
               "atom 1 12: value 0 status 1"},
    {.atom = 14,
     .does = "Adds a type id (without data: typeId) to the group whose id is groupId (item 2) "
             "[[reference/examples/atom_14.fms]]. A group never holds a group: the id of a group, the group's own "
             "included, is refused and the group left as it was [[tests/scripts/statements_atoms.fms]]. A member "
             "whose id has since come to name a group offers nothing in a dialog's filter "
             "[[NothingLostRow.Holds]].",
     .logs = "AddTypeToGroup:No such group: %u\n"
             "AddTypeToGroup:Type is a group: %u | %u\n"
             "AddTypeToGroup:Group already contains type: %u | %u\n"
             "AddTypeToGroup:Couldn't allocate memory!",
     .example = "atom 1 14 n:1",
     .setup = "atom 1 2 n:3\n"
              "atom 1 3 \"TXT\"\n"
              "atom 1 2 n:4\n"
              "atom 1 3 \"Documents\"\n"
              "atom 1 11\n"
              "atom 1 11 n:1",
     .then = "atom 1 7 n:2\n"
             "answer open cancel\n"
             "atom 1 17",
     .prints = "atom 1 14: value 0 status 1\n"
               "atom 1 7: value 0 status 1\n"
               "send: kind 1 target 1 msg 345 args 32\n"
               "dialog: open title none dir \"C:\" file \"NOTE.TXT\" filter \"All Files (*.*)|*.*|Documents|*.TXT|\" index 0 defext none flags 6156 -> cancel\n"
               "send: kind 1 target 40 msg 1 args 0\n"
               "atom 1 17: value 0 status 1"},
    {.atom = 15,
     .does = "Removes a type id (without data: typeId) from the group whose id is groupId "
             "[[reference/examples/atom_15.fms, tests/scripts/statements_atoms.fms]].",
     .logs = "DeleteTypeFromGroup:No such group: %u\n"
             "DeleteTypeFromGroup:Group missing item: %u | %u",
     .example = "atom 1 15 n:1",
     .setup = "atom 1 2 n:3\n"
              "atom 1 3 \"TXT\"\n"
              "atom 1 2 n:4\n"
              "atom 1 3 \"Documents\"\n"
              "atom 1 11\n"
              "atom 1 11 n:1\n"
              "atom 1 14 n:1",
     .then = "atom 1 15 n:1",
     .prints = "atom 1 15: value 0 status 1\n"
               "log: DeleteTypeFromGroup:Group missing item: 2 | 1\n"
               "atom 1 15: value 0 status 1"},
    {.atom = 16,
     .does = "Makes the registered type of an extension (no dot, any case) the context's type: typeId, typeFlags, "
             "extension and typeDescription take its values [[reference/examples/atom_16.fms, "
             "tests/scripts/statements_atoms.fms]]. Without data the context's own extension is looked up; no "
             "match changes nothing [[tests/scripts/statements_atoms.fms]].",
     .example = "atom 1 16 \"txt\"",
     .setup = "atom 1 2 n:3\n"
              "atom 1 3 \"TXT\"\n"
              "atom 1 2 n:4\n"
              "atom 1 3 \"Text Files\"\n"
              "atom 1 11\n"
              "atom 1 3 \"Other\"",
     .then = "atom 1 4 n:1\n"
             "atom 1 4 n:4 -> text",
     .prints = "atom 1 16: value 0 status 1\n"
               "atom 1 4: value 1 status 1\n"
               "atom 1 4: value \"Text Files\" status 1"},
    {.atom = 17,
     .does = "Runs the Open dialog with the text as its title (without data, the dialog's own), offering the "
             "context's types behind \"All Files (*.*)\" [[reference/examples/atom_17.fms, "
             "tests/scripts/statements_dialogs.fms]]. On a choice, directory and fileName take it, and a "
             "registered type of the chosen file's extension, listed or not, becomes the context's type "
             "[[tests/scripts/statements_dialogs.fms]]. A chosen name without an extension sets typeId to 0, and "
             "an extension no type has leaves the type as it was "
             "[[FileDlgTest.OpenSelectsByTheReturnedExtensionFromTheWholeRegistry]]. A cancel leaves code 1 and "
             "changes nothing [[tests/scripts/statements_dialogs.fms]].",
     .codes = "0 chosen, 1 cancelled, 2, 3",
     .logs = "ConstructFilter:Unknown file type: %u\n"
             "GetFilterExt:Unknown file type: %u",
     .example = "atom 1 17 \"Open a letter\"",
     .setup = "answer open NOTE.TXT",
     .then = "atom 1 4 n:44 -> text",
     .prints = "send: kind 1 target 1 msg 345 args 32\n"
               "dialog: open title \"Open a letter\" dir \"C:\" file \"NOTE.TXT\" filter \"All Files (*.*)|*.*|\" index 0 defext none flags 6156 -> \"C:\\\\NOTE.TXT\" index 1\n"
               "send: kind 1 target 40 msg 1 args 0\n"
               "atom 1 17: value 0 status 1\n"
               "atom 1 4: value \"C:\\\\NOTE.TXT\" status 1"},
    {.atom = 18,
     .does = "Runs the Save As dialog with the text as its title, proposing fileName (item 6) in directory (item "
             "7, else the folder last chosen under dirKey, item 40, else the client's folder) "
             "[[tests/scripts/statements_dialogs.fms]]. On a choice, directory and fileName take it and the type "
             "follows the Save As rules of The file dialogs [[tests/scripts/statements_dialogs.fms]]. In short: "
             "an extension of the chosen name that a listed type has selects that type, one that only an unlisted "
             "type has selects that one, and one that no type has leaves the type as it was "
             "[[tests/scripts/statements_dialogs.fms]]. A name typed without an extension gets one only when "
             "fileName's extension is a listed type's (the dialog's `defext`): the picked entry's (a group's "
             "first pattern), or with All Files picked `defext` itself, and that extension's type follows "
             "[[tests/scripts/statements_dialogs.fms]]. A name left without an extension takes the picked entry's "
             "type, or with All Files picked typeId 0, the other type fields kept "
             "[[tests/scripts/statements_dialogs.fms]]. The file itself is not touched "
             "[[tests/scripts/statements_dialogs.fms]]. Should the dialog hand back a filter index past the list, "
             "directory and fileName still take the choice, the type stays, the log says \"Filter index returned "
             "out of range: N\" and the code is 2 "
             "[[FileDlgTest.SaveAsSelectsTheTypeOfTheNameOrOfThePickedFilter]].",
     .codes = "0 chosen, 1 cancelled, 2, 3",
     .logs = "ConstructFilter:Unknown file type: %u\n"
             "GetFilterExt:Unknown file type: %u\n"
             "Filter index returned out of range: %u",
     .example = "atom 1 18 \"Save the note\"",
     .setup = "answer save NOTE",
     .then = "atom 1 4 n:44 -> text",
     .prints = "send: kind 1 target 1 msg 345 args 32\n"
               "dialog: save title \"Save the note\" dir \"C:\" file \"NOTE.TXT\" filter \"All Files (*.*)|*.*|\" index 0 defext none flags 3086 -> \"C:\\\\NOTE\" index 1\n"
               "send: kind 1 target 40 msg 1 args 0\n"
               "atom 1 18: value 0 status 1\n"
               "atom 1 4: value \"C:\\\\NOTE\" status 1"},
    {.atom = 20,
     .does = "The first data byte is the kind: 0 (and an atom without data) the Print dialog, 1 and any kind "
             "above 3 Print Setup, 2 opens the print-status box showing statusText (item 29), 3 closes it "
             "[[tests/scripts/statements_dialogs.fms]]. One box is up at most: kind 2 while a box is up first "
             "closes that box as kind 3 would, and the new box answers for its own stream "
             "[[tests/scripts/statements_dialogs.fms]]. For kinds 0 and 1 a text after the kind byte is the print "
             "title [[PrintDlgTest.TheTitleComesFromTheAtomsDataOrTheMessagesArgument]]. The Print dialog leaves "
             "the copies in item 27 and the printer's device context in item 28 "
             "[[tests/scripts/statements_dialogs.fms, "
             "PrintDlgTest.OutcomesTakeBackCopiesHandlesAndTheDeviceContext]].",
     .codes = "0, 1 cancelled, 2, 11, 12",
     .example = "atom 1 20 x:00",
     .setup = "answer print ok copies=2",
     .then = "atom 1 4 n:27",
     .prints = "print: kind print flags 1048860 from 0 to 0 min 0 max 0 copies 0 -> ok copies 2\n"
               "atom 1 20: value 0 status 1\n"
               "atom 1 4: value 2 status 1"},
    {.atom = 21,
     .does = "Creates the context's file empty, replacing one that exists, and extends it to createSize bytes (item "
             "19) when that is not 0 [[tests/scripts/file_atoms.fms]]. The file is not left open: open it with atom 22 "
             "[[tests/scripts/file_atoms.fms]]. A folder that does not exist leaves 6: no atom makes a folder, and the "
             "client's folder itself is made only when something first asks for it (see Playing a script) "
             "[[tests/scripts/file_atoms.fms, ClientFolderTest.IsMadeWhenAnAtomFirstAsksForIt]]. A full path of 128 "
             "characters or more fails with 2, although copy and rename make such files (see Paths) "
             "[[tests/scripts/path_limits.fms]].",
     .codes = "0, 4, or the system's error: 2, 5 to 10"},
    {.atom = 22,
     .does = "Opens the context's file in the mode the number names (see Open modes; without data, or with an empty "
             "operand, mode 0) [[tests/scripts/file_atoms.fms]]. The file must exist: a missing one leaves 5 in every "
             "mode [[tests/scripts/file_atoms.fms, tests/scripts/howto_exists.fms, "
             "FileOpsTest.OpenWhileOpenAndFailedOpens]]. The position is the file's start, so a write goes over what "
             "is there [[tests/scripts/file_atoms.fms, tests/scripts/surprises.fms]]. Modes 3 and above set textMode "
             "(item 32) to 1 and send appends through the text writer; the mode sets item 32 even when the open fails "
             "[[tests/scripts/file_atoms.fms]]. With a file open already it logs and leaves 2, and the open file stays "
             "open [[tests/scripts/file_atoms.fms]]. A full path of 128 characters or more fails with 2 (see Paths) "
             "[[tests/scripts/path_limits.fms]].",
     .codes = "0, 2 (a file is open already), or the system's error: 2, 5 to 10",
     .logs = "Stream already has open file: %lu",
     .example = "atom 1 22 n:4",
     .setup = "atom 1 21",
     .then = "atom 1 4 n:32\n"
             "atom 1 4 n:10",
     .prints = "atom 1 22: value 0 status 1\n"
               "atom 1 4: value 1 status 1\n"
               "atom 1 4: value 0 status 1"},
    {.atom = 23,
     .does = "Deletes the context's file; a missing one leaves 5 [[tests/scripts/file_atoms.fms]]. A full path of 128 "
             "characters or more fails with 2: rename such a file to a shorter name first (see Paths) "
             "[[tests/scripts/path_limits.fms]].",
     .codes = "0, or the system's error: 2, 5 to 10"},
    {.atom = 24,
     .does = "Renames the context's file to the name in the text, taken in the context's folder "
             "[[tests/scripts/file_atoms.fms, tests/scripts/howto_rename.fms]]. The name may leave the folder: "
             "`..\\B.TXT` moves the file to the folder above [[tests/scripts/file_atoms.fms]]. A missing file, and a "
             "name in a folder that does not exist, leave 5 [[tests/scripts/file_atoms.fms]]. It never replaces a "
             "file: an existing name fails with 2 [[tests/scripts/file_atoms.fms, tests/scripts/howto_rename.fms]]. "
             "fileName (item 43) keeps the old name: set it to the new one to go on with the file "
             "[[tests/scripts/file_atoms.fms]]. It takes full paths up to 259 characters, so it also reaches a file "
             "that atoms 21 to 23 cannot (see Paths); a longer target fails with 2 [[tests/scripts/path_limits.fms]].",
     .codes = "0, 2, 5",
     .example = "atom 1 24 \"OLD.TXT\"",
     .setup = "atom 1 21",
     .then = "atom 1 22 n:0\n"
             "atom 1 4 n:10\n"
             "atom 1 2 n:43\n"
             "atom 1 3 \"OLD.TXT\"\n"
             "atom 1 22 n:0\n"
             "atom 1 4 n:10\n"
             "atom 1 26",
     .prints = "atom 1 24: value 0 status 1\n"
               "atom 1 22: value 0 status 1\n"
               "atom 1 4: value 5 status 1\n"
               "atom 1 2: value 0 status 1\n"
               "atom 1 3: value 0 status 1\n"
               "atom 1 22: value 0 status 1\n"
               "atom 1 4: value 0 status 1\n"
               "atom 1 26: value 0 status 1"},
    {.atom = 25,
     .does = "Does nothing and leaves result code 0 [[tests/scripts/file_atoms.fms]].",
     .codes = "0"},
    {.atom = 26,
     .does = "Closes the open file [[tests/scripts/file_atoms.fms]]. A text-mode file that text was appended to since "
             "it was opened first gets the writer's flush: the pending word and line and a line end, then the "
             "block is written [[tests/scripts/file_atoms.fms, tests/scripts/surprises.fms]]. One opened and "
             "closed without an append is left as it was, also in a context that wrote text before "
             "[[tests/scripts/writer_lines.fms]]. Without an open file it logs and leaves 2 "
             "[[tests/scripts/file_atoms.fms]]. The stream forgets the file even when the system reports the close "
             "failed (code 2), so a later open is not refused [[NothingLostRow.Holds]].",
     .codes = "0, 2, 4",
     .logs = "Stream has no open file: %lu"},
    {.atom = 27,
     .does = "Appends the bytes to the open file at its position: as they are, or in text mode through the writer (see "
             "The writer), which keeps finished lines until its block is full or the file is flushed or closed "
             "[[tests/scripts/file_atoms.fms, tests/scripts/surprises.fms]]. Nothing to append leaves the file as it "
             "is [[tests/scripts/file_atoms.fms, NothingLostRow.Holds]]. A length past 65,535 bytes writes nothing and "
             "leaves 4 [[NothingLostRow.Holds, FileOpsTest.BadInputIsRefusedWithAResultCode]]. Outside text mode, a "
             "file opened for reading only takes nothing and leaves 4 [[tests/scripts/file_atoms.fms]]. Without an "
             "open file it logs and leaves 2 [[tests/scripts/file_atoms.fms]].",
     .codes = "0, 2 (no file open), 4",
     .logs = "Can't append with no file open (stream): %lu",
     .example = "atom 1 27 \"Hello\\r\"",
     .setup = "atom 1 21\n"
              "atom 1 22 n:4",
     .then = "atom 1 26\n"
             "atom 1 22 n:0\n"
             "atom 1 37\n"
             "atom 1 26",
     .prints = "atom 1 27: value 0 status 1\n"
               "atom 1 26: value 0 status 1\n"
               "atom 1 22: value 0 status 1\n"
               "send: kind 1 target 4 msg 1 args 1 \"Hello\\r\\r\" 7 14 0\n"
               "atom 1 37: value 0 status 1\n"
               "atom 1 26: value 0 status 1"},
    {.atom = 28,
     .does = "Moves the open file's position to the offset in the number, from the file's start (without data, or with "
             "an empty operand, to the start) [[tests/scripts/file_atoms.fms]]. An offset past the end is taken: an "
             "append there fills the gap with zero bytes [[tests/scripts/file_atoms.fms]]. Without an open file it "
             "leaves 2, with no log line [[tests/scripts/file_atoms.fms]].",
     .codes = "0, 2",
     .example = "atom 1 28 n:10",
     .setup = "atom 1 21\n"
              "atom 1 22 n:1",
     .then = "atom 1 27 \"X\"\n"
             "atom 1 26\n"
             "atom 1 22 n:0\n"
             "atom 1 37\n"
             "atom 1 26",
     .prints = "atom 1 28: value 0 status 1\n"
               "atom 1 27: value 0 status 1\n"
               "atom 1 26: value 0 status 1\n"
               "atom 1 22: value 0 status 1\n"
               "send: kind 1 target 4 msg 1 args 1 \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00X\" 11 14 0\n"
               "atom 1 37: value 0 status 1\n"
               "atom 1 26: value 0 status 1"},
    {.atom = 29,
     .does = "Moves the open file's position to its end, so that appends add to the file "
             "[[tests/scripts/file_atoms.fms, tests/scripts/howto_append.fms]]. Without an open file it leaves 2, with "
             "no log line [[tests/scripts/file_atoms.fms]].",
     .codes = "0, 2"},
    {.atom = 31,
     .does = "Does nothing; answers the defaultResult [[tests/scripts/file_atoms.fms]]."},
    {.atom = 32,
     .does = "Starts a search of the context's directory (item 42) for a pattern such as `*.TXT` (a name only: the "
             "folder is item 42) and answers the address of the first match's name, or 0 when nothing matches "
             "[[tests/scripts/howto_listing.fms, SearchAtoms.NothingFoundNeverSearchedOrNoPattern]]. Folders match too "
             "[[SearchAtoms.ASearchGivesEveryMatchThenZeroForGood]]. It finds names whose full path has up to 259 "
             "characters, also those that atoms 21 to 23 cannot reach (see Paths) [[tests/scripts/path_limits.fms]]. A "
             "context whose path was refused (see Paths) searches nothing and answers 0 "
             "[[FormAuthorTest.CasesPlayAlikeOnBothBuilds]].",
     .example = "atom 1 32 \"*.TXT\" -> text",
     .setup = "atom 1 2 n:44\n"
              "atom 1 3 \"C:\\\\\"\n"
              "atom 1 2 n:6\n"
              "atom 1 3 \"NOTE.TXT\"\n"
              "atom 1 21",
     .then = "atom 1 33 -> text",
     .prints = "atom 1 32: value \"NOTE.TXT\" status 1\n"
               "atom 1 33: value 0 status 1"},
    {.atom = 33,
     .does = "Answers the address of the search's next match, or 0 at the end, which ends the search "
             "[[tests/scripts/howto_listing.fms, SearchAtoms.ASearchGivesEveryMatchThenZeroForGood]]."},
    {.atom = 34,
     .does = "Reads profileKey (item 36) of profileSection (item 35) in the profile file (item 34) "
             "[[tests/scripts/profile_atoms.fms]]. By the kind in the number (without data: profileKind, item 37): 0 "
             "answers the address of the text (empty when missing), 1 and 2 the number (0 when missing) "
             "[[tests/scripts/profile_atoms.fms, ProfilesTest.Atom34ReadsByTheKindItIsGiven]].",
     .example = "atom 1 34 n:0 -> text",
     .setup = "atom 1 2 n:34\n"
              "atom 1 3 \"NOTE.INI\"\n"
              "atom 1 2 n:35\n"
              "atom 1 3 \"Window\"\n"
              "atom 1 2 n:36\n"
              "atom 1 3 \"Width\"\n"
              "atom 1 35 \"640\"",
     .prints = "atom 1 34: value \"640\" status 1"},
    {.atom = 35,
     .does = "Writes profileKey of profileSection in the profile file, by profileKind (item 37): 0 the text (cut to "
             "profileMaxLen, item 33, when that is not 0; an empty text or no data removes the key, an empty key the "
             "section), 1 the number, 2 a boolean (1 for a number not 0; kinds 1 and 2 with an empty key write a line "
             "`=N`) [[tests/scripts/profile_atoms.fms, ProfilesTest.Atom35WritesByTheContextsKind]]. Kind 0 answers "
             "not 0 when written; kinds 1 and 2 answer the number stored (kind 2: 1 or 0); every kind answers 0 when "
             "the write fails [[tests/scripts/profile_atoms.fms]]. So a kind-1 or kind-2 write of 0 answers 0 whether "
             "it was made or not: to tell, read the key back as a text (atom 34 `n:0`), which gives the number's "
             "decimal text (`0`) when the write was made and the key's old text (empty for a new key) when it was not "
             "[[tests/scripts/profile_atoms.fms]].",
     .example = "atom 1 35 \"640\"",
     .setup = "atom 1 2 n:34\n"
              "atom 1 3 \"NOTE.INI\"\n"
              "atom 1 2 n:35\n"
              "atom 1 3 \"Window\"\n"
              "atom 1 2 n:36\n"
              "atom 1 3 \"Width\"",
     .then = "atom 1 34 n:0 -> text",
     .prints = "atom 1 35: value 1 status 1\n"
               "atom 1 34: value \"640\" status 1"},
    {.atom = 36,
     .does = "Sets directory (item 42) to the client's folder joined with the text, such as `DATA` for "
             "C:\\VANTREL\\DATA; without data, the client's folder itself [[reference/examples/atom_36.fms, "
             "tests/scripts/howto_listing.fms]]. A folder that does not fit (260 characters or more) is refused as "
             "item 42 refuses it (see Paths); one that fits ends a refusal "
             "[[FormAuthorTest.CasesPlayAlikeOnBothBuilds]]. It makes the client's folder when that does not exist "
             "yet, but no folder below it (no atom makes one): a create in a folder that does not exist leaves code 6 "
             "[[ClientFolderTest.IsMadeWhenAnAtomFirstAsksForIt, tests/scripts/file_atoms.fms]].",
     .example = "atom 1 36 \"DATA\"",
     .then = "atom 1 4 n:42 -> text",
     .prints = "atom 1 36: value 0 status 1\n"
               "atom 1 4: value \"C:\\\\VANTREL\\\\DATA\" status 1"},
    {.atom = 37,
     .does = "Reads the open file whole from its start (or its first N bytes when the number is N; an empty operand "
             "reads the whole file) and hands it to the client in one message (component 4, message 1) "
             "[[tests/scripts/file_atoms.fms]]. It leaves the file's position just after the bytes read: after a seek, "
             "a read and an append, the append lands there and not at the place sought, so seek again (atom 28) before "
             "writing [[tests/scripts/file_atoms.fms]]. No open file, a count past the end or no memory for the bytes "
             "leave 2; a read that comes up short (a file opened for writing only) leaves 8 "
             "[[tests/scripts/file_atoms.fms, FormAuthorTest.CasesPlayAlikeOnBothBuilds, "
             "ReadAllTest.WithoutMemoryLeavesTwoAndSendsNothing]].",
     .codes = "0, 2, 8",
     .example = "atom 1 37 n:5",
     .setup = "atom 1 21\n"
              "atom 1 22 n:2\n"
              "atom 1 27 \"Hello\"",
     .prints = "send: kind 1 target 4 msg 1 args 1 \"Hello\" 5 14 0\n"
               "atom 1 37: value 0 status 1"},
    {.atom = 38,
     .does = "Unregisters every type and group of the context's list, in the list's order, stopping at the first id "
             "that is not registered (with the log line) [[tests/scripts/unregister_list.fms]].",
     .logs = "UnregisterFileType:No such type: %u"},
    {.atom = 39,
     .does = "Writes what the text writer holds for the open file and ends the line, without closing the file "
             "[[tests/scripts/file_atoms.fms]]. Once text was appended to the file since it was opened, every flush "
             "ends a line, so a flush with nothing pending writes an empty line, and the close after it one more "
             "[[tests/scripts/file_atoms.fms, tests/scripts/writer_lines.fms]]. Before the first append to the file "
             "open now, a flush writes nothing [[tests/scripts/file_atoms.fms, tests/scripts/writer_lines.fms]]. Without an open file it logs and leaves 2 "
             "[[tests/scripts/file_atoms.fms]].",
     .codes = "0, 2, 4",
     .logs = "Stream has no open file: %lu"},
    {.atom = 40,
     .does = "Loads the key names of profileSection from the profile file, for atom 41 to hand out one by one "
             "[[tests/scripts/profile_atoms.fms, tests/scripts/howto_settings.fms]]. It sets sectionSize (item 41) to "
             "the file's size when that is 1 to 65,535 bytes, and leaves it otherwise "
             "[[tests/scripts/profile_atoms.fms, ProfilesTest.TheKeyListIsSizedFromTheFileOrFromSectionSize]]. Answers "
             "the defaultResult [[tests/scripts/profile_atoms.fms]]."},
    {.atom = 41,
     .does = "Answers the address of the next key name loaded by atom 40, or 0 when there are no more, and 0 again on "
             "every later call [[tests/scripts/profile_atoms.fms]]."},
    {.atom = 42,
     .does = "Copies the context's file to the name in the text, taken in the context's folder, replacing a file of "
             "that name [[tests/scripts/file_atoms.fms]]. The name may leave the folder: `..\\B.TXT` makes the copy in "
             "the folder above [[tests/scripts/file_atoms.fms]]. A failure leaves the system's error: 5 no such file, "
             "6 no such folder, 10 a target that may not be written, 2 otherwise (a target another program holds "
             "open); 3 while the path is refused (see Paths) [[tests/scripts/file_atoms.fms, "
             "FormAuthorTest.CasesPlayAlikeOnBothBuilds]]. It takes full paths up to 259 characters, so it can make a "
             "file whose path is too long for atoms 21 to 23 (128 characters or more; see Paths) "
             "[[tests/scripts/path_limits.fms]].",
     .codes = "0, 3, or the system's error: 2, 5 to 10",
     .example = "atom 1 42 \"COPY.TXT\"",
     .setup = "atom 1 21",
     .then = "atom 1 4 n:10\n"
             "atom 1 2 n:43\n"
             "atom 1 3 \"COPY.TXT\"\n"
             "atom 1 22 n:0\n"
             "atom 1 4 n:10\n"
             "atom 1 26",
     .prints = "atom 1 42: value 0 status 1\n"
               "atom 1 4: value 0 status 1\n"
               "atom 1 2: value 0 status 1\n"
               "atom 1 3: value 0 status 1\n"
               "atom 1 22: value 0 status 1\n"
               "atom 1 4: value 0 status 1\n"
               "atom 1 26: value 0 status 1"},
    {.atom = 44,
     .does = "Deletes the profile file (item 34) [[tests/scripts/profile_atoms.fms, "
             "ProfilesTest.Atom44DeletesTheProfileFile]]."},
};

#endif /* FM_DISPATCH_ATOM_TEXTS_H */
