/*
 * files.cpp: the stand-in's file services: the client's directory, the
 * extension of a path, and the file-opening calls that the client passes
 * straight on to Windows (OpenFile, _lopen).
 *
 * The client's directory is C:\VANTREL unless a test or fmclient sets
 * another; it is made with CreateDirectoryA the first time it is asked for
 * after it was set, so that the tool can rely on it existing.
 */
#include "client/hostsvc/internal.h"

namespace {

constexpr const char DEFAULT_APP_DIR[] = "C:\\VANTREL";

char appDir[MAX_PATH] = "C:\\VANTREL";
bool appDirMade;

} // namespace

void STANDINAPI StandIn_SetAppDir(const char *path)
{
    FmCopyText(appDir, path ? path : DEFAULT_APP_DIR);
    appDirMade = false;
}

void ResetAppDir(void)
{
    StandIn_SetAppDir(nullptr);
}

const char *FMCDECL HostGetAppDir(void)
{
    if (!appDirMade) {
        /* An existing directory answers ERROR_ALREADY_EXISTS: nothing to do. */
        CreateDirectoryA(appDir, nullptr);
        appDirMade = true;
    }
    return appDir;
}

/* The extension is what follows the last dot of the last path component;
 * a dot before the last backslash belongs to a directory name. */
char *FMCDECL HostGetFileExt(const char *path)
{
    if (!path)
        return nullptr;
    const char *name = path;
    for (const char *p = path; *p; p++)
        if (*p == '\\')
            name = p + 1;
    const char *dot = nullptr;
    for (const char *p = name; *p; p++)
        if (*p == '.')
            dot = p;
    if (!dot || dot[1] == '\0')
        return nullptr;
    return (char *)(dot + 1);
}

HFILE FMCDECL VantrelOpenFile(const char *path, OFSTRUCT *of, UINT style)
{
    return OpenFile(path, of, style);
}

HFILE FMCDECL Vantrel_lopen(const char *path, int mode)
{
    return _lopen(path, mode);
}
