/*
 * dialogs.cpp: the recorder's common dialogs and print-status box,
 * answered from the user's queued answers (answers.cpp).
 *
 * Each dialog writes one transcript line with what the tool asked for and
 * what the user did, and returns what the real dialog returns:
 *
 *   dialog: open|save title "T"|none dir "D" file "F" filter "F1|P1|...|"
 *           index I defext "E"|none flags F -> "PATH" index I | cancel | error CODE
 *   print: kind print|setup flags F from A to B min C max D copies N
 *          -> ok copies N | cancel | error CODE
 *
 * (the filter's zeros shown as '|', up to the empty string that ends it).
 * An accepted name is completed as Windows completes it
 * (FmFinishFileDialog); a Print dialog hands out a device context and,
 * the first time, the printer's device handles, which later dialogs get
 * back from the tool. An unanswered dialog is cancelled.
 *
 * The print-status box is a record here: `printbox: open "TEXT"` when its
 * status text is first set, `printbox: text "TEXT"` for later texts,
 * `printbox: button` when the user presses it, `printbox: destroy` when it
 * is destroyed.
 */
#include "client/hostsvc/internal.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

enum : uintptr_t { FIRST_BOX = 0x3001, FIRST_DC = 0x5001, FIRST_DEVICE = 0x6001 };

struct Box {
    HWND window;
    DLGPROC proc;
    bool shown; /* its status text was set once */
};
std::vector<Box> boxes;
uintptr_t nextBox = FIRST_BOX;
uintptr_t nextDC = FIRST_DC;
uintptr_t nextDevice = FIRST_DEVICE;
DWORD lastError;
HWND modalWindow;
bool templatePresent = true;
std::map<HWND, bool> disabled;


Box *FindBox(HWND window)
{
    for (Box &box : boxes)
        if (box.window == window)
            return &box;
    return nullptr;
}

bool SameText(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if ((*a | 0x20) != (*b | 0x20))
            return false;
    return *a == *b;
}

/* The filter text with its zeros shown as '|'; none for no filter. */
void AppendFilter(std::string &line, const char *filter)
{
    if (!filter) {
        line += "none";
        return;
    }
    std::string shown;
    for (const char *p = filter; *p; p += std::strlen(p) + 1)
        shown += std::string(p) + "|";
    AppendQuoted(line, shown.c_str());
}

/* The user picks an entry of the filter's list, counted from 1 (0: the
 * entry stays); a list of n entries offers no other. */
void CheckFilterIndex(const OPENFILENAMEA *d, int dialog, int index)
{
    int entries = 0;
    for (const char *p = d->lpstrFilter; p && *p; p += std::strlen(p) + 1) {
        p += std::strlen(p) + 1; /* the pattern after the name */
        entries++;
        if (!*p)
            break;
    }
    if (index >= 0 && index <= entries)
        return;
    std::string what = dialog == STANDIN_SAVE ? "save" : "open";
    RefuseAnswer("answer " + what + " with filter entry " + std::to_string(index) + ": the dialog's filter has " +
                 (entries == 0 ? std::string("no entries: give no entry") :
                                 "entries 1 to " + std::to_string(entries) + " (or none given)"));
}

BOOL RecordFileDialog(OPENFILENAMEA *d, int dialog)
{
    std::string line = dialog == STANDIN_SAVE ? "dialog: save title " : "dialog: open title ";
    AppendQuoted(line, d->lpstrTitle);
    line += " dir ";
    AppendQuoted(line, d->lpstrInitialDir);
    line += " file ";
    AppendQuoted(line, d->lpstrFile);
    line += " filter ";
    AppendFilter(line, d->lpstrFilter);
    line += " index " + std::to_string(d->nFilterIndex) + " defext ";
    AppendQuoted(line, d->lpstrDefExt);
    line += " flags " + std::to_string(d->Flags) + " -> ";

    StandInDialogAnswer answer{};
    BOOL chosen = FALSE;
    DialogOutcome outcome = TakeDialogOutcome(dialog, &answer, &lastError, line);
    if (outcome == DIALOG_ACCEPTED)
        CheckFilterIndex(d, dialog, answer.filterIndex);
    if (outcome == DIALOG_ACCEPTED) {
        if (FmFinishFileDialog(d, answer.path, (DWORD)answer.filterIndex, &lastError)) {
            chosen = TRUE;
            AppendQuoted(line, d->lpstrFile);
            line += " index " + std::to_string(d->nFilterIndex);
        } else {
            AppendDialogError(line, lastError);
        }
    }
    TranscriptLine(line);
    return chosen;
}

BOOL WINAPI RecordOpen(OPENFILENAMEA *d)
{
    return RecordFileDialog(d, STANDIN_OPEN);
}

BOOL WINAPI RecordSave(OPENFILENAMEA *d)
{
    return RecordFileDialog(d, STANDIN_SAVE);
}

BOOL WINAPI RecordPrint(PRINTDLGA *d)
{
    std::string line = std::string("print: kind ") + ((d->Flags & PD_PRINTSETUP) ? "setup" : "print") + " flags " +
                       std::to_string(d->Flags) + " from " + std::to_string(d->nFromPage) + " to " +
                       std::to_string(d->nToPage) + " min " + std::to_string(d->nMinPage) + " max " +
                       std::to_string(d->nMaxPage) + " copies " + std::to_string(d->nCopies) + " -> ";
    StandInDialogAnswer answer{};
    DialogOutcome outcome = TakeDialogOutcome(STANDIN_PRINT, &answer, &lastError, line);
    if (outcome == DIALOG_FAILED) {
        /* No printer to choose: the device handles stay as they were. */
        TranscriptLine(line);
        return FALSE;
    }
    /* The dialog chose a printer: the default one the first time. */
    if (!d->hDevMode)
        d->hDevMode = (HGLOBAL)nextDevice++;
    if (!d->hDevNames)
        d->hDevNames = (HGLOBAL)nextDevice++;
    if (outcome == DIALOG_CANCELLED) {
        TranscriptLine(line);
        return FALSE;
    }
    /* The dialog's copies field takes 1 to 9999. */
    if (answer.copies == 0 || answer.copies > 9999)
        RefuseAnswer("answer print ok copies=" + std::to_string(answer.copies) +
                     ": the print dialog gives copies=1 to copies=9999");
    if (answer.copies >= 0)
        d->nCopies = (WORD)answer.copies;
    if (d->Flags & PD_RETURNDC)
        d->hDC = (HDC)nextDC++;
    TranscriptLine(line + "ok copies " + std::to_string(d->nCopies));
    return TRUE;
}

DWORD WINAPI RecordCommDlgExtendedError(void)
{
    return lastError;
}

HWND WINAPI RecordFindWindow(LPCSTR className, LPCSTR)
{
    return className && std::strcmp(className, HOST_MODAL_CLASS) == 0 ? modalWindow : nullptr;
}

BOOL WINAPI RecordEnableWindow(HWND window, BOOL enable)
{
    bool wasDisabled = disabled[window];
    disabled[window] = !enable;
    return wasDisabled;
}

HWND WINAPI RecordCreateDialog(HINSTANCE, LPCSTR templateName, HWND, DLGPROC proc, LPARAM param)
{
    if (!templatePresent || !proc || !templateName || (uintptr_t)templateName <= 0xFFFF ||
        !SameText(templateName, HOST_PRINT_BOX_TEMPLATE))
        return nullptr;
    HWND window = (HWND)nextBox++;
    boxes.push_back({window, proc, false});
    proc(window, WM_INITDIALOG, 0, param);
    return window;
}

BOOL WINAPI RecordDestroyWindow(HWND window)
{
    Box *box = FindBox(window);
    if (!box)
        return FALSE;
    DLGPROC proc = box->proc;
    boxes.erase(boxes.begin() + (box - boxes.data()));
    TranscriptLine("printbox: destroy");
    proc(window, WM_DESTROY, 0, 0);
    return TRUE;
}

BOOL WINAPI RecordSetDlgItemText(HWND window, int, LPCSTR text)
{
    Box *box = FindBox(window);
    if (!box)
        return FALSE;
    std::string line = box->shown ? "printbox: text " : "printbox: open ";
    box->shown = true;
    AppendQuoted(line, text ? text : "");
    TranscriptLine(line);
    return TRUE;
}

} // namespace

void InstallDialogRecorder(UiTable *table)
{
    table->GetOpenFileNameA = RecordOpen;
    table->GetSaveFileNameA = RecordSave;
    table->PrintDlgA = RecordPrint;
    table->CommDlgExtendedError = RecordCommDlgExtendedError;
    table->FindWindowA = RecordFindWindow;
    table->EnableWindow = RecordEnableWindow;
    table->CreateDialogParamA = RecordCreateDialog;
    table->DestroyWindow = RecordDestroyWindow;
    table->SetDlgItemTextA = RecordSetDlgItemText;
}

/* Forgets every box and window state (part of StandIn_Reset). */
void ResetDialogs(void)
{
    boxes.clear();
    nextBox = FIRST_BOX;
    nextDC = FIRST_DC;
    nextDevice = FIRST_DEVICE;
    lastError = 0;
    modalWindow = nullptr;
    templatePresent = true;
    disabled.clear();
}

bool STANDINAPI StandIn_PressPrintBox(void)
{
    if (!boxes.empty()) {
        Box box = boxes.back();
        TranscriptLine("printbox: button");
        box.proc(box.window, WM_COMMAND, IDOK, 0);
        return true;
    }
#ifdef _WIN32
    return StandInPressRealBox();
#else
    return PlatformPressDialogButton();
#endif
}

void STANDINAPI StandIn_SetModalWindow(HWND window)
{
    modalWindow = window;
}

int STANDINAPI StandIn_WindowEnabled(HWND window)
{
    auto found = disabled.find(window);
    return found == disabled.end() || !found->second ? 1 : 0;
}

void STANDINAPI StandIn_SetPrintBoxTemplate(int present)
{
    templatePresent = present != 0;
}

HWND STANDINAPI StandIn_PrintBoxWindow(void)
{
    return boxes.empty() ? nullptr : boxes.back().window;
}
