/*
 * dialogs.h: the common Open, Save As and Print dialogs and the modeless
 * print-status box. The dialog data exists once for the whole tool.
 */
#ifndef FM_DIALOGS_DIALOGS_H
#define FM_DIALOGS_DIALOGS_H

#include "context/context.h"

/* The printer choice carried from one Print dialog to the next, for every
 * stream; null after startup, never freed by the tool. */
extern HGLOBAL savedDevMode;
extern HGLOBAL savedDevNames;

/* The open print-status box, null when there is none. */
extern HWND printBox;

#endif /* FM_DIALOGS_DIALOGS_H */
