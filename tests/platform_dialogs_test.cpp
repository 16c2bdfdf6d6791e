/*
 * platform_dialogs_test.cpp: what a common file dialog hands back once the
 * user accepts a name (FmFinishFileDialog, shared by the terminal dialogs
 * and the recorder): the folder, the default extension from the picked
 * filter, the offsets and the index, and a path too long for the buffer.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char FILTER[] = "All Files (*.*)\0*.*\0Text Files\0*.TXT\0Docs\0*.DOC;*.RTF\0Any\0*.T?T\0";

struct FinishCase {
    const char *typed;
    const char *defExt; /* null: none */
    DWORD shown, picked;
    const char *path;
    WORD offset, extension;
    DWORD index;
};

TEST(PlatformDialogsFinishFileDialog, CompletesTheNameAsWindowsDoes)
{
    const FinishCase cases[] = {
        {"A.TXT", nullptr, 0, 0, "C:\\DIR\\A.TXT", 7, 9, 1},
        {"D:\\X\\B", nullptr, 2, 0, "D:\\X\\B", 5, 0, 2},
        {"\\ROOT\\C.DOC", nullptr, 1, 3, "\\ROOT\\C.DOC", 6, 8, 3},
        /* A default extension: the picked filter's first pattern, or the
         * default itself when that pattern has a wildcard. */
        {"LETTER", "DOC", 2, 0, "C:\\DIR\\LETTER.TXT", 7, 14, 2},
        {"LETTER", "DOC", 2, 3, "C:\\DIR\\LETTER.DOC", 7, 14, 3},
        {"LETTER", "DOC", 1, 0, "C:\\DIR\\LETTER.DOC", 7, 14, 1},
        {"LETTER", "TXT", 1, 4, "C:\\DIR\\LETTER.TXT", 7, 14, 4},
        {"LETTER.", "DOC", 2, 0, "C:\\DIR\\LETTER.", 7, 14, 2},
        {"LETTER.XYZ", "DOC", 2, 0, "C:\\DIR\\LETTER.XYZ", 7, 14, 2},
        /* A dot in a folder name is not an extension. */
        {"C:\\A.B\\NAME", nullptr, 0, 0, "C:\\A.B\\NAME", 7, 0, 1},
        /* A filter beyond the list is handed back as picked. */
        {"LETTER", "DOC", 1, 9, "C:\\DIR\\LETTER.DOC", 7, 14, 9},
    };
    for (const FinishCase &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " picked " + std::to_string(c.picked));
        char file[260] = "PROPOSED", title[260] = "";
        OPENFILENAMEA d{};
        d.lpstrFilter = FILTER;
        d.nFilterIndex = c.shown;
        d.lpstrFile = file;
        d.nMaxFile = sizeof file;
        d.lpstrFileTitle = title;
        d.nMaxFileTitle = sizeof title;
        d.lpstrInitialDir = "C:\\DIR";
        d.lpstrDefExt = c.defExt;
        DWORD error = 99;
        ASSERT_TRUE(FmFinishFileDialog(&d, c.typed, c.picked, &error));
        EXPECT_EQ(0u, error);
        EXPECT_STREQ(c.path, file);
        EXPECT_STREQ(c.path + c.offset, title);
        EXPECT_EQ(c.offset, d.nFileOffset);
        EXPECT_EQ(c.extension, d.nFileExtension);
        EXPECT_EQ(c.index, d.nFilterIndex);
    }
}

TEST(PlatformDialogsFinishFileDialog, APathThatDoesNotFitFailsWithTheLengthItNeeds)
{
    char file[16] = "KEEP";
    OPENFILENAMEA d{};
    d.lpstrFile = file;
    d.nMaxFile = sizeof file;
    DWORD error = 0;
    EXPECT_FALSE(FmFinishFileDialog(&d, "C:\\0123456789ABC", 0, &error)); /* 16 characters and the zero */
    EXPECT_EQ((DWORD)FNERR_BUFFERTOOSMALL, error);
    WORD needed;
    std::memcpy(&needed, file, sizeof needed);
    EXPECT_EQ(17, needed);
    EXPECT_EQ(0, d.nFileOffset);

    EXPECT_TRUE(FmFinishFileDialog(&d, "C:\\0123456789AB", 0, &error));
    EXPECT_STREQ("C:\\0123456789AB", file);
    EXPECT_EQ(0u, d.nFilterIndex); /* no filter: no index */
}

TEST(PlatformDialogsFinishFileDialog, FilterEntriesAreFoundByIndex)
{
    const char *desc = nullptr, *pattern = nullptr;
    ASSERT_TRUE(FmFilterEntry(FILTER, 3, &desc, &pattern));
    EXPECT_STREQ("Docs", desc);
    EXPECT_STREQ("*.DOC;*.RTF", pattern);
    EXPECT_FALSE(FmFilterEntry(FILTER, 0, &desc, &pattern));
    EXPECT_FALSE(FmFilterEntry(FILTER, 5, &desc, &pattern));
    EXPECT_FALSE(FmFilterEntry(nullptr, 1, &desc, &pattern));
    EXPECT_FALSE(FmFilterEntry("\0", 1, &desc, &pattern));
}

} // namespace
