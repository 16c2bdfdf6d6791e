/*
 * atom_texts.h: what the reference page (docs/reference.md) says of each
 * atom of atoms.cpp, for form-script authors. Only the generator of that
 * page (reference/) includes this file; the tool does not carry it.
 *
 * One entry per row of atomRows, in the same order: what the atom does in
 * a sentence or two, the result codes it can leave in item 10 (resultCode),
 * the log lines it can write, and, for an atom that takes an operand, one
 * script line that plays (`example`, after the lines of `setup`, which the
 * page does not show). The number, name, operand and answer come from the
 * row itself. The generator fails when a row has no entry or an entry no
 * row, and the test reference.examples plays every example.
 */
#ifndef FM_DISPATCH_ATOM_TEXTS_H
#define FM_DISPATCH_ATOM_TEXTS_H

#include <cstdint>

struct AtomText {
    uint16_t atom;
    const char *does;
    const char *codes;   /* result codes it can leave; null: leaves item 10 alone */
    const char *logs;    /* log lines it can write, '\n' between; null: none */
    const char *example; /* null: the atom takes no operand */
    const char *setup;   /* lines played before the example, '\n' between */
};

/* The examples play on stream 1 after "atom 1 0", with drive C: an empty
 * folder and the context's file C:\NOTE.TXT (item 44). */
inline constexpr AtomText atomTexts[] = {
    {0,
     "Without data: opens the stream's context, which every other atom needs; a stream that has one keeps it. "
     "With a number N: the context at the end of the stream's forwarding chain forwards to stream N, whose context "
     "is opened if need be, and the stream's later atoms work on N's context. Message 0 with N = 0 ends a stream's "
     "own forwarding.",
     nullptr,
     "Failing OpenContext -- Context exists for stream %lu\nFailing OpenContext -- No free slots!",
     "atom 1 0 n:2", nullptr},
    {1,
     "Closes the context of the stream the number names (without data, the atom's own stream) and frees what it "
     "holds: its type list, writer, key list and search. It does not close an open file: close it first (atom 26). "
     "While closes are deferred (message 41) the stream is only recorded and closed later.",
     nullptr, "Failing CloseContext -- No context for stream %lu", "atom 1 1 n:1", nullptr},
    {2, "Chooses the item that atoms 3 and 4 set and read. Only the low 16 bits of the number count.", nullptr,
     nullptr, "atom 1 2 n:12", nullptr},
    {3,
     "Sets the item chosen by atom 2: a number item from the operand's bytes read as a big-endian number (at most "
     "4 bytes), a text item from the text. An empty operand (`\"\"`) sets a number item to 0 and a text item to the "
     "empty text. The value answered by the item is dropped; read it back with atom 4.",
     nullptr, "SetContextItem:Invalid item type: %u", "atom 1 3 n:72", "atom 1 2 n:12"},
    {4,
     "Reads an item: the one the number names, or without data the one chosen by atom 2. A number item answers its "
     "value; a text item answers the address of the context's item buffer holding the text (`-> text` shows it).",
     nullptr, "GetContextItem:Invalid item type: %u", "atom 1 4 n:44 -> text", nullptr},
    {5,
     "Sends event N to the stream's form (as message N + 1) with the stream id, the type id and the file's full "
     "path; the form's answer is kept in item 21 (eventResult).",
     nullptr, nullptr, "atom 1 5 n:3", nullptr},
    {6,
     "Acts on the last result code (item 10) by the flags in the number: 1 shows the code's box, 4 sends event 7 to "
     "the form, 2 stops the stream: the atom then answers the code with status 2 and closes the atom's own stream's "
     "context. Code 0 does nothing whatever the flags; so does a code with no flag that applies.",
     nullptr, nullptr, "atom 1 6 n:3", nullptr},
    {7,
     "Adds a type or group id (without data: the context's typeId, item 1) to the end of the context's type list, "
     "from which the dialogs build their filters. An id already in the list is not added twice.",
     nullptr, "AddTypeToContext:Couldn't allocate memory!", "atom 1 7 n:1", nullptr},
    {8, "Removes a type or group id (without data: typeId) from the context's type list.", nullptr, nullptr,
     "atom 1 8 n:1", "atom 1 7 n:1"},
    {9,
     "Adds to the end of the context's list every registered type and group whose flags differ from typeMatch (item "
     "18) in a bit of typeMask (item 17), newest first. With typeMask -1 (its start) and typeMatch 0 that is every "
     "type registered with flags other than 0.",
     nullptr, nullptr, nullptr, nullptr},
    {10, "Removes from the context's list every registered type and group that atom 9 would add.",
     nullptr, nullptr, nullptr, nullptr},
    {11,
     "Registers a file type from the context's typeFlags (item 5), extension (item 3, without the dot) and "
     "typeDescription (item 4) and puts its id into typeId (item 1; 0 when refused). With a number not 0: registers "
     "a group from typeFlags and typeDescription and puts its id into groupId (item 2).",
     nullptr, "File type already registered: %s| %u\nRegisterFileType:Couldn't allocate memory!", "atom 1 11 n:1",
     nullptr},
    {12,
     "Unregisters a type or group by id (without data: typeId). Lists and groups that hold the id keep it; it names "
     "nothing until a later registration takes the id over.",
     nullptr, "UnregisterFileType:No such type: %u", "atom 1 12 n:1", "atom 1 11"},
    {14, "Adds a type id (without data: typeId) to the group whose id is groupId (item 2).", nullptr,
     "AddTypeToGroup:No such group: %u\nAddTypeToGroup:Group already contains type: %u | %u\n"
     "AddTypeToGroup:Couldn't allocate memory!",
     "atom 1 14 n:1", "atom 1 11 n:1"},
    {15, "Removes a type id (without data: typeId) from the group whose id is groupId.", nullptr,
     "DeleteTypeFromGroup:No such group: %u\nDeleteTypeFromGroup:Group missing item: %u | %u", "atom 1 15 n:1",
     "atom 1 11 n:1\natom 1 14 n:1"},
    {16,
     "Makes the registered type of an extension (no dot, any case) the context's type: typeId, typeFlags, extension "
     "and typeDescription take its values. Without data the context's own extension is looked up; no match changes "
     "nothing.",
     nullptr, nullptr, "atom 1 16 \"TXT\"", nullptr},
    {17,
     "Runs the Open dialog with the text as its title (without data, the dialog's own), offering the context's "
     "types behind \"All Files (*.*)\". On a choice, directory, fileName and the type take it.",
     "0 chosen, 1 cancelled, 2, 3", nullptr, "atom 1 17 \"Open a letter\"", "answer open NOTE.TXT"},
    {18,
     "Runs the Save As dialog with the text as its title, proposing fileName (item 6) in directory (item 7, else the "
     "folder last chosen under dirKey, else the client's folder). On a choice, directory and fileName take it and "
     "the type of the chosen extension becomes the context's. The file itself is not touched.",
     "0 chosen, 1 cancelled, 2, 3", "Filter index returned out of range: %u", "atom 1 18 \"Save the note\"",
     "answer save NOTE"},
    {20,
     "The first data byte is the kind: 0 the Print dialog, 1 (and any other) Print Setup, 2 opens the print-status "
     "box showing statusText (item 29), 3 closes it. For kinds 0 and 1 a text after the kind byte is the print "
     "title. The Print dialog leaves the copies in item 27 and the printer's device context in item 28.",
     "0, 1 cancelled, 2, 11, 12", nullptr, "atom 1 20 x:00", "answer print ok copies=2"},
    {21,
     "Creates the context's file empty, replacing one that exists, and extends it to createSize bytes (item 19) "
     "when that is not 0. The file is not left open: open it with atom 22.",
     "0, 4, or the system's error: 2, 5 to 10", nullptr, nullptr, nullptr},
    {22,
     "Opens the context's file in the mode the number names (see Open modes; without data, or with an empty "
     "operand, mode 0); the file must exist, and the position is its start. Modes 3 and above send appends through "
     "the text writer.",
     "0, 2 (a file is open already), or the system's error: 2, 5 to 10", "Stream already has open file: %lu", "atom 1 22 n:4", "atom 1 21"},
    {23, "Deletes the context's file.", "0, or the system's error: 2, 5 to 10", nullptr, nullptr, nullptr},
    {24,
     "Renames the context's file to the name in the text, in the same directory. It never replaces a file: an "
     "existing name fails with 2. fileName is not changed.",
     "0, 2, 5", nullptr, "atom 1 24 \"OLD.TXT\"", "atom 1 21"},
    {25, "Does nothing and leaves result code 0.", "0", nullptr, nullptr, nullptr},
    {26,
     "Closes the open file. A text-mode file first gets the writer's flush: the pending word and line and a line "
     "end, then the block is written.",
     "0, 2, 4", "Stream has no open file: %lu", nullptr, nullptr},
    {27,
     "Appends the bytes to the open file at its position: as they are, or in text mode through the writer (see "
     "The writer), which keeps finished lines until its block is full or the file is flushed or closed.",
     "0, 2 (no file open), 4", "Can't append with no file open (stream): %lu", "atom 1 27 \"Hello\\r\"",
     "atom 1 21\natom 1 22 n:4"},
    {28, "Moves the open file's position to the offset in the number, from the file's start (without data, or with an "
         "empty operand, to the start).",
     "0, 2", nullptr,
     "atom 1 28 n:10", "atom 1 21\natom 1 22 n:1"},
    {29, "Moves the open file's position to its end, so that appends add to the file.", "0, 2", nullptr, nullptr,
     nullptr},
    {31, "Does nothing; answers the defaultResult.", nullptr, nullptr, nullptr, nullptr},
    {32,
     "Starts a search of the context's directory (item 42) for a pattern such as `*.TXT` (a name only: the folder "
     "is item 42) and answers the address of the first match's name, or 0 when nothing matches. Folders match too. "
     "A context whose path was refused (see Paths) searches nothing and answers 0.",
     nullptr, nullptr, "atom 1 32 \"*.TXT\" -> text", "atom 1 2 n:44\natom 1 3 \"C:\\\\\"\natom 1 2 n:6\n"
                                                        "atom 1 3 \"NOTE.TXT\"\natom 1 21"},
    {33, "Answers the address of the search's next match, or 0 at the end, which ends the search.", nullptr, nullptr,
     nullptr, nullptr},
    {34,
     "Reads profileKey (item 36) of profileSection (item 35) in the profile file (item 34). By the kind in the "
     "number (without data: profileKind, item 37): 0 answers the address of the text (empty when missing), 1 and 2 "
     "the number (0 when missing).",
     nullptr, nullptr, "atom 1 34 n:0 -> text", "atom 1 2 n:34\natom 1 3 \"NOTE.INI\"\natom 1 2 n:35\n"
                                                 "atom 1 3 \"Window\"\natom 1 2 n:36\natom 1 3 \"Width\""},
    {35,
     "Writes profileKey of profileSection in the profile file, by profileKind (item 37): 0 the text (cut to "
     "profileMaxLen, item 33, when that is not 0; an empty text removes the key, an empty key the section), 1 the "
     "number, 2 a boolean (1 for a number not 0). Answers what the client's profile function answers: not 0 when "
     "written.",
     nullptr, nullptr, "atom 1 35 \"640\"", "atom 1 2 n:34\natom 1 3 \"NOTE.INI\"\natom 1 2 n:35\n"
                                            "atom 1 3 \"Window\"\natom 1 2 n:36\natom 1 3 \"Width\""},
    {36,
     "Sets directory (item 42) to the client's folder joined with the text, such as `DATA` for C:\\VANTREL\\DATA; "
     "without data, the client's folder itself. A folder that does not fit (260 characters or more) is refused as "
     "item 42 refuses it (see Paths); one that fits ends a refusal.",
     nullptr, nullptr, "atom 1 36 \"DATA\"", nullptr},
    {37,
     "Reads the open file whole from its start (or its first N bytes when the number is N; an empty operand reads "
     "the whole file) and hands it to the client in one message (component 4, message 1). No open file, a count "
     "past the end or no memory leave 2; a read that comes up short (a file opened for writing only) leaves 8.",
     "0, 2, 8", nullptr, "atom 1 37 n:5", "atom 1 21\natom 1 22 n:2\natom 1 27 \"Hello\""},
    {38, "Unregisters every type and group of the context's list, stopping at the first id that is not registered.",
     nullptr, "UnregisterFileType:No such type: %u", nullptr, nullptr},
    {39,
     "Writes what the text writer holds for the open file (ending the current line), without closing it.",
     "0, 2, 4", "Stream has no open file: %lu", nullptr, nullptr},
    {40,
     "Loads the key names of profileSection from the profile file, for atom 41 to hand out one by one. Answers the "
     "defaultResult.",
     nullptr, nullptr, nullptr, nullptr},
    {41, "Answers the address of the next key name loaded by atom 40, or 0 when there are no more.", nullptr,
     nullptr, nullptr, nullptr},
    {42,
     "Copies the context's file to the name in the text, in the same directory, replacing a file of that name. A "
     "failure leaves the system's error: 5 no such file, 6 no such folder, 10 a target that may not be written, 2 "
     "otherwise (a target another program holds open); 3 while the path is refused (see Paths).",
     "0, 3, or the system's error: 2, 5 to 10", nullptr, "atom 1 42 \"COPY.TXT\"", "atom 1 21"},
    {44, "Deletes the profile file (item 34).", nullptr, nullptr, nullptr, nullptr},
};

#endif /* FM_DISPATCH_ATOM_TEXTS_H */
