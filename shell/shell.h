/*
 * shell.h: the tool shell and host bridge: the two entries that the client
 * calls, the notification handler, the debug log, the client's records kept
 * by startup, message boxes and the path helpers.
 */
#ifndef FM_SHELL_SHELL_H
#define FM_SHELL_SHELL_H

#include "host/hostsvc.h"

/* The client's window record; only two fields are read, at byte offsets
 * fixed by the client (32 and 36 in the product). */
struct ClientWindows {
    uint8_t reserved[32];
    HWND mainWindow;      /* owns every message box */
    HWND alternateWindow; /* compared with the client's modal window */
};

/* The client's module record, read in place. */
struct ClientModule {
    uint32_t reserved0;
    FMVALUE logHandle; /* passed to HostDebugLog */
    uint32_t reserved8;
    HINSTANCE instance; /* holds the "PrintDlgBox" template */
};

/* The notification handler's argument array: element 1 is the stream. */
struct NotifyRecord {
    FMVALUE reserved0;
    FMVALUE stream;
};

#if UINTPTR_MAX == 0xFFFFFFFFu /* the 32-bit builds: the product, and natively i686 */
static_assert(offsetof(ClientWindows, mainWindow) == 32, "ClientWindows.mainWindow");
static_assert(offsetof(ClientWindows, alternateWindow) == 36, "ClientWindows.alternateWindow");
static_assert(offsetof(ClientModule, logHandle) == 4, "ClientModule.logHandle");
static_assert(offsetof(ClientModule, instance) == 12, "ClientModule.instance");
static_assert(offsetof(NotifyRecord, stream) == 4, "NotifyRecord.stream");
#endif

/* Module-wide values kept by startup (module/startup.cpp). */
extern HWND frameWindow;
extern const ClientWindows *clientWindows; /* may be null */
extern const ClientModule *clientModule;

/* The entries of the library, defined on the top floor (module/). */
extern "C" {
/* Arguments 2, 6 and 7 are the frame window, the ClientWindows and the
 * ClientModule records; the others are not used. 0, or -1 when a handler
 * could not be registered. */
int32_t FMCDECL FileManagerStartup(FMVALUE a1, FMVALUE frame, FMVALUE a3, FMVALUE a4, FMVALUE a5,
                                   FMVALUE windows, FMVALUE module, FMVALUE a8);
/* Always 1. */
FMVALUE FMCDECL FileManagerShutdown(FMVALUE a1);
/* The user-interface seam of this module, for the stand-in client. */
UiTable *FMCDECL FileManagerUserInterface(void);
}

FMVALUE ToolNotifyHandler(FMVALUE code, uint32_t *status, FMVALUE count, void *args);

/* The debug log: one line per call, "%u", "%lu" and "%s" only. */
void ReportError(const char *format, ...);

/* Message boxes. */
int RunMessageBox(const char *text, const char *caption, UINT style, int notifyClient);
int ShowMessage(const char *text, const char *caption, UINT style);
int ShowFormattedMessage(const char *caption, UINT style, const char *format, ...);
void ShowInfoMessage(const char *format, ...);
void ShowErrorMessage(const char *format, ...);
int AskQuestion(const char *format, ...);
void ReportAssertion(const char *fileName, int line);

/* Path helpers. Every destination is a 260-byte buffer (MAX_PATH); a result
 * that would not fit is cut to 259 characters. */
char *JoinPath(char *dest, const char *directory, const char *name);
int SplitDirectory(const char *path, char *dest);
char *SplitFileName(const char *path, char *dest);
char *TrimTrailingBackslash(char *text);

#endif /* FM_SHELL_SHELL_H */
