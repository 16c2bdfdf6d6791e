/*
 * profile.cpp: the client's private-profile functions (INI files of
 * sections and keys) under the Windows private-profile rules.
 *
 * On Windows they are the kernel's GetPrivateProfileStringA and its family;
 * a flush is the kernel's flush request (all three names null).
 *
 * Natively the engine of ini.cpp answers them, under the same rules.
 */
#include "client/hostsvc/internal.h"

#include <string>

#ifdef _WIN32

DWORD FMCDECL VantrelGetPrivateProfileString(const char *section, const char *key, const char *def,
                                             char *buffer, DWORD size, const char *file)
{
    return GetPrivateProfileStringA(section, key, def, buffer, size, file);
}

UINT FMCDECL VantrelGetPrivateProfileInt(const char *section, const char *key, int def, const char *file)
{
    return GetPrivateProfileIntA(section, key, def, file);
}

BOOL FMCDECL VantrelWritePrivateProfileString(const char *section, const char *key, const char *value,
                                              const char *file)
{
    return WritePrivateProfileStringA(section, key, value, file);
}

void FMCDECL VantrelFlushPrivateProfile(const char *file)
{
    if (file)
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}

void STANDINAPI StandIn_SetProfileCache(int)
{
    /* The kernel keeps its own. */
}

void STANDINAPI StandIn_SetProfileLinksSeam(int)
{
}

#endif /* _WIN32 */

/* The file goes as DeleteFileA removes one: a read-only file stays. The
 * parse cache needs no word of it: the next call finds the file gone. */
void FMCDECL VantrelDeletePrivateProfile(const char *file)
{
    if (!file)
        return;
    VantrelFlushPrivateProfile(file);
    DeleteFileA(file);
}

/* Both builds write the number as unsigned decimal text. */
FMVALUE FMCDECL VantrelWritePrivateProfileInt(const char *section, const char *key, FMVALUE number,
                                              const char *file)
{
    std::string text = std::to_string(FmU32(number));
    return VantrelWritePrivateProfileString(section, key, text.c_str(), file) ? number : 0;
}

