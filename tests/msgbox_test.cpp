/*
 * msgbox_test.cpp: the message-box family through the recorder: the client's
 * notices around each box, counted and in order, captions, styles, beeps,
 * answers, the owner and the window brought back to the top, the bounded
 * formatting buffer, and the assertion report (a real box on Windows:
 * msgbox_windows_test.cpp).
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fileops/fileops.h"
#include "support/msgbox_fixture.h"

namespace {

using TextList = std::vector<std::string>;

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

} // namespace
