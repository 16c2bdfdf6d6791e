/*
 * writer_pieces_test.cpp: the text writer gives the same file whatever the
 * pieces its text arrives in. Seeded random texts (words, runs of spaces,
 * long words, CR, LF, DEL, bytes above 127, item codes) under random
 * settings are appended whole, in random pieces and a byte at a time; the
 * three files must be equal.
 *
 * The writer scans runs of ordinary characters sixteen bytes at a time
 * where the processor has SSE2 and a byte at a time elsewhere (the i686
 * build): a run cut by the end of an append, a run shorter than sixteen
 * bytes and a run that crosses a block or a line are where the two part.
 *
 * The one cut that is not free: with item codes on, an ESC that ends an
 * append gives nothing, so an item code stays in the piece of its ESC.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "fileops/fileops.h"
#include "support/fileops_fixture.h"

namespace {

/* A deterministic generator of its own: the same texts on every build. */
class Draw {
public:
    explicit Draw(uint64_t seed) : state(seed * 2862933555777941757ull + 3037000493ull) {}
    uint32_t Below(uint32_t n)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(state >> 33) % n;
    }
    template <typename T, size_t N> T Of(const T (&choices)[N]) { return choices[Below(N)]; }

private:
    uint64_t state;
};

/* Items whose text stays the same through a text's appends. */
constexpr uint8_t StableItems[] = {10, 12, 13, 17, 30, 34};

struct Text {
    uint16_t lineWidth;
    uint16_t indent;
    uint32_t textFlags;
    std::vector<Bytes> units; /* a byte, or an ESC with its item code */
};

Text MakeText(Draw &d)
{
    static constexpr uint16_t widths[] = {0, 0, 1, 2, 7, 16, 17, 40, 80, 255, 256, 300};
    static constexpr uint16_t indents[] = {0, 0, 1, 3, 15, 16, 200};
    Text t{d.Of(widths), d.Of(indents), d.Below(8) * 4u, {}};
    const bool items = t.textFlags & TEXT_ITEMS;
    const size_t length = 1 + d.Below(d.Below(4) == 0 ? 4000 : 400);
    while (t.units.size() < length) {
        switch (d.Below(16)) {
        case 0: t.units.push_back("\r"); break;
        case 1: t.units.push_back("\n"); break;
        case 2: t.units.push_back("\r"); t.units.push_back("\n"); break;
        case 3: t.units.push_back("\x7f"); break;
        case 4:
            for (uint32_t n = 1 + d.Below(d.Below(3) == 0 ? 300 : 20); n > 0; n--)
                t.units.push_back(" ");
            break;
        case 5: /* longer than a line, a word and a scan */
            for (uint32_t n = 200 + d.Below(400); n > 0; n--)
                t.units.push_back(Bytes(1, (char)('a' + d.Below(26))));
            break;
        case 6:
            if (items)
                t.units.push_back(Bytes("\x1b") + (char)d.Of(StableItems));
            else
                t.units.push_back("\x1b");
            break;
        case 7: t.units.push_back(Bytes(1, (char)(128 + d.Below(128)))); break;
        default: /* a word of 1 to 40 letters, digits and marks */
            for (uint32_t n = 1 + d.Below(d.Below(2) == 0 ? 6 : 40); n > 0; n--)
                t.units.push_back(Bytes(1, (char)('!' + d.Below(94))));
            t.units.push_back(" ");
            break;
        }
    }
    return t;
}

/* "" when the files are equal; else where they part, with the bytes
 * around it (whole files of thousands of bytes say nothing). */
std::string Difference(const Bytes &file, const Bytes &whole)
{
    size_t at = 0;
    while (at < file.size() && at < whole.size() && file[at] == whole[at])
        at++;
    if (at == file.size() && at == whole.size())
        return "";
    const size_t from = at < 40 ? 0 : at - 40;
    return "byte " + std::to_string(at) + " of " + std::to_string(file.size()) + " (whole: " +
           std::to_string(whole.size()) + "): ..." + testing::PrintToString(file.substr(from, 80)) +
           " where the whole text gives ..." + testing::PrintToString(whole.substr(from, 80));
}

class WriterPieces : public FileOpsTest {
protected:
    /* Writes the text's units grouped as `pieces` says (the number of
     * units in each append) into a new file; answers the file. */
    Bytes Write(const std::string &name, const Text &t, const std::vector<size_t> &pieces)
    {
        Use(name);
        EXPECT_EQ(Op(FILEOP_CREATE), FMERR_OK);
        EXPECT_EQ(Op(FILEOP_OPEN, 4), FMERR_OK);
        Set(12, t.lineWidth);
        Set(13, t.indent);
        Set(15, t.textFlags);
        size_t next = 0;
        for (size_t n : pieces) {
            Bytes append;
            for (size_t i = 0; i < n; i++)
                append += t.units[next++];
            EXPECT_EQ(Append(append), FMERR_OK);
        }
        EXPECT_EQ(next, t.units.size());
        EXPECT_EQ(Op(FILEOP_CLOSE), FMERR_OK);
        return folder.Contents(name);
    }
};

TEST_F(WriterPieces, SameFileWholeInRandomPiecesAndByteByByte)
{
    for (uint64_t seed = 1; seed <= 60; seed++) {
        Draw d(seed);
        const Text t = MakeText(d);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": lineWidth " + std::to_string(t.lineWidth) + ", indent " +
                     std::to_string(t.indent) + ", textFlags " + std::to_string(t.textFlags) + ", " +
                     std::to_string(t.units.size()) + " units");
        std::vector<size_t> random;
        for (size_t left = t.units.size(); left > 0;) {
            /* Mostly short pieces, around the scanner's sixteen bytes. */
            size_t n = std::min<size_t>(left, 1 + d.Below(d.Below(4) == 0 ? 300 : 33));
            random.push_back(n);
            left -= n;
        }
        const Bytes whole = Write("WHOLE.TXT", t, {t.units.size()});
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(Difference(Write("PIECES.TXT", t, random), whole), "") << "in random pieces";
        EXPECT_EQ(Difference(Write("BYTES.TXT", t, std::vector<size_t>(t.units.size(), 1)), whole), "")
            << "a byte at a time";
    }
}

} // namespace
