// The control classes that forms create by name, registered for as long as this module is loaded.
#include "Buttons.hpp"
#include "ExtCtrls.hpp"
#include "Forms.hpp"
#include "StdCtrls.hpp"

namespace {
std::vector<TClass> StreamedClasses()
{
    return {ClassOf<TForm>(),  ClassOf<TBevel>(),    ClassOf<TImage>(),    ClassOf<TSpeedButton>(),
            ClassOf<TLabel>(), ClassOf<TCheckBox>(), ClassOf<TComboBox>(), ClassOf<TEdit>()};
}

struct TClassRegistration
{
    TClassRegistration()
    {
        for (TClass c : StreamedClasses())
            RegisterClass(c);
    }
    ~TClassRegistration()
    {
        for (TClass c : StreamedClasses())
            UnRegisterClass(c);
    }
} ClassRegistration;
} // namespace
