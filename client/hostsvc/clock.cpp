/*
 * clock.cpp: the client's date and time texts, FillSysDate (MM/DD/YY) and
 * FillSysTime (HH:MM:SS), from the local clock or, for repeatable
 * transcripts, from texts fixed by StandIn_SetClock. A caller's buffer has
 * room for at least the nine bytes of either text; a fixed text is cut to
 * fit that.
 */
#include "client/hostsvc/internal.h"

#include <ctime>

namespace {

enum { CLOCK_TEXT = 9 }; /* "MM/DD/YY" or "HH:MM:SS" and the terminator */

char fixedDate[CLOCK_TEXT];
char fixedTime[CLOCK_TEXT];
bool dateFixed, timeFixed;

std::tm LocalNow(void)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

void FillClockText(char *buffer, bool fixed, const char *fixedText, const char *format)
{
    if (!buffer)
        return;
    if (fixed) {
        FmCopyText(buffer, fixedText, CLOCK_TEXT);
        return;
    }
    std::tm local = LocalNow();
    if (std::strftime(buffer, CLOCK_TEXT, format, &local) == 0)
        buffer[0] = '\0';
}

} // namespace

void STANDINAPI StandIn_SetClock(const char *date, const char *time)
{
    dateFixed = date != nullptr;
    timeFixed = time != nullptr;
    FmCopyText(fixedDate, date);
    FmCopyText(fixedTime, time);
}

void ResetClock(void)
{
    StandIn_SetClock(nullptr, nullptr);
}

void FMCDECL FillSysDate(char *buffer)
{
    FillClockText(buffer, dateFixed, fixedDate, "%m/%d/%y");
}

void FMCDECL FillSysTime(char *buffer)
{
    FillClockText(buffer, timeFixed, fixedTime, "%H:%M:%S");
}
