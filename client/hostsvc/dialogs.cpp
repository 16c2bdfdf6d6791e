/*
 * dialogs.cpp: the user's queued answers to the common dialogs, taken by the
 * recorder when the tool opens a dialog, and the print-status box's button.
 */
#include "client/standin.h"

#include <deque>

namespace {
std::deque<StandInDialogAnswer> answers[3];
}

void STANDINAPI StandIn_QueueDialogAnswer(int dialog, const StandInDialogAnswer *answer)
{
    if (dialog >= 0 && dialog < 3 && answer)
        answers[dialog].push_back(*answer);
}

bool STANDINAPI StandIn_TakeDialogAnswer(int dialog, StandInDialogAnswer *answer)
{
    if (dialog < 0 || dialog >= 3 || answers[dialog].empty())
        return false;
    *answer = answers[dialog].front();
    answers[dialog].pop_front();
    return true;
}

/* Forgets every queued answer (part of StandIn_Reset). */
void StandInClearDialogAnswers()
{
    for (auto &queue : answers)
        queue.clear();
}

bool STANDINAPI StandIn_PressPrintBox(void)
{
    return false;
}
