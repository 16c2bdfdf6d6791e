/*
 * standin_test.cpp: the stand-in client on its own, driven by handlers of
 * the test's own rather than by the tool: the tagged heap, the transcript
 * lines, the user-interface recorder, the client's records, the file
 * extension, the IDB, the clock and the private profiles (message routing
 * is in standin_routing_test.cpp).
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/standin.h"
#include "context/table.h"
#include "dispatch/dispatch.h"
#include "base/base.h"
#include "support/build.h"
#include "support/standin_fixture.h"


namespace {

/* ---- the tagged heap ---- */

TEST_F(StandIn, AllocationsAreZeroFilledDistinctAndCountedByAllocationTag)
{
    // Counts the blocks already live, so every count below is relative to whatever the fixture
    // left allocated.
    uint32_t live = StandIn_LiveBlocks();
    // Sizes under 100 take tag tst001 (0, 0, 1 and 7, so four blocks) and the rest take tst002
    // (100 and 4096, so two). The two zero-size requests check that even empty blocks come back
    // non-null and distinct.
    const uint32_t sizes[] = {0, 0, 1, 7, 100, 4096};
    std::vector<unsigned char *> blocks;
    for (uint32_t size : sizes) {
        auto *block = (unsigned char *)Mem_Alloc(size < 100 ? "tst001" : "tst002", size, 0);
        ASSERT_NE(nullptr, block) << size;
        // Every byte reads 0 even though the third argument is 0 here, so Mem_Alloc zero-fills
        // whatever that argument says.
        for (uint32_t i = 0; i < size; i++)
            ASSERT_EQ(0, block[i]) << "size " << size << " byte " << i;
        // Compares each new block with all earlier ones, including both zero-size blocks.
        for (unsigned char *other : blocks)
            EXPECT_NE(other, block);
        blocks.push_back(block);
    }
    EXPECT_EQ(live + 6, StandIn_LiveBlocks());
    EXPECT_EQ(4u, StandIn_LiveBlocksByTag("tst001"));
    EXPECT_EQ(2u, StandIn_LiveBlocksByTag("tst002"));
    char tags[256];
    StandIn_LiveTags(tags, sizeof tags);
    // The summary gives each live tag with its count, as "tag xN", joined by ", ".
    EXPECT_NE(nullptr, std::strstr(tags, "tst001 x4, tst002 x2")) << tags;

    /* The tag given to Mem_Free names the releasing code, not the block. */
    for (unsigned char *block : blocks)
        Mem_Free("Releaser", block);
    EXPECT_EQ(live, StandIn_LiveBlocks());
    EXPECT_EQ(0u, StandIn_LiveBlocksByTag("tst001"));
    // Freeing under "Releaser" charges nothing to that tag, which confirms the comment above.
    EXPECT_EQ(0u, StandIn_LiveBlocksByTag("Releaser"));
    // Freeing null changes no count and reports nothing.
    Mem_Free("tst001", nullptr); /* nothing */
    EXPECT_EQ(live, StandIn_LiveBlocks());
}

TEST_F(StandIn, LiveTagsAreCutToTheirBuffer)
{
    void *a = Mem_Alloc("tst003", 4, 0);
    char tags[6];
    // Filling with 'z' first means strlen would run off the end if no terminator were written. A
    // length of 5 in a 6-byte buffer shows the list is cut to size minus one and terminated.
    std::memset(tags, 'z', sizeof tags);
    StandIn_LiveTags(tags, sizeof tags);
    EXPECT_EQ(5u, std::strlen(tags));
    Mem_Free("tst003", a);
}

TEST_F(StandIn, TheNthAllocationFailsOnceAndIsCounted)
{
    // The count runs from 1 and starts at this call. The second allocation fails and the third
    // succeeds, so the failure happens only once.
    StandIn_FailNthAllocation(2);
    void *first = Mem_Alloc("tst004", 8, 0);
    void *second = Mem_Alloc("tst004", 8, 0);
    void *third = Mem_Alloc("tst004", 8, 0);
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(nullptr, second);
    EXPECT_NE(nullptr, third);
    // The failed attempt is still counted (3 calls in all), while only the two blocks that were
    // made are live.
    EXPECT_EQ(3u, StandIn_AllocationCount());
    EXPECT_EQ(2u, StandIn_LiveBlocksByTag("tst004"));
    Mem_Free("x", first);
    Mem_Free("x", third);
}

/* As in the client's 32-bit process, no block of 1 GiB or more. */
TEST_F(StandIn, NoBlockOfAGibibyteOrMore)
{
    // Each size is 0x40000000 (1 GiB) or more, and both Mem_Alloc and Mem_Realloc refuse it.
    for (uint32_t size : {0x40000000u, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(nullptr, Mem_Alloc("tst007", size, 0)) << size;
        void *block = Mem_Alloc("tst007", 8, 0);
        // A refused reallocation leaves the 8-byte block live, so it must still be freed on the
        // next line.
        EXPECT_EQ(nullptr, Mem_Realloc("tst007", block, size, 0)) << size;
        Mem_Free("x", block);
    }
    EXPECT_EQ(0u, StandIn_LiveBlocksByTag("tst007"));
}

TEST_F(StandIn, AFailedTagFailsEveryAllocationWithIt)
{
    StandIn_FailTag("tst005");
    EXPECT_EQ(nullptr, Mem_Alloc("tst005", 8, 0));
    EXPECT_EQ(nullptr, Mem_Alloc("tst005", 0, 1));
    void *other = Mem_Alloc("tst006", 8, 0);
    EXPECT_NE(nullptr, other);
    EXPECT_EQ(nullptr, Mem_Realloc("tst005", other, 16, 1)); /* the old block stays */
    EXPECT_EQ(1u, StandIn_LiveBlocksByTag("tst006"));
    // A null tag ends the tag failure, so the next tst005 allocation succeeds.
    StandIn_FailTag(nullptr);
    void *now = Mem_Alloc("tst005", 8, 0);
    EXPECT_NE(nullptr, now);
    // Five calls are counted: the two refused allocations, `other`, the refused Realloc and `now`.
    // Failed calls count too.
    EXPECT_EQ(5u, StandIn_AllocationCount());
    Mem_Free("x", now);
    Mem_Free("x", other);
}

TEST_F(StandIn, ReallocKeepsTheContentsAndZeroFillsTheGrowth)
{
    auto *block = (unsigned char *)Mem_Alloc("tst007", 4, 1);
    std::memcpy(block, "\x11\x22\x33\x44", 4);
    block = (unsigned char *)Mem_Realloc("tst007", block, 1000, 1);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0, std::memcmp(block, "\x11\x22\x33\x44", 4));
    for (int i = 4; i < 1000; i++)
        ASSERT_EQ(0, block[i]) << i;
    // Marks the last byte, so that after the shrink and regrowth below it must read 0 rather than
    // 0x55.
    block[999] = 0x55;

    /* Shrink, then grow again: the bytes past the shrunk end come back 0. */
    block = (unsigned char *)Mem_Realloc("tst007", block, 2, 1);
    ASSERT_NE(nullptr, block);
    block = (unsigned char *)Mem_Realloc("tst007", block, 1000, 1);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0x11, block[0]);
    EXPECT_EQ(0x22, block[1]);
    // After shrinking to 2 bytes, only bytes 0 and 1 survive. Byte 2, which held 0x33 before,
    // reads 0 once the block grows again.
    EXPECT_EQ(0, block[2]);
    EXPECT_EQ(0, block[999]);

    /* A failed reallocation leaves the block as it was, still live. */
    StandIn_FailNthAllocation(1);
    EXPECT_EQ(nullptr, Mem_Realloc("tst007", block, 5000, 1));
    EXPECT_EQ(0x11, block[0]);
    EXPECT_EQ(1u, StandIn_LiveBlocksByTag("tst007"));
    Mem_Free("x", block);
    EXPECT_EQ(0u, StandIn_LiveBlocksByTag("tst007"));

    /* A null block is a new allocation. */
    void *fresh = Mem_Realloc("tst008", nullptr, 16, 1);
    EXPECT_NE(nullptr, fresh);
    EXPECT_EQ(1u, StandIn_LiveBlocksByTag("tst008"));
    Mem_Free("x", fresh);
}

TEST_F(StandIn, ResetKeepsLiveBlocksAndForgetsFailureSettings)
{
    void *block = Mem_Alloc("tst009", 8, 0);
    StandIn_FailNthAllocation(1);
    StandIn_FailTag("tst009");
    StandIn_Reset();
    EXPECT_EQ(1u, StandIn_LiveBlocksByTag("tst009"));
    EXPECT_EQ(0u, StandIn_AllocationCount());
    void *next = Mem_Alloc("tst009", 8, 0);
    EXPECT_NE(nullptr, next);
    Mem_Free("x", next);
    Mem_Free("x", block);
}

/* ---- transcript lines ---- */

void Log(const char *format, ...)
{
    // Gathers the variable arguments into a va_list, so the test reaches HostDebugLog the way a
    // printf-style caller would.
    va_list args;
    va_start(args, format);
    HostDebugLog(2, 7, format, args);
    va_end(args);
}

TEST_F(StandIn, TranscriptLinesHaveTheirFormats)
{
    // The path holds backslashes, a tab and double quotes. Where it appears in a send line it is
    // written quoted, with C escapes: \\, \t and \".
    const char path[] = "C:\\DATA\\A\tB \"X\".TXT";
    uint32_t status;
    // A send with no arguments still writes "args" with nothing after it. Numbers are written in
    // unsigned decimal, so 0xFFFFFFFF becomes 4294967295 and 0x1234 becomes 4660.
    HostSend(1, 0, 2, &status);
    HostSend(1, 35, 9, &status, 1);
    HostSend(1, 4, 1, &status, 7u, 0xFFFFFFFFu, 14u);
    HostSend(11, 8, 6, &status, 5u, 3u, FmAddr(path));
    HostSend(11, 8, 19, &status, 0x1234u);
    HostPostMessage(1, 8, 42, 0);
    Log("Failing GetContext -- No context for stream %lu", 4000000000u);
    Log("%s:%u", "No such group", 7u);
    // In a log line, control characters become \n, \r and \e, but a backslash is left single. In
    // the quoted send text above, a backslash is doubled.
    Log("two\nlines\r\x1b C:\\A");
    EXPECT_EQ((Strings{
                  "send: kind 1 target 0 msg 2 args",
                  "send: kind 1 target 35 msg 9 args 1",
                  "send: kind 1 target 4 msg 1 args 7 4294967295 14",
                  "send: kind 11 target 8 msg 6 args 5 3 \"C:\\\\DATA\\\\A\\tB \\\"X\\\".TXT\"",
                  "send: kind 11 target 8 msg 19 args 4660",
                  "post: kind 1 target 8 msg 42",
                  "log: Failing GetContext -- No context for stream 4000000000",
                  "log: No such group:7",
                  "log: two\\nlines\\r\\e C:\\A",
              }),
              lines);
}

TEST_F(StandIn, ALogLineIsCutToItsBuffer)
{
    // 3000 characters are formatted, but the line keeps only the first 1023 after its "log: "
    // prefix.
    std::string longText(3000, 'x');
    Log("%s", longText.c_str());
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("log: " + std::string(1023, 'x'), lines[0]);
}

TEST_F(StandIn, TheRecorderWritesBoxesBeepsBreaksAndFatalExits)
{
    // Answers are used in the order they were queued, one per box. A queued 0 is returned as 0 and
    // written "-> 0". Once the queue is empty, the box answers IDOK.
    StandIn_QueueBoxAnswer(IDNO);
    StandIn_QueueBoxAnswer(IDCANCEL);
    StandIn_QueueBoxAnswer(0);
    StandIn_QueueBoxAnswer(IDRETRY);
    EXPECT_EQ(IDNO, ui.MessageBoxA(nullptr, "Replace?", "Vantrel", 8228));
    // A null caption is written "caption none". An empty caption is written as "".
    EXPECT_EQ(IDCANCEL, ui.MessageBoxA(nullptr, "Line\r\none", nullptr, 0));
    EXPECT_EQ(0, ui.MessageBoxA(nullptr, "", "", 16));
    EXPECT_EQ(IDRETRY, ui.MessageBoxA(nullptr, "a", "b", 5));
    EXPECT_EQ(IDOK, ui.MessageBoxA(nullptr, "Done", nullptr, 64)); /* queue empty */
    ui.MessageBeep(48);
    ui.DebugBreak();
    ui.FatalAppExitA(0, "The application has been terminated.");
    EXPECT_EQ((Strings{
                  "box: \"Replace?\" caption \"Vantrel\" style 8228 -> no",
                  "box: \"Line\\r\\none\" caption none style 0 -> cancel",
                  "box: \"\" caption \"\" style 16 -> 0",
                  "box: \"a\" caption \"b\" style 5 -> retry",
                  "box: \"Done\" caption none style 64 -> ok",
                  "beep: 48",
                  "break",
                  "fatal: \"The application has been terminated.\"",
              }),
              lines);
}

TEST_F(StandIn, TheRecorderAnswersTheActiveWindowAndCountsBringingToTop)
{
    EXPECT_EQ((HWND)(uintptr_t)0x2000, ui.GetActiveWindow());
    StandIn_SetActiveWindow(nullptr);
    EXPECT_EQ(nullptr, ui.GetActiveWindow());
    HWND last = nullptr;
    EXPECT_EQ(0, StandIn_BroughtToTop(&last));
    ui.BringWindowToTop((HWND)(uintptr_t)0x3000);
    ui.BringWindowToTop((HWND)(uintptr_t)0x3010);
    // BroughtToTop returns the number of calls and, through a non-null pointer, the last window
    // passed. A null pointer gives the count alone.
    EXPECT_EQ(2, StandIn_BroughtToTop(&last));
    EXPECT_EQ((HWND)(uintptr_t)0x3010, last);
    EXPECT_EQ(2, StandIn_BroughtToTop(nullptr));
    EXPECT_TRUE(lines.empty());
    StandIn_QueueBoxAnswer(IDNO);
    // Reset restores the active window to 0x2000, zeroes the count and empties the answer queue,
    // so the IDNO queued just before is never given.
    StandIn_Reset();
    EXPECT_EQ((HWND)(uintptr_t)0x2000, ui.GetActiveWindow());
    EXPECT_EQ(0, StandIn_BroughtToTop(nullptr));
    EXPECT_EQ(IDOK, ui.MessageBoxA(nullptr, "x", nullptr, 0)); /* the queue was emptied */
}

/* ---- the client's records and services ---- */

TEST_F(StandIn, TheClientRecordsHoldTheFixedWindowsAndLogHandle)
{
    // The frame, main and alternate windows are the fixed handles 0x1000, 0x1010 and 0x1020, and
    // the module's log handle is 7.
    EXPECT_EQ((HWND)(uintptr_t)0x1000, StandIn_FrameWindow());
    auto *windows = (const ClientWindows *)StandIn_ClientWindows();
    EXPECT_EQ((HWND)(uintptr_t)0x1010, windows->mainWindow);
    EXPECT_EQ((HWND)(uintptr_t)0x1020, windows->alternateWindow);
    auto *module = (const ClientModule *)StandIn_ClientModule();
    EXPECT_EQ(7u, module->logHandle);
    /* The stand-in's module handle on Windows; natively there is none. */
    EXPECT_EQ(WINDOWS_BUILD, module->instance != nullptr);
}

TEST_F(StandIn, HostGetFileExtPointsAfterTheLastDotOfTheName)
{
    struct {
        const char *path;
        const char *ext; /* null: none */
    } cases[] = {
        {"C:\\DATA\\A.TXT", "TXT"},  {"A.TXT", "TXT"},       {"A.B.C", "C"},
        {"C:\\DIR.X\\FILE", nullptr}, {"FILE.", nullptr},      {"FILE", nullptr},
        {"", nullptr},               {".INI", "INI"},        {"C:\\D.1\\.X", "X"},
        {"C:\\DATA\\", nullptr},     {"C:\\DATA.OLD\\A.T", "T"},
    };
    // The extension is taken only after a dot in the last component. A dot in a directory name, a
    // trailing dot, no dot at all or an empty path gives null. A leading dot, as in ".INI", still
    // counts.
    for (auto &c : cases) {
        char *ext = HostGetFileExt(c.path);
        if (!c.ext) {
            EXPECT_EQ(nullptr, ext) << c.path;
        } else {
            ASSERT_NE(nullptr, ext) << c.path;
            EXPECT_STREQ(c.ext, ext) << c.path;
            // The result points into the caller's string rather than a copy: it lies the
            // extension's length before the path's end.
            EXPECT_EQ(c.path + std::strlen(c.path) - std::strlen(c.ext), ext) << "inside the path: " << c.path;
        }
    }
    EXPECT_EQ(nullptr, HostGetFileExt(nullptr));
}

TEST_F(StandIn, IdbRecordsRoundTrip)
{
    char buffer[64];
    uint16_t length = 99;
    // A missing record answers null. Once found, a record is copied into the caller's buffer, the
    // buffer's address is returned, and its length comes back through the pointer.
    EXPECT_EQ(nullptr, IDB_Get(1, 5, buffer, &length, 0));
    EXPECT_EQ(1u, IDB_Put(1, 5, "C:\\DATA", 7, 0, 0));
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(buffer, IDB_Get(1, 5, buffer, &length, 0));
    EXPECT_EQ(7, length);
    EXPECT_EQ(0, std::memcmp(buffer, "C:\\DATA", 7));
    EXPECT_EQ('z', buffer[7]); /* the record has no terminator of its own */

    IDB_Put(1, 5, "C:\\X", 4, 0, 0); /* replaces */
    // A zero-length record still exists: Get returns the buffer, not null, with length 0. The
    // first argument separates records, so (2, 5) stands apart from (1, 5).
    IDB_Put(1, 0xFFFFFFFFu, "", 0, 0, 0);
    IDB_Put(2, 5, "other", 5, 0, 0);
    EXPECT_EQ(buffer, IDB_Get(1, 5, buffer, &length, 0));
    EXPECT_EQ(4, length);
    EXPECT_EQ(buffer, IDB_Get(1, 0xFFFFFFFFu, buffer, &length, 0));
    EXPECT_EQ(0, length);
    EXPECT_EQ(buffer, IDB_Get(2, 5, buffer, &length, 0));
    EXPECT_EQ(5, length);

    // Reset empties the record store.
    StandIn_Reset();
    EXPECT_EQ(nullptr, IDB_Get(1, 5, buffer, &length, 0));
}

bool LooksLike(const char *text, const char *pattern) /* '9' a digit, else the same character */
{
    // Equal lengths are checked first, so the loop, which stops at the pattern's end, also stops
    // at the text's end.
    if (std::strlen(text) != std::strlen(pattern))
        return false;
    for (; *pattern; pattern++, text++) {
        if (*pattern == '9' ? !(*text >= '0' && *text <= '9') : *text != *pattern)
            return false;
    }
    return true;
}

TEST_F(StandIn, TheClockGivesFixedOrRealTexts)
{
    char date[32], time[32];
    // With no clock set, the date is two digits, '/', two digits, '/', two digits, and the time
    // has the same shape with ':'.
    FillSysDate(date);
    FillSysTime(time);
    EXPECT_TRUE(LooksLike(date, "99/99/99")) << date;
    EXPECT_TRUE(LooksLike(time, "99:99:99")) << time;
    StandIn_SetClock("01/02/99", "12:34:56");
    FillSysDate(date);
    FillSysTime(time);
    EXPECT_STREQ("01/02/99", date);
    EXPECT_STREQ("12:34:56", time);
    // A text longer than the clock holds is cut to 8 characters, and a null time goes back to the
    // real clock.
    StandIn_SetClock("a much longer text than fits", nullptr);
    FillSysDate(date);
    FillSysTime(time);
    EXPECT_STREQ("a much l", date);
    EXPECT_TRUE(LooksLike(time, "99:99:99")) << time;
}

/* ---- files: the client's directory and private profiles ---- */

TEST_F(StandInFiles, TheClientsDirectoryIsMadeOnFirstUse)
{
    const std::string app = dir + "\\APP";
    StandIn_SetAppDir(app.c_str());
    EXPECT_EQ(app, HostGetAppDir());
    OFSTRUCT of{};
    // The APP directory under the fixture's dir has not been made yet. Creating a file in it still
    // succeeds, and the file can then be opened for reading.
    HFILE file = VantrelOpenFile((app + "\\NEW.TXT").c_str(), &of, OF_CREATE | OF_WRITE);
    EXPECT_NE(HFILE_ERROR, file);
    _lclose(file);
    HFILE again = Vantrel_lopen((app + "\\NEW.TXT").c_str(), OF_READ);
    EXPECT_NE(HFILE_ERROR, again);
    _lclose(again);
    // Reset puts the application directory back to C:\VANTREL.
    StandIn_Reset();
    EXPECT_STREQ("C:\\VANTREL", HostGetAppDir());
}

TEST_F(StandInFiles, ProfileValuesRoundTripUnderTheWindowsRules)
{
    EXPECT_EQ("dflt", Get("Main", "Name", "dflt"));
    EXPECT_TRUE(Put("Main", "Name", "Hello World"));
    EXPECT_TRUE(Put("Main", "Other", "2"));
    EXPECT_TRUE(Put("Second", "Name", "x"));
    EXPECT_EQ("Hello World", Get("Main", "Name"));
    EXPECT_EQ("Hello World", Get("MAIN", "name")); /* no regard to case */
    EXPECT_EQ("x", Get("second", "NAME"));
    // A size of 6 keeps "Hello", 5 characters plus the terminator.
    EXPECT_EQ("Hello", Get("Main", "Name", "", 6)); /* cut to size - 1 */
    EXPECT_EQ("", Get("Main", "Missing"));
    // A null default reads as an empty text.
    EXPECT_EQ("", Get("Main", "Missing", nullptr));
    EXPECT_TRUE(Put("main", "NAME", "Again")); /* replaces, whatever the case */
    EXPECT_EQ("Again", Get("Main", "Name"));
    // A null key lists the section's key names, each ending in NUL. Replacing Name kept it ahead
    // of Other.
    EXPECT_EQ(std::string("Name\0Other\0", 11), Get("Main", nullptr));

    EXPECT_TRUE(Put("Main", "Name", nullptr)); /* a null value removes the key */
    EXPECT_EQ("gone", Get("Main", "Name", "gone"));
    EXPECT_EQ(std::string("Other\0", 6), Get("Main", nullptr));
    // A null key with a null value removes the whole section, leaving the others in place.
    EXPECT_TRUE(Put("Main", nullptr, nullptr)); /* a null key removes the section */
    EXPECT_EQ("", Get("Main", nullptr));
    EXPECT_EQ("x", Get("Second", "Name"));
}

TEST_F(StandInFiles, AKeyListEndsInTwoNulsAndIsCutToItsBuffer)
{
    Put("Keys", "Alpha", "1");
    Put("Keys", "Beta", "2");
    Put("Keys", "Gamma", "3");
    std::vector<char> buffer(64, 'z');
    // "Alpha\0Beta\0Gamma\0" is 17 bytes, and a final NUL makes 18. The answer counts the 17, not
    // the final NUL.
    DWORD n = VantrelGetPrivateProfileString("Keys", nullptr, "", buffer.data(), 64, ini);
    EXPECT_EQ(17u, n);
    EXPECT_EQ(0, std::memcmp(buffer.data(), "Alpha\0Beta\0Gamma\0\0", 18));

    std::fill(buffer.begin(), buffer.end(), 'z');
    // With size 10: "Alpha\0" takes 6 bytes and "Be\0" takes 3, and the final NUL lands at index
    // 9. The answer is 8, size minus 2, and index 10 is never touched.
    n = VantrelGetPrivateProfileString("Keys", nullptr, "", buffer.data(), 10, ini);
    EXPECT_EQ(8u, n); /* size - 2: the last name is cut */
    EXPECT_EQ(0, std::memcmp(buffer.data(), "Alpha\0Be\0", 9));
    EXPECT_EQ('z', buffer[10]); /* nothing past the buffer */

    std::fill(buffer.begin(), buffer.end(), 'z');
    // A missing section answers 0 and leaves just a NUL at the start.
    EXPECT_EQ(0u, VantrelGetPrivateProfileString("None", nullptr, "", buffer.data(), 64, ini));
    EXPECT_EQ('\0', buffer[0]);
}

TEST_F(StandInFiles, ProfileNumbersAreWrittenAsDecimalAndReadBack)
{
    // Each write returns the value written, and stores it as decimal text.
    EXPECT_EQ(0xFFFFFFFFu, VantrelWritePrivateProfileInt("N", "Big", 0xFFFFFFFFu, ini));
    EXPECT_EQ(5u, VantrelWritePrivateProfileInt("N", "Five", 5, ini));
    EXPECT_EQ(0u, VantrelWritePrivateProfileInt("N", "Zero", 0, ini));
    EXPECT_EQ("4294967295", Get("N", "Big"));
    EXPECT_EQ(0xFFFFFFFFu, VantrelGetPrivateProfileInt("N", "Big", 0, ini));
    EXPECT_EQ(5u, VantrelGetPrivateProfileInt("N", "Five", 0, ini));
    EXPECT_EQ(0u, VantrelGetPrivateProfileInt("N", "Zero", 9, ini));
    EXPECT_EQ(9u, VantrelGetPrivateProfileInt("N", "Missing", 9, ini));
    Put("N", "Text", "12abc");
    // Reading uses the leading digits, so "12abc" gives 12. Text with no leading digits gives 0,
    // not the default, while a missing key gives the default.
    EXPECT_EQ(12u, VantrelGetPrivateProfileInt("N", "Text", 0, ini));
    Put("N", "Word", "abc");
    EXPECT_EQ(0u, VantrelGetPrivateProfileInt("N", "Word", 9, ini));
}

TEST_F(StandInFiles, FlushAndDeleteTheProfileFile)
{
    Put("S", "K", "V");
    VantrelFlushPrivateProfile(ini);
    OFSTRUCT of{};
    EXPECT_NE(HFILE_ERROR, VantrelOpenFile(ini, &of, OF_EXIST));
    VantrelDeletePrivateProfile(ini);
    EXPECT_EQ(HFILE_ERROR, VantrelOpenFile(ini, &of, OF_EXIST));
    EXPECT_EQ("none", Get("S", "K", "none"));
}

} // namespace
