/*
 * recorder.cpp: the user-interface recorder that takes the place of the
 * tool's seam (UiTable) in tests and in fmclient's script mode. Nothing is
 * shown and the process never ends here: each request writes its transcript
 * line and answers from the recorder's state.
 *
 *  - MessageBoxA: `box: "TEXT" caption "CAPTION"|none style S -> ANSWER`,
 *    answered from the queue of StandIn_QueueBoxAnswer (answers.cpp);
 *  - MessageBeep: `beep: STYLE`; DebugBreak: `break`;
 *    FatalAppExitA: `fatal: "TEXT"` (and returns);
 *  - GetActiveWindow answers a fixed fake window, or what
 *    StandIn_SetActiveWindow set; BringWindowToTop writes no line but is
 *    counted (StandIn_BroughtToTop);
 *  - the common dialogs and the print-status box: dialogs.cpp.
 */
#include "client/hostsvc/internal.h"

#include <array>
#include <string_view>

namespace {

const HWND DEFAULT_ACTIVE_WINDOW = (HWND)(uintptr_t)0x2000;

struct AnswerName {
    int answer;
    std::string_view name;
};

constexpr std::array<AnswerName, 7> answerNames{{
    {IDOK, "ok"},
    {IDCANCEL, "cancel"},
    {IDABORT, "abort"},
    {IDRETRY, "retry"},
    {IDIGNORE, "ignore"},
    {IDYES, "yes"},
    {IDNO, "no"},
}};

HWND activeWindow = DEFAULT_ACTIVE_WINDOW;
HWND lastBroughtToTop;
int broughtToTopCount;

void AppendAnswer(std::string &line, int answer)
{
    for (const AnswerName &entry : answerNames) {
        if (entry.answer == answer) {
            line += entry.name;
            return;
        }
    }
    line += std::to_string(answer);
}

/* The answers of each box type (the style's low four bits), as a script
 * names them; the types past the table have no buttons we know of. */
constexpr std::string_view boxButtons[] = {
    "ok", "ok, cancel", "3 (abort), 4 (retry), 5 (ignore)", "yes, no, cancel", "yes, no", "4 (retry), cancel",
    "cancel, 10 (try again), 11 (continue)",
};
constexpr std::array<std::array<int, 3>, std::size(boxButtons)> boxAnswers{{
    {IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO},
    {IDRETRY, IDCANCEL}, {IDCANCEL, 10, 11},
}};

/* A queued answer must be one of the box's buttons, or 0 (the box failed
 * to show); Windows' boxes give nothing else. */
void CheckBoxAnswer(UINT style, int answer)
{
    size_t type = style & 0xF;
    if (answer == 0 || type >= boxAnswers.size())
        return;
    for (int given : boxAnswers[type])
        if (given == answer)
            return;
    std::string line = "answer box ";
    if (answer == IDOK || answer == IDCANCEL || answer == IDYES || answer == IDNO)
        AppendAnswer(line, answer);
    else
        line += std::to_string(answer);
    RefuseAnswer(line + ": the box (style " + std::to_string(style) + ") can answer " +
                 std::string(boxButtons[type]) + ", or 0 when it fails");
}

int WINAPI RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    (void)owner;
    int answer;
    if (TakeQueuedBoxAnswer(&answer))
        CheckBoxAnswer(style, answer);
    std::string line = "box: ";
    AppendQuoted(line, text ? text : "");
    line += " caption ";
    AppendQuoted(line, caption);
    line += " style " + std::to_string(style) + " -> ";
    AppendAnswer(line, answer);
    TranscriptLine(line);
    return answer;
}

BOOL WINAPI RecordMessageBeep(UINT type)
{
    TranscriptLine("beep: " + std::to_string(type));
    return TRUE;
}

HWND WINAPI RecordGetActiveWindow(void)
{
    return activeWindow;
}

BOOL WINAPI RecordBringWindowToTop(HWND window)
{
    lastBroughtToTop = window;
    broughtToTopCount++;
    return TRUE;
}

void WINAPI RecordDebugBreak(void)
{
    TranscriptLine("break");
}

void WINAPI RecordFatalAppExit(UINT action, LPCSTR text)
{
    (void)action;
    std::string line = "fatal: ";
    AppendQuoted(line, text ? text : "");
    TranscriptLine(line);
}

} // namespace

void STANDINAPI StandIn_InstallRecorder(UiTable *table)
{
    if (!table)
        return;
    table->MessageBoxA = RecordMessageBox;
    table->MessageBeep = RecordMessageBeep;
    table->GetActiveWindow = RecordGetActiveWindow;
    table->BringWindowToTop = RecordBringWindowToTop;
    table->DebugBreak = RecordDebugBreak;
    table->FatalAppExitA = RecordFatalAppExit;
    InstallDialogRecorder(table);
}

void STANDINAPI StandIn_SetActiveWindow(HWND window)
{
    activeWindow = window;
}

int STANDINAPI StandIn_BroughtToTop(HWND *lastWindow)
{
    if (lastWindow)
        *lastWindow = lastBroughtToTop;
    return broughtToTopCount;
}

void ResetRecorder(void)
{
    activeWindow = DEFAULT_ACTIVE_WINDOW;
    lastBroughtToTop = nullptr;
    broughtToTopCount = 0;
}
