// What the module exports of the dialog class under its decorated names (zarnplenvo_121DU.def):
// the class reference, the type information and the four published handlers.
#include "BakBMPEditor.hpp"

extern "C" {

extern const TClass ZarnDvBakBMPEditorClassRef;
const TClass ZarnDvBakBMPEditorClassRef = TdvBakBMPEditor::StaticClass();
extern const PTypeInfo ZarnDvBakBMPEditorTypeInfo;
const PTypeInfo ZarnDvBakBMPEditorTypeInfo = TdvBakBMPEditor::StaticClass()->ClassInfo();

// Each handler in the shape of the published method table's code: the dialog, then the sender.
void ZarnDvBakBMPEditorSBLoadBMPClick(TObject* self, TObject* Sender)
{
    static_cast<TdvBakBMPEditor*>(self)->SBLoadBMPClick(Sender);
}
void ZarnDvBakBMPEditorCBIncldPathClick(TObject* self, TObject* Sender)
{
    static_cast<TdvBakBMPEditor*>(self)->CBIncldPathClick(Sender);
}
void ZarnDvBakBMPEditorSBOKClick(TObject* self, TObject* Sender)
{
    static_cast<TdvBakBMPEditor*>(self)->SBOKClick(Sender);
}
void ZarnDvBakBMPEditorSBCancelClick(TObject* self, TObject* Sender)
{
    static_cast<TdvBakBMPEditor*>(self)->SBCancelClick(Sender);
}

} // extern "C"
