// The background bitmap dialog: the developer picks a bitmap file, sees its preview and size,
// chooses whether the stored name includes the folder, and chooses the fill mode. The layout is the
// form file BakBMPEditor.dfm; the code is the four click handlers.
#pragma once

#include "Buttons.hpp"
#include "ExtCtrls.hpp"
#include "Forms.hpp"
#include "StdCtrls.hpp"

class TdvBakBMPEditor : public TForm
{
    PUBLISHED_CLASS(TdvBakBMPEditor, TForm);

public:
    using TForm::TForm;

    // Published: bound by name from the form resource.
    TCheckBox* CBIncldPath = nullptr;
    TComboBox* CBFillMode = nullptr;
    TSpeedButton* SBLoadBMP = nullptr;
    TSpeedButton* SBOK = nullptr;
    TEdit* EdName = nullptr;
    TLabel* Label1 = nullptr;
    TSpeedButton* SBCancel = nullptr;
    TImage* Image1 = nullptr;
    TBevel* Bevel1 = nullptr;
    TLabel* LblDims = nullptr;

    // Published handlers.
    void SBLoadBMPClick(TObject* Sender);
    void CBIncldPathClick(TObject* Sender);
    void SBOKClick(TObject* Sender);
    void SBCancelClick(TObject* Sender);

    // The full file name from which the name box is derived.
    String FullName;
};
