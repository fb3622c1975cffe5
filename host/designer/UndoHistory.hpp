// The designer's undo and redo: the form as the writer writes it after each change, the last ones
// kept. Undo goes back to the writing before the current one, redo forward again; a new change
// after an undo drops what could have been redone.
#pragma once

#include "FormValues.hpp"

#include <cstddef>
#include <deque>
#include <vector>

class TUndoHistory
{
public:
    // At least this many changes can be undone.
    static constexpr std::size_t DefaultDepth = 100;

    explicit TUndoHistory(std::size_t depth = DefaultDepth) : FDepth(depth) {}

    // Starts again from the form as it is now, with nothing to undo or redo.
    void Reset(TFormObject now);
    // The form as it is after a change; a writing equal to the current one is no change. True when
    // a step was recorded.
    bool Record(TFormObject now);

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // The writing to go back to (or forward to), which becomes the current one.
    const TFormObject& Undo();
    const TFormObject& Redo();
    const TFormObject& Current() const { return FCurrent; }

private:
    std::size_t FDepth;
    TFormObject FCurrent;
    std::deque<TFormObject> FUndo;  // oldest first
    std::vector<TFormObject> FRedo; // next redo last
};
