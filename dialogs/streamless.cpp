/*
 * streamless.cpp: the dialogs that other client components ask for without
 * a stream (messages 64, 65, 68 and 71). Each runs in a context made for
 * the request and destroyed before the answer, so nothing of it outlives
 * the call but the printer choice and the directory remembered under a
 * dirKey (none here).
 */
#include "dialogs/dialogs.h"

#include "context/stream.h"
#include "context/table.h"
#include "context/items.h"

#include "fileops/fileops.h"
#include "filetypes/filetypes.h"
#include "base/base.h"

namespace {

enum : FMVALUE { LONG_PATH_ITEM = 44 };

/* A dialog's outcome in a short-lived context: the code's box when it
 * failed (none for a cancel); true when a file was chosen. */
bool Chosen(StreamContext *temp, uint16_t result)
{
    if (result == FMERR_OK)
        return true;
    ShowResultMessage(temp->resultCode);
    return false;
}

/* A short-lived context in `directory` whose type list holds the
 * registry's types that typeMask and typeMatch select; null when none could
 * be made. */
StreamContext *NewSelectingContext(const char *directory, uint32_t typeMatch, int32_t typeMask)
{
    StreamContext *temp = NewContext();
    if (!temp)
        return nullptr;
    temp->typeMatch = typeMatch;
    temp->typeMask = typeMask;
    FmCopyText(temp->directory, directory);
    ApplyTypeMask(temp, TYPES_ADD);
    return temp;
}

} // namespace

FMVALUE OpenFileToBuffer(const char *directory, char *output, const char *title, uint32_t typeMatch,
                         int32_t typeMask)
{
    if (!output)
        return 0;
    StreamContext *temp = NewSelectingContext(directory, typeMatch, typeMask);
    if (!temp)
        return 0;
    FMVALUE result = 0;
    if (Chosen(temp, DoFileDialog(temp, title, OPEN_DIALOG)))
        result = GetContextItem(temp, LONG_PATH_ITEM, output);
    FreeContext(temp);
    return result;
}

FMVALUE SaveAndCreateFile(const char *directory, char *path, const char *title, uint32_t typeMatch,
                          int32_t typeMask, int32_t createSize)
{
    if (!path)
        return 0;
    StreamContext *temp = NewSelectingContext(directory, typeMatch, typeMask);
    if (!temp)
        return 0;
    SplitFileName(path, temp->fileName);
    temp->createSize = createSize;
    FMVALUE result = 0;
    if (Chosen(temp, DoFileDialog(temp, title, SAVE_AS_DIALOG)) &&
        Chosen(temp, CreateFileOp(temp, 0, 0)))
        result = GetContextItem(temp, LONG_PATH_ITEM, path);
    FreeContext(temp);
    return result;
}

void PrintWithoutStream(uint32_t kind)
{
    StreamContext *temp = NewContext();
    if (!temp)
        return;
    DoPrintDialog(temp, kind, nullptr);
    FreeContext(temp);
}

FMVALUE SaveFileOnPath(char *path, const char *title)
{
    if (!path)
        return 0;
    StreamContext *temp = NewContext();
    if (!temp)
        return 0;
    temp->typeMatch = 0;
    temp->typeMask = -1;
    SplitDirectory(path, temp->directory);
    SplitFileName(path, temp->fileName);
    ApplyTypeMask(temp, TYPES_ADD);
    FMVALUE result = 0;
    if (Chosen(temp, DoFileDialog(temp, title, SAVE_AS_DIALOG))) {
        JoinPath(path, temp->directory, temp->fileName);
        result = FmAddr(path);
    }
    FreeContext(temp);
    return result;
}
