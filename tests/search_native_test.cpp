/*
 * search_native_test.cpp: atoms 32 and 33 where the native layer shows
 * what Windows does not let a test see: a replaced or left-open search is
 * closed (its handle refused afterwards), and an empty directory searches
 * the root of drive C:, which natively is the test's own folder.
 */
#include "support/search_fixture.h"

#include "context/stream.h"

namespace {

/* The search that a new one replaces is closed. */
TEST_F(SearchAtoms, ANewSearchClosesTheOneItReplaces)
{
    EXPECT_NE("", Name(First("*")));
    HANDLE old = ctx->findHandle;
    EXPECT_EQ("c.dat", Name(First("*.dat")));
    EXPECT_EQ("", Name(Atom(STREAM, 33)));
    WIN32_FIND_DATAA data;
    EXPECT_FALSE(FindNextFileA(old, &data)); /* closed */
}

/* A search left open goes with its context. */
TEST_F(SearchAtoms, ClosingTheContextClosesItsSearch)
{
    EXPECT_NE("", Name(First("*")));
    HANDLE open = ctx->findHandle;
    ASSERT_NE(nullptr, open);
    Atom(STREAM, 1);
    WIN32_FIND_DATAA data;
    EXPECT_FALSE(FindNextFileA(open, &data));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

/* An empty directory searches the root of the current drive. */
TEST_F(SearchAtoms, AnEmptyDirectorySearchesTheRoot)
{
    ctx->directory[0] = '\0';
    EXPECT_EQ((Names{"F"}), All("*"));
}

} // namespace
