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

struct ResultText {
    uint16_t code;
    const char *text;
};

inline constexpr ResultText resultTexts[] = {
    {0, "Success. Every file operation and dialog sets it when it begins."},
    {1, "A dialog was closed without a choice."},
    {2, "Any other failure: no file open, a file open already, a name taken (rename), a path too long, a file "
        "another program holds, a failed seek or close, a system error without a code of its own."},
    {3, "The file dialog refused the name typed; or a file operation found the context's path refused (a folder or "
        "path that did not fit, until one that fits is set)."},
    {4, "The disk took fewer bytes than written, or a new file could not be extended to its size."},
    {5, "The file does not exist."},
    {6, "The folder does not exist."},
    {7, "A file of that name exists already."},
    {8, "The device failed while reading."},
    {9, "The device failed while writing."},
    {10, "The system refused access, for instance to a read-only file opened for writing."},
    {11, "The Print dialog found no default printer."},
    {12, "The Print dialog found no printer installed."},
    {13, "Set only by the client (item 10), when nothing is displayed to print."},
};

#endif /* FM_FILEOPS_RESULT_TEXTS_H */
