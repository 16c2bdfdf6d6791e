/*
 * iofail_native_test.cpp: the file operations and the text writer when the
 * system lets them down: short writes and reads, failing seeks and closes,
 * refused opens, a device among the files, a folder that refuses the
 * user, and a file deleted under an open stream, at each step of the
 * operations.
 *
 * One table: each row plays a sequence of operations on a fresh context,
 * turns one fault of the native layer on just before one step, and then
 * holds every step to its answer and result code, the folder's files to
 * their contents (at the end, and where a step says so between two
 * others), the stream's file to being open or closed where a step asks,
 * the client to the read-all messages it received, and the heap to no
 * block left once the context is closed. What a failing step had
 * already written stays; what the writer held for a file never reaches
 * another one.
 *
 * FULL is a link in the folder to the full device, /dev/full: a device
 * among the files, which the operations never open (an open finds
 * nothing, a create or a copy onto it is refused) and leave as it is. A
 * disk that fills up is the rows of short writes.
 *
 * A folder that does not let the user write in it: the superuser writes
 * anywhere, so as the superuser those cases run in a child process that
 * has become the unprivileged user "nobody" first. The table's refused
 * opens (PLATFORM_FAULT_OPEN) cover the same answers at every privilege.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "context/items.h"
#include "context/stream.h"
#include "support/fileops_fixture.h"

namespace {

/* Steps other than file operations. */
enum : uint16_t {
    STEP_USE = 1000, /* the context's fileName */
    STEP_SIZE,       /* createSize */
    STEP_UNLINK,     /* the file removed on the host, under the stream */
    STEP_ITEM,       /* a context item (number) set to a value (text, decimal) */
    STEP_PUT,        /* a file (text) made on the host with contents */
    STEP_HOLDS,      /* a file (text) holds contents, there and then */
    STEP_HANDLE,     /* the stream's file open (number 1) or closed (0) */
};

constexpr PlatformFault NO_FAULT = PLATFORM_FAULT_KINDS;

struct Step {
    uint16_t op;
    uint32_t number = 0; /* mode, offset, count, size */
    Bytes text;          /* a name, or the bytes appended */
    bool counted = false; /* read all with a count */
    uint16_t answer = FMERR_OK;
    uint16_t result = FMERR_OK;
    Bytes contents; /* of a file made or held to */

    Step Gives(uint16_t a, uint16_t r) const
    {
        Step s = *this;
        s.answer = a;
        s.result = r;
        return s;
    }
};

Step UseFile(const char *name) { return {STEP_USE, 0, name}; }
Step Size(uint32_t size) { return {STEP_SIZE, size, ""}; }
Step Unlink(const char *name) { return {STEP_UNLINK, 0, name}; }
Step Item(uint32_t item, uint32_t value) { return {STEP_ITEM, item, std::to_string(value)}; }
Step Put(const char *name, const Bytes &contents) { return {STEP_PUT, 0, name, false, FMERR_OK, FMERR_OK, contents}; }
Step Holds(const char *name, const Bytes &contents)
{
    return {STEP_HOLDS, 0, name, false, FMERR_OK, FMERR_OK, contents};
}
Step HandleClosed() { return {STEP_HANDLE, 0}; }
Step Create() { return {FILEOP_CREATE}; }
Step OpenMode(uint32_t mode) { return {FILEOP_OPEN, mode}; }
Step Delete() { return {FILEOP_DELETE}; }
Step Rename(const char *name) { return {FILEOP_RENAME, 0, name}; }
Step Close() { return {FILEOP_CLOSE}; }
Step AppendBytes(const Bytes &bytes) { return {FILEOP_APPEND, 0, bytes}; }
Step Seek(uint32_t offset) { return {FILEOP_SEEK, offset}; }
Step SeekEnd() { return {FILEOP_SEEK_END}; }
Step ReadAll() { return {FILEOP_READ_ALL}; }
Step ReadAll(uint32_t count) { return {FILEOP_READ_ALL, count, "", true}; }
Step Flush() { return {FILEOP_FLUSH}; }
Step Copy(const char *name) { return {FILEOP_COPY, 0, name}; }

const char NONE[] = "<none>";

struct Row {
    const char *what;
    std::vector<Step> steps;
    PlatformFault fault; /* turned on just before steps[at] */
    unsigned nth;        /* the nth call of its kind from there fails */
    size_t at;
    std::vector<std::pair<const char *, Bytes>> files; /* after the steps; NONE: absent */
    std::vector<Bytes> sent;                           /* read-all messages */
};

Bytes Lines(int n, size_t length)
{
    Bytes out;
    for (int i = 0; i < n; i++)
        out += Bytes(length - 1, (char)('a' + i)) + "\r";
    return out;
}

/* 12 lines of 100 bytes: the 11th takes the block past 1020 bytes, so the
 * block of 10 lines is written while the 11th is ended. */
const Bytes Lines12 = Lines(12, 100);

/* Words "x000 x001 ..." from first to last, each followed by a space. */
Bytes Words(int first, int last)
{
    Bytes out;
    char word[8];
    for (int i = first; i <= last; i++) {
        snprintf(word, sizeof word, "x%03d ", i);
        out += word;
    }
    return out;
}

/* The same words wrapped at width 10: two to a line, CR after each. */
Bytes WrappedWords(int first, int last)
{
    Bytes out;
    for (int i = first; i <= last; i += 2) {
        Bytes pair = Words(i, std::min(i + 1, last));
        pair.pop_back();
        out += pair + "\r";
    }
    return out;
}

const std::vector<Row> &Table()
{
    static const std::vector<Row> rows = {
        /* ---- create -------------------------------------------------- */
        {"create refused: no file",
         {UseFile("N.TXT"), Create().Gives(FMERR_ACCESS_DENIED, FMERR_ACCESS_DENIED)},
         PLATFORM_FAULT_OPEN, 1, 1, {{"N.TXT", NONE}}, {}},
        {"create refused over a file: its contents stay",
         {UseFile("A.TXT"), Create().Gives(FMERR_ACCESS_DENIED, FMERR_ACCESS_DENIED)},
         PLATFORM_FAULT_OPEN, 1, 1, {{"A.TXT", "old"}}, {}},
        {"create: the seek to the size fails",
         {UseFile("N.TXT"), Size(100), Create().Gives(FMERR_DISK_FULL, FMERR_DISK_FULL)},
         PLATFORM_FAULT_SEEK, 1, 2, {{"N.TXT", NONE}}, {}},
        {"create: the byte at the size comes up short",
         {UseFile("A.TXT"), Size(100), Create().Gives(FMERR_DISK_FULL, FMERR_DISK_FULL)},
         PLATFORM_FAULT_SHORT_WRITE, 1, 2, {{"A.TXT", NONE}}, {}},
        {"create of a new file: the byte at the size comes up short",
         {UseFile("N.TXT"), Item(19, 4096), Create().Gives(FMERR_DISK_FULL, FMERR_DISK_FULL)},
         PLATFORM_FAULT_SHORT_WRITE, 1, 2, {{"N.TXT", NONE}}, {}},
        {"create: its close fails, the file is made",
         {UseFile("N.TXT"), Size(100), Create()},
         PLATFORM_FAULT_CLOSE, 1, 2, {{"N.TXT", Bytes(100, '\0')}}, {}},
        {"create over a device (the full device): refused, the device stays",
         {UseFile("FULL"), Size(10), Create().Gives(FMERR_ACCESS_DENIED, FMERR_ACCESS_DENIED)},
         NO_FAULT, 0, 0, {{"FULL", "<device>"}}, {}},

        /* ---- open ---------------------------------------------------- */
        {"open refused: no handle, text mode set, appends refused",
         {UseFile("A.TXT"), OpenMode(4).Gives(FMERR_ACCESS_DENIED, FMERR_ACCESS_DENIED),
          AppendBytes("x").Gives(FMERR_FAILED, FMERR_FAILED), OpenMode(1), AppendBytes("X"), Close()},
         PLATFORM_FAULT_OPEN, 1, 1, {{"A.TXT", "Xld"}}, {}},

        /* ---- append -------------------------------------------------- */
        {"binary append comes up short: half written, the next goes on",
         {UseFile("A.TXT"), OpenMode(1), AppendBytes("abcd").Gives(FMERR_OK, FMERR_DISK_FULL), AppendBytes("XY"), Close()},
         PLATFORM_FAULT_SHORT_WRITE, 1, 2, {{"A.TXT", "abXY"}}, {}},
        {"binary append to a device (the full device): its open finds nothing, appends refused",
         {UseFile("FULL"), OpenMode(1).Gives(FMERR_FILE_NOT_FOUND, FMERR_FILE_NOT_FOUND),
          AppendBytes("abcd").Gives(FMERR_FAILED, FMERR_FAILED), Close().Gives(FMERR_FAILED, FMERR_FAILED)},
         NO_FAULT, 0, 0, {{"FULL", "<device>"}}, {}},
        /* Half of the block of 10 lines reaches the file at once; the close
         * writes the rest of it, then the 11th line, whose CR was the
         * character in hand; the 12th line is lost. */
        {"text append: a block write comes up short",
         {UseFile("N.TXT"), Create(), OpenMode(4), AppendBytes(Lines12).Gives(FMERR_OK, FMERR_DISK_FULL),
          Holds("N.TXT", Lines(5, 100)), Close()},
         PLATFORM_FAULT_SHORT_WRITE, 1, 3, {{"N.TXT", Lines(11, 100)}}, {}},
        /* Lines of two words at width 10: the 103rd line, ended when word
         * 206 does not fit, takes the block of 102 lines past 1020 bytes.
         * Half of the block reaches the file; the line and the word in
         * hand stay for the close; the words after them are lost. */
        {"wrapped text append: a block write comes up short",
         {UseFile("N.TXT"), Create(), OpenMode(4), Item(12, 10),
          AppendBytes(Words(0, 299)).Gives(FMERR_OK, FMERR_DISK_FULL), Close()},
         PLATFORM_FAULT_SHORT_WRITE, 1, 4, {{"N.TXT", WrappedWords(0, 206)}}, {}},
        {"text append: the block written, the rest pending, then closed",
         {UseFile("N.TXT"), Create(), OpenMode(4), AppendBytes(Lines12), Close()},
         NO_FAULT, 0, 0, {{"N.TXT", Lines12 + "\r"}}, {}},

        /* ---- flush --------------------------------------------------- */
        {"flush comes up short: a second flush writes the rest once",
         {UseFile("N.TXT"), Create(), OpenMode(4), AppendBytes("hello\r"), Flush().Gives(FMERR_DISK_FULL, FMERR_DISK_FULL),
          Flush(), Close()},
         PLATFORM_FAULT_SHORT_WRITE, 1, 4, {{"N.TXT", "hello\r\r\r\r"}}, {}},
        {"flush to a device (the full device): its open finds nothing, nothing to flush",
         {UseFile("FULL"), OpenMode(4).Gives(FMERR_FILE_NOT_FOUND, FMERR_FILE_NOT_FOUND),
          AppendBytes("hello\r").Gives(FMERR_FAILED, FMERR_FAILED), Flush().Gives(FMERR_FAILED, FMERR_FAILED),
          Close().Gives(FMERR_FAILED, FMERR_FAILED)},
         NO_FAULT, 0, 0, {{"FULL", "<device>"}}, {}},

        /* ---- close --------------------------------------------------- */
        {"close: the flush comes up short; the rest never reaches the next file",
         {UseFile("U.TXT"), Create(), OpenMode(4), AppendBytes("lost\r"), Close().Gives(FMERR_DISK_FULL, FMERR_DISK_FULL),
          HandleClosed(), UseFile("V.TXT"), Create(), OpenMode(4), AppendBytes("next\r"), Close()},
         PLATFORM_FAULT_SHORT_WRITE, 1, 4, {{"U.TXT", "los"}, {"V.TXT", "next\r\r"}}, {}},
        {"close on a device (the full device), never opened; the text refused never reaches the next file",
         {UseFile("FULL"), OpenMode(4).Gives(FMERR_FILE_NOT_FOUND, FMERR_FILE_NOT_FOUND),
          AppendBytes("lost\r").Gives(FMERR_FAILED, FMERR_FAILED), Close().Gives(FMERR_FAILED, FMERR_FAILED),
          HandleClosed(), UseFile("V.TXT"), Create(), OpenMode(4), AppendBytes("next\r"), Close()},
         NO_FAULT, 0, 0, {{"V.TXT", "next\r\r"}}, {}},
        {"binary close fails: the handle is gone all the same, the next append and close find no file",
         {UseFile("A.TXT"), OpenMode(2), AppendBytes("ab"), Close().Gives(FMERR_FAILED, FMERR_FAILED), HandleClosed(),
          AppendBytes("c").Gives(FMERR_FAILED, FMERR_FAILED), Close().Gives(FMERR_FAILED, FMERR_FAILED)},
         PLATFORM_FAULT_CLOSE, 1, 3, {{"A.TXT", "abd"}}, {}},
        {"text close fails after its flush: the flushed text stays, the next open is not refused",
         {UseFile("N.TXT"), Create(), OpenMode(4), AppendBytes("a\r"), Close().Gives(FMERR_FAILED, FMERR_FAILED),
          HandleClosed(), OpenMode(0), Close()},
         PLATFORM_FAULT_CLOSE, 1, 4, {{"N.TXT", "a\r\r"}}, {}},
        {"close of a file opened for reading fails: the handle is gone all the same",
         {UseFile("A.TXT"), OpenMode(0), Close().Gives(FMERR_FAILED, FMERR_FAILED), HandleClosed(), OpenMode(0), Close(),
          HandleClosed()},
         PLATFORM_FAULT_CLOSE, 1, 2, {{"A.TXT", "old"}}, {}},

        /* ---- seek ---------------------------------------------------- */
        {"seek fails: the position stays",
         {UseFile("A.TXT"), OpenMode(2), AppendBytes("a"), Seek(3).Gives(FMERR_FAILED, FMERR_FAILED), AppendBytes("b"), Close()},
         PLATFORM_FAULT_SEEK, 1, 3, {{"A.TXT", "abd"}}, {}},
        {"seek to the end fails: the next append writes where the file was",
         {UseFile("A.TXT"), OpenMode(2), SeekEnd().Gives(FMERR_FAILED, FMERR_FAILED), AppendBytes("X"), Close()},
         PLATFORM_FAULT_SEEK, 1, 2, {{"A.TXT", "Xld"}}, {}},
        {"seek in a file opened for reading fails",
         {UseFile("A.TXT"), OpenMode(0), Seek(1).Gives(FMERR_FAILED, FMERR_FAILED), Close()},
         PLATFORM_FAULT_SEEK, 1, 2, {{"A.TXT", "old"}}, {}},

        /* ---- read all ------------------------------------------------ */
        {"read all: the seek to the end fails",
         {UseFile("A.TXT"), OpenMode(0), ReadAll().Gives(FMERR_FAILED, FMERR_FAILED), Close()},
         PLATFORM_FAULT_SEEK, 1, 2, {{"A.TXT", "old"}}, {}},
        {"read all: the seek to the start fails",
         {UseFile("A.TXT"), OpenMode(0), ReadAll(2).Gives(FMERR_FAILED, FMERR_FAILED), Close()},
         PLATFORM_FAULT_SEEK, 2, 2, {{"A.TXT", "old"}}, {}},
        {"read all comes up short: nothing sent, the block given back",
         {UseFile("A.TXT"), OpenMode(0), ReadAll().Gives(FMERR_READ_FAILED, FMERR_READ_FAILED), ReadAll(), Close()},
         PLATFORM_FAULT_SHORT_READ, 1, 2, {{"A.TXT", "old"}}, {"old"}},
        {"read all of a file opened for writing only",
         {UseFile("A.TXT"), OpenMode(1), ReadAll().Gives(FMERR_READ_FAILED, FMERR_READ_FAILED), Close()},
         NO_FAULT, 0, 0, {{"A.TXT", "old"}}, {}},

        /* ---- delete, rename, copy ------------------------------------ */
        {"delete refused",
         {UseFile("A.TXT"), Delete().Gives(FMERR_ACCESS_DENIED, FMERR_ACCESS_DENIED)},
         PLATFORM_FAULT_OPEN, 1, 1, {{"A.TXT", "old"}}, {}},
        {"delete and rename of the stream's own open file",
         {UseFile("A.TXT"), OpenMode(4), AppendBytes("new\r"), Delete().Gives(FMERR_FAILED, FMERR_FAILED),
          Rename("B.TXT").Gives(FMERR_FAILED, FMERR_FAILED), Close()},
         NO_FAULT, 0, 0, {{"A.TXT", "new\r\r"}, {"B.TXT", NONE}}, {}},
        {"rename where the file system refuses to keep the target",
         {UseFile("A.TXT"), Rename("B.TXT")},
         PLATFORM_FAULT_NOREPLACE, 1, 1, {{"A.TXT", NONE}, {"B.TXT", "old"}}, {}},
        {"rename onto a file where the file system refuses to keep the target: it is never replaced",
         {Put("B.TXT", "second"), UseFile("A.TXT"), Rename("B.TXT").Gives(FMERR_FAILED, FMERR_FAILED)},
         PLATFORM_FAULT_NOREPLACE, 1, 2, {{"A.TXT", "old"}, {"B.TXT", "second"}}, {}},
        {"copy onto a device (the full device): refused",
         {UseFile("A.TXT"), Copy("FULL").Gives(FMERR_ACCESS_DENIED, FMERR_ACCESS_DENIED)},
         NO_FAULT, 0, 0, {{"A.TXT", "old"}, {"FULL", "<device>"}}, {}},

        /* ---- a file deleted under an open stream --------------------- */
        {"deleted under a text stream: the pending block stays with it, not the new file of that name",
         {UseFile("A.TXT"), OpenMode(4), AppendBytes("gone\r"), Unlink("A.TXT"), Create(), AppendBytes("more\r"), Close()},
         NO_FAULT, 0, 0, {{"A.TXT", ""}}, {}},
        {"deleted under a binary stream: writes go on, then the file is missing",
         {UseFile("A.TXT"), OpenMode(2), AppendBytes("ab"), Unlink("A.TXT"), AppendBytes("cd"), SeekEnd(), ReadAll(), Close(),
          OpenMode(0).Gives(FMERR_FILE_NOT_FOUND, FMERR_FILE_NOT_FOUND)},
         NO_FAULT, 0, 0, {{"A.TXT", NONE}}, {"abcd"}},
    };
    return rows;
}

class IoFailTest : public FileOpsTest {
protected:
    /* Every row starts with A.TXT holding "old" and FULL linked to the
     * full device. */
    void FreshFolder()
    {
        namespace fs = std::filesystem;
        for (const auto &entry : fs::directory_iterator(folder.host))
            fs::remove_all(entry.path());
        folder.Put("A.TXT", "old");
        fs::create_symlink("/dev/full", folder.HostOf("FULL"));
    }

    /* The contents of a file in the folder; NONE when it is missing, and a
     * device (the link to the full device) is never read. */
    Bytes ContentsOf(const char *name) const
    {
        std::error_code error;
        auto status = std::filesystem::status(folder.HostOf(name), error);
        if (!std::filesystem::exists(status))
            return NONE;
        return std::filesystem::is_regular_file(status) ? folder.Contents(name) : "<device>";
    }

    /* Carries a step out; describes a difference from what it should give. */
    std::string RunStep(const Step &s)
    {
        uint16_t answer;
        switch (s.op) {
        case STEP_USE:
            FmCopyText(ctx->fileName, s.text.c_str());
            return "";
        case STEP_SIZE:
            ctx->createSize = (int32_t)s.number;
            return "";
        case STEP_UNLINK:
            std::filesystem::remove(folder.HostOf(s.text));
            return "";
        case STEP_ITEM:
            SetContextItem(ctx, s.number, std::stoul(s.text), 0);
            return "";
        case STEP_PUT:
            folder.Put(s.text, s.contents);
            return "";
        case STEP_HOLDS:
            return FileDifferences({{s.text.c_str(), s.contents}});
        case STEP_HANDLE:
            if ((ctx->fileHandle != 0) == (s.number != 0))
                return "";
            return s.number != 0 ? "the file is closed, not open\n" : "the file is open, not closed\n";
        case FILEOP_APPEND:
            answer = FileOperation(ctx, s.op, FmAddr(s.text.data()), s.text.size());
            break;
        case FILEOP_RENAME:
        case FILEOP_COPY:
            answer = FileOperation(ctx, s.op, FmAddr(s.text.c_str()), 0);
            break;
        case FILEOP_READ_ALL: {
            const uint8_t count[4] = {(uint8_t)(s.number >> 24), (uint8_t)(s.number >> 16), (uint8_t)(s.number >> 8),
                                      (uint8_t)s.number};
            answer = FileOperation(ctx, s.op, s.counted ? FmAddr(count) : 0, s.counted ? 4 : 0);
            break;
        }
        default:
            answer = FileOperation(ctx, s.op, s.number, 0);
            break;
        }
        if (answer == s.answer && ctx->resultCode == s.result)
            return "";
        return "operation " + std::to_string(s.op) + " answered " + std::to_string(answer) + " with resultCode " +
               std::to_string(ctx->resultCode) + ", not " + std::to_string(s.answer) + " with " +
               std::to_string(s.result) + "\n";
    }

    /* Plays the steps, the fault turned on before steps[at]; then closes
     * what the stream left open and turns the faults off. */
    std::string RunSteps(const std::vector<Step> &steps, PlatformFault fault, unsigned nth, size_t at)
    {
        std::string differences;
        for (size_t i = 0; i < steps.size(); i++) {
            if (i == at && fault != NO_FAULT)
                PlatformInjectFault(fault, nth);
            std::string d = RunStep(steps[i]);
            if (!d.empty())
                differences += "step " + std::to_string(i) + ": " + d;
        }
        for (int f = 0; f < PLATFORM_FAULT_KINDS; f++)
            PlatformInjectFault((PlatformFault)f, 0);
        if (ctx->fileHandle != 0) {
            _lclose((HFILE)ctx->fileHandle);
            ctx->fileHandle = 0;
        }
        return differences;
    }

    std::string FileDifferences(const std::vector<std::pair<const char *, Bytes>> &files) const
    {
        std::string differences;
        for (const auto &[name, contents] : files) {
            Bytes now = ContentsOf(name);
            if (now != contents)
                differences += std::string(name) + " holds \"" + now + "\", not \"" + contents + "\"\n";
        }
        return differences;
    }

    /* A fresh context of the stream in the folder. */
    void Reopen()
    {
        Atom(STREAM, 1);
        ctx = Open(STREAM);
        ASSERT_NE(ctx, nullptr);
        FmCopyText(ctx->directory, folder.root.c_str());
    }
};

TEST_F(IoFailTest, EveryStepUnderEveryFault)
{
    for (const Row &row : Table()) {
        SCOPED_TRACE(row.what);
        FreshFolder();
        Reopen();
        uint32_t live = StandIn_LiveBlocks();
        StandIn_ClearRecords();
        EXPECT_EQ(RunSteps(row.steps, row.fault, row.nth, row.at), "");
        EXPECT_EQ(FileDifferences(row.files), "");
        EXPECT_EQ(Received(), row.sent);
        /* Nothing that a failed step took is left: with its writer
         * released, the context holds what it held when it was opened. */
        if (ctx->textWork) {
            Mem_Free("TextWork", ctx->textWork);
            ctx->textWork = nullptr;
        }
        EXPECT_EQ(StandIn_LiveBlocks(), live);
    }
}

/* ---- a folder that does not let the user write in it ----------------- */

constexpr uid_t NOBODY = 65534;

/* Runs `body` in a child process as the user "nobody" when this process is
 * the superuser (as itself otherwise); answers what the body reported, or
 * why it could not run. */
template <class Body>
std::string AsUnprivilegedUser(Body body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string report;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
            report = "SKIP: cannot become an unprivileged user";
        else
            report = body();
        ssize_t written = write(pipeEnds[1], report.data(), report.size());
        _exit(written == (ssize_t)report.size() ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, (size_t)n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "the child process ended abnormally";
    return report;
}

TEST_F(IoFailTest, FolderThatRefusesTheUser)
{
    namespace fs = std::filesystem;
    /* RO (r-x for everyone) holds KEEP.TXT, which its owner may write; as
     * the superuser, both belong to "nobody", who plays the steps. */
    fs::create_directory(folder.HostOf("RO"));
    folder.Put("RO\\KEEP.TXT", "keep");
    if (geteuid() == 0) {
        for (const char *name : {"", "RO", "RO\\KEEP.TXT"})
            ASSERT_EQ(chown(folder.HostOf(name).c_str(), NOBODY, NOBODY), 0);
    }
    fs::permissions(folder.HostOf("RO"), fs::perms(0555));
    FmCopyText(ctx->directory, (folder.root + "RO\\").c_str());

    std::string report = AsUnprivilegedUser([&] {
        const std::vector<Step> steps = {
            UseFile("NEW.TXT"),
            Create().Gives(FMERR_ACCESS_DENIED, FMERR_ACCESS_DENIED),
            OpenMode(1).Gives(FMERR_FILE_NOT_FOUND, FMERR_FILE_NOT_FOUND),
            UseFile("KEEP.TXT"),
            Delete().Gives(FMERR_ACCESS_DENIED, FMERR_ACCESS_DENIED),
            Rename("MOVED.TXT").Gives(FMERR_FAILED, FMERR_FAILED),
            Copy("COPY.TXT").Gives(FMERR_ACCESS_DENIED, FMERR_ACCESS_DENIED),
            /* A file that may be written is written, folder or not. */
            OpenMode(2),
            AppendBytes("K"),
            Close(),
        };
        return RunSteps(steps, NO_FAULT, 0, 0);
    });
    if (report.rfind("SKIP: ", 0) == 0)
        GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, "");
    EXPECT_EQ(FileDifferences({{"RO\\KEEP.TXT", "Keep"},
                               {"RO\\NEW.TXT", NONE},
                               {"RO\\MOVED.TXT", NONE},
                               {"RO\\COPY.TXT", NONE}}),
              "");
}

} // namespace
