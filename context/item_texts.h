/*
 * item_texts.h: what the reference page (docs/reference.md) says of each
 * context item of items.cpp: who sets and reads it and what it is for.
 * Only the generator of the page (reference/) includes this file.
 *
 * One entry per item that can be set or read; the field, kind and width
 * come from the item table itself. The generator fails when such an item
 * has no entry or an entry names an item refused both ways.
 */
#ifndef FM_CONTEXT_ITEM_TEXTS_H
#define FM_CONTEXT_ITEM_TEXTS_H

#include <cstdint>

struct ItemText {
    uint16_t item;
    const char *text;
};

inline constexpr ItemText itemTexts[] = {
    {1, "The current file type's id: set by atom 11 (the new type), atom 16 and the dialogs; the default of atoms 7, 8, "
        "12, 14 and 15."},
    {2, "The current group's id: set by atom 11 with a number not 0; atoms 14 and 15 work on it."},
    {3, "The current type's extension, without the dot; atom 11 registers it, atom 16 looks it up."},
    {4, "The current type's description, shown in the dialogs' filter lists; atom 11 registers it."},
    {5, "The current type's flags: atom 11 registers them; atoms 9 and 10 compare them."},
    {6, "The file's name, without folder. Read: its short (8.3) form where the system has one, the file being looked "
        "up in the folder of item 7."},
    {7, "The file's folder. Read: its short (8.3) form where the system has one; a relative folder stays relative, "
        "and a name already short is kept as given."},
    {8, "Set: a full path, split into folder (item 7) and name (item 6). Read: the joined path in its short form."},
    {9, "The open file's handle; 0 when no file is open. Set by atoms 22 and 26."},
    {10, "The result code of the last file operation or dialog (see Result codes); atom 6 acts on it."},
    {11, "A value kept for the client; the tool does not use it."},
    {12, "The writer's line width: lines are broken at spaces before this column; 0 does not wrap."},
    {13, "The writer's indent: spaces written before every line."},
    {14, "A value kept for the client; the tool does not use it."},
    {15, "The writer's text flags (see Text flags)."},
    {16, "A value kept for the client; the tool does not use it."},
    {17, "The mask of atoms 9 and 10; -1 when the context opens."},
    {18, "The flag pattern of atoms 9 and 10."},
    {19, "The size atom 21 gives a new file; 0 leaves it empty."},
    {20, "A value kept for the client; the tool does not use it."},
    {21, "The form's answer to the last event (atom 5, atom 6 with flag 4, the print-status box)."},
    {22, "The number of ids in the context's type list."},
    {23, "The Print dialog's first page."},
    {24, "The Print dialog's last page."},
    {25, "The lowest page the Print dialog offers; 0 hides the page range."},
    {26, "The highest page the Print dialog offers."},
    {27, "Copies: given to the Print dialog and taken back from it."},
    {28, "The printer's device context that the Print dialog hands back (low 16 bits when read)."},
    {29, "The text the print-status box shows (atom 20 kind 2)."},
    {30, "Today's date as the client writes it (fmclient: MM/DD/YY); read only."},
    {31, "The time as the client writes it (fmclient: HH:MM:SS); read only."},
    {32, "1 when appends go through the writer; set by atom 22 from the mode."},
    {33, "The longest text atom 35 writes; 0 for no limit but the value's 255 characters."},
    {34, "The profile file of atoms 34, 35, 40 and 44: a name or relative path lies in the client's folder; a path "
         "starting with a backslash or a drive (C:) is taken as it is. Set only."},
    {35, "The profile section of atoms 34, 35 and 40. Set only."},
    {36, "The profile key of atoms 34 and 35; empty makes atom 35 of kind 0 remove the section (kinds 1 and 2 "
         "write a line `=N`). Set only."},
    {37, "The profile value's kind: 0 text, 1 number, 2 boolean. Set only."},
    {38, "The client's handle that the tool hands back when the context goes; -1 when the context opens."},
    {40, "The key under which the dialogs remember the last folder chosen; 0 keeps none."},
    {41, "The size atom 40 gives its key list when the profile file has none it can use; 0 for 1024."},
    {42, "The file's folder, in its long form."},
    {43, "The file's name, in its long form."},
    {44, "Set: a full path, split into folder and name. Read: the joined full path, in its long form."},
};

#endif /* FM_CONTEXT_ITEM_TEXTS_H */
