/*
 * writer_test.cpp: the formatted text writer behind appends in text mode
 * (atom 27 on a file opened with mode 4 or with item 32 set): line ends,
 * wrapping at the line width, the indent, item codes expanded through the
 * item lookup, and the block written whole. On real files in a fresh
 * folder, natively and on the Windows build under Wine; that the pieces a
 * text arrives in change nothing is writer_pieces_test.cpp's.
 */
#include <cstring>
#include <string>
#include <vector>

#include "context/items.h"
#include "fileops/fileops.h"
#include "support/fileops_fixture.h"

namespace {

/* The writer is driven through the file operations' fixture. */
class WriterTest : public FileOpsTest {};

struct WriterCase {
    const char *what;
    uint16_t lineWidth;
    uint16_t indent;
    uint32_t textFlags;
    std::vector<Bytes> appends;
    Bytes file; /* after the close */
};

const Bytes X300(300, 'x');
const Bytes Words600 = "word" + Repeat(" word", 119) + "\r"; /* 600 bytes */

const WriterCase writerCases[] = {
    {"a line, and the flush's empty line", 0, 0, 0, {"Hello world\r"}, "Hello world\r\r"},
    {"CR LF line ends", 0, 0, TEXT_CRLF, {"Hello world\r"}, "Hello world\r\n\r\n"},
    {"LF dropped", 0, 0, 0, {"a\nb\r"}, "ab\r\r"},
    {"CR LF in the data is one line end", 0, 0, 0, {"x\r\ny\r\n"}, "x\ry\r\r"},
    {"DEL ends a line with bit 8", 0, 0, TEXT_DEL_CR, {"ab\x7f" "cd\r"}, "ab\rcd\r\r"},
    {"DEL is a character without bit 8", 0, 0, 0, {"ab\x7f" "cd\r"}, "ab\x7f" "cd\r\r"},
    {"wrap drops the space before the new line", 10, 0, 0, {"aaaa bbbb cccc\r"}, "aaaa bbbb\rcccc\r\r"},
    {"a word longer than the width stands alone", 5, 0, 0, {"abcdefgh\r"}, "\rabcdefgh\r\r"},
    /* Kept as files written so hold them: */
    {"a word as long as the width that starts a line gets an empty line first", 5, 0, 0, {"abcde\r"},
     "\rabcde\r\r"},
    {"the indent does not count against the width", 5, 2, 0, {"abcd efgh\r"}, "  abcd\r  efgh\r  \r"},
    {"spaces kept at the end of a line", 10, 0, 0, {"ab   \r"}, "ab   \r\r"},
    {"indent before every line", 0, 2, 0, {"ab\rcd\r"}, "  ab\r  cd\r  \r"},
    {"a word split across two appends", 8, 0, 0, {"hel", "lo world\r"}, "hello\rworld\r\r"},
    {"300 characters: one line", 0, 0, 0, {X300}, X300 + "\r"},
    {"600 characters in pieces of at most 255", 0, 2, 0, {Words600},
     "  word" + Repeat(" word", 50) + "  " + Repeat(" word", 51) + "  " + Repeat(" word", 18) + "\r  \r"},
    {"item 10: the result code", 0, 0, TEXT_ITEMS, {"rc=\x1b\x0a\r"}, "rc=0\r\r"},
    {"item 17: typeMask -1", 0, 0, TEXT_ITEMS, {"\x1b\x11\r"}, "4294967295\r\r"},
    {"item 30: the date", 0, 0, TEXT_ITEMS, {"on \x1b\x1e\r"}, "on 12/24/99\r\r"},
    {"item 0: 0", 0, 0, TEXT_ITEMS, {Bytes("\x1b\x00\r", 3)}, "0\r\r"},
    {"an item code as the last byte", 0, 0, TEXT_ITEMS, {"x\x1b\x0c"}, "x0\r"},
    {"ESC as the last byte gives nothing", 0, 0, TEXT_ITEMS, {"x\x1b", "y\r"}, "xy\r\r"},
    {"codes without text: 34, 42, 127, 128, 255", 0, 0, TEXT_ITEMS,
     {"a\x1b\x22" "b\x1b\x2a" "c\x1b\x7f" "d\x1b\x80" "e\x1b\xff" "f\r"}, "abcdef\r\r"},
    {"ESC is a character without bit 16", 0, 0, 0, {"\x1b" "A\r"}, "\x1b" "A\r\r"},
    {"lineWidth above 256 counts as 256", 1000, 0, 0, {Repeat("abcd ", 60) + "\r"},
     "abcd" + Repeat(" abcd", 50) + "\rabcd" + Repeat(" abcd", 8) + " \r\r"},
    {"indent above 766 counts as 766", 0, 5000, 0, {"a\r"}, Bytes(766, ' ') + "a\r" + Bytes(766, ' ') + "\r"},
};

TEST_F(WriterTest, WriterTable)
{
    Use("W.TXT");
    for (const WriterCase &c : writerCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Op(FILEOP_CREATE), FMERR_OK);
        ASSERT_EQ(Op(FILEOP_OPEN, 4), FMERR_OK);
        Set(12, c.lineWidth);
        Set(13, c.indent);
        Set(15, c.textFlags);
        for (const Bytes &a : c.appends)
            EXPECT_EQ(Append(a), FMERR_OK);
        EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
        EXPECT_EQ(folder.Contents("W.TXT"), c.file);
    }
}

TEST_F(WriterTest, ItemTextsAreExpandedThroughTheWriter)
{
    strcpy(ctx->statusText, "a\x1b\x0a" "b c");
    OpenWith("W.TXT", "", 4);
    Set(15, TEXT_ITEMS);
    Set(12, 4);
    /* An ESC inside an item's text is a character; its LF is dropped; the
     * text wraps like input. */
    Append("\x1b\x1d\r");
    Op(FILEOP_CLOSE);
    EXPECT_EQ(folder.Contents("W.TXT"), "a\x1b" "b\rc\r\r");
    /* Item 0 and the items without text are logged by the item lookup. */
    Clear();
    OpenWith("W.TXT", "", 4);
    Append(Bytes("\x1b\x00\x1b\x22", 4));
    Op(FILEOP_CLOSE);
    EXPECT_EQ(Logs(), (std::vector<std::string>{"GetContextItem:Invalid item type: 0",
                                                "GetContextItem:Invalid item type: 34"}));
}

/* Lines wait in the block; it is written when the next line would take it
 * past 1020 bytes, in writes of at most 1022 bytes. */
TEST_F(WriterTest, WriterWritesWholeBlocks)
{
    OpenWith("W.TXT", "", 4);
    Set(15, TEXT_CRLF);
    const Bytes line = Bytes(68, 'a') + "\r"; /* 70 bytes with CR LF */
    for (int i = 0; i < 14; i++)
        Append(line);
    EXPECT_EQ(folder.Contents("W.TXT"), ""); /* 980 bytes pending */
    Append(line);
    EXPECT_EQ(folder.Contents("W.TXT").size(), 980u);
    Op(FILEOP_CLOSE);
    EXPECT_EQ(folder.Contents("W.TXT").size(), 15 * 70u + 2);
}

/* A context that once wrote in text mode: a binary file opened afterwards
 * gets nothing from the writer at close or flush. */
TEST_F(WriterTest, BinaryFileAfterTextModeGetsNoStrayLineEnd)
{
    OpenWith("T.TXT", "", 4);
    Append("text\r");
    Op(FILEOP_CLOSE);
    OpenWith("B.BIN", "", 1);
    Append(Bytes("\x00\x01", 2));
    EXPECT_EQ(Op(FILEOP_FLUSH), FMERR_OK);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    EXPECT_EQ(folder.Contents("B.BIN"), Bytes("\x00\x01", 2));
    /* Text mode by item 32 on a binary open: the flush ends with a line,
     * once text was appended; a file closed without an append is left as
     * it was. */
    OpenWith("C.TXT", "", 1);
    Set(32, 1);
    Append("x");
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    EXPECT_EQ(folder.Contents("C.TXT"), "x\r");
    OpenWith("C.TXT", "abc", 4);
    EXPECT_EQ(Op(FILEOP_FLUSH), FMERR_OK);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    EXPECT_EQ(folder.Contents("C.TXT"), "abc");
    /* An empty block is never written: a write of 0 bytes would end the
     * file at the position, here its start. */
    OpenWith("D.BIN", "abcdef", 1);
    EXPECT_EQ(Op(FILEOP_FLUSH), FMERR_OK);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    EXPECT_EQ(folder.Contents("D.BIN"), "abcdef");
}

TEST_F(WriterTest, WriterWithoutTextWorkReportsAndWritesNothing)
{
    OpenWith("W.TXT", "", 4);
    StandIn_FailTag("man007");
    EXPECT_EQ(Append("abc\r"), FMERR_FAILED);
    EXPECT_EQ(ctx->textWork, nullptr);
    StandIn_FailTag(nullptr);
    EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
    EXPECT_EQ(folder.Contents("W.TXT"), "");
}

} // namespace
