/*
 * paths.cpp: the four path helpers. Paths are terminated 8-bit strings; the
 * only separator known is the backslash, searched byte by byte from the end
 * (no multi-byte awareness, no special meaning for a drive's colon).
 *
 * Every destination is a MAX_PATH (260-byte) buffer. A result that would
 * not fit is cut to 259 characters: no helper writes past its destination.
 */
#include "base/base.h"

#include <cstring>

/* Appends src to dest (a MAX_PATH buffer holding len characters), cutting
 * it to fit. Returns the new length. */
static size_t AppendBounded(char *dest, size_t len, const char *src)
{
    size_t n = strlen(src);
    if (n > MAX_PATH - 1 - len)
        n = MAX_PATH - 1 - len;
    memcpy(dest + len, src, n);
    dest[len + n] = '\0';
    return len + n;
}

char *TrimTrailingBackslash(char *text)
{
    size_t n = strlen(text);
    if (n != 0 && text[n - 1] == '\\')
        text[n - 1] = '\0';
    return text;
}

char *JoinPath(char *dest, const char *directory, const char *name)
{
    dest[0] = '\0';
    size_t len = 0;
    if (directory)
        len = AppendBounded(dest, 0, directory);
    TrimTrailingBackslash(dest);
    len = strlen(dest);
    if (name) {
        len = AppendBounded(dest, len, "\\");
        AppendBounded(dest, len, name);
    }
    return dest;
}

bool JoinedPathFits(const char *directory, const char *name)
{
    size_t dir = directory ? strnlen(directory, MAX_PATH) : 0;
    if (dir != 0 && dir < MAX_PATH && directory[dir - 1] == '\\')
        dir--;
    size_t joined = dir + (name ? 1 + strnlen(name, MAX_PATH) : 0);
    return joined < MAX_PATH;
}

bool JoinWhole(char *dest, const char *directory, const char *name)
{
    if (!JoinedPathFits(directory, name)) {
        dest[0] = '\0';
        return false;
    }
    JoinPath(dest, directory, name);
    return true;
}

int SplitDirectory(const char *path, char *dest)
{
    if (dest != path)
        FmCopyText(dest, path, MAX_PATH);
    else if (strlen(dest) >= MAX_PATH)
        dest[MAX_PATH - 1] = '\0';
    char *slash = strrchr(dest, '\\');
    if (slash)
        *slash = '\0';
    else
        dest[0] = '\0';
    return 0;
}

char *SplitFileName(const char *path, char *dest)
{
    const char *slash = strrchr(path, '\\');
    FmCopyText(dest, slash ? slash + 1 : path, MAX_PATH);
    return dest;
}
