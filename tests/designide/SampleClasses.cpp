/*
 * Supplies the type information and published tables by which the tests find properties and
 * handlers of the sample classes by name. The tests expect rows and handlers in the order of these
 * tables, so moving or adding an entry changes their expected lists. A class whose table has no
 * entries offers what it inherits.
 */
#include "SampleClasses.hpp"

#include "TypInfo.hpp"

// The names belong to the values by position, skLine 0, skBar 1 and skPie 2, so they must follow
// the order of the enum's declaration.
DEFINE_ENUM_TYPE_INFO(TSampleKind, u"skLine", u"skBar", u"skPie")
DEFINE_SET_TYPE_INFO(TSampleKinds, TSampleKind)

PUBLISHED_TABLE(TSampleImage, Fields{}, Methods{},
                Properties{Property(u"Caption", &TSampleImage::Caption),
                           Property(u"Width", &TSampleImage::Width)})
PUBLISHED_TABLE(TSampleImageEx)

PUBLISHED_TABLE(TSampleBase, Fields{}, Methods{},
                Properties{Property(u"Image", &TSampleBase::GetImage, nullptr),
                           Property(u"Picture", &TSampleBase::GetPicture, nullptr),
                           Property(u"Count", &TSampleBase::Count), Property(u"Kind", &TSampleBase::Kind),
                           Property(u"Visible", &TSampleBase::Visible), Property(u"Text", &TSampleBase::Text),
                           Property(u"Scale", &TSampleBase::Scale), Property(u"Kinds", &TSampleBase::Kinds),
                           Property(u"OnChange", &TSampleBase::OnChange)})
PUBLISHED_TABLE(TSampleDerived)
PUBLISHED_TABLE(TSampleLeaf)

PUBLISHED_TABLE(TSampleOther, Fields{}, Methods{},
                Properties{Property(u"Count", &TSampleOther::Count), Property(u"Kind", &TSampleOther::Kind)})

PUBLISHED_TABLE(TSampleForm, Fields{},
                Methods{Method<&TSampleForm::ChartChange>(u"ChartChange"),
                        Method<&TSampleForm::ChartClick>(u"ChartClick")})

PUBLISHED_TABLE(TEditorA)
PUBLISHED_TABLE(TEditorB)
PUBLISHED_TABLE(TDialogEditor)
int TDialogEditor::EditCalls = 0;
