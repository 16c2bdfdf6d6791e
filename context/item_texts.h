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

/* One row of the reference page's item descriptions: a context item number and the prose shown for
   it. The text may carry groups in double square brackets, each a comma-separated list of test
   names or script paths placed after the claim they back up; the field, kind and width columns are
   not repeated here. */
struct ItemText {
    /* The context item number, matching the item numbers of StreamContext's field comments and
       ItemFactOf. The table runs from 1 to 44 in ascending order and has no row for items 0 and
       39. */
    uint16_t item;
    /* A string with static storage. Adjacent literals in an entry are joined by the compiler into
       this one string, so a row split over several source lines is still a single text. Phrases
       such as "see Result codes" or "see Text flags" point to other sections of the same page. */
    const char *text;
};

/* Declared inline constexpr, so this header can be included in several translation units while the
   array keeps one definition and is usable at compile time. Its length comes from the initializer:
   38 rows for items 1 to 38 plus 5 for items 40 to 44, which makes 43. Adding or removing an item
   therefore changes the array's size without any other edit here. */
inline constexpr ItemText itemTexts[] = {
    {1, "The current file type's id: atom 11 sets it to the new type and atom 16 to the type it selects [[tests/scripts/statements_items.fms, tests/scripts/statements_messages.fms]]. "
        "The Open and Save As dialogs set it to the chosen file's type "
        "[[FileDlgTest.SaveAsSelectsTheTypeOfTheNameOrOfThePickedFilter, "
        "FileDlgTest.OpenSelectsByTheReturnedExtensionFromTheWholeRegistry]]. Atoms 7, 8 and 12 take it when given no "
        "id [[tests/scripts/statements_items.fms]], and so do messages 7, 8, 12, 14 and 15 [[MessagesTable.EveryMessageWithTooFewExactAndExtraArguments]]."},
    {2, "The current group's id: atom 11 with a number not 0 sets it; atoms 14 and 15 work on that group "
        "[[tests/scripts/statements_items.fms, tests/scripts/statements_messages.fms, FileTypesRegistryTest.AtomsRegisterAndGroupFromTheContext]]."},
    {3, "The current type's extension, without the dot: atom 11 registers it, atom 16 without data looks it up [[tests/scripts/statements_items.fms]]."},
    {4, "The current type's description, which atom 11 registers and the dialogs' filter lists show [[tests/scripts/statements_items.fms]]."},
    {5, "The current type's flags: atom 11 registers them; atoms 9 and 10 compare them [[tests/scripts/statements_items.fms, tests/scripts/statements_messages.fms]]."},
    {6, "The file's name, without folder [[ReferenceClaims.ItemSetRules]]. Read: its short (8.3) form where the system has one, "
        "the file being looked up in the folder of item 7 [[ReferenceClaims.ItemReadRules, tests/scripts/items.fms]]."},
    {7, "The file's folder [[ReferenceClaims.ItemSetRules]]. Read: its short (8.3) form where the system has one; a relative "
        "folder stays relative, and a name already short is kept as given [[ReferenceClaims.ItemReadRules, tests/scripts/statements_items.fms]]."},
    {8, "Set: a full path, split into folder (item 7) and name (item 6) [[ReferenceClaims.ItemSetRules]]. Read: the joined path in "
        "its short form [[ReferenceClaims.ItemReadRules, tests/scripts/items.fms]]."},
    {9, "The open file's handle; 0 when no file is open [[tests/scripts/statements_items.fms]]. Atom 22 sets it and atom 26 puts 0 back [[tests/scripts/statements_items.fms]]."},
    {10, "The result code of the last file operation or dialog (see Result codes); atom 6 acts on it "
         "[[ReferenceClaims.ResultBoxesAndAtomSix, tests/scripts/statements_messages.fms]]."},
    {11, "A value kept for the client: the tool only keeps it, and it reads back as it was set [[tests/scripts/statements_items.fms]]."},
    {12, "The writer's line width: lines are broken at spaces before this column; 0 does not wrap "
         "[[WriterTest.WriterTable, tests/scripts/writer_width.fms]]."},
    {13, "The writer's indent: spaces written before every line [[WriterTest.WriterTable]]."},
    {14, "A value kept for the client: the tool only keeps it, and it reads back as it was set [[tests/scripts/statements_items.fms]]."},
    {15, "The writer's text flags (see Text flags) [[WriterTest.WriterTable, tests/scripts/writer_items.fms]]."},
    {16, "A value kept for the client: the tool only keeps it, and it reads back as it was set [[tests/scripts/statements_items.fms]]."},
    {17, "The mask of atoms 9 and 10 [[tests/scripts/statements_messages.fms]]; -1 when the context opens [[ReferenceClaims.ItemStartValues]]."},
    {18, "The flag pattern of atoms 9 and 10 [[tests/scripts/statements_messages.fms]]."},
    {19, "The size atom 21 gives a new file; 0 leaves it empty "
         "[[FileOpsTest.CreateMakesAnEmptyOrExtendedFileAndLeavesItClosed]]."},
    {20, "A value kept for the client: the tool only keeps it, and it reads back as it was set [[tests/scripts/statements_items.fms]]."},
    {21, "The form's answer to the last event (atom 5, atom 6 with flag 4, the print-status box) "
         "[[EventsTest.EventCarriesStreamTypeAndPathAndKeepsTheAnswer, tests/scripts/statements_messages.fms]]."},
    {22, "The number of ids in the context's type list [[tests/scripts/statements_items.fms, tests/scripts/statements_messages.fms]]."},
    {23, "The Print dialog's first page [[PrintDlgTest.FlagsFollowTheKindAndTheFirstPage]]."},
    {24, "The Print dialog's last page [[PrintDlgTest.FlagsFollowTheKindAndTheFirstPage]]."},
    {25, "The lowest page the Print dialog offers; 0 hides the page range "
         "[[PrintDlgTest.FlagsFollowTheKindAndTheFirstPage]]."},
    {26, "The highest page the Print dialog offers [[PrintDlgTest.FlagsFollowTheKindAndTheFirstPage]]."},
    {27, "Copies: given to the Print dialog and taken back from it "
         "[[PrintDlgTest.OutcomesTakeBackCopiesHandlesAndTheDeviceContext, tests/scripts/statements_messages.fms]]."},
    {28, "The printer's device context that the Print dialog hands back (low 16 bits when read) "
         "[[PrintDlgTest.OutcomesTakeBackCopiesHandlesAndTheDeviceContext, ReferenceClaims.ItemReadRules]]."},
    {29, "The text the print-status box shows (atom 20 kind 2) [[PrintDlgTest.TheBoxShowsTheStatusAndItsButtonEndsIt]]."},
    {30, "Today's date as the client writes it (the stand-in client: MM/DD/YY); read only "
         "[[ReferenceClaims.ItemReadRules, ItemsTest.DateAndTimeAreReadableOnly]]."},
    {31, "The time as the client writes it (the stand-in client: HH:MM:SS); read only "
         "[[ReferenceClaims.ItemReadRules, ItemsTest.DateAndTimeAreReadableOnly]]."},
    {32, "1 when appends go through the writer; set by atom 22 from the mode "
         "[[FileOpsTest.OpenModesKeepContentsAndSetTextMode]]."},
    {33, "The longest text atom 35 writes; 0 for no limit but the value's 255 characters "
         "[[ProfilesTest.Atom35WritesByTheContextsKind]]."},
    {34, "The profile file of atoms 34, 35, 40 and 44: a name or relative path lies in the client's folder; a path "
         "starting with a backslash or a drive (C:) is taken as it is "
         "[[ItemsTest.ProfilePathIsFullOrBelowTheClientsDirectory, ReferenceClaims.ItemSetRules]]. Set only [[ReferenceClaims.ItemReadRules]]."},
    {35, "The profile section of atoms 34, 35 and 40 [[ProfilesTest.Atom35WritesByTheContextsKind]]. Set only "
         "[[ReferenceClaims.ItemReadRules]]."},
    {36, "The profile key of atoms 34 and 35; empty makes atom 35 of kind 0 remove the section (kinds 1 and 2 "
         "write a line `=N`) [[tests/scripts/statements_items.fms, ProfilesTest.AnEmptyKeyRemovesTheSectionAndAMissingFileIsMade]]. Set only "
         "[[ReferenceClaims.ItemReadRules]]."},
    {37, "The profile value's kind: 0 text, 1 number, 2 boolean [[ProfilesTest.Atom35WritesByTheContextsKind, "
         "ProfilesTest.Atom34ReadsByTheKindItIsGiven]]. Set only [[ReferenceClaims.ItemReadRules]]."},
    {38, "The client's handle that the tool hands back when the context goes "
         "[[Spine.DestroyingAContextSendsTheReleaseMessageUnlessItsHandleIsZero]]; -1 when the context opens "
         "[[ReferenceClaims.ItemStartValues]]."},
    {40, "The key under which the dialogs remember the last folder chosen; 0 keeps none "
         "[[FileDlgTest.OffersIndexDefaultExtensionAndDirectory]]."},
    {41, "The size atom 40 gives its key list when the profile file has none it can use; 0 for 1024 "
         "[[ProfilesTest.TheKeyListIsSizedFromTheFileOrFromSectionSize]]."},
    {42, "The file's folder, in its long form [[ReferenceClaims.ItemReadRules, ReferenceClaims.ItemSetRules]]."},
    {43, "The file's name, in its long form [[ReferenceClaims.ItemReadRules, ReferenceClaims.ItemSetRules]]."},
    {44, "Set: a full path, split into folder and name [[ReferenceClaims.ItemSetRules]]. Read: the joined full path, in its long "
         "form [[ReferenceClaims.ItemReadRules]]."},
};

#endif /* FM_CONTEXT_ITEM_TEXTS_H */
