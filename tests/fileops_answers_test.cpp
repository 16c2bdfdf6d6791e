/*
 * fileops_answers_test.cpp: the file operations' answers as Windows gives
 * them, one table for both builds: long paths, devices, odd names, a
 * stream's open file shared as its mode says, and the cases where Wine
 * departs from Windows (tests/support/wine_departures.h). The operations'
 * main paths and their bad input are in fileops_test.cpp.
 */
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "context/stream.h"
#include "context/items.h"
#include "support/wine_departures.h"

#include "fileops/fileops.h"
#include "support/fileops_fixture.h"

namespace {

using FileOpsAnswers = FileOpsTest;

/* ---- sharing ------------------------------------------------------------ */

/* The stream's open file is shared as its mode says: deleting or renaming
 * it fails while it is open. */
TEST_F(FileOpsAnswers, OpenFileIsNotDeletedOrRenamed)
{
    OpenWith("O.TXT", "keep", 2);
    StreamContext other{};
    FmCopyText(other.directory, ctx->directory);
    FmCopyText(other.fileName, "O.TXT");
    other.streamId = 99;
    EXPECT_EQ(FileOperation(&other, FILEOP_DELETE, 0, 0), FMERR_FAILED);
    EXPECT_EQ(FileOperation(&other, FILEOP_RENAME, FmAddr("P.TXT"), 0), FMERR_FAILED);
    EXPECT_EQ(FileOperation(&other, FILEOP_OPEN, 1, 0), FMERR_FAILED); /* denies writing */
    EXPECT_EQ(FileOperation(&other, FILEOP_OPEN, 0, 0), FMERR_OK); /* reading is shared */
    EXPECT_EQ(FileOperation(&other, FILEOP_CLOSE, 0, 0), FMERR_OK);
    Op(FILEOP_CLOSE);
    EXPECT_EQ(folder.Contents("O.TXT"), "keep");
}

/* ---- as Windows answers: long paths, devices, odd names, sharing ------ */

/* What a case makes before its operation. */
enum Made : uint8_t { MADE_NOTHING, MADE_FILE, MADE_READ_ONLY, MADE_FOLDER /* SUB */ };

struct WindowsCase {
    const char *what;
    std::string file;            /* the context's fileName */
    Made made = MADE_NOTHING;    /* the file, holding "data" */
    int held = -1;               /* the file opened in this mode first; -1: not */
    uint16_t op = FILEOP_CREATE;
    std::string target = "";     /* rename and copy: the new name */
    uint32_t mode = 0;           /* open: the mode */
    uint16_t answer = FMERR_OK;  /* what the operation answers */
    std::set<std::string> left = {}; /* the folder's names after; each holds "data" if made, else nothing */
    std::vector<Bytes> sent = {};    /* read all: what the client received */
    bool writesReadOnly = false; /* needs a read-only file to refuse writing */
    bool serialPort = false;     /* answers of the first serial port (native only) */
};

/* One table for both builds: the answers of the Windows build under Wine
 * (for an unprivileged user), which the native layer gives too. */
TEST_F(FileOpsAnswers, AnswersAsWindows)
{
    /* A name that makes the full path `length` characters long. */
    auto Long = [&](size_t length, char c) { return std::string(length - folder.root.size(), c); };
    const std::string L127 = Long(127, 'a'), L128 = Long(128, 'b'), L130 = Long(130, 'c');
    const WindowsCase cases[] = {
        /* OpenFile keeps the full path in a record of 128 bytes. */
        {.what = "create, full path 127", .file = L127, .left = {L127}},
        {.what = "create, full path 128", .file = L128, .answer = FMERR_FAILED},
        {.what = "open, full path 128", .file = L128, .made = MADE_FILE, .op = FILEOP_OPEN, .answer = FMERR_FAILED,
         .left = {L128}},
        {.what = "open to write text, full path 128", .file = L128, .made = MADE_FILE, .op = FILEOP_OPEN, .mode = 4,
         .answer = FMERR_FAILED, .left = {L128}},
        {.what = "delete, full path 128", .file = L128, .made = MADE_FILE, .op = FILEOP_DELETE,
         .answer = FMERR_FAILED, .left = {L128}},
        /* Rename and copy do not go through OpenFile. */
        {.what = "rename from full path 128", .file = L128, .made = MADE_FILE, .op = FILEOP_RENAME,
         .target = "SHORT.TXT", .left = {"SHORT.TXT"}},
        {.what = "rename to full path 130", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = L130,
         .left = {L130}},
        {.what = "copy to full path 130", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_COPY, .target = L130,
         .left = {"A.TXT", L130}},

        /* Devices, in any case, with any extension, in any folder. */
        {.what = "create CON", .file = "CON", .answer = FMERR_FAILED},
        {.what = "create con.txt", .file = "con.txt", .answer = FMERR_FAILED},
        {.what = "create Con .log", .file = "Con .log", .answer = FMERR_FAILED},
        {.what = "create NUL.TXT", .file = "NUL.TXT"},
        {.what = "create nul.tar.gz", .file = "nul.tar.gz"},
        {.what = "create NUL in a folder", .file = "SUB\\NUL", .made = MADE_FOLDER, .left = {"SUB"}},
        {.what = "create NUL in a missing folder", .file = "NODIR\\NUL", .answer = FMERR_PATH_NOT_FOUND},
        {.what = "create PRN", .file = "PRN", .answer = FMERR_FILE_NOT_FOUND},
        {.what = "create LPT1", .file = "LPT1", .answer = FMERR_FILE_NOT_FOUND},
        {.what = "create com9.dat", .file = "com9.dat", .answer = FMERR_FILE_NOT_FOUND},
        {.what = "create AUX", .file = "AUX", .answer = FMERR_ACCESS_DENIED, .serialPort = true},
        {.what = "create COM1", .file = "COM1", .answer = FMERR_ACCESS_DENIED, .serialPort = true},
        {.what = "open NUL", .file = "NUL", .op = FILEOP_OPEN, .answer = FMERR_FILE_NOT_FOUND},
        {.what = "open NUL.TXT to write", .file = "NUL.TXT", .op = FILEOP_OPEN, .mode = 2,
         .answer = FMERR_FILE_NOT_FOUND},
        {.what = "open CON to write text", .file = "CON", .op = FILEOP_OPEN, .mode = 4,
         .answer = FMERR_FILE_NOT_FOUND},
        {.what = "delete NUL", .file = "NUL", .op = FILEOP_DELETE, .answer = FMERR_FILE_NOT_FOUND},
        {.what = "delete CON", .file = "CON", .op = FILEOP_DELETE, .answer = FMERR_FILE_NOT_FOUND},
        {.what = "rename to CON", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "CON",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to nul.txt", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "nul.txt",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to PRN", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "PRN",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to AUX", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "AUX",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename NUL", .file = "NUL", .op = FILEOP_RENAME, .target = "B.TXT", .answer = FMERR_FAILED},
        {.what = "rename CON", .file = "CON", .op = FILEOP_RENAME, .target = "B.TXT", .answer = FMERR_FAILED},
        {.what = "rename LPT2", .file = "LPT2", .op = FILEOP_RENAME, .target = "B.TXT",
         .answer = FMERR_FILE_NOT_FOUND},
        {.what = "rename a missing file to NUL", .file = "MISSING.TXT", .op = FILEOP_RENAME, .target = "NUL",
         .answer = FMERR_FILE_NOT_FOUND},
        {.what = "copy to NUL", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_COPY, .target = "NUL",
         .left = {"A.TXT"}},
        {.what = "copy to CON", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_COPY, .target = "CON",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "copy to PRN", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_COPY, .target = "PRN",
         .answer = FMERR_FILE_NOT_FOUND, .left = {"A.TXT"}},
        {.what = "copy to COM1", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_COPY, .target = "COM1",
         .answer = FMERR_ACCESS_DENIED, .left = {"A.TXT"}, .serialPort = true},
        {.what = "copy NUL", .file = "NUL", .op = FILEOP_COPY, .target = "B.TXT", .answer = FMERR_FAILED},
        {.what = "copy CON", .file = "CON", .op = FILEOP_COPY, .target = "B.TXT", .answer = FMERR_FAILED},
        /* Names like devices that are none. */
        {.what = "create COM0", .file = "COM0", .left = {"COM0"}},
        {.what = "create LPT10", .file = "LPT10", .left = {"LPT10"}},
        {.what = "create CONX.TXT", .file = "CONX.TXT", .left = {"CONX.TXT"}},
        {.what = "create NULL", .file = "NULL", .left = {"NULL"}},

        /* Characters that a name may not hold, in a new name: a general
         * failure, not "not found". */
        {.what = "rename to B|C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B|C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B*C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B*C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B?C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B?C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B<C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B<C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B>C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B>C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B\"C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B\"C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B\\x01C", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B\x01" "C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to B\\x1fC", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME, .target = "B\x1f" "C",
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename to a folder with | in its name", .file = "A.TXT", .made = MADE_FILE, .op = FILEOP_RENAME,
         .target = "D|E\\B.TXT", .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "rename a missing file to B|C", .file = "MISSING.TXT", .op = FILEOP_RENAME, .target = "B|C",
         .answer = FMERR_FILE_NOT_FOUND},

        /* Deleting asks the file's handles before its attribute. */
        {.what = "delete a read-only file", .file = "A.TXT", .made = MADE_READ_ONLY, .op = FILEOP_DELETE,
         .answer = FMERR_ACCESS_DENIED, .left = {"A.TXT"}},
        {.what = "delete an open read-only file", .file = "A.TXT", .made = MADE_READ_ONLY, .held = 0,
         .op = FILEOP_DELETE, .answer = FMERR_FAILED, .left = {"A.TXT"}},
        {.what = "delete an open file", .file = "A.TXT", .made = MADE_FILE, .held = 3, .op = FILEOP_DELETE,
         .answer = FMERR_FAILED, .left = {"A.TXT"}},
        /* A read-only file is not written, replaced or deleted. */
        {.what = "open a read-only file to write", .file = "A.TXT", .made = MADE_READ_ONLY, .op = FILEOP_OPEN,
         .mode = 1, .answer = FMERR_ACCESS_DENIED, .left = {"A.TXT"}, .writesReadOnly = true},
        {.what = "open a read-only file to read and write text", .file = "A.TXT", .made = MADE_READ_ONLY,
         .op = FILEOP_OPEN, .mode = 5, .answer = FMERR_ACCESS_DENIED, .left = {"A.TXT"}, .writesReadOnly = true},
        {.what = "create over a read-only file", .file = "A.TXT", .made = MADE_READ_ONLY,
         .answer = FMERR_ACCESS_DENIED, .left = {"A.TXT"}, .writesReadOnly = true},
        {.what = "open a read-only file to read", .file = "A.TXT", .made = MADE_READ_ONLY, .op = FILEOP_OPEN,
         .left = {"A.TXT"}},

        /* Read all of a file opened for writing only fails to read (8),
         * even when the file is empty; reading and writing reads. */
        {.what = "read all, opened to write", .file = "A.TXT", .made = MADE_FILE, .held = 1,
         .op = FILEOP_READ_ALL, .answer = FMERR_READ_FAILED, .left = {"A.TXT"}},
        {.what = "read all, opened to write text", .file = "A.TXT", .made = MADE_FILE, .held = 4,
         .op = FILEOP_READ_ALL, .answer = FMERR_READ_FAILED, .left = {"A.TXT"}},
        {.what = "read all of an empty file, opened to write", .file = "E.TXT", .held = 1, .op = FILEOP_READ_ALL,
         .answer = FMERR_READ_FAILED, .left = {"E.TXT"}},
        {.what = "read all of an empty file, opened to read and write", .file = "E.TXT", .held = 2,
         .op = FILEOP_READ_ALL, .left = {"E.TXT"}, .sent = {""}},
        {.what = "read all, opened to read and write", .file = "A.TXT", .made = MADE_FILE, .held = 2,
         .op = FILEOP_READ_ALL, .left = {"A.TXT"}, .sent = {"data"}},
    };
    for (const WindowsCase &c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.writesReadOnly && !HostFolder::ReadOnlyHolds()) || (c.serialPort && HOST_SERIAL_PORTS))
            continue;
        folder.Empty();
        StandIn_ClearRecords();
        Use(c.file);
        if (c.made == MADE_FOLDER)
            folder.Folder("SUB");
        else if (c.made != MADE_NOTHING)
            folder.Put(c.file, "data");
        else if (c.held >= 0)
            folder.Put(c.file, "");
        if (c.made == MADE_READ_ONLY)
            folder.MakeReadOnly(c.file);
        if (c.held >= 0) {
            ASSERT_EQ(Op(FILEOP_OPEN, (uint32_t)c.held), FMERR_OK);
        }
        bool named = c.op == FILEOP_RENAME || c.op == FILEOP_COPY;
        FMVALUE data = named ? FmAddr(c.target.c_str()) : c.op == FILEOP_OPEN ? (FMVALUE)c.mode : 0;
        EXPECT_EQ(FileOperation(ctx, c.op, data, 0), c.answer);
        EXPECT_EQ(ctx->resultCode, c.answer);
        if (ctx->fileHandle != 0) {
            EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
        }
        EXPECT_EQ(folder.EntryNames(), c.left);
        for (const std::string &name : c.left) {
            if (c.made != MADE_FOLDER) {
                EXPECT_EQ(folder.Contents(name), c.made == MADE_NOTHING ? "" : "data") << name;
            }
        }
        EXPECT_EQ(Received(), c.sent);
    }
}

/* Where Wine departs from Windows, the native layer follows Windows: a
 * rename that changes only the case of a name changes it on disk, and a
 * copy of a read-only file over an existing one makes the target
 * read-only. */
TEST_F(FileOpsAnswers, CaseRenameAndReadOnlyCopyAsWindows)
{
    folder.Put("case.txt", "data");
    Use("case.txt");
    EXPECT_EQ(OpName(FILEOP_RENAME, "CASE.TXT"), FMERR_OK);
    EXPECT_EQ(folder.EntryNames(), std::set<std::string>{WineDeparts(Departure::RenameCase) ? "case.txt" : "CASE.TXT"});

    folder.Put("RO.TXT", "read-only");
    folder.MakeReadOnly("RO.TXT");
    folder.Put("OLD.TXT", "old");
    Use("RO.TXT");
    EXPECT_EQ(FileOperation(ctx, FILEOP_COPY, FmAddr("OLD.TXT"), 0), FMERR_OK);
    EXPECT_EQ(FileOperation(ctx, FILEOP_COPY, FmAddr("NEW.TXT"), 0), FMERR_OK);
    EXPECT_EQ(folder.Contents("OLD.TXT"), "read-only");
    EXPECT_EQ(folder.Contents("NEW.TXT"), "read-only");
    DWORD replaced = GetFileAttributesA(folder.Path("OLD.TXT").c_str());
    EXPECT_EQ((replaced & FILE_ATTRIBUTE_READONLY) != 0, !WineDeparts(Departure::CopyReadOnly));
    EXPECT_NE(GetFileAttributesA(folder.Path("NEW.TXT").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

} // namespace
