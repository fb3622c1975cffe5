// What a form file holds that no registered class reads, kept as it was read so that the designer
// writes it back unchanged: components of classes that are not registered (with everything inside
// them), and properties that the class of a known component does not have.
//
// A kept component takes part in the designed form as a TKeptComponent in its place: it is shown
// as a frame with its name and the class the file gives, may be selected and deleted, and is
// written back as the file's object. A known component that holds an unknown one is kept whole
// with it, so that every kept component is a child of the form itself; so is an unnamed one whose
// unknown properties (its own or those of what it holds) could not be found again by name.
#pragma once

#include "Classes.hpp"
#include "FormValues.hpp"

#include <map>
#include <vector>

class TKeptComponent : public TComponent
{
    PUBLISHED_CLASS(TKeptComponent, TComponent);

public:
    explicit TKeptComponent(TComponent* owner) : TComponent(owner) {}

    int KeptIndex = -1; // of its object in the TKeptParts it was read with
    String KeptClass;   // the class the file names
};

// The class that the designer shows for a component: the file's for a kept one.
String DesignedClassName(const TComponent* component);

// Registers TKeptComponent for the form reader while one of these lives.
class TKeptClassRegistration
{
public:
    TKeptClassRegistration();
    ~TKeptClassRegistration();
    TKeptClassRegistration(const TKeptClassRegistration&) = delete;
    TKeptClassRegistration& operator=(const TKeptClassRegistration&) = delete;
};

struct TKeptParts
{
    std::vector<TFormObject> Objects; // by KeptIndex
    // The file's properties of each known component that has some that its class does not read:
    // by the object's name in lower case ("" for the root) as the file gives it, then, once the
    // components exist, by the component, whose name may change.
    std::map<String, std::vector<TFormProperty>> Named;
    std::map<const TComponent*, std::vector<TFormProperty>> Properties;
};

// The tree that the form reader reads into `root` (of the form's own class) and registered
// classes: kept objects replaced by TKeptComponent objects, unknown properties taken out; `kept`
// receives what was taken. Once the tree has been read, BindKeptProperties ties the properties
// kept to the components made.
TFormObject ReadablePart(const TFormObject& form, TComponent* root, TKeptParts& kept);
void BindKeptProperties(TKeptParts& kept, TComponent* root);

// The writing of the form read from ReadablePart with what was kept put back in place: each
// TKeptComponent object becomes its object again, and each known object gets its unknown
// properties back among the others in the file's order.
TFormObject WithKeptParts(const TFormObject& written, const TKeptParts& kept, TComponent* root);
