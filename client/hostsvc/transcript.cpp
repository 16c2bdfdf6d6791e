/*
 * transcript.cpp: the stand-in's transcript, one line for everything the
 * tool does to its host or to the user (log:, send:, post:, box:, ...),
 * handed to a single sink in the order it happens. Also the debug log, whose
 * lines are the "log:" lines of the transcript.
 *
 * A transcript line never holds a line end: texts are shown quoted with
 * escapes (StandIn_QuoteText), and the control characters of a log text
 * as the same escapes, so that one call always makes one line.
 */
#include "client/hostsvc/internal.h"

#include <cstring>
#include <vector>

static StandInSink transcriptSink;
static void *transcriptContext;

void STANDINAPI StandIn_SetSink(StandInSink sink, void *context)
{
    transcriptSink = sink;
    transcriptContext = context;
}

void TranscriptLine(const std::string &line)
{
    if (transcriptSink)
        transcriptSink(transcriptContext, line.c_str());
}

void AppendQuoted(std::string &out, const char *text)
{
    if (!text) {
        out += "none";
        return;
    }
    /* An escape takes at most four characters ("\xHH") for one byte. */
    std::vector<char> quoted(4 * std::strlen(text) + 3);
    StandIn_QuoteText(text, quoted.data(), quoted.size());
    out += quoted.data();
}

void AppendQuotedBytes(std::string &out, const char *data, size_t count, size_t limit)
{
    if (!data) {
        out += "none";
        return;
    }
    out += '"';
    char piece[8];
    for (size_t i = 0; i < count && i < limit; i++)
        out.append(piece, EscapeByte((unsigned char)data[i], piece));
    out += '"';
    if (count > limit)
        out += "...";
}

/* The log handle and the level are not shown: the transcript is the only
 * log the stand-in keeps. Backslashes stay as they are (paths are common in
 * the log); only control characters are escaped. */
void HOSTAPI HostDebugLog(int level, FMVALUE logHandle, const char *format, va_list args)
{
    (void)level;
    (void)logHandle;
    char text[1024];
    if (format)
        FmFormatV(text, (int)sizeof text, format, args);
    else
        text[0] = '\0';
    std::string line = "log: ";
    for (const char *p = text; *p; p++) {
        unsigned char byte = (unsigned char)*p;
        if (byte < 0x20 || byte == 0x7F) {
            const char one[2] = {*p, '\0'};
            char escaped[8];
            StandIn_QuoteText(one, escaped, sizeof escaped);
            line.append(escaped + 1, std::strlen(escaped) - 2); /* without the quotes */
        } else {
            line += *p;
        }
    }
    TranscriptLine(line);
}
