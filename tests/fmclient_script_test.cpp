/*
 * fmclient_script_test.cpp: the form-script language of fmclient: how
 * operands and arguments become bytes and values, and which lines are
 * refused with what message.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/fmclient/script.h"

namespace {

// Expects the line to be taken; on a refusal the failure shows the text and the parser's message,
// and the test goes on with whatever the line holds, since EXPECT_TRUE does not stop it.
ScriptLine Parse(const std::string &text)
{
    ScriptLine line;
    std::string error;
    EXPECT_TRUE(ParseScriptLine(text, line, error)) << text << ": " << error;
    return line;
}

TEST(FmclientScript, AtomOperandsBecomeTheirBytes)
{
    // Each row gives the line, the operand bytes, and whether an operand was written at all. A
    // bare "atom 5 2" has none, while x: with no digits and "" each count as an operand of zero
    // bytes.
    struct {
        const char *line;
        std::string bytes;
        bool hasOperand;
    } cases[] = {
        {"atom 5 2", "", false},
        {"atom 5 2 n:0", std::string(1, '\0'), true},
        {"atom 5 2 n:7", "\x07", true},
        {"atom 5 2 n:258", "\x01\x02", true},
        {"atom 5 2 n:0x10000", std::string("\x01\x00\x00", 3), true},
        {"atom 5 2 n:4294967295", "\xFF\xFF\xFF\xFF", true},
        {"atom 5 2 x:0105", "\x01\x05", true},
        {"atom 5 2 x:", "", true},
        {"atom 5 3 \"a b\"", "a b", true},
        {"atom 5 3 \"\\r\\n\\t\\e\\x41\\\\\\\"\"", "\r\n\t\x1b" "A\\\"", true},
        {"atom 5 3 \"# not a comment\" # a comment", "# not a comment", true},
        {"atom 5 3 \"\"", "", true},
    };
    // Numbers become big-endian bytes, as few as the value needs: n:258 is 0x0102, two bytes, and
    // n:0 still gives one zero byte. The escape row's expected string is split after \x1b so that
    // the following A is not read as a further hex digit of that escape.
    for (auto &c : cases) {
        ScriptLine line = Parse(c.line);
        EXPECT_EQ(LineKind::Atom, line.kind) << c.line;
        EXPECT_EQ(5u, line.stream);
        EXPECT_EQ(c.hasOperand, line.hasOperand) << c.line;
        EXPECT_EQ(c.bytes, line.operand) << c.line;
    }
}

TEST(FmclientScript, AtomDefaultResult)
{
    // A default= word sets defaultResult, and it is 0 when absent. -1 is kept as its 32 bits,
    // 0xFFFFFFFF. Inside quotes default=3 is only operand text, and a trailing "-> text" sets
    // showText.
    struct {
        const char *line;
        uint32_t defaultResult;
        std::string bytes;
        bool showText;
    } cases[] = {
        {"atom 5 31", 0, "", false},
        {"atom 5 31 default=7", 7, "", false},
        {"atom 5 31 default=0xFFFFFFFF -> text", 0xFFFFFFFFu, "", true},
        {"atom 5 31 default=-1", 0xFFFFFFFFu, "", false},
        {"atom 5 3 n:9 default=12", 12, "\x09", false},
        {"atom 5 3 \"default=3\"", 0, "default=3", false}, /* a text operand */
        {"atom 5 3 \"x\" default=3 # c", 3, "x", false},
    };
    for (auto &c : cases) {
        ScriptLine line = Parse(c.line);
        EXPECT_EQ(c.defaultResult, line.defaultResult) << c.line;
        EXPECT_EQ(c.bytes, line.operand) << c.line;
        EXPECT_EQ(c.showText, line.showText) << c.line;
    }
}

TEST(FmclientScript, MessageArgumentsAndShowText)
{
    // The 3 after msg is not among the args: the seven args start at 5. A bare buf is a Buffer
    // with no bytes, buf:"B" a Buffer holding B, and x:00ff is two raw bytes.
    ScriptLine line = Parse("msg 3 5 -1 0x10 \"T\" buf buf:\"B\" x:00ff -> text");
    EXPECT_EQ(LineKind::Msg, line.kind);
    EXPECT_TRUE(line.showText);
    ASSERT_EQ(7u, line.args.size());
    EXPECT_EQ(5u, line.args[0].number);
    EXPECT_EQ(0xFFFFFFFFu, line.args[1].number); /* negative numbers as 32 bits */
    EXPECT_EQ(16u, line.args[2].number);
    EXPECT_EQ(ArgKind::Text, line.args[3].kind);
    EXPECT_EQ(ArgKind::Buffer, line.args[4].kind);
    EXPECT_EQ("", line.args[4].bytes);
    EXPECT_EQ(ArgKind::Buffer, line.args[5].kind);
    EXPECT_EQ("B", line.args[5].bytes);
    EXPECT_EQ(ArgKind::Bytes, line.args[6].kind);
    EXPECT_EQ(std::string("\x00\xff", 2), line.args[6].bytes);
}

TEST(FmclientScript, AnswersNotifyPressAndPump)
{
    // A doubled backslash inside quotes stands for one, so the path reads back with single
    // backslashes. A quoted path after save sets the action to "path".
    ScriptLine box = Parse("answer box 6");
    EXPECT_EQ("box", box.answerWhat);
    EXPECT_EQ(6, box.answerNumber);
    ScriptLine save = Parse("answer save \"C:\\\\MY DOCS\\\\A.TXT\" 3");
    EXPECT_EQ("path", save.answerAction);
    EXPECT_EQ("C:\\MY DOCS\\A.TXT", save.answerPath);
    EXPECT_EQ(3, save.answerIndex);
    EXPECT_EQ("error", Parse("answer open error 12290").answerAction);
    EXPECT_EQ(4, Parse("answer print ok copies=4").answerCopies);
    EXPECT_EQ(LineKind::Notify, Parse("notify 1 5").kind);
    EXPECT_EQ(LineKind::Press, Parse("press").kind);
    // Leading blanks and a trailing # comment are skipped, and a line holding only a comment
    // parses as Empty rather than being refused.
    EXPECT_EQ(LineKind::Pump, Parse("  pump   # deliver").kind);
    EXPECT_EQ(LineKind::Empty, Parse("   # only a comment").kind);
}

TEST(FmclientScript, BadLinesAreRefusedWithAMessage)
{
    // Among these: a number wider than 32 bits, an odd count of hex digits, an unknown prefix, an
    // unclosed quote or unknown escape, text after a closing quote, a second operand, default=
    // with nothing valid after it, default= after -> text, and default= on msg.
    const char *bad[] = {
        "atom 5",              "atom x 2",        "atom 5 2 n:",      "atom 5 2 n:0x1FFFFFFFF",
        "atom 5 2 x:123",      "atom 5 2 x:zz",   "atom 5 2 y:1",     "atom 5 3 \"open",
        "atom 5 3 \"a\\q\"",   "atom 5 3 \"a\"b", "atom 5 2 1 2",     "msg",
        "msg 3 buf:\"x",       "msg 3 -> txt",    "msg 3 -> text 4",  "notify 1",
        "answer box maybe",    "answer print ok copies", "press now", "launch 5",
        "atom 5 2 default=",   "atom 5 2 default=x", "atom 5 2 n:1 2 default=3", "atom 5 2 -> text default=3",
        "msg 3 default=3",
    };
    // Only a refusal paired with a non-empty message passes; the text of each message is not
    // checked here.
    for (const char *text : bad) {
        ScriptLine line;
        std::string error;
        EXPECT_FALSE(ParseScriptLine(text, line, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

/* The atom record counts its data in 16 bits: 65535 bytes is the most an
 * operand holds, in any form it is written; one byte more is refused with
 * the limit, and no longer reaches the tool cut to its low 16 bits. */
TEST(FmclientScript, AnOperandPastTheAtomsLengthIsRefusedWithTheLimit)
{
    /* 65536 escaped backslashes: the bytes count, not the characters written. */
    std::string escaped;
    // 65536 pairs written as 131072 characters still decode to 65536 bytes, one past the limit.
    // Dropping one pair with substr(2) leaves 65535 bytes, which is taken.
    for (int i = 0; i < 65536; i++)
        escaped += "\\\\";
    struct Case {
        std::string line;
        bool taken;
    } cases[] = {
        {"atom 1 27 \"" + std::string(65535, 'A') + "\"", true},
        {"atom 1 27 \"" + std::string(65536, 'A') + "\"", false},
        {"atom 1 27 \"" + std::string(70000, 'A') + "\"", false},
        {"atom 1 27 \"" + escaped + "\"", false},
        {"atom 1 27 \"" + escaped.substr(2) + "\"", true},
        {"atom 1 27 x:" + std::string(2 * 65535, 'a'), true},
        {"atom 1 27 x:" + std::string(2 * 65536, 'a'), false},
    };
    for (const Case &c : cases) {
        ScriptLine line;
        std::string error;
        // The failure prints only the line's size, because the lines themselves run to tens of
        // thousands of characters.
        EXPECT_EQ(c.taken, ParseScriptLine(c.line, line, error)) << c.line.size();
        // Every taken row decodes to exactly 65535 bytes, whether written as plain text, as
        // escapes, or as 131070 hex digits.
        if (c.taken)
            EXPECT_EQ(65535u, line.operand.size());
        else
            EXPECT_NE(std::string::npos, error.find("at most 65535 bytes")) << error;
    }
}

/* An answer that names no dialog is refused with the forms that do. */
TEST(FmclientScript, AnAnswerWithoutItsDialogShowsTheRightForm)
{
    // Each row pairs an answer that names no dialog with a form that the message must contain,
    // such as "answer open cancel" for a bare cancel.
    const struct {
        const char *line, *names;
    } cases[] = {
        {"answer cancel", "answer open cancel"},
        {"answer error 3", "answer box|open|save|print|event"},
        {"answer error", "answer save error CODE"},
        {"answer ok", "answer print ok"},
        {"answer open", "answer box|open|save|print|event"},
    };
    for (const auto &c : cases) {
        ScriptLine line;
        std::string error;
        EXPECT_FALSE(ParseScriptLine(c.line, line, error)) << c.line;
        EXPECT_NE(std::string::npos, error.find(c.names)) << c.line << ": " << error;
    }
    // A save answer with a quoted path and index 2 is still taken after those refusals, with
    // action "path" and the path unescaped.
    ScriptLine line;
    std::string error;
    ASSERT_TRUE(ParseScriptLine("answer save \"C:\\\\MY DOCS\\\\A.TXT\" 2", line, error)) << error;
    EXPECT_EQ("path", line.answerAction);
    EXPECT_EQ("C:\\MY DOCS\\A.TXT", line.answerPath);
    EXPECT_EQ(2, line.answerIndex);
}

} // namespace
