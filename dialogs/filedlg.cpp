/*
 * filedlg.cpp: the common Open and Save As dialogs of a stream, and the
 * database record that remembers the directory last chosen.
 *
 * DoFileDialog keeps its steps in one order: the notice to the client, the
 * filter, the proposed name with its filter index and default extension,
 * the initial directory, the dialog, the choice stored in the context, the
 * outcome's code, the client's modal window, the filter given back.
 */
#include "dialogs/dialogs.h"

#include "context/stream.h"

#include <cstring>

#include "filetypes/filetypes.h"
#include "fileops/fileops.h"
#include "base/base.h"

namespace {

enum : DWORD {
    /* The record without the Windows 2000 fields: 76 bytes in its 32-bit
     * form (a 64-bit Windows build, used only to try the tool, takes its
     * own size). */
#ifdef _WIN64
    OFN_RECORD_SIZE = sizeof(OPENFILENAME_NT4A),
#else
    OFN_RECORD_SIZE = 76,
#endif
    SAVE_FLAGS = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXTENSIONDIFFERENT |
                 OFN_PATHMUSTEXIST,
    OPEN_FLAGS = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
};
static_assert(SAVE_FLAGS == 3086 && OPEN_FLAGS == 6156, "dialog flags");
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(OPENFILENAME_NT4A) == OFN_RECORD_SIZE, "OPENFILENAME_NT4A");
#endif

const char FILTER_RELEASE_TAG[] = "DoFileDialog";

/* The dialog data, refilled for every run. */
OPENFILENAME_NT4A fileDialog;
char fileBuffer[MAX_PATH];      /* in: the context's fileName; out: the chosen path */
char fileTitleBuffer[MAX_PATH]; /* filled by the dialog, read by nobody */
char dirBuffer[MAX_PATH];       /* the initial directory from the database or the client */
char defaultExtension[MAX_PATH];
char idbRecord[IDB_RECORD_MAX + 1]; /* a whole database record, cut to fit dirBuffer after */

/* Step 6: the context's directory, else the one remembered under dirKey,
 * else the client's. */
const char *InitialDirectory(const StreamContext *ctx)
{
    if (ctx->directory[0])
        return ctx->directory;
    if (ctx->dirKey != 0) {
        dirBuffer[0] = '\0';
        idbRecord[0] = '\0';
        IdbGetText(ctx->dirKey, idbRecord);
        FmCopyText(dirBuffer, idbRecord);
        if (dirBuffer[0])
            return dirBuffer;
    }
    FmCopyText(dirBuffer, HostGetAppDir());
    return dirBuffer;
}

/* Step 9: the chosen path goes into the context. */
void StoreChoice(StreamContext *ctx, bool save)
{
    SplitDirectory(fileBuffer, ctx->directory);
    SplitFileName(fileBuffer, ctx->fileName);
    ctx->pathRefused = 0; /* the user named a whole path */
    if (ctx->dirKey != 0)
        IdbPutText(ctx->dirKey, ctx->directory, lstrlenA(ctx->directory));

    uint32_t index = fileDialog.nFilterIndex;
    if (save) {
        /* The name's own extension decides over the filter picked. */
        if (const char *ext = HostGetFileExt(fileBuffer))
            index = FilterIndexOfExtension(ctx, ext, FILTER_WITH_ALL_FILES);
    }
    if (save && index > 1) {
        if (const FileTypeEntry *record = TypeOfFilterIndex(ctx, index, FILTER_WITH_ALL_FILES)) {
            SelectFileType(ctx, record);
        } else {
            ReportError("Filter index returned out of range: %u", index);
            ctx->resultCode = FMERR_FAILED;
        }
        return;
    }
    WORD ext = fileDialog.nFileExtension;
    if (ext != 0 && ext < MAX_PATH)
        SelectTypeByExtension(ctx, fileBuffer + ext);
    else
        ctx->typeId = 0;
}

/* Step 10: why the dialog ended without a file. */
uint16_t FailureCode(void)
{
    switch (FmUi.CommDlgExtendedError()) {
    case 0:
        return FMERR_CANCELLED;
    case FNERR_INVALIDFILENAME:
        return FMERR_BAD_FILENAME;
    default:
        return FMERR_FAILED;
    }
}

/* Step 11: the client's modal window back on top; the client is told when
 * there is none of its own. */
void RestoreModalWindow(void)
{
    HWND modal = FmUi.FindWindowA(HOST_MODAL_CLASS, nullptr);
    HWND mainWindow = clientWindows ? clientWindows->mainWindow : nullptr;
    HWND alternate = clientWindows ? clientWindows->alternateWindow : nullptr;
    if (!modal || modal == alternate || modal == mainWindow)
        HostSend(HOST_KIND_TOOLMSG, HOST_MODAL_COMPONENT, HOST_MODAL_NOTICE, &hostStatusSlot, (FMVALUE)0);
    if (modal)
        FmUi.BringWindowToTop(modal);
}

} // namespace

FMVALUE IdbPutText(FMVALUE key, const char *text, FMVALUE length)
{
    return IDB_Put(HOST_IDB_TEXTS, key, text, (uint16_t)length, 0, 0);
}

char *IdbGetText(FMVALUE key, char *buffer)
{
    uint16_t length = 0;
    char *record = static_cast<char *>(IDB_Get(HOST_IDB_TEXTS, key, buffer, &length, 0));
    if (!record)
        return nullptr;
    record[length] = '\0';
    return record;
}

uint16_t DoFileDialog(StreamContext *ctx, const char *title, FileDialogKind kind)
{
    const bool save = kind == SAVE_AS_DIALOG;
    HostSend(HOST_KIND_TOOLMSG, HOST_DIALOG_COMPONENT, HOST_DIALOG_NOTICE, &hostStatusSlot,
             (FMVALUE)HOST_DIALOG_NOTICE_VALUE);
    memset(&fileDialog, 0, sizeof fileDialog);
    char *filter = ConstructFilter(ctx, FILTER_WITH_ALL_FILES);
    FmCopyText(fileBuffer, ctx->fileName);

    uint32_t index = 0;
    const char *defExt = nullptr;
    if (const char *ext = HostGetFileExt(fileBuffer)) {
        index = FilterIndexOfExtension(ctx, ext, FILTER_WITH_ALL_FILES);
        if (index != 0) {
            FmCopyText(defaultExtension, ext);
            defExt = defaultExtension;
        }
    }

    fileDialog.lStructSize = OFN_RECORD_SIZE;
    fileDialog.hwndOwner = frameWindow;
    fileDialog.hInstance = clientModule ? clientModule->instance : nullptr;
    fileDialog.lpstrFilter = filter;
    fileDialog.nFilterIndex = index;
    fileDialog.lpstrFile = fileBuffer;
    fileDialog.nMaxFile = MAX_PATH;
    fileDialog.lpstrFileTitle = fileTitleBuffer;
    fileDialog.nMaxFileTitle = MAX_PATH;
    fileDialog.lpstrInitialDir = InitialDirectory(ctx);
    fileDialog.lpstrTitle = title;
    fileDialog.Flags = save ? SAVE_FLAGS : OPEN_FLAGS;
    fileDialog.lpstrDefExt = defExt;
    fileDialog.lCustData = (LPARAM)FmAddr(ctx);
    ctx->resultCode = FMERR_OK;

    OPENFILENAMEA *dialog = reinterpret_cast<OPENFILENAMEA *>(&fileDialog);
    BOOL chosen = save ? FmUi.GetSaveFileNameA(dialog) : FmUi.GetOpenFileNameA(dialog);
    if (chosen)
        StoreChoice(ctx, save);
    else if (ctx->resultCode == FMERR_OK)
        ctx->resultCode = FailureCode();

    RestoreModalWindow();
    if (filter)
        Mem_Free(FILTER_RELEASE_TAG, filter);
    return ctx->resultCode;
}
