/*
 * dialog_messages_test.cpp: the dialog messages that need no stream (64,
 * 65, 68, 71): each in a context of its own that is gone when the message
 * returns, the chosen path in the caller's buffer, and the buffer left as
 * it was when the dialog is cancelled or fails.
 */
#include "support/dialogs_fixture.h"

#include "context/table.h"
#include "support/host_folder.h"

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace {

class DialogMessagesTest : public DialogTest {
protected:
    char buffer[260] = {};
    uint32_t status = 9;
    uint32_t contextsAtStart = 0;

    void SetUp() override
    {
        DialogTest::SetUp();
        Type("TXT", "Text Files", 4);
        Type("DOC", "Word Documents", 8);
        contextsAtStart = StandIn_LiveBlocksByTag("fil001");
    }

    /* Every short-lived context was freed and its release sent. */
    void ExpectNoContextLeft()
    {
        EXPECT_EQ(contextsAtStart, StandIn_LiveBlocksByTag("fil001"));
        EXPECT_EQ(1, Received(1, 294, 32));
    }

    /* The outcome's box: none for a cancel. */
    Strings Boxes() const { return Lines("box: "); }
};

struct Outcome {
    int action;
    uint32_t error;
    bool chosen;
    size_t boxes;
};

const Outcome outcomes[] = {
    {STANDIN_ACCEPT, 0, true, 0},
    {STANDIN_CANCEL, 0, false, 0},
    {STANDIN_ERROR, FNERR_INVALIDFILENAME, false, 1},
    {STANDIN_ERROR, 0x3001, false, 1},
};

void Queue(const Outcome &o, int dialog, const char *path)
{
    StandInDialogAnswer a{};
    a.action = o.action;
    a.error = o.error;
    a.copies = -1;
    FmCopyText(a.path, path);
    StandIn_QueueDialogAnswer(dialog, &a);
}

TEST_F(DialogMessagesTest, OpenIntoABuffer)
{
    for (const Outcome &o : outcomes) {
        SCOPED_TRACE(o.action * 100000 + o.error);
        StandIn_ClearRecords();
        Clear();
        FmCopyText(buffer, "untouched");
        Queue(o, STANDIN_OPEN, "B.TXT");
        /* typeMask 4, typeMatch 0: the types whose flags have bit 4. */
        FMVALUE r = Msg(64, {FmAddr("C:\\START"), FmAddr(buffer), FmAddr("Pick"), 0, 4}, &status);
        EXPECT_EQ(0u, status);
        EXPECT_EQ(o.chosen ? FmAddr(buffer) : 0, r);
        EXPECT_STREQ(o.chosen ? "C:\\START\\B.TXT" : "untouched", buffer);
        EXPECT_EQ(o.boxes, Boxes().size());
        EXPECT_EQ("Pick", seenFile.title);
        EXPECT_EQ("C:\\START", seenFile.dir);
        EXPECT_EQ(6156u, seenFile.flags);
        Strings dialogs = Lines("dialog: ");
        ASSERT_EQ(1u, dialogs.size());
        EXPECT_NE(std::string::npos, dialogs[0].find("filter \"All Files (*.*)|*.*|Text Files|*.TXT|\""))
            << dialogs[0];
        ExpectNoContextLeft();
    }
}

TEST_F(DialogMessagesTest, SaveOnAPath)
{
    for (const Outcome &o : outcomes) {
        SCOPED_TRACE(o.action * 100000 + o.error);
        StandIn_ClearRecords();
        Clear();
        FmCopyText(buffer, "C:\\DOCS\\A.TXT");
        Queue(o, STANDIN_SAVE, "C:\\OTHER\\B.DOC");
        FMVALUE r = Msg(71, {FmAddr(buffer), FmAddr("Save")}, &status);
        EXPECT_EQ(0u, status);
        EXPECT_EQ(o.chosen ? FmAddr(buffer) : 0, r);
        EXPECT_STREQ(o.chosen ? "C:\\OTHER\\B.DOC" : "C:\\DOCS\\A.TXT", buffer);
        EXPECT_EQ(o.boxes, Boxes().size());
        EXPECT_EQ("C:\\DOCS", seenFile.dir);
        EXPECT_EQ("A.TXT", seenFile.file);
        EXPECT_EQ(3086u, seenFile.flags);
        /* Every registered type is offered, newest first. */
        Strings dialogs = Lines("dialog: ");
        ASSERT_EQ(1u, dialogs.size());
        EXPECT_NE(std::string::npos, dialogs[0].find("|Word Documents|*.DOC|Text Files|*.TXT|\" index 3 defext \"TXT\""))
            << dialogs[0];
        ExpectNoContextLeft();
    }
}

TEST_F(DialogMessagesTest, SaveAndCreate)
{
    HostFolder folder;
    folder.Make();
    const std::string start = folder.Path("START");
    const struct {
        Outcome outcome;
        const char *chosen;  /* the name the user picks in the folder */
        int32_t createSize;
        const char *result;  /* what the buffer holds afterwards; null: untouched */
        std::string file;    /* the file's bytes afterwards; "<none>": no file */
        size_t boxes;
    } cases[] = {
        {outcomes[0], "NEW.TXT", 0, "NEW.TXT", "", 0},
        {outcomes[0], "BIG.TXT", 5, "BIG.TXT", std::string(5, '\0'), 0},
        {outcomes[1], "NOT.TXT", 0, nullptr, "<none>", 0},
        {outcomes[2], "BAD.TXT", 0, nullptr, "<none>", 1},
        /* a size that no seek can reach: the file is removed, code 4 shown */
        {outcomes[0], "NEG.TXT", -5, nullptr, "<none>", 1},
        /* a folder that does not exist: the creation fails with code 6 */
        {outcomes[0], "NOWHERE\\X.TXT", 0, nullptr, "<none>", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        StandIn_ClearRecords();
        Clear();
        FmCopyText(buffer, "C:\\OLD\\PROPOSED.DOC");
        Queue(c.outcome, STANDIN_SAVE, folder.Path(c.chosen).c_str());
        FMVALUE r = Msg(65, {FmAddr(start.c_str()), FmAddr(buffer), FmAddr("Save"), 0, 4, (FMVALUE)(uint32_t)c.createSize},
                        &status);
        EXPECT_EQ(0u, status);
        EXPECT_EQ(c.result ? FmAddr(buffer) : 0, r);
        EXPECT_EQ(c.result ? folder.Path(c.result) : std::string("C:\\OLD\\PROPOSED.DOC"), buffer);
        EXPECT_EQ(c.file, folder.Contents(c.chosen));
        EXPECT_EQ(c.boxes, Boxes().size());
        EXPECT_EQ(start, seenFile.dir);
        EXPECT_EQ("PROPOSED.DOC", seenFile.file);
        EXPECT_EQ(3086u, seenFile.flags);
        ExpectNoContextLeft();
    }
    folder.Remove();
}

TEST_F(DialogMessagesTest, PrintWithoutAStream)
{
    const struct {
        std::initializer_list<FMVALUE> args;
        DWORD flags;
    } cases[] = {
        {{}, 1048860},  /* no argument: kind 0 */
        {{0}, 1048860},
        {{1}, 1048924},
        {{77}, 1048924},
    };
    for (const auto &c : cases) {
        StandIn_ClearRecords();
        AnswerPrint(2);
        EXPECT_EQ(0u, Msg(68, c.args, &status));
        EXPECT_EQ(0u, status);
        EXPECT_EQ(c.flags, seenPrint.record.Flags);
        ExpectNoContextLeft();
    }
    /* Kind 2 opens a box for stream 0; its button then finds no context. */
    StandIn_ClearRecords();
    Clear();
    EXPECT_EQ(0u, Msg(68, {2}));
    ASSERT_NE(nullptr, printBox);
    ExpectNoContextLeft();
    ASSERT_TRUE(StandIn_PressPrintBox());
    EXPECT_EQ(Strings{"Failing GetContext -- No context for stream 0"}, Logs());
    EXPECT_EQ(nullptr, printBox);
    StandIn_Pump();
}

TEST_F(DialogMessagesTest, NoContextOrNoBufferMeansNoDialog)
{
    StandIn_FailTag("fil001");
    FmCopyText(buffer, "C:\\DOCS\\A.TXT");
    Answer(STANDIN_SAVE, "B.TXT");
    Answer(STANDIN_OPEN, "B.TXT");
    AnswerPrint(1);
    EXPECT_EQ(0u, Msg(64, {FmAddr("C:\\"), FmAddr(buffer), 0, 0, (FMVALUE)-1}));
    EXPECT_EQ(0u, Msg(65, {FmAddr("C:\\"), FmAddr(buffer), 0, 0, (FMVALUE)-1, 0}));
    EXPECT_EQ(0u, Msg(71, {FmAddr(buffer), 0}));
    EXPECT_EQ(0u, Msg(68, {0}));
    StandIn_FailTag(nullptr);
    EXPECT_EQ(Strings(4, "Couldn't allocate memory for context!"), Logs());
    EXPECT_STREQ("C:\\DOCS\\A.TXT", buffer);

    /* A missing output buffer (or too few arguments) asks nothing. */
    EXPECT_EQ(0u, Msg(64, {FmAddr("C:\\")}));
    EXPECT_EQ(0u, Msg(65, {FmAddr("C:\\")}));
    EXPECT_EQ(0u, Msg(71, {}));
    EXPECT_TRUE(Lines("dialog: ").empty());
    EXPECT_TRUE(Lines("print: ").empty());
    EXPECT_EQ(contextsAtStart, StandIn_LiveBlocksByTag("fil001"));
}

TEST_F(DialogMessagesTest, ALongPathIsCutToFitTheContext)
{
    std::string path = "C:\\" + std::string(300, 'd') + "\\" + std::string(300, 'n') + ".TXT";
    std::vector<char> big(path.begin(), path.end());
    big.push_back('\0');
    AnswerCancel(STANDIN_SAVE);
    EXPECT_EQ(0u, Msg(71, {FmAddr(big.data()), 0}));
    /* The path helpers cut the path to 259 characters before splitting. */
    EXPECT_EQ("C:", seenFile.dir);
    EXPECT_EQ(std::string(259, 'n'), seenFile.file);
    EXPECT_EQ(path, big.data()); /* cancelled: untouched */
}

} // namespace
