/*
 * search.cpp: the directory search of a stream: the entries of its
 * directory that match a pattern, handed out one by one as Windows finds
 * them (files and folders, "." and ".." where the file system lists them).
 *
 * findHandle is the open search or null; findData holds the last match,
 * whose cFileName is the name handed out. The context closes a search left
 * open when it is destroyed.
 *
 * A context whose path was refused (pathRefused, see context/items.cpp)
 * searches nothing until a folder that fits is set again.
 */
#include "search/search.h"

#include "context/stream.h"

#include <cstring>

#include "base/base.h"

namespace {

void CloseSearch(StreamContext *ctx)
{
    if (ctx->findHandle) {
        FindClose(ctx->findHandle);
        ctx->findHandle = nullptr;
    }
}

} // namespace

FMVALUE FindFirstMatch(StreamContext *ctx, const char *pattern)
{
    CloseSearch(ctx);
    /* A cut search path would be another pattern, and a refused context has
     * no folder of its own: what is left (the drive's root) is a folder the
     * client never named. Neither is searched. */
    if (!pattern || ctx->pathRefused || !JoinedPathFits(ctx->directory, pattern))
        return 0;
    char path[MAX_PATH];
    JoinPath(path, ctx->directory, pattern);
    WIN32_FIND_DATAA record;
    HANDLE search = FindFirstFileA(path, &record);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    ctx->findHandle = search;
    ctx->findData = record;
    return FmAddr(ctx->findData.cFileName);
}

FMVALUE FindNextMatch(StreamContext *ctx)
{
    if (!ctx->findHandle)
        return 0;
    WIN32_FIND_DATAA record;
    if (!FindNextFileA(ctx->findHandle, &record)) {
        CloseSearch(ctx);
        return 0;
    }
    ctx->findData = record;
    return FmAddr(ctx->findData.cFileName);
}
