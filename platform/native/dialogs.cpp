/*
 * dialogs.cpp: the common dialogs and the modeless dialog calls natively, at
 * the terminal (the user-interface seam's defaults; fmclient --interactive).
 *
 * The Open and Save As dialogs show the folder and the filter list as a
 * numbered menu on stderr and read from stdin the filter picked and the
 * name typed (Enter keeps the filter and accepts the proposed name); end
 * of input cancels. There is no printer: the Print dialog asks only for
 * the number of copies and hands out an opaque device context. A modeless
 * dialog is a record in a small table: its procedure receives
 * WM_INITDIALOG, WM_COMMAND when the user presses its button
 * (PlatformPressDialogButton) and WM_DESTROY; the text of its control is
 * printed.
 */
#include "platform/native/native.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

DWORD lastDialogError;

/* One line from stdin without its line end; false at the end of input. */
bool ReadLine(std::string &line)
{
    line.clear();
    char piece[256];
    bool any = false;
    while (std::fgets(piece, sizeof piece, stdin) != nullptr) {
        any = true;
        line += piece;
        if (line.back() == '\n')
            break;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return any;
}

BOOL AskFileName(OPENFILENAMEA *d, const char *what)
{
    lastDialogError = 0;
    std::fprintf(stderr, "---- %s ----\n", d->lpstrTitle ? d->lpstrTitle : what);
    std::fprintf(stderr, "Folder: %s\n", d->lpstrInitialDir ? d->lpstrInitialDir : "");
    DWORD count = 0;
    const char *desc, *pattern;
    while (FmFilterEntry(d->lpstrFilter, count + 1, &desc, &pattern)) {
        count++;
        std::fprintf(stderr, "%3u. %s  %s\n", count, desc, pattern);
    }
    DWORD shown = d->nFilterIndex != 0 ? d->nFilterIndex : count != 0 ? 1 : 0;
    DWORD picked = 0;
    std::string line;
    if (count != 0) {
        for (;;) {
            std::fprintf(stderr, "Type [%u]: ", shown);
            std::fflush(stderr);
            if (!ReadLine(line))
                return FALSE;
            char *end = nullptr;
            unsigned long n = std::strtoul(line.c_str(), &end, 10);
            if (line.empty() || (*end == 0 && n >= 1 && n <= count)) {
                picked = line.empty() ? 0 : (DWORD)n;
                break;
            }
        }
    }
    const char *proposed = d->lpstrFile ? d->lpstrFile : "";
    std::fprintf(stderr, "File name [%s]: ", proposed);
    std::fflush(stderr);
    if (!ReadLine(line))
        return FALSE;
    std::string typed = line.empty() ? std::string(proposed) : line;
    if (typed.empty())
        return FALSE;
    return FmFinishFileDialog(d, typed.c_str(), picked, &lastDialogError);
}

uintptr_t nextHandle = 0x7000;

struct Modeless {
    HWND window;
    DLGPROC proc;
};
std::vector<Modeless> modeless;

Modeless *FindModeless(HWND window)
{
    for (Modeless &m : modeless)
        if (m.window == window)
            return &m;
    return nullptr;
}

} // namespace

BOOL WINAPI GetOpenFileNameA(OPENFILENAMEA *dialog)
{
    return AskFileName(dialog, "Open");
}

BOOL WINAPI GetSaveFileNameA(OPENFILENAMEA *dialog)
{
    return AskFileName(dialog, "Save As");
}

BOOL WINAPI PrintDlgA(PRINTDLGA *d)
{
    lastDialogError = 0;
    std::fprintf(stderr, "---- %s ----\nCopies [%u] (or cancel): ",
                 (d->Flags & PD_PRINTSETUP) ? "Print Setup" : "Print", d->nCopies);
    std::fflush(stderr);
    std::string line;
    if (!ReadLine(line) || line == "cancel")
        return FALSE;
    char *end = nullptr;
    unsigned long copies = std::strtoul(line.c_str(), &end, 10);
    if (!line.empty() && *end == 0 && copies >= 1 && copies <= 9999)
        d->nCopies = (WORD)copies;
    if (d->Flags & PD_RETURNDC)
        d->hDC = (HDC)nextHandle++;
    return TRUE;
}

DWORD WINAPI CommDlgExtendedError(void)
{
    return lastDialogError;
}

HWND WINAPI FindWindowA(LPCSTR, LPCSTR)
{
    return nullptr;
}

BOOL WINAPI EnableWindow(HWND, BOOL)
{
    return FALSE;
}

HWND WINAPI CreateDialogParamA(HINSTANCE, LPCSTR templateName, HWND, DLGPROC proc, LPARAM param)
{
    if (!templateName || !proc)
        return NativeFail(ERROR_INVALID_PARAMETER, (HWND) nullptr);
    HWND window = (HWND)nextHandle++;
    modeless.push_back({window, proc});
    proc(window, WM_INITDIALOG, 0, param);
    return window;
}

BOOL WINAPI DestroyWindow(HWND window)
{
    Modeless *m = FindModeless(window);
    if (!m)
        return NativeFail(ERROR_INVALID_HANDLE, FALSE);
    DLGPROC proc = m->proc;
    modeless.erase(modeless.begin() + (m - modeless.data()));
    proc(window, WM_DESTROY, 0, 0);
    return TRUE;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int, LPCSTR text)
{
    if (!FindModeless(dialog))
        return NativeFail(ERROR_INVALID_HANDLE, FALSE);
    std::fprintf(stderr, "[%s]\n", text ? text : "");
    return TRUE;
}

bool PlatformPressDialogButton(void)
{
    if (modeless.empty())
        return false;
    Modeless m = modeless.back();
    m.proc(m.window, WM_COMMAND, 1, 0);
    return true;
}
