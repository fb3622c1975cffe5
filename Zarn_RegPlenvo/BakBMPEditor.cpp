#include "BakBMPEditor.hpp"

#include "Dialogs.hpp"

#include <memory>

namespace {
// The name rule: the full name when Include Path is ticked, else the bare file name.
String ShownName(const TCheckBox& includePath, const String& fullName)
{
    return includePath.GetChecked() ? fullName : ExtractFileName(fullName);
}
} // namespace

PUBLISHED_TABLE(TdvBakBMPEditor,
                Fields{Field(u"CBIncldPath", &TdvBakBMPEditor::CBIncldPath),
                       Field(u"CBFillMode", &TdvBakBMPEditor::CBFillMode),
                       Field(u"SBLoadBMP", &TdvBakBMPEditor::SBLoadBMP),
                       Field(u"SBOK", &TdvBakBMPEditor::SBOK), Field(u"EdName", &TdvBakBMPEditor::EdName),
                       Field(u"Label1", &TdvBakBMPEditor::Label1),
                       Field(u"SBCancel", &TdvBakBMPEditor::SBCancel),
                       Field(u"Image1", &TdvBakBMPEditor::Image1), Field(u"Bevel1", &TdvBakBMPEditor::Bevel1),
                       Field(u"LblDims", &TdvBakBMPEditor::LblDims)},
                Methods{Method<&TdvBakBMPEditor::SBLoadBMPClick>(u"SBLoadBMPClick"),
                        Method<&TdvBakBMPEditor::CBIncldPathClick>(u"CBIncldPathClick"),
                        Method<&TdvBakBMPEditor::SBOKClick>(u"SBOKClick"),
                        Method<&TdvBakBMPEditor::SBCancelClick>(u"SBCancelClick")})

void TdvBakBMPEditor::SBLoadBMPClick(TObject* /*Sender*/)
{
    const auto dialog = std::make_unique<TOpenDialog>(Application);
    dialog->SetFilter(u"Bitmap Files|*.bmp");
    dialog->SetFileName(u"*.bmp");
    if (!dialog->Execute())
        return;
    // The stored name is lower case; the picture comes from the file as chosen, which on a
    // case-sensitive file system is the only name that finds it.
    const String chosen = dialog->GetFileName();
    FullName = LowerCase(chosen);
    EdName->SetText(ShownName(*CBIncldPath, FullName));
    TPicture* picture = Image1->GetPicture();
    picture->LoadFromFile(chosen);
    LblDims->SetCaption(IntToStr(picture->GetWidth()) + u"  X  " + IntToStr(picture->GetHeight()));
}

void TdvBakBMPEditor::CBIncldPathClick(TObject* /*Sender*/)
{
    EdName->SetText(ShownName(*CBIncldPath, FullName));
}

void TdvBakBMPEditor::SBOKClick(TObject* /*Sender*/)
{
    Close();
    SetModalResult(mrOk);
}

void TdvBakBMPEditor::SBCancelClick(TObject* /*Sender*/)
{
    Close();
    SetModalResult(mrCancel);
}
