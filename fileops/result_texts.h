/*
 * result_texts.h: what the reference page (docs/reference.md) says of
 * each result code of results.cpp: what it means and what sets it. The
 * name, box text, caption and icon come from the code's row. Only the
 * generator of the page (reference/) includes this file; it fails when a
 * code has no entry or an entry no code.
 */
#ifndef FM_FILEOPS_RESULT_TEXTS_H
#define FM_FILEOPS_RESULT_TEXTS_H

#include <cstdint>

/* Pairs one result code with the reference page's text for it; it carries no name, box text,
   caption or icon. */
struct ResultText {
    /* The same number that resultRows in results.cpp uses as the row's index. Here 0 is FMERR_OK
       and 13 is FMERR_NOTHING_TO_PRINT, so each entry lines up with one row. */
    uint16_t code;
    /* Plain sentences that end each claim with a double-bracketed, comma-separated list of the
       test scripts and test cases behind it. A claim with no list, like the file held by another
       program under code 2, names no test. */
    const char *text;
};

/* There are fourteen entries, codes 0 to 13 in order with none repeated, matching the fourteen
   rows of resultRows. Because the array is inline constexpr, every file that includes this header
   shares one array built at compile time. */
inline constexpr ResultText resultTexts[] = {
    {0, "Success [[tests/scripts/statements_results.fms]]. Every file operation and dialog sets it when it begins [[tests/scripts/statements_results.fms]]."},
    {1, "A dialog was closed without a choice [[tests/scripts/statements_results.fms, FileDlgTest.FailuresLeaveTheContextAndTheRecordAsTheyWere]]."},
    {2, "Any other failure: no file open [[tests/scripts/statements_results.fms, FileOpsTest.EveryOperationWithoutAnOpenFile]], a file open already "
        "[[FileOpsTest.OpenWhileOpenAndFailedOpens]], a name taken by a rename [[tests/scripts/statements_results.fms, FileOpsTest.RenameNeverReplacesAndCopyDoes]], a name "
        "too long [[FileOpsTest.BadInputIsRefusedWithAResultCode]], a file another program holds, a failed seek or close, a "
        "system error without a code of its own [[FileOpsTest.ErrorsMapToResultCodes, FileOpsTest.SeekPastTheEndThenAppend, FileOpsTest.CloseTwice]]."},
    {3, "The file dialog refused the name typed [[FileDlgTest.FailuresLeaveTheContextAndTheRecordAsTheyWere]]; or a "
        "file operation found the context's path refused (a folder or path that did not fit, until one that fits "
        "is set) [[FileOpsTest.PathItemsThatDoNotFitNameNoFile, FileOpsTest.ARefusedPathSticksUntilADirectoryOrPathFits]]."},
    {4, "The disk took fewer bytes than written, or a new file could not be extended to its size "
        "[[FileOpsTest.OpenModesKeepContentsAndSetTextMode, FileOpsTest.CreateWithNegativeSizeFailsAndRemovesTheFile]]."},
    {5, "The file does not exist [[tests/scripts/statements_results.fms, FileOpsTest.ErrorsMapToResultCodes]]."},
    {6, "The folder does not exist [[tests/scripts/statements_results.fms, FileOpsTest.ErrorsMapToResultCodes]]."},
    {7, "A file of that name exists already, as the system reports it [[FileOpsTest.ErrorsMapToResultCodes]]."},
    {8, "The device failed while reading [[FileOpsTest.ErrorsMapToResultCodes]]."},
    {9, "The device failed while writing [[FileOpsTest.ErrorsMapToResultCodes]]."},
    {10, "The system refused access, for instance to a read-only file opened for writing or to a folder opened as a "
         "file [[FileOpsAnswers.AnswersAsWindows, FileOpsTest.ErrorsMapToResultCodes]]."},
    {11, "The Print dialog found no default printer [[PrintDlgTest.OutcomesTakeBackCopiesHandlesAndTheDeviceContext]]."},
    {12, "The Print dialog found no printer installed "
         "[[PrintDlgTest.OutcomesTakeBackCopiesHandlesAndTheDeviceContext]]."},
    {13, "Meant for the client, which puts it into item 10 when nothing is displayed to print; atom 6 then shows its "
         "box [[ReferenceClaims.ResultBoxesAndAtomSix]]."},
};

#endif /* FM_FILEOPS_RESULT_TEXTS_H */
