/*
 * filedialog.cpp: what the common Open and Save As dialogs hand back once
 * the user has accepted a name, computed as Windows computes it. The
 * terminal dialogs and the stand-in's recorder both end their dialogs here,
 * so both return what the real dialog would.
 */
#include "platform/platform.h"

#include <cstring>
#include <string>

bool FmFilterEntry(const char *filter, DWORD index, const char **description, const char **pattern)
{
    if (!filter || index == 0)
        return false;
    for (DWORD i = 1; *filter; i++) {
        const char *desc = filter;
        const char *pat = desc + std::strlen(desc) + 1;
        if (i == index) {
            *description = desc;
            *pattern = pat;
            return true;
        }
        if (!*pat)
            return false;
        filter = pat + std::strlen(pat) + 1;
    }
    return false;
}

namespace {

bool IsFullPath(const std::string &path)
{
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

/* The extension of the picked filter's first pattern ("*.TXT;*.DOC" gives
 * "TXT"); empty when it has a wildcard or none. */
std::string FilterExtension(const OPENFILENAMEA *d, DWORD index)
{
    const char *desc, *pattern;
    if (!FmFilterEntry(d->lpstrFilter, index, &desc, &pattern))
        return "";
    std::string first(pattern, std::strcspn(pattern, ";"));
    size_t dot = first.rfind('.');
    if (dot == std::string::npos)
        return "";
    std::string ext = first.substr(dot + 1);
    return ext.find_first_of("*?") == std::string::npos ? ext : "";
}

} // namespace

BOOL FmFinishFileDialog(OPENFILENAMEA *d, const char *typed, DWORD picked, DWORD *error)
{
    *error = 0;
    DWORD index = picked != 0 ? picked : d->nFilterIndex != 0 ? d->nFilterIndex : d->lpstrFilter ? 1 : 0;

    std::string path = typed ? typed : "";
    if (!IsFullPath(path) && d->lpstrInitialDir && *d->lpstrInitialDir) {
        std::string dir = d->lpstrInitialDir;
        if (dir.back() != '\\')
            dir += '\\';
        path = dir + path;
    }
    size_t nameAt = path.rfind('\\');
    nameAt = nameAt == std::string::npos ? 0 : nameAt + 1;
    if (d->lpstrDefExt && path.find('.', nameAt) == std::string::npos && nameAt < path.size()) {
        std::string ext = FilterExtension(d, index);
        path += "." + (ext.empty() ? std::string(d->lpstrDefExt) : ext);
    }

    if (!d->lpstrFile || path.size() + 1 > d->nMaxFile) {
        if (d->lpstrFile && d->nMaxFile >= 2) {
            WORD needed = (WORD)(path.size() + 1 > 0xFFFF ? 0xFFFF : path.size() + 1);
            std::memcpy(d->lpstrFile, &needed, sizeof needed);
        }
        *error = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(d->lpstrFile, path.c_str(), path.size() + 1);
    if (d->lpstrFileTitle && d->nMaxFileTitle > 0)
        FmCopyText(d->lpstrFileTitle, path.c_str() + nameAt, d->nMaxFileTitle);
    size_t dot = path.rfind('.');
    d->nFileOffset = (WORD)nameAt;
    d->nFileExtension = (WORD)(dot != std::string::npos && dot >= nameAt ? dot + 1 : 0);
    d->nFilterIndex = index;
    return TRUE;
}
