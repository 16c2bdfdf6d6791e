/*
 * msgbox_test.cpp: the message-box family through the recorder: the host
 * notices around each box, counted and in order, captions, styles, beeps,
 * answers, the owner and the window brought back to the top, the bounded
 * formatting buffer, and the assertion report. On Windows one test shows a
 * real box and answers it from a second thread.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fileops/fileops.h"
#include "support/fixture.h"

namespace {

using TextList = std::vector<std::string>;

const std::string NOTICE_BEFORE = "send: kind 1 target 35 msg 9 args 0";
const std::string NOTICE_AFTER = "send: kind 1 target 35 msg 9 args 1";
const std::string NOTICE_CLIENT = "send: kind 1 target 0 msg 2 args";

/* The owner that the last box was given: the recorder does not show it, so
 * a wrapper around the recorder's MessageBoxA keeps it. */
HWND lastOwner;
int(WINAPI *recordedBox)(HWND, LPCSTR, LPCSTR, UINT);

int WINAPI OwnerKeepingBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    lastOwner = owner;
    return recordedBox(owner, text, caption, style);
}

class MsgBoxTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        recordedBox = FmUi.MessageBoxA;
        FmUi.MessageBoxA = OwnerKeepingBox;
        lastOwner = (HWND)(uintptr_t)1;
        Clear();
    }
};

struct NoticeCase {
    const char *name;
    std::function<void()> call;
    TextList expected;
};

/* ShowMessage and ShowFormattedMessage tell component 0 too (three
 * notices); the product boxes send two. */
TEST_F(MsgBoxTest, EachRoutineSendsItsNoticesInOrder)
{
    const NoticeCase cases[] = {
        {"ShowMessage", [] { ShowMessage("Plain", "Cap", 48); },
         {NOTICE_BEFORE, NOTICE_CLIENT, "box: \"Plain\" caption \"Cap\" style 48 -> ok", NOTICE_AFTER}},
        {"ShowMessage without caption", [] { ShowMessage("Plain", nullptr, 0); },
         {NOTICE_BEFORE, NOTICE_CLIENT, "box: \"Plain\" caption none style 0 -> ok", NOTICE_AFTER}},
        {"ShowFormattedMessage", [] { ShowFormattedMessage("Cap", 0x2030, "%s has %u", "disk", 3u); },
         {"beep: 48", NOTICE_BEFORE, NOTICE_CLIENT, "box: \"disk has 3\" caption \"Cap\" style 8240 -> ok",
          NOTICE_AFTER}},
        {"ShowInfoMessage", [] { ShowInfoMessage("Info %d", 1); },
         {NOTICE_BEFORE, "box: \"Info 1\" caption \"Vantrel\" style 8256 -> ok", NOTICE_AFTER}},
        {"ShowErrorMessage", [] { ShowErrorMessage("Error %s", "x"); },
         {NOTICE_BEFORE, "box: \"Error x\" caption \"Vantrel\" style 8208 -> ok", NOTICE_AFTER}},
        {"AskQuestion", [] { AskQuestion("Sure?"); },
         {NOTICE_BEFORE, "box: \"Sure?\" caption \"Vantrel\" style 8228 -> ok", NOTICE_AFTER}},
        {"ReportAssertion", [] { ReportAssertion("items.cpp", 42); },
         {"beep: 16", NOTICE_BEFORE, NOTICE_CLIENT,
          "box: \"Assertion failed in items.cpp, line 42.\" caption \"Vantrel for Windows\" style 8209 -> ok",
          NOTICE_AFTER, "break"}},
    };
    for (const NoticeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        c.call();
        EXPECT_EQ(lines, c.expected);
    }
}

/* A null format (or caption) shows nothing and sends nothing. */
TEST_F(MsgBoxTest, NullFormatOrCaptionDoesNothing)
{
    EXPECT_EQ(ShowFormattedMessage(nullptr, 0, "text"), 0);
    EXPECT_EQ(ShowFormattedMessage("Cap", 0, nullptr), 0);
    ShowInfoMessage(nullptr);
    ShowErrorMessage(nullptr);
    EXPECT_EQ(AskQuestion(nullptr), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(MsgBoxTest, QuestionIsYesOnlyForYes)
{
    const struct {
        int answer;
        int result;
    } cases[] = {{IDYES, 1}, {IDNO, 0}, {IDCANCEL, 0}, {IDOK, 0}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        StandIn_QueueBoxAnswer(c.answer);
        EXPECT_EQ(AskQuestion("Go on?"), c.result);
    }
}

TEST_F(MsgBoxTest, AssertionEndsTheApplicationUnlessOk)
{
    for (int answer : {IDCANCEL, 0}) {
        SCOPED_TRACE(answer);
        Clear();
        StandIn_QueueBoxAnswer(answer);
        ReportAssertion("file.c", 7);
        EXPECT_EQ(Lines("fatal: "), TextList{"\"The application has been terminated.\""});
        EXPECT_TRUE(Lines("break").empty());
    }
}

/* A box that could not be shown still gets both notices of component 35. */
TEST_F(MsgBoxTest, FailedBoxStillSendsTheNotices)
{
    StandIn_QueueBoxAnswer(0);
    EXPECT_EQ(RunMessageBox("t", "c", 0, 0), 0);
    EXPECT_EQ(Lines("send: "), (TextList{NOTICE_BEFORE.substr(6), NOTICE_AFTER.substr(6)}));
}

/* The icon bits of the style choose the sound; the other bits do not count. */
TEST_F(MsgBoxTest, BeepFollowsTheIconBits)
{
    const struct {
        UINT style;
        const char *beep;
    } cases[] = {{0, "0"}, {48, "48"}, {MB_TASKMODAL | MB_ICONHAND | MB_OKCANCEL, "16"}, {32 | 4, "32"}, {64, "64"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        Clear();
        ShowFormattedMessage("Cap", c.style, "x");
        EXPECT_EQ(Lines("beep: "), TextList{c.beep});
    }
}

/* 511 characters fit the 512-byte buffer whole; more are cut to 511. */
TEST_F(MsgBoxTest, FormattedTextIsBoundedToItsBuffer)
{
    const std::string exact(511, 'a');
    const std::string huge(10000, 'b');
    ShowInfoMessage("%s", exact.c_str());
    ShowErrorMessage("%s%s", huge.c_str(), huge.c_str());
    ShowFormattedMessage("Cap", 0, "%s", huge.c_str());
    AskQuestion("%s", huge.c_str());
    TextList boxes = Lines("box: ");
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].substr(0, 514), "\"" + exact + "\" ");
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(boxes[i].substr(0, 514), "\"" + std::string(511, 'b') + "\" ");
}

TEST_F(MsgBoxTest, OwnerIsTheClientsMainWindowOrNone)
{
    ShowMessage("t", "c", 0);
    EXPECT_EQ(lastOwner, static_cast<const ClientWindows *>(StandIn_ClientWindows())->mainWindow);

    const ClientWindows *kept = clientWindows;
    clientWindows = nullptr;
    ShowMessage("t", "c", 0);
    clientWindows = kept;
    EXPECT_EQ(lastOwner, nullptr);
    EXPECT_EQ(Lines("box: ").size(), 2u); /* shown all the same */
}

TEST_F(MsgBoxTest, PreviouslyActiveWindowIsBroughtBack)
{
    const HWND active = (HWND)(uintptr_t)0x3300;
    StandIn_SetActiveWindow(active);
    ShowMessage("t", "c", 0);
    HWND last = nullptr;
    EXPECT_EQ(StandIn_BroughtToTop(&last), 1);
    EXPECT_EQ(last, active);

    StandIn_SetActiveWindow(nullptr);
    ShowInfoMessage("t");
    EXPECT_EQ(StandIn_BroughtToTop(nullptr), 1); /* nothing was active */
}

#ifdef _WIN32
/* The real user interface. A second thread looks among the windows of the
 * test's thread for the box (dialog class "#32770"), keeps its text and
 * presses OK; it gives up when the box's caller has returned. */
struct BoxPresser {
    DWORD thread;
    volatile LONG done;
    HWND box;
    char text[256];
};

BOOL CALLBACK FindBox(HWND window, LPARAM param)
{
    char cls[16];
    if (GetClassNameA(window, cls, sizeof cls) && strcmp(cls, "#32770") == 0) {
        reinterpret_cast<BoxPresser *>(param)->box = window;
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI PressOk(LPVOID param)
{
    BoxPresser *p = static_cast<BoxPresser *>(param);
    for (int tries = 0; tries < 1500 && !p->done && !p->box; tries++) {
        EnumThreadWindows(p->thread, FindBox, (LPARAM)p);
        if (!p->box)
            Sleep(20);
    }
    if (p->box) {
        /* The box's window exists before its controls do: wait for the
         * static text to be there before reading it and pressing OK. */
        for (int tries = 0; tries < 500 && !p->done; tries++) {
            if (GetDlgItemTextA(p->box, 0xFFFF, p->text, sizeof p->text) > 0)
                break;
            Sleep(10);
        }
        PostMessageA(p->box, WM_COMMAND, IDOK, 0);
    }
    return 0;
}

TEST_F(MsgBoxTest, RealBoxThroughCheckResultIsAnsweredFromAnotherThread)
{
    FmUi = FmUiDefaults;
    /* The stand-in's windows are not real: the box gets no owner. */
    const ClientWindows *kept = clientWindows;
    clientWindows = nullptr;
    StreamContext *ctx = Open(5);
    ASSERT_NE(ctx, nullptr);
    ctx->resultCode = FMERR_FILE_NOT_FOUND;
    Clear();

    BoxPresser presser{GetCurrentThreadId(), 0, nullptr, ""};
    HANDLE thread = CreateThread(nullptr, 0, PressOk, &presser, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    int result = CheckResult(CHECK_SHOW | CHECK_STOP | CHECK_EVENT, ctx);
    InterlockedExchange(&presser.done, 1);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    clientWindows = kept;

    ASSERT_NE(presser.box, nullptr) << "no message box appeared";
    EXPECT_STREQ(presser.text, "The specified file could not be found.");
    EXPECT_EQ(result, 1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], NOTICE_BEFORE);
    EXPECT_EQ(lines[1], NOTICE_CLIENT);
    EXPECT_EQ(lines[2], NOTICE_AFTER);
    EXPECT_EQ(lines[3].rfind("send: kind 11 target 8 msg 8 args 5 0 ", 0), 0u) << lines[3];
}
#endif

} // namespace
