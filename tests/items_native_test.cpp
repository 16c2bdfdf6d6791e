/*
 * items_native_test.cpp: the short-form path items natively, where a host
 * volume keeps no 8.3 names (items_windows_test.cpp has the Windows side).
 */
#include "support/items_fixture.h"

namespace {

/* Natively an existing path has no 8.3 alias: its long form is the answer. */
TEST_F(ItemsTest, ShortFormOfAnExistingFolderIsItsLongForm)
{
    CreateDirectoryA("C:\\ITEMS FOLDER", nullptr);
    SetText(7, "C:\\ITEMS FOLDER");
    EXPECT_EQ(GetText(7), "C:\\ITEMS FOLDER");
}

} // namespace
