/*
 * Builds text form files of a chosen size by putting generated chart objects between a root header
 * and its closing line. The text depends only on the arguments, so equal sizes give identical
 * forms.
 */
#include "FormSamples.hpp"

namespace {

const char* const FillModes[] = {"bfSimple", "bfTile", "bfStretch"};

// Values cycle with the index: chart 5 gets quarter 2 of year 2005, both flags True and bfStretch.
std::string Chart(std::size_t index)
{
    const std::string n = std::to_string(index);
    std::string text = "  object Chart" + n + ": TDravon\n";
    text += "    Title = 'Sales by region, quarter " + std::to_string(index % 4 + 1) + " of year " +
            std::to_string(2000 + index % 27) + "'\n";
    text += std::string("    ShowLegend = ") + (index % 3 ? "True" : "False") + "\n";
    text += "    BackImage.Name = 'C:\\Pictures\\Backgrounds\\back" + n + ".bmp'\n";
    text += std::string("    BackImage.IncldPath = ") + (index % 2 ? "True" : "False") + "\n";
    text += std::string("    BackImage.FillMode = ") + FillModes[index % 3] + "\n";
    text += "  end\n";
    return text;
}

} // namespace

std::string MakeChartForm(std::size_t bytes)
{
    std::string text = "object Chart0: TDravon\n  Title = 'Charts'\n";
    const std::string end = "end\n";
    // Counting the closing line here makes the loop stop at the first chart that brings the whole
    // text to `bytes`.
    for (std::size_t i = 1; text.size() + end.size() < bytes; ++i)
        text += Chart(i);
    return text + end;
}

std::string EmptyChartForm()
{
    return "object Chart0: TDravon\nend\n";
}
