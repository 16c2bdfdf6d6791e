/*
 * operations.cpp: the operations on a stream's file (atoms 21 to 29, 37,
 * 39 and 42, messages 21 to 29 and 39), FileOperation for a code that
 * arrives as data, and the mapping of Windows error numbers to result
 * codes.
 *
 * Every operation works on the file named by the context's directory and
 * fileName, joined anew for each call. At most one file per context is
 * open; its handle is fileHandle, 0 when none is. Each call starts with
 * resultCode 0 and leaves there the code its row gives, which it also
 * answers.
 *
 * A joined path that would not fit MAX_PATH - 1 characters is refused with
 * FMERR_FAILED rather than cut: a cut path names another file. After the
 * client's own path, directory or file name was refused (pathRefused, see
 * context/items.cpp), every operation that names a file fails with
 * FMERR_BAD_FILENAME until a directory or path that fits is set: what is
 * left of the path would name a file the client never named. Operations on
 * a file already open (append, seek, read all, flush, close) go on.
 */
#include "fileops/fileops.h"

#include "context/stream.h"
#include "fileops/writer.h"
#include "base/base.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace {

/* A call's data and length, read the way the operation wants them. */
struct FileArgs {
    FMVALUE data;
    FMVALUE length;

    /* The data as a number: big-endian bytes when there is a length, else
     * the data argument itself. */
    uint32_t Number() const
    {
        if (FmLow16(length) == 0)
            return FmU32(data);
        return data ? DecodeAtomInt(FmPtr<const void>(data), 0, length) : 0;
    }
    /* The data as bytes counted by the length; 0 without a length. */
    uint32_t CountOrZero() const { return FmLow16(length) && data ? Number() : 0; }
    const char *Name() const { return FmPtr<const char>(data); }
};

/* Every operation starts with resultCode 0 and reads its operand through
 * the answer. */
FileArgs ClearResultCode(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    ctx->resultCode = FMERR_OK;
    return FileArgs{data, length};
}

/* Leaves a failure in resultCode and answers it. */
uint16_t Fail(StreamContext *ctx, uint16_t code)
{
    ctx->resultCode = code;
    return code;
}

/* The context's file into path: FMERR_OK, FMERR_BAD_FILENAME while the
 * client's last name is refused, FMERR_FAILED when the joined path does not
 * fit. */
uint16_t FilePath(const StreamContext *ctx, char *path)
{
    if (ctx->pathRefused)
        return FMERR_BAD_FILENAME;
    if (!JoinWhole(path, ctx->directory, ctx->fileName))
        return ResultFromError(ERROR_FILENAME_EXCED_RANGE);
    return FMERR_OK;
}

/* The context's file and a second name in its directory (rename, copy). */
uint16_t FileAndTarget(const StreamContext *ctx, const char *name, char *path, char *target)
{
    if (!name)
        return FMERR_FAILED;
    if (uint16_t code = FilePath(ctx, path))
        return code;
    return JoinWhole(target, ctx->directory, name) ? (uint16_t)FMERR_OK : (uint16_t)FMERR_FAILED;
}

HFILE Handle(const StreamContext *ctx)
{
    return (HFILE)ctx->fileHandle;
}

/* Open modes 0 to 5 (6 and above read like 0, in text mode). */
constexpr std::array<OpenMode, OPEN_MODE_COUNT> OpenModes = {{
    {OF_READ | OF_SHARE_DENY_NONE, 0},
    {OF_WRITE | OF_SHARE_DENY_WRITE, 0},
    {OF_READWRITE | OF_SHARE_DENY_WRITE, 0},
    {OF_READ | OF_SHARE_DENY_NONE, 1},
    {OF_WRITE | OF_SHARE_DENY_WRITE, 1},
    {OF_READWRITE | OF_SHARE_DENY_WRITE, 1},
    {OF_READ | OF_SHARE_DENY_NONE, 1}, /* 6 and above */
}};

} // namespace

/* 21: an empty file, extended to createSize; not left open. */
uint16_t CreateFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    ClearResultCode(ctx, data, length);
    char path[MAX_PATH];
    if (uint16_t code = FilePath(ctx, path))
        return Fail(ctx, code);
    OFSTRUCT of{};
    HFILE file = VantrelOpenFile(path, &of, OF_CREATE);
    if (file == HFILE_ERROR)
        return Fail(ctx, ResultFromError(of.nErrCode));
    if (ctx->createSize != 0) {
        /* A size the seek cannot reach (negative) fails like a short write:
         * the byte would land at the start of the file. */
        static const char zero = 0;
        bool extended = ctx->createSize > 0 && _llseek(file, ctx->createSize - 1, FILE_BEGIN) != HFILE_ERROR &&
                        _lwrite(file, &zero, 1) == 1;
        if (!extended) {
            _lclose(file);
            VantrelOpenFile(path, &of, OF_DELETE);
            return Fail(ctx, FMERR_DISK_FULL);
        }
    }
    _lclose(file);
    return FMERR_OK;
}

/* 22: open in a mode; textMode is set from the mode even when the open
 * fails. */
uint16_t OpenFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    FileArgs args = ClearResultCode(ctx, data, length);
    if (ctx->fileHandle != 0) {
        ReportError("Stream already has open file: %lu", ctx->streamId);
        return Fail(ctx, FMERR_FAILED);
    }
    uint16_t mode = FmLow16(args.Number());
    const OpenMode &m = OpenModeOf(mode);
    ctx->textMode = m.textMode;
    char path[MAX_PATH];
    if (uint16_t code = FilePath(ctx, path))
        return Fail(ctx, code);
    OFSTRUCT of{};
    HFILE file = VantrelOpenFile(path, &of, m.style);
    if (file == HFILE_ERROR) {
        ctx->fileHandle = 0;
        return Fail(ctx, ResultFromError(of.nErrCode));
    }
    ctx->fileHandle = (uint32_t)file;
    ctx->fileReadOnly = (m.style & (OF_WRITE | OF_READWRITE)) == 0;
    return FMERR_OK;
}

/* 23: delete the file. */
uint16_t DeleteFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    ClearResultCode(ctx, data, length);
    char path[MAX_PATH];
    if (uint16_t code = FilePath(ctx, path))
        return Fail(ctx, code);
    OFSTRUCT of{};
    if (VantrelOpenFile(path, &of, OF_DELETE) == HFILE_ERROR)
        return Fail(ctx, ResultFromError(of.nErrCode));
    return FMERR_OK;
}

/* 24: rename within the directory; never onto an existing name. */
uint16_t RenameFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    FileArgs args = ClearResultCode(ctx, data, length);
    char path[MAX_PATH], target[MAX_PATH];
    if (uint16_t code = FileAndTarget(ctx, args.Name(), path, target))
        return Fail(ctx, code);
    if (FmRename(path, target) != 0)
        return Fail(ctx, errno == ENOENT ? FMERR_FILE_NOT_FOUND : FMERR_FAILED);
    return FMERR_OK;
}

/* 25: nothing. */
uint16_t NoFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    ClearResultCode(ctx, data, length);
    return FMERR_OK;
}

/* What close and flush write for the text writer. A text-mode file that
 * text was appended to since it was opened is flushed at every close and
 * flush (a flush always ends with a line end, also an empty line); one
 * opened and closed without an append is left as it was, since the line
 * end would be written over its first bytes. Outside text mode the writer
 * is flushed only when something is pending, so a binary file never
 * receives a stray line end. A file opened for reading
 * only is never flushed: nothing can be written to it, and whatever the
 * writer holds for it (from appends that already reported their failure)
 * goes with the file at close. */
static uint16_t FlushForFile(StreamContext *ctx)
{
    TextWork *work = ctx->textWork;
    if (!work || ctx->fileReadOnly || !TextWorkHasText(work) || (ctx->textMode == 0 && !TextWorkPending(work)))
        return FMERR_OK;
    return FlushTextWork(ctx, work);
}

static bool HasOpenFile(StreamContext *ctx)
{
    if (ctx->fileHandle != 0)
        return true;
    ReportError("Stream has no open file: %lu", ctx->streamId);
    return false;
}

/* 26: flush the writer and close. A flush that came up short is reported
 * (4) once the file is closed; what it left is dropped with the file, so
 * that it never reaches the next file of the stream. */
static uint16_t EndFile(StreamContext *ctx)
{
    uint16_t flushed = FlushForFile(ctx);
    /* The handle is gone whatever the system answers, as a closed handle
     * is on Windows: keeping it would refuse every later open. */
    bool closed = _lclose(Handle(ctx)) == 0;
    ctx->fileHandle = 0;
    ctx->fileReadOnly = 0;
    if (ctx->textWork)
        DropTextWork(ctx->textWork);
    if (!closed)
        return FMERR_FAILED;
    return flushed;
}

uint16_t CloseFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    ClearResultCode(ctx, data, length);
    if (!HasOpenFile(ctx))
        return Fail(ctx, FMERR_FAILED);
    uint16_t ended = EndFile(ctx);
    return ended ? Fail(ctx, ended) : (uint16_t)FMERR_OK;
}

/* A context that closes with its file open ends the file as close does:
 * no context is left to hold a code, so a failure is logged. */
void EndContextFile(StreamContext *ctx)
{
    if (ctx->fileHandle == 0)
        return;
    if (EndFile(ctx) != FMERR_OK)
        ReportError("File not ended whole at close of stream: %lu", ctx->streamId);
}

/* 27: through the text writer when textMode is not 0, else written as it
 * is. A short write shows only in resultCode (4). Nothing to write leaves
 * the file as it is: a write of 0 bytes would end the file at the
 * position. A length that does not fit 16 bits writes nothing and leaves
 * 4, since no count written could equal it. */
uint16_t AppendFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    ClearResultCode(ctx, data, length);
    if (ctx->fileHandle == 0) {
        ReportError("Can't append with no file open (stream): %lu", ctx->streamId);
        return Fail(ctx, FMERR_FAILED);
    }
    if (length > APPEND_LENGTH_MAX) {
        ctx->resultCode = FMERR_DISK_FULL;
        return FMERR_OK;
    }
    const void *bytes = FmPtr<const void>(data);
    if (ctx->textMode != 0) {
        ctx->resultCode = WriteFormattedText(ctx, bytes, length);
        return FMERR_OK;
    }
    uint16_t count = FmLow16(length);
    if (!bytes && count != 0)
        return Fail(ctx, FMERR_FAILED);
    if (count == 0)
        return FMERR_OK;
    if (_lwrite(Handle(ctx), static_cast<const char *>(bytes), count) != count)
        ctx->resultCode = FMERR_DISK_FULL;
    return FMERR_OK;
}

/* 28, 29: a new position; -1 from the seek, or no file, is 2. */
static uint16_t SeekTo(StreamContext *ctx, LONG offset, int origin)
{
    if (ctx->fileHandle == 0 || _llseek(Handle(ctx), offset, origin) == HFILE_ERROR)
        return Fail(ctx, FMERR_FAILED);
    return FMERR_OK;
}

uint16_t SeekFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    FileArgs args = ClearResultCode(ctx, data, length);
    return SeekTo(ctx, (LONG)args.Number(), FILE_BEGIN);
}

uint16_t SeekFileEndOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    ClearResultCode(ctx, data, length);
    return SeekTo(ctx, 0, FILE_END);
}

/* 37: the whole file, or its first `count` bytes, read into one block and
 * handed to component 4 in one message. No file open, a seek that fails, a
 * count past the end or no memory leave 2; a read that comes up short
 * leaves 8.
 *
 * The count is the client's, up to 0xFFFFFFFF: it is held against the
 * file's size before any block is taken, so a count the file cannot fill
 * costs nothing (the position is then at the end, where reading the whole
 * file would have left it). */
uint16_t ReadAllFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    FileArgs args = ClearResultCode(ctx, data, length);
    HFILE file = Handle(ctx);
    LONG size = _llseek(file, 0, FILE_END);
    if (size == HFILE_ERROR)
        return Fail(ctx, FMERR_FAILED);
    uint32_t count = args.CountOrZero();
    if (count == 0)
        count = (uint32_t)size;
    else if (count > (uint32_t)size)
        return Fail(ctx, FMERR_FAILED);
    if (_llseek(file, 0, FILE_BEGIN) == HFILE_ERROR)
        return Fail(ctx, FMERR_FAILED);
    void *buffer = Mem_Alloc("fil006", count, 0);
    if (!buffer)
        return Fail(ctx, FMERR_FAILED);
    UINT got = _lread(file, buffer, count);
    if (got != count || got == (UINT)HFILE_ERROR) {
        Mem_Free("FileOperation", buffer);
        return Fail(ctx, FMERR_READ_FAILED);
    }
    HostSend(HOST_KIND_TOOLMSG, HOST_FILE_COMPONENT, HOST_FILE_CONTENTS, &hostStatusSlot, ctx->streamId,
             FmAddr(buffer), count, (FMVALUE)HOST_FILE_CONTENTS_FORMAT, (FMVALUE)0);
    Mem_Free("FileOperation", buffer);
    return FMERR_OK;
}

/* 39: write what the writer holds; a short write is 4. */
uint16_t FlushFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    ClearResultCode(ctx, data, length);
    if (!HasOpenFile(ctx))
        return Fail(ctx, FMERR_FAILED);
    uint16_t flushed = FlushForFile(ctx);
    return flushed ? Fail(ctx, flushed) : (uint16_t)FMERR_OK;
}

/* 42: copy within the directory, replacing an existing file. A failed copy
 * leaves the system's error as its code (a missing file 5, a missing
 * folder 6, a target that refuses writing 10). */
uint16_t CopyFileOp(StreamContext *ctx, FMVALUE data, FMVALUE length)
{
    FileArgs args = ClearResultCode(ctx, data, length);
    char path[MAX_PATH], target[MAX_PATH];
    if (uint16_t code = FileAndTarget(ctx, args.Name(), path, target))
        return Fail(ctx, code);
    if (!CopyFileA(path, target, FALSE))
        return Fail(ctx, ResultFromError(GetLastError()));
    return FMERR_OK;
}

namespace {

struct FileOpRow {
    FileOpFact fact;
    FileOp op;
};

using Arg = FileArgument;

constexpr FileOpRow fileOpRows[] = {
    {{FILEOP_CREATE, "create", Arg::None}, CreateFileOp},
    {{FILEOP_OPEN, "open", Arg::Number}, OpenFileOp},
    {{FILEOP_DELETE, "delete", Arg::None}, DeleteFileOp},
    {{FILEOP_RENAME, "rename", Arg::Name}, RenameFileOp},
    {{FILEOP_NOTHING, "nothing", Arg::None}, NoFileOp},
    {{FILEOP_CLOSE, "close", Arg::None}, CloseFileOp},
    {{FILEOP_APPEND, "append", Arg::Text}, AppendFileOp},
    {{FILEOP_SEEK, "seek", Arg::Number}, SeekFileOp},
    {{FILEOP_SEEK_END, "seek to end", Arg::None}, SeekFileEndOp},
    {{FILEOP_READ_ALL, "read all and send", Arg::OptionalCount}, ReadAllFileOp},
    {{FILEOP_FLUSH, "flush", Arg::None}, FlushFileOp},
    {{FILEOP_COPY, "copy", Arg::Name}, CopyFileOp},
};

constexpr std::array<FileOpFact, std::size(fileOpRows)> fileOpFacts = [] {
    std::array<FileOpFact, std::size(fileOpRows)> facts{};
    for (size_t i = 0; i < facts.size(); i++)
        facts[i] = fileOpRows[i].fact;
    return facts;
}();

constexpr size_t FILEOP_LIMIT = FILEOP_COPY + 1;

constexpr std::array<FileOp, FILEOP_LIMIT> fileOpTable = [] {
    std::array<FileOp, FILEOP_LIMIT> table{};
    for (const FileOpRow &row : fileOpRows)
        table[row.fact.code] = row.op;
    return table;
}();

/* Windows error numbers with a result code of their own; any other is
 * FMERR_FAILED. */
struct ErrorRow {
    uint16_t error;
    uint16_t code;
};

constexpr ErrorRow errorRows[] = {
    {ERROR_FILE_NOT_FOUND, FMERR_FILE_NOT_FOUND},
    {ERROR_PATH_NOT_FOUND, FMERR_PATH_NOT_FOUND},
    {ERROR_ACCESS_DENIED, FMERR_ACCESS_DENIED},
    {ERROR_SEEK, FMERR_READ_FAILED},
    {ERROR_SECTOR_NOT_FOUND, FMERR_READ_FAILED},
    {ERROR_READ_FAULT, FMERR_READ_FAILED},
    {ERROR_GEN_FAILURE, FMERR_READ_FAILED},
    {ERROR_WRITE_FAULT, FMERR_WRITE_FAILED},
    {ERROR_FILE_EXISTS, FMERR_FILE_EXISTS},
};

} // namespace

const FileOpFact *FileOpFacts(size_t *count)
{
    *count = fileOpFacts.size();
    return fileOpFacts.data();
}

const OpenMode &OpenModeOf(uint16_t mode)
{
    return OpenModes[mode < OpenModes.size() ? mode : OpenModes.size() - 1];
}

uint16_t ResultFromError(FMVALUE error)
{
    for (const ErrorRow &row : errorRows)
        if (row.error == error)
            return row.code;
    return FMERR_FAILED;
}

uint16_t FileOperation(StreamContext *ctx, FMVALUE code, FMVALUE data, FMVALUE length)
{
    uint16_t op = FmLow16(code);
    FileOp row = op < FILEOP_LIMIT ? fileOpTable[op] : nullptr;
    if (!row) {
        ReportError("No such file operation: %u", (unsigned)op);
        ctx->resultCode = FMERR_OK;
        return Fail(ctx, FMERR_FAILED);
    }
    return row(ctx, data, length);
}
