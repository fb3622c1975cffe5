/*
 * Moves whole form writings between the current one and two stacks, each step handing the writing
 * it replaces to the opposite stack.
 */
#include "UndoHistory.hpp"

#include "SysUtils.hpp"

void TUndoHistory::Reset(TFormObject now)
{
    FCurrent = std::move(now);
    FUndo.clear();
    FRedo.clear();
}

bool TUndoHistory::Record(TFormObject now)
{
    if (now == FCurrent)
        return false;
    FUndo.push_back(std::move(FCurrent));
    // With a depth of 2, a third change drops the oldest writing, so the first change can no
    // longer be undone.
    while (FUndo.size() > FDepth)
        FUndo.pop_front();
    FCurrent = std::move(now);
    FRedo.clear();
    return true;
}

const TFormObject& TUndoHistory::Undo()
{
    if (FUndo.empty())
        throw EInvalidOperation(u"There is nothing to undo");
    FRedo.push_back(std::move(FCurrent));
    FCurrent = std::move(FUndo.back());
    FUndo.pop_back();
    return FCurrent;
}

const TFormObject& TUndoHistory::Redo()
{
    if (FRedo.empty())
        throw EInvalidOperation(u"There is nothing to redo");
    FUndo.push_back(std::move(FCurrent));
    FCurrent = std::move(FRedo.back());
    FRedo.pop_back();
    return FCurrent;
}
