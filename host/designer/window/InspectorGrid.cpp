/*
 * Shows the lines of FView as a grid of names and values, the chosen one edited in child controls
 * that PlaceEditors moves from line to line. Typed text stays in its control until CommitTyped
 * finds it different from the line's value and hands it to SetLine, which sets it through FView,
 * renews the editors and calls OnValueChanged. Select, ChooseLine and MouseDown commit before they
 * change FChosen, while it still names the line the text belongs to. FHintLine, the line under the
 * mouse, serves only the hint box.
 */
#include "InspectorGrid.hpp"

#include "DesignedForm.hpp"
#include "Dialogs.hpp"

TInspectorGrid::TInspectorGrid(TComponent* owner, TDesignedForm& form)
    : TWinControl(owner), FForm(form), FEdit(new TEdit(this)), FCombo(new TComboBox(this)),
      FDialogButton(new TSpeedButton(this))
{
    SetColor(clWindow);
    FEdit->SetName(u"ValueEdit");
    FCombo->SetName(u"ValueCombo");
    FCombo->SetStyle(csDropDown);
    FCombo->SetOnSelect({this, ComboSelected});
    FDialogButton->SetName(u"DialogButton");
    FDialogButton->SetCaption(u"...");
    FDialogButton->SetOnClick({this, DialogClicked});
    for (TControl* c : std::initializer_list<TControl*>{FEdit, FCombo, FDialogButton}) {
        c->SetVisible(false);
        c->SetParent(this);
    }
}

TInspectorGrid::~TInspectorGrid() = default;

void TInspectorGrid::Select(TComponent* component)
{
    // FView still holds the former component here, so typed text goes to the one it was typed for.
    CommitTyped();
    FView.Select(component, component ? FForm.Designer() : nullptr);
    FChosen = -1;
    PlaceEditors();
    Invalidate();
}

void TInspectorGrid::Refresh()
{
    // Nothing is committed here: PlaceEditors writes the line's value over typed text. The chosen
    // index is kept as long as a line has it, even if that is now a different line.
    FView.Refresh();
    if (FChosen >= static_cast<int>(FView.Lines().size()))
        FChosen = -1;
    PlaceEditors();
    Invalidate();
}

void TInspectorGrid::ChooseLine(int line)
{
    CommitTyped();
    FChosen = line >= 0 && line < static_cast<int>(FView.Lines().size()) ? line : -1;
    PlaceEditors();
    Invalidate();
}

TRect TInspectorGrid::LineRect(int line) const
{
    const int top = HeaderHeight + line * RowHeight;
    return Rect(0, top, GetWidth(), top + RowHeight);
}

TRect TInspectorGrid::ExpanderRect(int line) const
{
    const TRect r = LineRect(line);
    const int depth = FView.Lines().at(static_cast<std::size_t>(line)).Depth;
    const int left = 3 + depth * Indent;
    const int top = r.Top + (RowHeight - 9) / 2;
    return Rect(left, top, left + 9, top + 9);
}

TRect TInspectorGrid::ValueRect(int line) const
{
    const TRect r = LineRect(line);
    // Leaves out the column line at NameWidth and the row line in the last pixel row, so that
    // neither the value nor its editor covers them.
    return Rect(NameWidth + 1, r.Top, GetWidth(), r.Bottom - 1);
}

void TInspectorGrid::PlaceEditors()
{
    FEdit->SetVisible(false);
    FCombo->SetVisible(false);
    FDialogButton->SetVisible(false);
    if (FChosen < 0)
        return;
    const TInspectorLine& line = FView.Lines()[static_cast<std::size_t>(FChosen)];
    TRect value = ValueRect(FChosen);
    // The button is placed before the return below because a read-only or expandable line may have
    // a dialog too. It takes its width from the right end of the value, and an editor gets the
    // rest.
    if (line.HasDialog()) {
        FDialogButton->SetBounds(value.Right - DialogButtonWidth, value.Top, DialogButtonWidth,
                                 value.Height());
        FDialogButton->SetVisible(true);
        value.Right -= DialogButtonWidth;
    }
    // An object's own line shows its class; only its sub-properties take values.
    if (line.IsReadOnly() || line.CanExpand())
        return;
    if (line.HasValueList()) {
        std::vector<String> values = FView.ValueList(FChosen);
        FCombo->GetItems()->Clear();
        for (const String& v : values)
            FCombo->GetItems()->Add(v);
        FCombo->ItemsChanged();
        FCombo->SetText(line.Value);
        FCombo->SetBounds(value.Left, value.Top, value.Width(), RowHeight);
        FCombo->SetVisible(true);
    } else {
        FEdit->SetText(line.Value);
        FEdit->SetBounds(value.Left, value.Top, value.Width(), value.Height());
        FEdit->SetVisible(true);
    }
}

void TInspectorGrid::CommitTyped()
{
    if (FChosen < 0)
        return;
    // Many events lead here, so unchanged text must do nothing, or a mere click would set the
    // value again. PlaceEditors shows at most one of the two editors and fills it with the line's
    // value, which makes this comparison work.
    const TInspectorLine& line = FView.Lines()[static_cast<std::size_t>(FChosen)];
    if (FEdit->GetVisible() && FEdit->GetText() != line.Value)
        SetLine(FChosen, FEdit->GetText());
    else if (FCombo->GetVisible() && FCombo->GetText() != line.Value)
        SetLine(FChosen, FCombo->GetText());
}

void TInspectorGrid::SetLine(int line, const String& text)
{
    const std::optional<String> error = FView.SetValue(line, text);
    // Puts the line's value back into the editor, whether or not the text was accepted. The
    // message comes last because its window lets other events in: by then the editor agrees with
    // the line, and another CommitTyped sets nothing.
    PlaceEditors();
    Invalidate();
    if (OnValueChanged)
        OnValueChanged();
    if (error)
        MessageDlg(*error, mtError, {mbOK});
}

void TInspectorGrid::RunDialog()
{
    if (FChosen < 0)
        return;
    // Typed text is set before BeginChange and so stays apart from what the dialog sets.
    CommitTyped();
    // Locals are destroyed in reverse order: step ends the change first, then after renews the
    // editors and calls OnValueChanged. As destructors, both also run when Edit leaves by an
    // exception.
    struct After
    {
        TInspectorGrid& Grid;
        ~After()
        {
            Grid.PlaceEditors();
            Grid.Invalidate();
            if (Grid.OnValueChanged)
                Grid.OnValueChanged();
        }
    } after{*this};
    // What the dialog sets is one change.
    struct Step
    {
        TDesignedForm& Form;
        explicit Step(TDesignedForm& form) : Form(form) { Form.BeginChange(); }
        ~Step() { Form.EndChange(); }
    } step{FForm};
    FView.Edit(FChosen);
}

void TInspectorGrid::ComboSelected(TObject* self, TObject* /*sender*/)
{
    // A pick from the list is set at once, without waiting for Enter or a move to another line.
    static_cast<TInspectorGrid*>(self)->CommitTyped();
}

void TInspectorGrid::DialogClicked(TObject* self, TObject* /*sender*/)
{
    static_cast<TInspectorGrid*>(self)->RunDialog();
}

void TInspectorGrid::Paint(TCanvas& canvas)
{
    canvas.Font()->Assign(*GetFont());
    canvas.Brush()->Color = clBtnFace;
    canvas.FillRect(Rect(0, 0, GetWidth(), HeaderHeight));
    if (TComponent* c = FView.Selected()) {
        TFont* font = canvas.Font();
        font->SetStyle({fsBold});
        canvas.TextRect(Rect(0, 0, GetWidth(), HeaderHeight), 4, 4,
                        c->GetName() + u": " + FForm.ShownClassName(c));
        font->SetStyle({});
    }
    const auto& lines = FView.Lines();
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const TInspectorLine& line = lines[static_cast<std::size_t>(i)];
        const TRect r = LineRect(i);
        const TRect name = Rect(0, r.Top, NameWidth, r.Bottom - 1);
        const bool chosen = i == FChosen;
        canvas.Brush()->Color = chosen ? clHighlight : clWindow;
        canvas.FillRect(name);
        canvas.Font()->SetColor(chosen ? clHighlightText : clWindowText);
        const int textTop = r.Top + 3;
        // The 16 pixels leave room for the expander, which at depth 0 ends 12 pixels in; both move
        // right by Indent with each level.
        canvas.TextRect(name, 16 + line.Depth * Indent, textTop, line.Name);
        canvas.Font()->SetColor(clWindowText);
        if (line.CanExpand()) {
            const TRect box = ExpanderRect(i);
            canvas.Brush()->Color = clWindow;
            canvas.FillRect(box);
            canvas.Brush()->Color = clBtnShadow;
            canvas.FrameRect(box);
            canvas.Pen()->Color = clWindowText;
            // The level stroke alone makes a minus for an open line; the upright one below turns
            // it into a plus. They cross 4 pixels in, the middle of 9.
            canvas.MoveTo(box.Left + 2, box.Top + 4);
            canvas.LineTo(box.Right - 2, box.Top + 4);
            if (!line.Expanded) {
                canvas.MoveTo(box.Left + 4, box.Top + 2);
                canvas.LineTo(box.Left + 4, box.Bottom - 2);
            }
        }
        const TRect value = ValueRect(i);
        canvas.Brush()->Color = clWindow;
        canvas.FillRect(value);
        canvas.Font()->SetColor(line.CanExpand() ? clGrayText : clNavy);
        canvas.TextRect(value, value.Left + 3, textTop, line.Value);
        canvas.Font()->SetColor(clWindowText);
        // The grid's lines.
        canvas.Pen()->Color = clBtnFace;
        canvas.MoveTo(0, r.Bottom - 1);
        canvas.LineTo(GetWidth(), r.Bottom - 1);
        canvas.MoveTo(NameWidth, r.Top);
        canvas.LineTo(NameWidth, r.Bottom);
    }
    // Painted last, as the box lies over the rows below its line.
    PaintHint(canvas);
}

void TInspectorGrid::PaintHint(TCanvas& canvas)
{
    if (FHintLine < 0 || FHintLine >= static_cast<int>(FView.Lines().size()))
        return;
    const String& value = FView.Lines()[static_cast<std::size_t>(FHintLine)].Value;
    const TRect cell = ValueRect(FHintLine);
    // Only text that is cut off needs the box: with 3 pixels kept at each side, a cell 100 wide
    // shows up to 94 in full.
    if (value.empty() || canvas.TextExtent(value).cx <= cell.Width() - 6)
        return;
    // The whole text in lines as wide as the grid, in a box below the line.
    std::vector<String> pieces;
    const int room = GetWidth() - 14;
    String piece;
    for (char16_t c : value) {
        // A piece takes at least one character, even one wider than the room; otherwise an empty
        // piece would be added.
        if (!piece.empty() && canvas.TextExtent(piece + c).cx > room) {
            pieces.push_back(piece);
            piece.clear();
        }
        piece += c;
    }
    pieces.push_back(piece);
    const int lineHeight = canvas.TextExtent(value).cy;
    const int top = LineRect(FHintLine).Bottom;
    const TRect box = Rect(2, top, GetWidth() - 2, top + 6 + lineHeight * static_cast<int>(pieces.size()));
    canvas.Brush()->Color = clInfoBk;
    canvas.FillRect(box);
    canvas.Brush()->Color = clBlack;
    canvas.FrameRect(box);
    canvas.Font()->SetColor(clInfoText);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        canvas.TextRect(box, box.Left + 4, box.Top + 3 + lineHeight * static_cast<int>(i), pieces[i]);
    canvas.Font()->SetColor(clWindowText);
}

void TInspectorGrid::MouseMove(int x, int y)
{
    int line = -1;
    if (x > NameWidth && y >= HeaderHeight) {
        line = (y - HeaderHeight) / RowHeight;
        // The chosen line shows its value in its editor.
        if (line >= static_cast<int>(FView.Lines().size()) || line == FChosen)
            line = -1;
    }
    if (line != FHintLine) {
        FHintLine = line;
        Invalidate();
    }
}

void TInspectorGrid::MouseLeave()
{
    if (FHintLine >= 0) {
        FHintLine = -1;
        Invalidate();
    }
}

void TInspectorGrid::MouseDown(TMouseButton button, int x, int y)
{
    if (button != mbLeft || y < HeaderHeight)
        return;
    const int line = (y - HeaderHeight) / RowHeight;
    if (line >= static_cast<int>(FView.Lines().size()))
        return;
    FHintLine = -1;
    CommitTyped();
    if (FView.Lines()[static_cast<std::size_t>(line)].CanExpand() && x < NameWidth) {
        const TRect box = ExpanderRect(line);
        if (x >= box.Left - 2 && x < box.Right + 2) {
            // FChosen is set directly instead of through ChooseLine, which would commit again:
            // Toggle can move the lines below, and the old index might then name another line than
            // the one the editor was filled from.
            FView.Toggle(line);
            FChosen = line;
            PlaceEditors();
            Invalidate();
            FocusEditor();
            return;
        }
    }
    ChooseLine(line);
    FocusEditor();
}

void TInspectorGrid::FocusEditor()
{
    // Selecting all lets typing replace the old value. With neither editor visible, as on an
    // expandable line, the focus stays where it is.
    if (FEdit->GetVisible()) {
        FEdit->SetFocus();
        FEdit->SelectAll();
    } else if (FCombo->GetVisible()) {
        FCombo->SetFocus();
    }
}
