/*
 * printdlg_test.cpp: the Print and Print Setup dialogs, the printer choice
 * kept for the whole tool, the print-status box with its button and the
 * deferred close, messages 40 and 42 around it, and bad kinds.
 */
#include "support/dialogs_fixture.h"

#include "context/stream.h"
#include "context/table.h"

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace {

// Extends the dialog fixture with a helper that sends atom 20 to the stream with a kind byte and
// optional title, and a filter that keeps only the kind-11 send lines.
class PrintDlgTest : public DialogTest {
protected:
    /* Atom 20 with a kind byte and, when given, a title after it. */
    AtomResult Print(uint8_t kind, const char *title = nullptr)
    {
        // The kind is the first byte of the atom's data and the title's bytes follow it, so kind 0
        // with "Report" makes seven bytes.
        std::string data(1, (char)kind);
        if (title)
            data += title;
        // The size excludes the terminator, so a title reaches the code as counted bytes that are
        // not terminated inside the data.
        return AtomBytes(STREAM, 20, data.c_str(), (uint32_t)data.size());
    }

    /* The one "send: kind 11 ..." event line for event `number`. */
    std::vector<std::string> Events() const { return Lines("send: kind 11 "); }
};

// Every nonzero kind in the table (1, 4, 5, 255) gets the same flags as kind 1, which are 64 above
// kind 0's; a first page of 1 gives 12 less than a first page of 0, so 1048860 becomes 1048848.
TEST_F(PrintDlgTest, FlagsFollowTheKindAndTheFirstPage)
{
    const struct {
        uint8_t kind;
        uint16_t minPage;
        DWORD flags;
    } cases[] = {
        {0, 0, 1048860}, {0, 1, 1048848}, {1, 0, 1048924}, {1, 1, 1048912},
        {5, 1, 1048912}, {4, 0, 1048924}, {255, 1, 1048912},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " minPage " + std::to_string(c.minPage));
        // The page range and copies are set again for each case, because the record the dialog saw
        // is checked against them.
        ctx->minPage = c.minPage;
        ctx->maxPage = 9;
        ctx->fromPage = 2;
        ctx->toPage = 3;
        ctx->copies = 4;
        // A cancelled dialog makes no device context, yet the atom still answers status 1.
        AnswerCancel(STANDIN_PRINT);
        EXPECT_EQ(1u, Print(c.kind).status);
        const PRINTDLGA &r = seenPrint.record;
        EXPECT_EQ(c.flags, r.Flags);
        EXPECT_EQ(PRINTDLG_SIZE, r.lStructSize);
        EXPECT_EQ(StandIn_FrameWindow(), r.hwndOwner);
        EXPECT_EQ(2, r.nFromPage);
        EXPECT_EQ(3, r.nToPage);
        EXPECT_EQ(c.minPage, r.nMinPage);
        EXPECT_EQ(9, r.nMaxPage);
        EXPECT_EQ(4, r.nCopies);
        // The record's custom data carries the stream context's address.
        EXPECT_EQ((LPARAM)FmAddr(ctx), r.lCustData);
        EXPECT_EQ(nullptr, r.lpfnPrintHook);
    }
    // Each of the seven cases leaves one "print:" line: case 0 is logged as kind print, case 3
    // (kind 1, first page 1) as kind setup.
    Strings prints = Lines("print: ");
    ASSERT_EQ(7u, prints.size());
    EXPECT_EQ("kind print flags 1048860 from 2 to 3 min 0 max 9 copies 4 -> cancel", prints[0]);
    EXPECT_EQ("kind setup flags 1048912 from 2 to 3 min 1 max 9 copies 4 -> cancel", prints[3]);
}

TEST_F(PrintDlgTest, OutcomesTakeBackCopiesHandlesAndTheDeviceContext)
{
    const struct {
        int action;
        uint32_t error;
        uint16_t code;
        bool newDC;
    } cases[] = {
        {STANDIN_ACCEPT, 0, FMERR_OK, true},
        {STANDIN_CANCEL, 0, FMERR_CANCELLED, false},
        {STANDIN_ERROR, PDERR_NODEVICES, FMERR_NO_PRINTER_DRIVERS, false},
        {STANDIN_ERROR, PDERR_NODEFAULTPRN, FMERR_NO_DEFAULT_PRINTER, false},
        {STANDIN_ERROR, 0xFFFF, FMERR_FAILED, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        // The device context is preset to 0x77 and copies to 1, so an accepted dialog shows up as
        // a changed context and as 3 copies.
        ctx->printerDC = 0x77;
        ctx->copies = 1;
        if (c.action == STANDIN_ACCEPT)
            AnswerPrint(3);
        else if (c.action == STANDIN_CANCEL)
            AnswerCancel(STANDIN_PRINT);
        else
            AnswerError(STANDIN_PRINT, c.error);
        // The returned code and the stored result code agree; an error number not in the table,
        // such as 0xFFFF, becomes FMERR_FAILED.
        EXPECT_EQ(c.code, DoPrintDialog(ctx, PRINT_DIALOG, "Title"));
        EXPECT_EQ(c.code, ctx->resultCode);
        EXPECT_STREQ("Title", ctx->printTitle);
        EXPECT_EQ(c.newDC ? 3 : 1, ctx->copies);
        EXPECT_EQ(c.newDC, ctx->printerDC != 0x77u);
    }
    ctx->printerDC = 0; /* not a device context of the recorder's */
    // No outcome, the errors included, writes a log line.
    EXPECT_TRUE(Logs().empty());
}

/* A Print dialog that changes everything and then fails. */
BOOL WINAPI ChangeAndCancel(PRINTDLGA *d)
{
    // Sets every field a caller might take back, then reports failure, to show which of them
    // survive a cancel.
    d->nCopies = 5;
    d->hDevMode = (HGLOBAL)(uintptr_t)0x91;
    d->hDevNames = (HGLOBAL)(uintptr_t)0x92;
    d->hDC = (HDC)(uintptr_t)0x93;
    return FALSE;
}

TEST_F(PrintDlgTest, ACancelledDialogStillHandsBackCopiesAndPrinterButNotItsDC)
{
    // The dialog call is swapped through the seam table, so this function stands in for the Print
    // dialog.
    FmUi.PrintDlgA = ChangeAndCancel;
    ctx->copies = 1;
    EXPECT_EQ(FMERR_CANCELLED, DoPrintDialog(ctx, PRINT_SETUP, nullptr));
    EXPECT_EQ(5, ctx->copies);
    EXPECT_EQ((HGLOBAL)(uintptr_t)0x91, savedDevMode);
    EXPECT_EQ((HGLOBAL)(uintptr_t)0x92, savedDevNames);
    // The device context is not taken from a failed dialog, even though copies and both printer
    // handles are.
    EXPECT_EQ(0u, ctx->printerDC);
    EXPECT_STREQ("", ctx->printTitle);
}

TEST_F(PrintDlgTest, ThePrinterChosenOnceIsOfferedToEveryStreamUntilStartup)
{
    AnswerPrint(1);
    EXPECT_EQ(FMERR_OK, DoPrintDialog(ctx, PRINT_DIALOG, nullptr));
    // The first dialog is offered no printer, because none has been chosen yet.
    EXPECT_EQ(nullptr, seenPrint.record.hDevMode);
    HGLOBAL mode = savedDevMode, names = savedDevNames;
    ASSERT_NE(nullptr, mode);
    ASSERT_NE(nullptr, names);

    StreamContext *other = Open(8);
    AnswerCancel(STANDIN_PRINT);
    DoPrintDialog(other, PRINT_SETUP, nullptr);
    // A second stream's dialog is offered the handles the first one saved.
    EXPECT_EQ(mode, seenPrint.record.hDevMode);
    EXPECT_EQ(names, seenPrint.record.hDevNames);

    /* Message 68: no stream, the same printer; its device context goes with
     * its context. */
    AnswerPrint(2);
    EXPECT_EQ(0u, Msg(68, {0}));
    EXPECT_EQ(mode, seenPrint.record.hDevMode);
    // Exactly two such blocks stay alive, so message 68 keeps no context of its own after it
    // returns.
    EXPECT_EQ(0u, StandIn_LiveBlocksByTag("fil001") - 2); /* streams 7 and 8 only */

    // A shutdown followed by a startup clears the saved printer, so the next dialog starts without
    // one.
    FileManagerShutdown(0);
    ASSERT_EQ(0, FileManagerStartup(0, (FMVALUE)StandIn_FrameWindow(), 0, 0, 0, FmAddr(StandIn_ClientWindows()),
                                    FmAddr(StandIn_ClientModule()), 0));
    EXPECT_EQ(nullptr, savedDevMode);
    EXPECT_EQ(nullptr, savedDevNames);
    ctx->printerDC = 0;
}

TEST_F(PrintDlgTest, TheTitleComesFromTheAtomsDataOrTheMessagesArgument)
{
    AnswerCancel(STANDIN_PRINT);
    Print(0, "Report");
    EXPECT_STREQ("Report", ctx->printTitle);
    AnswerCancel(STANDIN_PRINT);
    // With no data, the atom acts as kind 0 with an empty title, giving the kind-0 flags.
    Atom(STREAM, 20); /* no data: kind 0, no title */
    EXPECT_EQ(1048860u, seenPrint.record.Flags);
    EXPECT_STREQ("", ctx->printTitle);

    AnswerCancel(STANDIN_PRINT);
    // Message 20 takes the stream, the kind and the title's address; with the title left out the
    // title is empty.
    EXPECT_EQ(0u, Msg(20, {STREAM, 1, FmAddr("Setup")}));
    EXPECT_STREQ("Setup", ctx->printTitle);
    EXPECT_EQ(1048924u, seenPrint.record.Flags);
    AnswerCancel(STANDIN_PRINT);
    EXPECT_EQ(0u, Msg(20, {STREAM, 0}));
    EXPECT_STREQ("", ctx->printTitle);
    EXPECT_EQ(FMERR_CANCELLED, ctx->resultCode);

    std::string longTitle(10000, 'p');
    AnswerCancel(STANDIN_PRINT);
    Print(0, longTitle.c_str());
    // A 10000-character title is cut to 127 characters.
    EXPECT_EQ(std::string(127, 'p'), ctx->printTitle);
}

TEST_F(PrintDlgTest, TheBoxShowsTheStatusAndItsButtonEndsIt)
{
    FmCopyText(ctx->statusText, "Printing page 1");
    // With no box open, message 40 answers 0; once the box is open it answers the low 16 bits of
    // the box's handle.
    EXPECT_EQ(0u, Msg(40, {}));
    EXPECT_EQ(1u, Print(PRINT_BOX_OPEN).status);
    HWND box = StandIn_PrintBoxWindow();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(box, printBox);
    EXPECT_EQ(STREAM, boxStream);
    // The frame is disabled for as long as the box is open.
    EXPECT_EQ(0, StandIn_WindowEnabled(StandIn_FrameWindow()));
    EXPECT_EQ(FmLow16(FmAddr(box)), Msg(40, {}));
    // Target 40 has been sent message 1 with argument 1 once.
    EXPECT_EQ(1, Received(40, 1, 1));
    EXPECT_EQ(Strings{"open \"Printing page 1\""}, Lines("printbox: "));
    Strings events = Events();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("target 8 msg 19 args " + std::to_string(FmLow16(FmAddr(box))), events[0]);

    Clear();
    ASSERT_TRUE(StandIn_PressPrintBox());
    EXPECT_EQ(nullptr, printBox);
    EXPECT_EQ(nullptr, StandIn_PrintBoxWindow());
    EXPECT_EQ(0u, Msg(40, {}));
    EXPECT_EQ(1, StandIn_WindowEnabled(StandIn_FrameWindow()));
    EXPECT_EQ(1, Received(40, 1, 0));
    // The button path runs in this order: the button, the kind-11 event, the box's destruction,
    // the posted message 42, and last the message 1 with argument 0 to target 40.
    const Strings expected = {
        "printbox: button",
        "send: kind 11 target 8 msg 11 args 7 0 \"\\\\\"", /* event 10, the joined path "\\" */
        "printbox: destroy",
        "post: kind 1 target 8 msg 42",
        "send: kind 1 target 40 msg 1 args 0",
    };
    EXPECT_EQ(expected, lines);
    EXPECT_NE(nullptr, GetContext(STREAM)); /* no deferred close: the stream goes on */
    // The pump delivers the single posted message 42.
    EXPECT_EQ(1, StandIn_Pump());
}

TEST_F(PrintDlgTest, TheButtonClosesItsStreamAndMessage42TheRecordedOneWhileTheCloseIsDeferred)
{
    Open(9);
    Print(PRINT_BOX_OPEN);
    // After message 41 with 1, closing stream 9 is only recorded as the deferred close.
    EXPECT_EQ(0u, Msg(41, {1}));
    EXPECT_EQ(1u, Atom(9, 1).status); /* recorded, not closed */
    EXPECT_EQ(9u, DeferredCloseStream());
    ASSERT_NE(nullptr, GetContext(9));

    ASSERT_TRUE(StandIn_PressPrintBox());
    // The button closes the box's own stream and clears the deferred mode, but stream 9 stays open
    // until message 42 is delivered.
    EXPECT_EQ(-1, FindContextSlot(STREAM)); /* its own stream at once */
    EXPECT_EQ(0u, DeferredCloseMode());
    EXPECT_NE(-1, FindContextSlot(9));
    EXPECT_EQ(1, StandIn_Pump()); /* message 42 */
    EXPECT_EQ(-1, FindContextSlot(9));
}

TEST_F(PrintDlgTest, KindThreeClosesTheBoxOrOnlyWakesTheFrameWhenThereIsNone)
{
    /* No box: the client is told, the frame enabled, the result 0. */
    ctx->resultCode = 5;
    // Without a box, kind 3 only resets the result code from 5 to 0, tells target 40 and enables
    // the frame: it destroys nothing and posts nothing.
    EXPECT_EQ(FMERR_OK, DoPrintDialog(ctx, PRINT_BOX_CLOSE, nullptr));
    EXPECT_EQ(FMERR_OK, ctx->resultCode);
    EXPECT_EQ(1, Received(40, 1, 0));
    EXPECT_EQ(1, StandIn_WindowEnabled(StandIn_FrameWindow()));
    EXPECT_TRUE(Lines("printbox: ").empty());
    EXPECT_TRUE(Lines("post: ").empty());

    Print(PRINT_BOX_OPEN);
    Clear();
    EXPECT_EQ(1u, Print(PRINT_BOX_CLOSE).status);
    EXPECT_EQ(nullptr, printBox);
    EXPECT_EQ(nullptr, StandIn_PrintBoxWindow());
    // When kind 3 closes a box, target 40 is told before the box is destroyed, unlike the button
    // path, which tells it last.
    EXPECT_EQ((Strings{"send: kind 1 target 40 msg 1 args 0", "printbox: destroy", "post: kind 1 target 8 msg 42"}),
              lines);
    // Once the box is gone, a press finds nothing to press.
    EXPECT_FALSE(StandIn_PressPrintBox());
}

TEST_F(PrintDlgTest, AMissingTemplateLeavesNoBoxAndTheFrameDisabledUntilKindThree)
{
    StandIn_SetPrintBoxTemplate(0);
    // A missing template still disables the frame and answers FMERR_OK, and message 40 keeps
    // answering 0.
    EXPECT_EQ(FMERR_OK, DoPrintDialog(ctx, PRINT_BOX_OPEN, nullptr));
    EXPECT_EQ(nullptr, printBox);
    EXPECT_EQ(0, StandIn_WindowEnabled(StandIn_FrameWindow()));
    EXPECT_TRUE(Lines("printbox: ").empty());
    EXPECT_EQ(0u, Msg(40, {}));
    DoPrintDialog(ctx, PRINT_BOX_CLOSE, nullptr);
    EXPECT_EQ(1, StandIn_WindowEnabled(StandIn_FrameWindow()));
}

TEST_F(PrintDlgTest, AButtonPressedAfterItsStreamWasClosedStillEndsTheBox)
{
    Print(PRINT_BOX_OPEN);
    EXPECT_EQ(1u, Atom(STREAM, 1).status);
    Clear();
    ASSERT_TRUE(StandIn_PressPrintBox());
    // The press looks up the closed stream, logs the failure and sends no event, but still ends
    // the box, enables the frame and posts message 42.
    EXPECT_EQ(Strings{"Failing GetContext -- No context for stream 7"}, Logs());
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(nullptr, printBox);
    EXPECT_EQ(1, StandIn_WindowEnabled(StandIn_FrameWindow()));
    EXPECT_EQ(1, StandIn_Pump());
}

TEST_F(PrintDlgTest, TheBoxStaysOnTopWhenItLosesActivationAndIgnoresOtherMessages)
{
    const HWND box = (HWND)(uintptr_t)0x3456;
    const struct {
        UINT message;
        WPARAM wParam;
        INT_PTR result;
        int broughtToTop;
    } cases[] = {
        {WM_ACTIVATE, WA_INACTIVE, TRUE, 1},
        {WM_ACTIVATE, 1, TRUE, 0},             /* gaining activation */
        {WM_ACTIVATE, 0x10000, TRUE, 0},       /* minimized */
        {0x000F /* WM_PAINT */, 0, FALSE, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        StandIn_Reset();
        EXPECT_EQ(c.result, PrintBoxProc(box, c.message, c.wParam, 0));
        HWND top = nullptr;
        EXPECT_EQ(c.broughtToTop, StandIn_BroughtToTop(&top));
        EXPECT_EQ(c.broughtToTop ? box : nullptr, top);
    }
}

} // namespace
