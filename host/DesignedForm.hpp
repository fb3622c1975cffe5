// The form being designed: its root and components, where each lies on the design surface, dropping
// new ones, and whether it differs from what was last read or saved.
#pragma once

#include "DesignEditors.hpp"
#include "FormText.hpp"

#include <functional>
#include <map>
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
    // The components of the form, in creation order, which is the order of painting.
    std::vector<TComponent*> Components() const;
    // Drops a component of the class with its top-left corner at (x, y), named as the designer names
    // it ("TDravon" gives the first free of "Dravon1", "Dravon2", ...).
    TComponent* Drop(TClass cls, int x, int y);
    // Where the component lies: Left, Top, Width and Height when its class has them, otherwise the
    // place it was dropped (or laid out when read) in the default size.
    TDesignRect Bounds(TComponent* component) const;
    // The topmost component at the point, or nullptr.
    TComponent* ComponentAt(int x, int y) const;

    // What property editors report to; its Modified runs the change handler.
    IDesigner* Designer() { return this; }
    // Runs after each change the form learns of (a drop, an editor's Modified).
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

    std::unique_ptr<TForm> FRoot;
    String FRootClassName; // as the file names it, written back unchanged
    std::map<const TComponent*, TDesignRect> FPlaces;
    String FFileName;
    TFormObject FSaved;
    TTextFormFile FFile;    // the text last read or saved, whose lines a save keeps
    std::string FFileBytes; // the bytes of FFileName as last read or saved, which a save expects to find
};
