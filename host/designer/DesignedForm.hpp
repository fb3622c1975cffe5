// The form being designed: its root and components, where each lies on the design surface, dropping,
// moving, sizing, deleting and pasting them, undoing and redoing those changes, and whether it
// differs from what was last read or saved. A component whose class has no Left and Top keeps its
// place in its designer information, which the form file stores as "Left" and "Top".
#pragma once

#include "DesignEditors.hpp"
#include "FormText.hpp"
#include "KeptObjects.hpp"
#include "UndoHistory.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;

struct TDesignRect
{
    int Left = 0, Top = 0, Width = 0, Height = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool Contains(int x, int y) const { return x >= Left && x < Right() && y >= Top && y < Bottom(); }
};

// The size of a component on the surface when its class has no Width and Height.
constexpr int DesignFrameWidth = 200;
constexpr int DesignFrameHeight = 140;

class TDesignedForm final : private IDesigner
{
public:
    // An empty form "Form1". The classes that a form file may name must be registered while it lives.
    TDesignedForm();
    ~TDesignedForm() override;
    TDesignedForm(const TDesignedForm&) = delete;
    TDesignedForm& operator=(const TDesignedForm&) = delete;

    // Replaces the form by the text form file's root and components; raises EReadError naming the
    // file when it cannot be read or holds something other than a form.
    void Load(const String& path);

    TForm* Root() const { return FRoot.get(); }
    // The class a component is shown under: the root's as the file names it (TMainForm, not the
    // TForm it is read into), a kept component's as its file names it, otherwise its own.
    String ShownClassName(const TComponent* component) const;
    // The components of the form, in creation order, which is the order of painting.
    std::vector<TComponent*> Components() const;
    // Drops a component of the class with its top-left corner at (x, y), named as the designer names
    // it ("TDravon" gives the first free of "Dravon1", "Dravon2", ...).
    TComponent* Drop(TClass cls, int x, int y);
    // Where the component lies: Left, Top, Width and Height when its class has them (a kept
    // component: when the file gives them), otherwise its designer information's place in the
    // default size.
    TDesignRect Bounds(TComponent* component) const;
    // The form's own area on the surface: its Width x Height, or the size of a new form where the
    // file gives none.
    TDesignRect FormArea() const;
    static constexpr int NewFormWidth = 640;
    static constexpr int NewFormHeight = 480;
    // The topmost component at the point, or nullptr.
    TComponent* ComponentAt(int x, int y) const;
    // Whether the component's class has a Width and Height that the designer may change.
    static bool CanResize(const TComponent* component);
    // Puts the component's top-left corner there (places are never left of or above the form's
    // corner); sizes one that can be sized (at least MinimumSize). A kept component stays where the
    // file has it, since it is written back as it was read.
    void SetPlace(TComponent* component, int left, int top);
    void SetSize(TComponent* component, int width, int height);
    static constexpr int MinimumSize = 8;
    // Frees the components.
    void Delete(const std::vector<TComponent*>& components);
    // Makes components of the objects (registered component classes), owned by the form and named
    // so that no name is taken twice; returns them in order. Raises EReadError for an object of
    // another class or with a property the class does not have, and then adds none.
    std::vector<TComponent*> Paste(const std::vector<TFormObject>& objects);
    // The objects of the components as the writer writes them, in the form's order.
    std::vector<TFormObject> Written(const std::vector<TComponent*>& components) const;

    // Changes made between BeginChange and the matching EndChange are one step of the undo
    // history (a drag, a dialog); outside of them each change is a step of its own.
    void BeginChange();
    void EndChange();
    // Records the form as it is now as a step when it differs from the last one; runs OnChange.
    void Changed();
    bool CanUndo() const { return FHistory.CanUndo(); }
    bool CanRedo() const { return FHistory.CanRedo(); }
    // Goes back to the form before the last step, or forward again. The components are made anew:
    // their pointers change, their names stay.
    void Undo();
    void Redo();

    // What property editors report to; its Modified runs the change handler.
    IDesigner* Designer() { return this; }
    // Runs after each change the form learns of (a drop, a move, an editor's Modified, an undo).
    std::function<void()> OnChange;

    // The file the form was read from or last saved to; empty for a new form.
    const String& FileName() const { return FFileName; }
    // True when the form as the writer would write it differs from what was last read or saved.
    bool IsModified() const;
    // Writes the form as a text form file; a form unchanged since it was read from that same file
    // is not written again, so the file stays as it is. Raises EWriteError, also when the file it
    // was read from or last saved to was changed by someone else since.
    void Save(const String& path);

    // The answer to "save the changes?" when the form is closed.
    enum class TSaveAnswer
    {
        Save,
        Discard,
        Cancel
    };
    // Whether the form may close: without changes at once; otherwise `ask` decides, and Save writes
    // through `save`, which returns false when no file was written (the user cancelled naming one).
    bool QueryClose(const std::function<TSaveAnswer()>& ask, const std::function<bool()>& save);

private:
    void Modified() override;
    TComponent* GetRoot() override;
    TFormObject Written() const;
    void Reset();
    // A root made from the writing of a form, with what no registered class reads kept in `kept`;
    // raises what the reader raises.
    static std::unique_ptr<TForm> RootOf(TFormObject stored, TKeptParts& kept);
    void Restore(const TFormObject& form);

    TKeptClassRegistration FKeptClass; // before the root, whose reading needs it
    std::unique_ptr<TForm> FRoot;
    TKeptParts FKept;      // of FRoot, which its writing gets back
    String FRootClassName; // as the file names it, written back unchanged
    String FFileName;
    TUndoHistory FHistory;
    int FChangeDepth = 0;
    bool FChangedInside = false;
    TFormObject FSaved;
    TTextFormFile FFile;    // the text last read or saved, whose lines a save keeps
    std::string FFileBytes; // the bytes of FFileName as last read or saved, which a save expects to find
};
