/*
 * log.cpp: ReportError, the tool's only log. Each call is one line at level
 * 2 through the client's debug log, with the log handle read from the client's
 * module record at the moment of the call.
 */
#include "base/base.h"

void ReportError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    HostDebugLog(2, clientModule ? clientModule->logHandle : 0, format, args);
    va_end(args);
}
