// What the module exports of the dialog class under its decorated names (zarnplenvo_121DU.def):
// the four published handlers. The class reference and the type information are exported as the
// class's constant records themselves, TdvBakBMPEditor::ClassRecord and TypeRecord.
#include "BakBMPEditor.hpp"

extern "C" {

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
