/*
 * filedlg_test.cpp: the Open and Save As dialogs of a stream on the
 * recorder: what the dialog is given (filter index, default extension,
 * initial directory, record fields), what the context takes from the
 * choice, the failure codes, the client's modal window, and bad input.
 */
#include "support/dialogs_fixture.h"

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace {

const char APP_DIR[] = "C:\\VANTREL";

/* What the dialog is offered for a context's file name and directory. */
struct OfferCase {
    const char *fileName;
    const char *directory;
    uint32_t dirKey;
    const char *record; /* stored under dirKey first; null: none */
    DWORD index;
    const char *defExt; /* null: none */
    const char *dir;
};

class FileDlgTest : public DialogTest {
protected:
    uint16_t doc = 0, txt = 0, xyz = 0;

    void SetUp() override
    {
        DialogTest::SetUp();
        doc = Type("DOC", "Word Documents");
        txt = Type("TXT", "Text Files");
        xyz = Type("XYZ", "Not listed");
        List({doc, txt});
    }
};

TEST_F(FileDlgTest, OffersIndexDefaultExtensionAndDirectory)
{
    const OfferCase cases[] = {
        /* TXT is the second listed type: index 3 with All Files first. */
        {"REPORT.TXT", "C:\\WORK", 0, nullptr, 3, "TXT", "C:\\WORK"},
        {"report.doc", "C:\\WORK", 0, nullptr, 2, "doc", "C:\\WORK"},
        /* XYZ is registered but not listed; QQQ is nothing. */
        {"LETTER.XYZ", "C:\\WORK", 0, nullptr, 0, nullptr, "C:\\WORK"},
        {"LETTER.QQQ", "C:\\WORK", 0, nullptr, 0, nullptr, "C:\\WORK"},
        {"LETTER", "C:\\WORK", 0, nullptr, 0, nullptr, "C:\\WORK"},
        {"", "", 0, nullptr, 0, nullptr, APP_DIR},
        /* The directory chain: the context's, the record's, the client's. */
        {"", "", 5, "C:\\DATA", 0, nullptr, "C:\\DATA"},
        {"", "", 5, nullptr, 0, nullptr, APP_DIR},
        {"", "", 5, "", 0, nullptr, APP_DIR},
        {"", "C:\\WORK", 5, "C:\\DATA", 0, nullptr, "C:\\WORK"},
        {"", "", 0, "C:\\DATA", 0, nullptr, APP_DIR}, /* key 0 keeps no record */
    };
    for (const OfferCase &c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + " in \"" + c.directory + "\" key " + std::to_string(c.dirKey));
        StandIn_Reset();
        if (c.record)
            IdbPutText(c.dirKey, c.record, strlen(c.record));
        FmCopyText(ctx->fileName, c.fileName);
        FmCopyText(ctx->directory, c.directory);
        ctx->dirKey = c.dirKey;
        AnswerCancel(STANDIN_SAVE);
        EXPECT_EQ(FMERR_CANCELLED, DoFileDialog(ctx, "T", SAVE_AS_DIALOG));
        EXPECT_EQ(c.index, seenFile.index);
        EXPECT_EQ(c.defExt != nullptr, seenFile.hasDefExt);
        EXPECT_EQ(c.defExt ? c.defExt : "", seenFile.defExt);
        EXPECT_EQ(c.dir, seenFile.dir);
        EXPECT_EQ(c.fileName, seenFile.file);
    }
}

TEST_F(FileDlgTest, RecordFieldsFlagsAndNotices)
{
    AnswerCancel(STANDIN_SAVE);
    DoFileDialog(ctx, "Save it", SAVE_AS_DIALOG);
    AnswerCancel(STANDIN_OPEN);
    DoFileDialog(ctx, nullptr, OPEN_DIALOG);
    EXPECT_EQ(2, seenFile.calls);
    EXPECT_EQ(OFN_SIZE, seenFile.size);
    EXPECT_EQ(6156u, seenFile.flags); /* the open flags of the last run */
    EXPECT_EQ(260u, seenFile.maxFile);
    EXPECT_EQ(StandIn_FrameWindow(), seenFile.owner);
    EXPECT_EQ((LPARAM)FmAddr(ctx), seenFile.custom);
    EXPECT_FALSE(seenFile.hasTitle);

    Strings dialogs = Lines("dialog: ");
    ASSERT_EQ(2u, dialogs.size());
    EXPECT_EQ("save title \"Save it\" dir \"C:\\\\VANTREL\" file \"\" filter \"All Files (*.*)|*.*|Word "
              "Documents|*.DOC|Text Files|*.TXT|\" index 0 defext none flags 3086 -> cancel",
              dialogs[0]);
    EXPECT_EQ(0u, dialogs[1].rfind("open title none ", 0)) << dialogs[1];
    /* Before each dialog the client hears of it; after it, of its modal window. */
    EXPECT_EQ(2, Received(1, 345, 32));
    EXPECT_EQ(2, Received(40, 1, 0));
    EXPECT_EQ("send: kind 1 target 1 msg 345 args 32", lines.front());
}

/* What the context takes from a Save As. */
struct SaveCase {
    const char *typed;
    int picked;           /* 0: the filter shown */
    const char *selected; /* the extension of the type selected; "" typeId 0 */
    uint16_t code;
};

TEST_F(FileDlgTest, SaveAsSelectsTheTypeOfTheNameOrOfThePickedFilter)
{
    const uint16_t before = Type("OLD", "Before");
    const SaveCase cases[] = {
        /* The name's extension decides, whatever filter was picked. */
        {"C:\\D\\LETTER.DOC", 3, "DOC", FMERR_OK},
        {"C:\\D\\letter.txt", 2, "TXT", FMERR_OK},
        /* No extension: the picked filter's type. */
        {"C:\\D\\LETTER", 3, "TXT", FMERR_OK},
        {"C:\\D\\LETTER", 2, "DOC", FMERR_OK},
        /* Not listed: by extension from the whole registry, or unchanged. */
        {"C:\\D\\LETTER.XYZ", 2, "XYZ", FMERR_OK},
        {"C:\\D\\LETTER.QQQ", 2, "OLD", FMERR_OK},
        /* All Files with no extension: typeId 0. */
        {"C:\\D\\LETTER", 1, "", FMERR_OK},
        /* A filter the list does not have. */
        {"C:\\D\\LETTER", 4, "OLD", FMERR_FAILED},
        {"C:\\D\\LETTER", 70000, "OLD", FMERR_FAILED},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " picked " + std::to_string(c.picked));
        SelectFileType(ctx, FindTypeById(before));
        ctx->fileName[0] = '\0';
        ctx->directory[0] = '\0';
        ctx->dirKey = 9;
        Clear();
        Answer(STANDIN_SAVE, c.typed, c.picked);
        EXPECT_EQ(c.code, DoFileDialog(ctx, nullptr, SAVE_AS_DIALOG));
        EXPECT_EQ(c.code, ctx->resultCode);
        /* Directory, name and record take the choice even when the index fails. */
        EXPECT_STREQ("C:\\D", ctx->directory);
        EXPECT_EQ("C:\\D", IdbText(9));
        EXPECT_STREQ(std::string(c.typed).substr(5).c_str(), ctx->fileName);
        if (*c.selected) {
            EXPECT_STREQ(c.selected, ctx->extension);
            EXPECT_EQ(FindTypeByExtension(c.selected)->id, ctx->typeId);
        } else {
            EXPECT_EQ(0, ctx->typeId);
            EXPECT_STREQ("OLD", ctx->extension); /* the other type fields stay */
        }
        Strings logs = Logs();
        if (c.code == FMERR_FAILED) {
            ASSERT_EQ(1u, logs.size());
            EXPECT_EQ("Filter index returned out of range: " + std::to_string(c.picked), logs[0]);
        } else {
            EXPECT_TRUE(logs.empty()) << logs[0];
        }
    }
}

TEST_F(FileDlgTest, OpenSelectsByTheReturnedExtensionFromTheWholeRegistry)
{
    const struct {
        const char *typed;
        int picked;
        const char *extension;
        uint16_t typeId;
    } cases[] = {
        {"C:\\D\\A.XYZ", 2, "XYZ", xyz}, /* registered, not listed */
        {"C:\\D\\A.doc", 3, "DOC", doc},  /* the picked filter does not count */
        {"C:\\D\\A", 2, "TXT", 0},        /* no extension: typeId 0, the rest stays */
        {"C:\\D\\A.QQQ", 2, "TXT", txt},  /* nothing has QQQ: unchanged */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        SelectFileType(ctx, FindTypeById(txt));
        ctx->fileName[0] = '\0'; /* no default extension */
        Answer(STANDIN_OPEN, c.typed, c.picked);
        EXPECT_EQ(FMERR_OK, DoFileDialog(ctx, nullptr, OPEN_DIALOG));
        EXPECT_STREQ(c.extension, ctx->extension);
        EXPECT_EQ(c.typeId, ctx->typeId);
    }
}

TEST_F(FileDlgTest, AnUnregisteredListEntryHasNoFilterAndNoIndex)
{
    const uint16_t gone = Type("GON", "Gone");
    const uint16_t last = Type("LST", "Last");
    List({gone, last});
    ASSERT_EQ(1, UnregisterFileType(gone));
    FmCopyText(ctx->fileName, "X.LST");
    Answer(STANDIN_SAVE, "C:\\D\\NAME", 4);
    EXPECT_EQ(FMERR_OK, DoFileDialog(ctx, nullptr, SAVE_AS_DIALOG));
    EXPECT_EQ(4u, seenFile.index); /* DOC 2, TXT 3, LST 4 */
    EXPECT_EQ(last, ctx->typeId);
    EXPECT_STREQ("NAME.LST", ctx->fileName); /* the picked filter's extension added */
    Strings dialogs = Lines("dialog: ");
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_NE(std::string::npos, dialogs[0].find("|Text Files|*.TXT|Last|*.LST|\" index 4")) << dialogs[0];
}

TEST_F(FileDlgTest, FailuresLeaveTheContextAndTheRecordAsTheyWere)
{
    const struct {
        int action;
        uint32_t error;
        uint16_t code;
    } cases[] = {
        {STANDIN_CANCEL, 0, FMERR_CANCELLED},
        {STANDIN_ERROR, FNERR_INVALIDFILENAME, FMERR_BAD_FILENAME},
        {STANDIN_ERROR, FNERR_BUFFERTOOSMALL, FMERR_FAILED},
        {STANDIN_ERROR, 0xFFFF, FMERR_FAILED},
    };
    IdbPutText(3, "C:\\KEPT", 7);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        FmCopyText(ctx->fileName, "A.TXT");
        FmCopyText(ctx->directory, "C:\\HERE");
        ctx->dirKey = 3;
        SelectFileType(ctx, FindTypeById(doc));
        StandIn_ClearRecords();
        if (c.action == STANDIN_CANCEL)
            AnswerCancel(STANDIN_OPEN);
        else
            AnswerError(STANDIN_OPEN, c.error);
        EXPECT_EQ(c.code, DoFileDialog(ctx, "T", OPEN_DIALOG));
        EXPECT_EQ(c.code, ctx->resultCode);
        EXPECT_STREQ("A.TXT", ctx->fileName);
        EXPECT_STREQ("C:\\HERE", ctx->directory);
        EXPECT_EQ(doc, ctx->typeId);
        EXPECT_EQ("C:\\KEPT", IdbText(3));
        EXPECT_EQ(1, Received(40, 1, 0)); /* the later steps still run */
    }
    EXPECT_TRUE(Logs().empty());
}

TEST_F(FileDlgTest, TheModalWindowIsBroughtBackAndTheClientToldWhenItIsNotItsOwn)
{
    const ClientWindows *windows = static_cast<const ClientWindows *>(StandIn_ClientWindows());
    const HWND other = (HWND)(uintptr_t)0x4400;
    const struct {
        HWND modal;
        bool noRecord;
        int notices;
        HWND top; /* null: nothing brought to the top */
    } cases[] = {
        {nullptr, false, 1, nullptr},
        {windows->mainWindow, false, 1, windows->mainWindow},
        {windows->alternateWindow, false, 1, windows->alternateWindow},
        {other, false, 0, other},
        {other, true, 0, other},
        {nullptr, true, 1, nullptr},
    };
    const ClientWindows *kept = clientWindows;
    for (const auto &c : cases) {
        SCOPED_TRACE((uintptr_t)c.modal);
        StandIn_Reset();
        clientWindows = c.noRecord ? nullptr : kept;
        StandIn_SetModalWindow(c.modal);
        AnswerCancel(STANDIN_SAVE);
        DoFileDialog(ctx, nullptr, SAVE_AS_DIALOG);
        HWND top = nullptr;
        int brought = StandIn_BroughtToTop(&top);
        EXPECT_EQ(c.notices, Received(40, 1, 0));
        EXPECT_EQ(c.top ? 1 : 0, brought);
        EXPECT_EQ(c.top, top);
    }
    clientWindows = kept;
}

TEST_F(FileDlgTest, TheFilterIsGivenBackAndADialogRunsWithoutOneWhenItCannotBeHad)
{
    StandIn_FailTag("fil005");
    Answer(STANDIN_OPEN, "C:\\D\\A.TXT");
    EXPECT_EQ(FMERR_OK, DoFileDialog(ctx, nullptr, OPEN_DIALOG));
    StandIn_FailTag(nullptr);
    EXPECT_EQ(Strings{"ConstructFilter:Mem_Alloc failed"}, Logs());
    Strings dialogs = Lines("dialog: ");
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_NE(std::string::npos, dialogs[0].find(" filter none index 0 ")) << dialogs[0];
    EXPECT_EQ(txt, ctx->typeId);
    EXPECT_EQ(0u, StandIn_LiveBlocksByTag("fil005"));
}

TEST_F(FileDlgTest, LongTitlesNamesAndRecordsAreCutOrRefusedNeverOverrun)
{
    /* A record far longer than a path: the dialog starts in its first 259
     * characters. */
    std::string longDir = "C:\\" + std::string(1000, 'd');
    IdbPutText(4, longDir.c_str(), longDir.size());
    ctx->dirKey = 4;
    std::string title(10000, 't');
    AnswerCancel(STANDIN_SAVE);
    DoFileDialog(ctx, title.c_str(), SAVE_AS_DIALOG);
    EXPECT_EQ(longDir.substr(0, 259), seenFile.dir);
    EXPECT_EQ(title, seenFile.title);

    /* A typed name that does not fit the file buffer: the dialog fails. */
    Answer(STANDIN_SAVE, ("C:\\" + std::string(1000, 'n')).c_str());
    EXPECT_EQ(FMERR_FAILED, DoFileDialog(ctx, nullptr, SAVE_AS_DIALOG));
    EXPECT_STREQ("", ctx->fileName);

    /* Through the atoms, a 10,000-character title and file name item. */
    ASSERT_EQ(1u, AtomNumber(STREAM, 2, 6).status);
    std::string name(10000, 'f');
    ASSERT_EQ(1u, AtomText(STREAM, 3, name.c_str()).status);
    /* A name that does not fit its field names no file at all. */
    EXPECT_STREQ("", ctx->fileName);
    AnswerCancel(STANDIN_SAVE);
    EXPECT_EQ(1u, AtomText(STREAM, 18, title.c_str()).status);
    EXPECT_EQ(title, seenFile.title);
    EXPECT_EQ("", seenFile.file);
}

TEST_F(FileDlgTest, AtomsAndMessagesPassTheTitleAndLeaveTheCode)
{
    const struct {
        bool message;
        FMVALUE number;
        const char *title;
        int dialog;
    } cases[] = {
        {false, 17, "Open it", STANDIN_OPEN},
        {false, 18, "Save it", STANDIN_SAVE},
        {false, 17, nullptr, STANDIN_OPEN},
        {true, 17, "Open it", STANDIN_OPEN},
        {true, 18, "Save it", STANDIN_SAVE},
        {true, 18, nullptr, STANDIN_SAVE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + (c.message ? " message" : " atom"));
        ctx->resultCode = 9;
        AnswerCancel(c.dialog);
        if (c.message) {
            uint32_t status = 9;
            FMVALUE result = c.title ? Msg(c.number, {STREAM, FmAddr(c.title)}, &status) : Msg(c.number, {STREAM}, &status);
            EXPECT_EQ(0u, result);
            EXPECT_EQ(0u, status);
        } else {
            AtomResult r = c.title ? AtomText(STREAM, c.number, c.title) : Atom(STREAM, c.number);
            EXPECT_EQ(1u, r.status);
        }
        EXPECT_EQ(FMERR_CANCELLED, ctx->resultCode);
        EXPECT_EQ(c.title != nullptr, seenFile.hasTitle);
        EXPECT_EQ(c.title ? c.title : "", seenFile.title);
        EXPECT_EQ(c.dialog == STANDIN_SAVE ? 3086u : 6156u, seenFile.flags);
    }
}

} // namespace
