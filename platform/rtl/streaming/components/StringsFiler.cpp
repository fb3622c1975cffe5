// A string list streams its lines as the list property "Strings".
#include "Filer.hpp"

void TStrings::DefineProperties(TFiler& filer)
{
    inherited::DefineProperties(filer);
    filer.DefineProperty(
        u"Strings",
        [this](const TFormValue& value) {
            if (value.Type() != TValueType::vaList)
                throw EReadError(u"Strings expects a list of strings, the stream has " +
                                 ValueTypeName(value.Type()));
            std::vector<String> lines;
            for (const auto& item : value.List()) {
                if (!item.IsString())
                    throw EReadError(u"Strings expects a list of strings, item " +
                                     IntToStr(static_cast<std::int64_t>(lines.size())) + u" is " +
                                     ValueTypeName(item.Type()));
                lines.push_back(item.Text());
            }
            // Assign only a fully read list, so that a bad stream leaves the lines as they were.
            FItems = std::move(lines);
        },
        [this] {
            std::vector<TFormValue> items;
            for (const auto& s : FItems)
                items.push_back(TFormValue::Str(s));
            return TFormValue::ListOf(std::move(items));
        },
        Count() > 0);
}
