/*
 * records.cpp: the client's frame window and records, as FileManagerStartup
 * received them. Message boxes and the log read them; the print-status box
 * takes its template from the module record.
 */
#include "base/base.h"

HWND frameWindow;
const ClientWindows *clientWindows;
const ClientModule *clientModule;
