// Edit opens the background bitmap dialog filled from the image object and, on OK, writes the
// developer's choices back through the object's setters and tells the designer.
#include "BakGndFileProperty.hpp"

#include "BakBMPEditor.hpp"
#include "Forms.hpp"
#include "ZarnChart.hpp"

PUBLISHED_TABLE(TBakGndFileProperty)

void TBakGndFileProperty::Edit()
{
    Image(); // a property without an image object fails here, before any dialog exists
    const auto dialog = std::make_unique<TdvBakBMPEditor>(Application);
    switch (Image()->FillMode) {
    case bfSimple:
        dialog->CBFillMode->SetText(u"bfSimple");
        break;
    case bfStretch:
        dialog->CBFillMode->SetText(u"bfStretch");
        break;
    case bfTile:
        dialog->CBFillMode->SetText(u"bfTile");
        break;
    default: // the form's own text stays
        break;
    }
    dialog->CBIncldPath->SetChecked(Image()->IncldPath);
    dialog->FullName = Image()->Name;
    dialog->EdName->SetText(dialog->FullName);
    TPicture* preview = dialog->Image1->GetPicture();
    try {
        preview->LoadFromFile(dialog->FullName);
    } catch (...) {
        // No readable picture: the dialog opens without a preview, and without a message.
    }
    dialog->LblDims->SetCaption(IntToStr(preview->GetWidth()) + u"  X  " + IntToStr(preview->GetHeight()));
    if (dialog->ShowModal() != mrOk)
        return;
    // The designer learns of the change however far the write-back gets, as the platform's own
    // editors tell it when they set a value.
    try {
        Image()->SetIncldPath(dialog->CBIncldPath->GetChecked());
        Image()->SetName(dialog->EdName->GetText());
        const String fillMode = dialog->CBFillMode->GetText();
        Image()->SetFillMode(fillMode == u"bfSimple" ? bfSimple : fillMode == u"bfTile" ? bfTile : bfStretch);
    } catch (...) {
        Modified();
        throw;
    }
    Modified();
}

TPropertyAttributes TBakGndFileProperty::GetAttributes()
{
    return {paSubProperties, paDialog};
}

TBakGndImg* TBakGndFileProperty::Image()
{
    auto* image = dynamic_cast<TBakGndImg*>(reinterpret_cast<TObject*>(GetOrdValue()));
    if (!image)
        throw EPropertyError(u"Property " + GetName() + u" holds no background image object to edit");
    return image;
}
