/*
 * answers.cpp: the user's answers that a script or a test queues for the
 * recorder: one queue for the message boxes and one per common dialog,
 * each taken in the order given, and how a dialog's line ends when the
 * user cancels or the dialog fails.
 *
 * A box without a queued answer is answered IDOK; a dialog without one is
 * cancelled. A queued answer that the box or dialog cannot give is told to
 * the refusal that fmclient sets (RefuseAnswer), before it is acted on.
 */
#include "client/hostsvc/internal.h"

#include <deque>

namespace {

/* Answers of one kind, first in, first out. */
template <class Answer>
struct AnswerQueue {
    std::deque<Answer> queue;

    void Push(const Answer &answer) { queue.push_back(answer); }
    bool Take(Answer *answer)
    {
        if (queue.empty())
            return false;
        *answer = queue.front();
        queue.pop_front();
        return true;
    }
};

AnswerQueue<int> boxAnswers;
AnswerQueue<StandInDialogAnswer> dialogAnswers[3];
StandInRefusal refusal;

bool IsDialog(int dialog)
{
    return dialog >= 0 && dialog < 3;
}

} // namespace

void STANDINAPI StandIn_QueueBoxAnswer(int answer)
{
    boxAnswers.Push(answer);
}

bool TakeQueuedBoxAnswer(int *answer)
{
    *answer = IDOK;
    return boxAnswers.Take(answer);
}

void STANDINAPI StandIn_SetAnswerRefusal(StandInRefusal r)
{
    refusal = r;
}

void RefuseAnswer(const std::string &why)
{
    if (refusal)
        refusal(why.c_str());
}

void STANDINAPI StandIn_QueueDialogAnswer(int dialog, const StandInDialogAnswer *answer)
{
    if (IsDialog(dialog) && answer)
        dialogAnswers[dialog].Push(*answer);
}

bool STANDINAPI StandIn_TakeDialogAnswer(int dialog, StandInDialogAnswer *answer)
{
    return IsDialog(dialog) && dialogAnswers[dialog].Take(answer);
}

DialogOutcome TakeDialogOutcome(int dialog, StandInDialogAnswer *answer, DWORD *error, std::string &line)
{
    *error = 0;
    if (!StandIn_TakeDialogAnswer(dialog, answer) || answer->action == STANDIN_CANCEL) {
        line += "cancel";
        return DIALOG_CANCELLED;
    }
    if (answer->action == STANDIN_ERROR) {
        *error = answer->error;
        AppendDialogError(line, *error);
        return DIALOG_FAILED;
    }
    return DIALOG_ACCEPTED;
}

void AppendDialogError(std::string &line, DWORD error)
{
    line += "error " + std::to_string(error);
}

void ClearAnswers(void)
{
    boxAnswers.queue.clear();
    for (auto &answers : dialogAnswers)
        answers.queue.clear();
}
