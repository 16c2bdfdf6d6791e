/*
 * ui.cpp: the user-interface seam's native defaults, on the terminal.
 *
 * MessageBoxA shows the box on stderr and reads the answer from stdin;
 * MessageBeep prints "beep: N"; there are no windows, so GetActiveWindow
 * answers null and BringWindowToTop succeeds; DebugBreak stops only under a
 * debugger; FatalAppExitA prints its text and ends the process with status 3.
 * The dialogs at the terminal are in dialogs.cpp.
 */
#include "platform/native/native.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct BoxButton {
    std::string_view word;
    int answer;
};

/* The buttons of each box type (the low four bits of the style). */
constexpr std::array<std::array<BoxButton, 3>, 6> kBoxButtons{{
    {{{"ok", IDOK}}},
    {{{"ok", IDOK}, {"cancel", IDCANCEL}}},
    {{{"abort", IDABORT}, {"retry", IDRETRY}, {"ignore", IDIGNORE}}},
    {{{"yes", IDYES}, {"no", IDNO}, {"cancel", IDCANCEL}}},
    {{{"yes", IDYES}, {"no", IDNO}}},
    {{{"retry", IDRETRY}, {"cancel", IDCANCEL}}},
}};

const std::array<BoxButton, 3> &ButtonsOf(UINT style)
{
    UINT type = style & 0xF;
    return kBoxButtons[type < kBoxButtons.size() ? type : MB_OK];
}

/* The answer a line names: a button's word (any case) or a number; 0 for
 * neither. */
int AnswerOf(std::string line, const std::array<BoxButton, 3> &buttons)
{
    while (!line.empty() && std::strchr(" \t\r\n", line.back()) != nullptr)
        line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    line.erase(0, start == std::string::npos ? line.size() : start);
    for (char &c : line)
        c = NativeFold(c);
    for (const BoxButton &button : buttons)
        if (!button.word.empty() && line == button.word)
            return button.answer;
    /* A number too large for a long (32 bits in the i686 build) comes back
     * as LONG_MAX with ERANGE: no answer. */
    char *end = nullptr;
    errno = 0;
    long number = std::strtol(line.c_str(), &end, 10);
    return !line.empty() && *end == 0 && errno == 0 && number > 0 && number <= INT32_MAX ? (int)number : 0;
}

/* Whether a debugger traces this process. */
bool DebuggerAttached()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return false;
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "TracerPid:", 10) == 0)
            tracer = std::strtol(line + 10, nullptr, 10);
    std::fclose(status);
    return tracer != 0;
}

} // namespace

int NativeAskBox(FILE *in, FILE *out, const char *text, const char *caption, UINT style)
{
    const std::array<BoxButton, 3> &buttons = ButtonsOf(style);
    std::string choices;
    for (const BoxButton &button : buttons)
        if (!button.word.empty())
            choices += (choices.empty() ? "" : "/") + std::string(button.word);

    std::fprintf(out, "---- %s ----\n%s\n", caption != nullptr ? caption : "Error", text != nullptr ? text : "");
    for (;;) {
        std::fprintf(out, "[style 0x%X] answer %s: ", style, choices.c_str());
        std::fflush(out);
        std::string line;
        char piece[128];
        bool ended = true;
        while (std::fgets(piece, sizeof piece, in) != nullptr) {
            ended = false;
            line += piece;
            if (line.back() == '\n')
                break;
        }
        if (ended) {
            std::fputc('\n', out);
            return (style & 0xF) == MB_OK ? IDOK : IDCANCEL;
        }
        if (int answer = AnswerOf(line, buttons))
            return answer;
    }
}

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT style)
{
    return NativeAskBox(stdin, stderr, text, caption, style);
}

BOOL WINAPI MessageBeep(UINT type)
{
    std::fprintf(stderr, "beep: %u\n", type);
    return TRUE;
}

HWND WINAPI GetActiveWindow(void)
{
    return nullptr;
}

BOOL WINAPI BringWindowToTop(HWND)
{
    return TRUE;
}

void WINAPI DebugBreak(void)
{
    if (DebuggerAttached())
        std::raise(SIGTRAP);
    else
        std::fprintf(stderr, "DebugBreak: no debugger attached\n");
}

void WINAPI FatalAppExitA(UINT, LPCSTR text)
{
    std::fprintf(stderr, "FatalAppExit: %s\n", text != nullptr ? text : "");
    std::fflush(stderr);
    std::_Exit(3);
}

/* Every call of the seam has its default: a missing one fails the build. */
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"
const UiTable FmUiDefaults = {MessageBoxA,      MessageBeep,          GetActiveWindow,  BringWindowToTop,
                               DebugBreak,       FatalAppExitA,        GetOpenFileNameA, GetSaveFileNameA,
                               PrintDlgA,        CommDlgExtendedError, FindWindowA,      EnableWindow,
                               CreateDialogParamA, DestroyWindow,      SetDlgItemTextA};
#pragma GCC diagnostic pop
UiTable FmUi = FmUiDefaults;
