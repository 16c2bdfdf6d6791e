/*
 * module.h: the entries of FILEMGR.DLL, the library the client loads:
 * startup and shutdown, which the client calls by name, the user-interface
 * seam that the stand-in client sets, and the handler of the client's
 * notifications, which startup registers.
 */
#ifndef FM_MODULE_MODULE_H
#define FM_MODULE_MODULE_H

#include "host/hostsvc.h"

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

/* The client's notifications (0xFF01): the end of a stream (NotifyRecord). */
FMVALUE ToolNotifyHandler(FMVALUE code, uint32_t *status, FMVALUE count, void *args);

#endif /* FM_MODULE_MODULE_H */
