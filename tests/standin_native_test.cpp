/*
 * standin_native_test.cpp: the stand-in's own native parts: its heap
 * aborts on a block that is not live, and its profile reader keeps the
 * shape of a file written by hand.
 */
#include <cstdio>

#include "support/standin_fixture.h"

namespace {

TEST(StandInDeathTest, FreeingABlockThatIsNotLiveAborts)
{
    /* The child is forked, not executed anew: the 32-bit build's tests may
     * run under qemu-i386-static, where the kernel cannot execute the
     * program itself. Nothing else runs in the process meanwhile. */
    GTEST_FLAG_SET(death_test_style, "fast");
    int local = 0;
    EXPECT_DEATH(Mem_Free("tst010", &local), "Mem_Free\\(\"tst010\"\\): .* is not a live block");
    EXPECT_DEATH(
        {
            void *block = Mem_Alloc("tst010", 8, 0);
            Mem_Free("tst010", block);
            Mem_Free("tst010", block);
        },
        "is not a live block");
    EXPECT_DEATH(Mem_Realloc("tst010", &local, 8, 1), "Mem_Realloc\\(\"tst010\"\\)");
}

/* The native reader on a file written by hand: blanks, quotes, comments,
 * CR LF, lines without '=' (neither listed nor read) and a line break in a
 * written value. A new key follows the section's last line but blank ones,
 * a comment too. The lines not written keep their bytes, LF-only ends
 * included. */
TEST_F(StandInFiles, TheNativeReaderKeepsTheFileShape)
{
    const std::string file = folder.HostOf("STANDIN_TEST\\TEST.INI").string();
    FILE *f = fopen(file.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("; comment\r\n[ Sec ]\r\n  Key One = \"quoted value\" \r\nbare\r\n;x=1\r\n\r\n[Next]\nA=1\n", f);
    fclose(f);
    EXPECT_EQ("quoted value", Get("sec", "key one"));
    EXPECT_EQ(std::string("Key One\0", 8), Get("Sec", nullptr));
    EXPECT_EQ("none", Get("Sec", "bare", "none"));
    EXPECT_EQ(std::string("Sec\0Next\0", 9), Get(nullptr, nullptr));
    EXPECT_TRUE(Put("Sec", "New", "a\r\nB=2"));
    EXPECT_EQ("a", Get("Sec", "New"));
    EXPECT_EQ("", Get("Sec", "B"));
    EXPECT_TRUE(Put("Third", "K", "v"));

    f = fopen(file.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    char text[512] = {};
    fread(text, 1, sizeof text - 1, f);
    fclose(f);
    EXPECT_STREQ("; comment\r\n[ Sec ]\r\n  Key One = \"quoted value\" \r\nbare\r\n;x=1\r\nNew=a\r\n\r\n"
                 "[Next]\nA=1\n\r\n[Third]\r\nK=v\r\n",
                 text);
}

} // namespace
