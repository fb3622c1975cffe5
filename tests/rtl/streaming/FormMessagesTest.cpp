// Errors of the form readers quote names and texts of the input briefly, however long they are.
#include "Classes.hpp"
#include "ErrorMessage.hpp"
#include "FormReader.hpp"
#include "FormTestClasses.hpp"
#include "FormText.hpp"

#include <gtest/gtest.h>

namespace {

// `text` with each "NAME" replaced by `name`.
std::string WithName(std::string text, const std::string& name)
{
    for (std::size_t at = text.find("NAME"); at != std::string::npos;
         at = text.find("NAME", at + name.size()))
        text.replace(at, 4, name);
    return text;
}

struct MessageCase
{
    const char* Label;
    const char* Text;  // a text form file with NAME for the long name
    bool IntoObjects;  // read into components; otherwise only parsed
    const char* Start; // what the message says before the name
};

class FormMessages : public ::testing::Test
{
protected:
    void SetUp() override { RegisterClasses({ClassOf<TStreamChild>()}); }
    void TearDown() override { UnRegisterClass(ClassOf<TStreamChild>()); }

    static String MessageOf(const std::string& text, bool intoObjects)
    {
        return ErrorMessage<Exception>([&] {
            const TFormObject form = ParseTextForm(text);
            if (intoObjects) {
                TStreamRoot root;
                ReadRootComponent(&root, form);
            }
        });
    }
};

TEST_F(FormMessages, QuoteALongNameByItsFirstCharacters)
{
    const MessageCase cases[] = {
        {"no '=' after a property name", "object A: TStreamRoot\n  NAME 1\nend\n", false, "'=' after "},
        {"a word after the root object", "object A: TStreamRoot\nend\nNAME\n", false, "found '"},
        {"a property that does not exist", "object A: TStreamRoot\n  NAME = 1\nend\n", true, "Property "},
        {"a class that is not registered", "object A: TStreamRoot\n  object B: NAME\n  end\nend\n", true,
         "Class "},
        {"an enumeration value",
         "object A: TStreamRoot\n  object First: TStreamChild\n    Align = NAME\n  end\nend\n", true,
         "Invalid property value: "},
        {"a set element",
         "object A: TStreamRoot\n  object First: TStreamChild\n    Anchors = [NAME]\n  end\nend\n", true,
         "Invalid property value: "},
        {"a reference", "object A: TStreamRoot\n  object First: TStreamChild\n    Buddy = NAME\n  end\nend\n",
         true, "Component "},
        {"a root of another class", "object A: NAME\nend\n", true, "holds class "},
        {"a component name twice",
         "object A: TStreamRoot\n  object NAME: TStreamChild\n  end\n  object NAME: TStreamChild\n  "
         "end\nend\n",
         true, "A component named "},
    };
    const std::string name(std::size_t{1} << 20, 'x');
    const String excerpt = String(MessageExcerptLength, u'x') + u"\u2026";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const String message = MessageOf(WithName(c.Text, name), c.IntoObjects);
        EXPECT_NE(message.find(UTF8Decode(c.Start) + excerpt), String::npos)
            << UTF8Encode(message.substr(0, 300));
        EXPECT_LE(message.size(), 400u);
    }
}

TEST_F(FormMessages, AFifteenMebibyteIdentifierGivesAShortMessage)
{
    const std::string name(std::size_t{15} << 20, 'x');
    // The text alone is a form within its budget; read into objects, no class has such a property.
    for (const bool intoObjects : {false, true}) {
        const String message =
            MessageOf(WithName("object A: TStreamRoot\n  NAME = 1\nend\n", name), intoObjects);
        if (intoObjects) {
            EXPECT_NE(message, u"(no error)");
        }
        EXPECT_LE(message.size(), 400u) << UTF8Encode(message.substr(0, 300));
    }
}

} // namespace
