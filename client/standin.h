/*
 * standin.h: control of the stand-in client, our own implementation of
 * HOSTSVC.DLL and of the client components around the tool.
 *
 * The stand-in implements every import of host/hostsvc.h. Besides, it
 *  - keeps the handlers that tools register, by kind and id;
 *  - delivers HostSendMessage kind 1 to a registered tool-message handler or
 *    to one of its own components, kind 11 to the form of protocol 8;
 *  - records what its components and the form receive and what is posted,
 *    and writes every transcript line (log:, send:, post:, box:, beep:, ...)
 *    to one sink, in the order things happen;
 *  - answers: component 32 message 6 with new stream ids from 1000 up, the
 *    form with the event answer (0 unless set), everything else with 0;
 *  - runs a tagged heap with live-block counts by tag and failure injection;
 *  - holds an in-memory IDB, the client's directory, a settable clock;
 *  - provides the recorder that replaces the tool's user-interface seam.
 *
 * This is a C interface so that fmclient.exe can drive HOSTSVC.DLL on
 * Windows; natively everything links into one program.
 */
#ifndef FM_CLIENT_STANDIN_H
#define FM_CLIENT_STANDIN_H

#include "host/hostsvc.h"

#if defined(_WIN32) && defined(FM_BUILDING_HOSTSVC)
#define STANDINAPI __declspec(dllexport) FMCDECL
#else
#define STANDINAPI FMCDECL
#endif

extern "C" {

/* Where transcript lines go (without line end). Default: nowhere. */
typedef void (*StandInSink)(void *context, const char *line);
void STANDINAPI StandIn_SetSink(StandInSink sink, void *context);

/* Forget handlers, queued posts, records, answers, IDB contents, clock and
 * heap failure settings; the client's directory goes back to C:\VANTREL.
 * Live heap blocks are kept (and still counted). */
void STANDINAPI StandIn_Reset(void);

/* The client's records handed to FileManagerStartup. */
HWND STANDINAPI StandIn_FrameWindow(void);
const void *STANDINAPI StandIn_ClientWindows(void); /* a ClientWindows record */
const void *STANDINAPI StandIn_ClientModule(void);  /* a ClientModule record */

/* Refuse the nth HostRegisterHandler call from now (1 = the next one) by
 * answering 0; 0 turns it off. */
void STANDINAPI StandIn_FailRegistration(int nth);

/* Registered handlers; null when none. */
HostHandlerProc STANDINAPI StandIn_FindHandler(int kind, int id);
/* Refuse the nth HostRegisterHandler from now (1 = the next one): it
 * answers 0 and registers nothing; 0 turns it off. */
void STANDINAPI StandIn_FailRegistration(int nth);

/* Drive the tool as the client does: an atom of protocol 8 (AtomRecord
 * built here), a tool message to component 8, the notification 0xFF01. Each
 * answers 0 with status 0 when no handler is registered. */
FMVALUE STANDINAPI StandIn_RunAtom(FMVALUE atom, uint32_t stream, const void *data, uint32_t dataLength,
                                   FMVALUE defaultResult, uint32_t *status);
FMVALUE STANDINAPI StandIn_SendToolMessage(FMVALUE message, const FMVALUE *args, FMVALUE count,
                                           uint32_t *status);
FMVALUE STANDINAPI StandIn_Notify(FMVALUE code, uint32_t stream, uint32_t *status);
/* Deliver the posted messages, oldest first (also those posted meanwhile).
 * Returns how many were delivered. */
int STANDINAPI StandIn_Pump(void);

/* The form's answer to every following event (kind 11). */
void STANDINAPI StandIn_SetEventAnswer(FMVALUE answer);

/* What the client's components and the form received: kind 1 messages to
 * components that are not registered handlers, and kind 11 events. */
struct StandInRecord {
    int kind;
    int target;
    int message;
    int argc;
    FMVALUE args[8];
    char text[260]; /* the argument the host knows as a text (the path of an
                       event; the first 259 bytes of file contents), else "" */
};
int STANDINAPI StandIn_RecordCount(void);
const StandInRecord *STANDINAPI StandIn_Record(int index);
void STANDINAPI StandIn_ClearRecords(void);

/* Tagged heap. */
uint32_t STANDINAPI StandIn_LiveBlocks(void);
/* Live blocks allocated with this tag. */
uint32_t STANDINAPI StandIn_LiveBlocksByTag(const char *tag);
/* "fil001 x2, fil005 x1" for the live blocks by allocation tag. */
void STANDINAPI StandIn_LiveTags(char *out, size_t size);
/* The bytes from `address` to the end of the live block that holds it; 0
 * when no live block does. Those bytes can be read without asking the
 * system whether they are there. */
size_t STANDINAPI StandIn_HeapBytesFrom(const void *address);
/* Calls of Mem_Alloc and Mem_Realloc since the start or the last reset,
 * those that failed included. */
uint32_t STANDINAPI StandIn_AllocationCount(void);
/* Fail the nth allocation from now (1 = the next one; Mem_Realloc counts
 * as one); 0 turns it off. */
void STANDINAPI StandIn_FailNthAllocation(uint32_t nth);
/* Fail every allocation with this tag; null turns it off. */
void STANDINAPI StandIn_FailTag(const char *tag);
/* The tag of the last allocation that failed on purpose since the start or
 * the last reset; "" when none did. */
const char *STANDINAPI StandIn_FailedTag(void);

/* The client's directory (default C:\VANTREL, made when missing). */
void STANDINAPI StandIn_SetAppDir(const char *path);

/* Natively: keep parsed profile files between calls (1, the default) or
 * parse the file on every call (0). Either way the kept ones are dropped.
 * Windows keeps its own; this does nothing there. */
void STANDINAPI StandIn_SetProfileCache(int on);
/* Natively, for tests: every lookup of a profile's path reports no links
 * (1), as a stat of a path that another program renames a file over can at
 * that moment, or the truth (0, the default). Nothing on Windows. */
void STANDINAPI StandIn_SetProfileLinksSeam(int on);

/* Fix the texts of FillSysDate and FillSysTime (null: the real clock,
 * MM/DD/YY and HH:MM:SS). */
void STANDINAPI StandIn_SetClock(const char *date, const char *time);

/* User-interface recorder. StandIn_InstallRecorder replaces the entries of
 * the tool's seam with the recorder, which writes a transcript line for each
 * request and answers from the queue (an unanswered box answers IDOK). */
void STANDINAPI StandIn_InstallRecorder(UiTable *table);
void STANDINAPI StandIn_QueueBoxAnswer(int answer);
/* Who hears of a queued answer that the box or dialog taking it cannot
 * give: an answer no button of the box gives (0, a box that failed, is
 * always possible), a filter entry past the dialog's filter, a print of
 * no copies. The text names the answer and the answers that can be given;
 * the recorder then answers as it would without the check. Null (the
 * default) turns the check off, so that a test may queue any answer. */
typedef void (*StandInRefusal)(const char *why);
void STANDINAPI StandIn_SetAnswerRefusal(StandInRefusal refusal);
/* The window the recorder's GetActiveWindow answers: (HWND)0x2000 unless
 * set; null means no window is active. */
void STANDINAPI StandIn_SetActiveWindow(HWND window);
/* How many times the recorder's BringWindowToTop was called; the last
 * window it was given goes to *lastWindow when that is not null. */
int STANDINAPI StandIn_BroughtToTop(HWND *lastWindow);

/* What the user will do at the next Open, Save As or Print dialog
 * (unanswered: a dialog cancels). */
enum StandInDialog { STANDIN_OPEN = 0, STANDIN_SAVE = 1, STANDIN_PRINT = 2 };
enum StandInAction { STANDIN_ACCEPT = 0, STANDIN_CANCEL = 1, STANDIN_ERROR = 2 };
struct StandInDialogAnswer {
    int action;        /* StandInAction */
    char path[1024];   /* open/save: the name typed (longer than a path may be) */
    int filterIndex;   /* open/save: the filter the user picked, 0 = keep */
    int copies;        /* print: copies, -1 = keep */
    uint32_t error;    /* error: the CommDlgExtendedError code */
};
void STANDINAPI StandIn_QueueDialogAnswer(int dialog, const StandInDialogAnswer *answer);
/* Takes the next answer for a dialog; false when none is queued. */
bool STANDINAPI StandIn_TakeDialogAnswer(int dialog, StandInDialogAnswer *answer);

/* The user presses the print-status box's button; false when no box is up.
 * With the recorder: the newest box it made. Natively at the terminal: the
 * terminal's box. On Windows with real dialogs: runs the message loop until
 * the user has pressed the real box's button and the box is gone. */
bool STANDINAPI StandIn_PressPrintBox(void);

/* The recorder's window calls (no transcript line of their own):
 *  - FindWindowA("_VANTREL_Modal", ...) answers this window (default null);
 *  - EnableWindow is remembered: StandIn_WindowEnabled answers 0 for a
 *    window last disabled, else 1;
 *  - CreateDialogParamA makes a box from the template "PrintDlgBox" (any
 *    case) unless StandIn_SetPrintBoxTemplate(0) took it away; a box gets
 *    WM_INITDIALOG on creation, WM_COMMAND from `press`, WM_DESTROY from
 *    DestroyWindow. Its first status text writes `printbox: open "TEXT"`,
 *    later ones `printbox: text "TEXT"`. */
void STANDINAPI StandIn_SetModalWindow(HWND window);
int STANDINAPI StandIn_WindowEnabled(HWND window);
void STANDINAPI StandIn_SetPrintBoxTemplate(int present);
/* The newest box of the recorder that is up; null when none. */
HWND STANDINAPI StandIn_PrintBoxWindow(void);

#ifdef _WIN32
/* Real windows: registers the window class "_VANTREL_Modal" and makes a
 * visible frame window of it, which StandIn_FrameWindow then answers (on 1;
 * 0 destroys it). Answers 0 when the window cannot be made. */
int STANDINAPI StandIn_UseRealWindows(int on);
/* The client's message loop on this thread: dispatches window messages
 * (keyboard navigation included for the print-status box) and delivers
 * posted tool messages after the message that posted them, until
 * done(context) answers non-zero or `timeout` milliseconds (INFINITE: no
 * limit) have passed. Answers the number of window messages dispatched. */
int STANDINAPI StandIn_RunMessageLoop(int (*done)(void *context), void *context, DWORD timeout);
#endif

/* Writes text as the transcript shows a text: in double quotes, with the
 * escapes \r \n \t \e \xHH \\ \" for control characters, quotes and
 * backslashes; cut (and still closed by a quote) to fit out. Implemented in
 * client/hostsvc/quote.cpp; every transcript line uses it. */
void STANDINAPI StandIn_QuoteText(const char *text, char *out, size_t size);

} /* extern "C" */

#endif /* FM_CLIENT_STANDIN_H */
