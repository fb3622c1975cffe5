// What a person does to the designed form with the mouse and the keyboard, apart from the windows
// that deliver it: selecting (a click, Shift+click, a rubber band), moving (a drag, arrow keys),
// sizing (the grab handles, Shift+arrow keys), deleting, undo and redo, and the clipboard.
#pragma once

#include "Controls.hpp"
#include "DesignedForm.hpp"

#include <optional>
#include <vector>

class TFormEditor
{
public:
    // Arrow keys move by this, Ctrl+arrow keys by one pixel.
    static constexpr int KeyStep = 8;
    // A grab handle is this many pixels square, centred on the frame's corner or edge.
    static constexpr int HandleSize = 5;

    // The handles, clockwise from the top-left corner.
    enum THandle
    {
        hTopLeft,
        hTop,
        hTopRight,
        hRight,
        hBottomRight,
        hBottom,
        hBottomLeft,
        hLeft,
        HandleCount
    };

    explicit TFormEditor(TDesignedForm& form) : FForm(form) {}

    // The selected components, in the form's order; none means the form itself.
    const std::vector<TComponent*>& Selection() const { return FSelection; }
    bool IsSelected(const TComponent* component) const;
    // Selects only this component (nullptr: the form).
    void Select(TComponent* component);
    void SelectAll();
    // After the form's components were made anew (undo, redo): the same names selected again.
    void Reselect();

    // Where a handle of the bounds lies.
    static TDesignRect HandleRect(const TDesignRect& bounds, THandle handle);
    // The handle of the selected component under the point, when one alone is selected and it can
    // be sized.
    std::optional<THandle> HandleAt(int x, int y) const;

    // The left button pressed, moved with it held, released, in the surface's coordinates: on a
    // handle it sizes, on a component it selects (Shift adds or takes away) and drags the
    // selection, elsewhere it draws a rubber band that selects what it touches on release.
    void Press(int x, int y, TShiftState shift);
    void Drag(int x, int y);
    void Release(int x, int y);
    // The rubber band while it is drawn.
    std::optional<TDesignRect> RubberBand() const;

    // A key: true when it was the designer's. Arrows move (Ctrl: by a pixel), Shift+arrows size,
    // Del deletes, Ctrl+Z undoes, Ctrl+Y (or Ctrl+Shift+Z) redoes, Ctrl+C copies, Ctrl+X cuts,
    // Ctrl+V pastes, Ctrl+A selects all.
    bool Key(std::uint16_t key, TShiftState shift);

    void MoveSelection(int dx, int dy);
    void SizeSelection(int dw, int dh);
    void DeleteSelection();
    void Undo();
    void Redo();
    // The clipboard of the window backend in use; paste raises for text that holds no components.
    void Copy();
    void Cut();
    void Paste();

private:
    enum class TMode
    {
        None,
        Move,
        Size,
        Band
    };

    void SetSelection(std::vector<TComponent*> components);

    TDesignedForm& FForm;
    std::vector<TComponent*> FSelection;
    std::vector<String> FSelectedNames; // kept for Reselect
    TMode FMode = TMode::None;
    THandle FHandle = hTopLeft;
    int FStartX = 0, FStartY = 0, FX = 0, FY = 0;
    bool FAdding = false;
    std::vector<TDesignRect> FStartBounds; // of the selection, at the press
};
