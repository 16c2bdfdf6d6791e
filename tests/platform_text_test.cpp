/*
 * platform_text_test.cpp: bounded formatting and copying (FmFormatV,
 * FmCopyText, the same code on both builds) and the Windows text calls
 * (wsprintfA, the lstr functions, CharUpperA), which on Windows are the real
 * user32 and kernel32 ones: only behaviour the two share is tested.
 * lstrcmpiA and CharUpperA are held to what Windows answered when they were
 * measured (support/text_rules_measured.h, from scripts/measure-text-rules).
 */
#include "platform/platform.h"
#include "support/text_rules_measured.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

/* Formats into a buffer of `size` bytes followed by guard bytes, and checks
 * that the guard is untouched and the count is what was written. */
std::string Formatted(int size, const char *format, ...)
{
    std::vector<char> buffer((size_t)size + 16, '#');
    va_list args;
    va_start(args, format);
    int written = FmFormatV(buffer.data(), size, format, args);
    va_end(args);
    for (size_t i = (size_t)size; i < buffer.size(); i++)
        EXPECT_EQ('#', buffer[i]) << "written past the size at " << i << " for " << format;
    EXPECT_EQ(written, (int)strlen(buffer.data())) << format;
    return buffer.data();
}

struct NumberCase {
    const char *format;
    uint32_t value;
    const char *expected;
};

TEST(PlatformTextFmFormat, NumbersAre32BitWithFlagsWidthAndPrecision)
{
    const NumberCase cases[] = {
        {"%u", 4294967295u, "4294967295"},
        {"%lu", 4000000000u, "4000000000"},
        {"%d", 0xFFFFFFFFu, "-1"},
        {"%ld", 0x80000000u, "-2147483648"},
        {"%i", 42, "42"},
        {"%x", 0xBEEF, "beef"},
        {"%X", 0xBEEF, "BEEF"},
        {"%#x", 255, "0xff"},
        {"%#X", 255, "0XFF"},
        {"%5u", 42, "   42"},
        {"%-5u|", 42, "42   |"},
        {"%05d", (uint32_t)-42, "-0042"},
        {"%08lX", 0xBEEF, "0000BEEF"},
        {"%-05d|", 7, "7    |"},
        {"%.3d", 5, "005"},
        {"%5.3u", 5, "  005"},
        {"%hu", 0x12345, "9029"},
        {"%hd", 0xFFFF, "-1"},
        {"%c", 'A', "A"},
        {"%3c|", 'A', "  A|"},
        {"%-3c|", 'A', "A  |"},
    };
    for (const NumberCase &c : cases)
        EXPECT_EQ(c.expected, Formatted(64, c.format, c.value)) << c.format;
}

TEST(PlatformTextFmFormat, TextsAndOtherCharacters)
{
    EXPECT_EQ("[abc]", Formatted(64, "[%s]", "abc"));
    EXPECT_EQ("[ab]", Formatted(64, "[%.2s]", "abc"));
    EXPECT_EQ("[  abc]", Formatted(64, "[%5s]", "abc"));
    EXPECT_EQ("[abc  ]", Formatted(64, "[%-5s]", "abc"));
    EXPECT_EQ("[(null)]", Formatted(64, "[%s]", (const char *)nullptr));
    EXPECT_EQ("[wide?]", Formatted(64, "[%S]", L"wide\u0100"));
    EXPECT_EQ("[w]", Formatted(64, "[%lc]", (int)L'w'));
    EXPECT_EQ("100% sure, q", Formatted(64, "100%% sure, %q"));
    EXPECT_EQ("end", Formatted(64, "end%"));
    EXPECT_EQ("", Formatted(64, nullptr));

    /* A precision bounds the reading of a field that is not terminated. */
    const char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ("abcd|", Formatted(64, "%.4s|", field));
}

TEST(PlatformTextFmFormat, OutputIsCutToTheSizeAndTerminated)
{
    std::string fill(511, 'a');
    EXPECT_EQ(fill, Formatted(512, "%s", fill.c_str()));
    EXPECT_EQ(fill, Formatted(512, "%s!", fill.c_str()));
    EXPECT_EQ(fill, Formatted(512, (fill + "bc").c_str()));

    EXPECT_EQ("abcdef-", Formatted(8, "%s-%u", "abcdef", 12345u));
    EXPECT_EQ("1234567", Formatted(8, "%u", 1234567890u));
    EXPECT_EQ("       ", Formatted(8, "%2000000000u", 1u));
    EXPECT_EQ("0000000", Formatted(8, "%02000000000u", 1u));
    EXPECT_EQ("", Formatted(1, "%s", "abc"));

    char untouched[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(0, FmFormat(untouched, 0, "%s", "abc"));
    EXPECT_EQ('x', untouched[0]);
    EXPECT_EQ(0, FmFormat(nullptr, 8, "abc"));
}

TEST(PlatformTextFmCopyText, CutsAndAlwaysTerminates)
{
    char field[6];
    FmCopyText(field, "abcdefgh");
    EXPECT_STREQ("abcde", field);
    FmCopyText(field, "abc");
    EXPECT_STREQ("abc", field);
    FmCopyText(field, nullptr);
    EXPECT_STREQ("", field);

    char untouched[2] = {'x', 'x'};
    FmCopyText(untouched, "abc", 0);
    EXPECT_EQ('x', untouched[0]);
    FmCopyText(untouched, "abc", 1);
    EXPECT_EQ(0, untouched[0]);
    EXPECT_EQ('x', untouched[1]);
}

/* Windows bounds wsprintfA to its documented largest buffer, 1024 bytes
 * with the terminator. */
TEST(PlatformTextWsprintf, WritesAtMost1024BytesWithTheTerminator)
{
    std::vector<char> buffer(1100, '#');
    std::string format(1100, 'a');
    wsprintfA(buffer.data(), format.c_str());
    EXPECT_EQ(1023u, strlen(buffer.data()));
    EXPECT_EQ('#', buffer[1024]);

    char small[32];
    EXPECT_EQ(21, wsprintfA(small, "%s:%lu:%d:%X", "name", 4000000000u, -5, 0xABu));
    EXPECT_STREQ("name:4000000000:-5:AB", small);
}

TEST(PlatformTextLstr, CopyNBoundsAndTerminates)
{
    const struct {
        const char *source;
        int size;
        const char *expected;
    } cases[] = {
        {"abcdef", 4, "abc"},
        {"ab", 4, "ab"},
        {"abc", 1, ""},
    };
    for (const auto &c : cases) {
        char buffer[8];
        memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(buffer, lstrcpynA(buffer, c.source, c.size));
        EXPECT_STREQ(c.expected, buffer) << c.source << " " << c.size;
        EXPECT_EQ('z', buffer[c.size]) << c.source << " " << c.size;
    }
    char untouched[2] = {'z', 'z'};
    lstrcpynA(untouched, "abc", 0);
    EXPECT_EQ('z', untouched[0]);
}

TEST(PlatformTextLstr, LengthCopyAndCatenation)
{
    EXPECT_EQ(0, lstrlenA(nullptr));
    EXPECT_EQ(3, lstrlenA("abc"));
    char buffer[16];
    EXPECT_EQ(buffer, lstrcpyA(buffer, "C:\\DIR"));
    EXPECT_EQ(buffer, lstrcatA(buffer, "\\A.TXT"));
    EXPECT_STREQ("C:\\DIR\\A.TXT", buffer);
}

TEST(PlatformTextLstr, ComparisonsOrderLettersIgnoringCaseFirst)
{
    const struct {
        const char *a;
        const char *b;
        int caseless;  /* sign of lstrcmpiA */
        int withCase;  /* sign of lstrcmpA */
    } cases[] = {
        {"Hello", "hELLO", 0, 1},
        {"abc", "abc", 0, 0},
        {"a", "A", 0, -1},
        {"abc", "ABD", -1, -1},
        {"b", "A", 1, 1},
        {"a", "B", -1, -1},
        {"ab", "abc", -1, -1},
        {"TXT", "txt", 0, 1},
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto &c : cases) {
        EXPECT_EQ(c.caseless, sign(lstrcmpiA(c.a, c.b))) << c.a << " " << c.b;
        EXPECT_EQ(c.withCase, sign(lstrcmpA(c.a, c.b))) << c.a << " " << c.b;
        EXPECT_EQ(-c.caseless, sign(lstrcmpiA(c.b, c.a))) << c.b << " " << c.a;
    }
}

/* The system's sort rules, without regard to case, over the code page. */
TEST(PlatformTextLstr, CaselessComparisonFollowsTheSortRules)
{
    const struct {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {
        {"\xe9", "\xc9", 0},             /* e acute in either case */
        {"\xe6", "ae", 0},                /* ae ligature */
        {"\xc6", "AE", 0},
        {"\xdf", "SS", 0},                /* sharp s */
        {"\x9c", "OE", 0},                /* oe ligature */
        {"\xfe", "TH", 0},                /* thorn */
        {"t\xadx\xadt", "TXT", 0},        /* the soft hyphen counts for nothing */
        {"e", "\xe9", -1},                /* the accent after the letter */
        {"\xe9" "a", "eb", -1},            /* letters before accents */
        {"\xe9" "a", "e\xe1", 1},          /* the first accent decides */
        {"co-op", "coop", 1},              /* the hyphen is weighed last */
        {"-ab", "a-b", 1},                 /* an earlier mark weighs more */
        {"a-b", "a'b", 1},
        {"e-", "\xe9", -1},               /* accents before marks */
        {"z", "\xe0", 1},                 /* a letter by its weight, not its byte */
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.sign, lstrcmpiA(c.a, c.b)) << c.a << " " << c.b;
        EXPECT_EQ(-c.sign, lstrcmpiA(c.b, c.a)) << c.b << " " << c.a;
    }
}

TEST(PlatformTextLstr, CaselessComparisonAgreesWithTheMeasuredAnswers)
{
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    int wrong = 0;
    for (int x = 1; x < 256; x++)
        for (int y = 1; y < 256; y++) {
            char a[2] = {(char)x, 0}, b[2] = {(char)y, 0};
            int expected = sign(MEASURED_BYTE_RANK[x] - MEASURED_BYTE_RANK[y]);
            if (sign(lstrcmpiA(a, b)) != expected && wrong++ < 10)
                ADD_FAILURE() << "bytes " << x << " and " << y << ": Windows " << expected;
        }
    for (const MeasuredPair &pair : MEASURED_PAIRS)
        if (sign(lstrcmpiA(pair.a, pair.b)) != pair.sign && wrong++ < 20)
            ADD_FAILURE() << "\"" << pair.a << "\" and \"" << pair.b << "\": Windows " << pair.sign;
    EXPECT_EQ(0, wrong);
}

TEST(PlatformTextAnsiUpperCase, AgreesWithTheMeasuredTable)
{
    for (int c = 1; c < 256; c++) {
        char text[2] = {(char)c, 0};
        CharUpperA(text);
        EXPECT_EQ(MEASURED_UPPER[c], (unsigned char)text[0]) << "byte " << c;
    }
}

TEST(PlatformTextAnsiUpperCase, UpperCasesAnsiLettersInPlace)
{
    char text[] = "abc.TXT 1\xe0\xe9\xfe\xf7\xdf\xff\x9a";
    EXPECT_EQ(text, CharUpperA(text));
    EXPECT_STREQ("ABC.TXT 1\xc0\xc9\xde\xf7\xdf\x9f\x8a", text);
    /* A value below 0x10000 is one character, not an address. */
    EXPECT_EQ((LPSTR)(uintptr_t)'B', CharUpperA((LPSTR)(uintptr_t)'b'));
}

} // namespace
