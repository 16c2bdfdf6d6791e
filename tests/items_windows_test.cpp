/*
 * items_windows_test.cpp: the short-form items 6, 7 and 8 against their
 * long forms 42, 43 and 44 on a volume that keeps 8.3 names (natively
 * a name not already short keeps its long form, which items_native_test.cpp
 * checks).
 */
#include "support/folder_fixture.h"

#include "context/items.h"
#include "context/stream.h"

#include <string>

namespace {

std::string ShortOf(const std::string &path)
{
    char out[MAX_PATH] = {};
    DWORD n = GetShortPathNameA(path.c_str(), out, sizeof out);
    return n > 0 && n < sizeof out ? out : "";
}

std::string LastPart(const std::string &path)
{
    size_t at = path.rfind('\\');
    return at == std::string::npos ? path : path.substr(at + 1);
}

class ItemsShortForms : public FolderTest {
protected:
    std::string Item(uint16_t item)
    {
        char out[MAX_PATH] = {};
        FMVALUE r = GetContextItem(ctx, item, out);
        EXPECT_EQ(FmAddr(out), r) << item;
        return out;
    }
};

TEST_F(ItemsShortForms, ShortFormsDifferFromTheLongFormsOfALongPath)
{
    const std::string folder = Path("Letters of the year");
    const std::string name = "A letter to the editor.text";
    const std::string file = folder + "\\" + name;
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
    const std::string shortFolder = ShortOf(folder), shortFile = ShortOf(file);
    ASSERT_NE("", shortFile);
    ASSERT_NE(folder, shortFolder) << "the volume keeps no 8.3 names";
    ASSERT_NE(file, shortFile);

    FmCopyText(ctx->directory, folder.c_str());
    FmCopyText(ctx->fileName, name.c_str());
    EXPECT_EQ(folder, Item(42));
    EXPECT_EQ(name, Item(43));
    EXPECT_EQ(file, Item(44));
    EXPECT_EQ(shortFolder, Item(7));
    EXPECT_EQ(shortFile, Item(8));

    /* Item 6 looks the name up in the context's folder, wherever the
     * current directory is; a file of that name in the current directory
     * is not the context's, and a name found nowhere stays long. */
    EXPECT_EQ(LastPart(shortFile), Item(6));
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof saved, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    FmCopyText(ctx->directory, saved);
    std::string elsewhere = Item(6);
    SetCurrentDirectoryA(saved);
    EXPECT_EQ(name, elsewhere);
    FmCopyText(ctx->directory, folder.c_str());

    /* Setting the long items changes the fields the short ones read. */
    SetContextItem(ctx, 42, FmAddr(saved), 0);
    EXPECT_STREQ(saved, ctx->directory);
    EXPECT_EQ(ShortOf(saved), Item(7));

    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
}

} // namespace
