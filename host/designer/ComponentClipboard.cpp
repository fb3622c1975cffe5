/*
 * Converts components to and from clipboard text and picks names for pasted ones. Reading wraps
 * the text in a made-up outer object, so the form parser can take a list of objects as that
 * object's children.
 */
#include "ComponentClipboard.hpp"

#include "Classes.hpp"
#include "FormText.hpp"

#include <algorithm>

String ComponentsText(const std::vector<TFormObject>& objects)
{
    std::string text;
    for (const TFormObject& object : objects)
        text += FormToText(object);
    return UTF8Decode(text);
}

std::vector<TFormObject> ParseComponentsText(const String& text)
{
    // The objects parse as the children of one object around them; the parser checks the rest.
    const std::string inner = UTF8Encode(text);
    // Blank text would otherwise parse as a wrapper without children and pass as an empty list.
    if (inner.find_first_not_of(" \t\r\n") == std::string::npos)
        throw EParserError(u"The clipboard holds no components");
    // The byte order mark tells the parser that the text is UTF-8.
    TTextFormFile file = ReadTextForm("\xEF\xBB\xBFobject Clipboard: TComponent\r\n" + inner + "\r\nend\r\n");
    // Property lines outside any object end up on the wrapper, which has none of its own.
    if (!file.Form.Properties.empty())
        throw EParserError(u"The clipboard holds properties outside of an object, not components");
    if (file.Form.Children.size() > MaxPastedComponents)
        throw EParserError(u"The clipboard holds more than " +
                           IntToStr(static_cast<std::int64_t>(MaxPastedComponents)) + u" components");
    return std::move(file.Form.Children);
}

String UniqueComponentName(const TComponent& owner, const String& wanted, const std::vector<String>& taken)
{
    const auto free = [&](const String& name) {
        return !owner.FindComponent(name) && std::none_of(taken.begin(), taken.end(), [&](const String& t) {
            return LowerCase(t) == LowerCase(name);
        });
    };
    if (free(wanted))
        return wanted;
    // "Dravon12" is cut to "Dravon" and counted from 1, so the lowest free number wins, not 13.
    std::size_t stem = wanted.size();
    while (stem > 0 && wanted[stem - 1] >= u'0' && wanted[stem - 1] <= u'9')
        --stem;
    const String base = wanted.substr(0, stem);
    for (int n = 1;; ++n)
        if (free(base + IntToStr(n)))
            return base + IntToStr(n);
}
