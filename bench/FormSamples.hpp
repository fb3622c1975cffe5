// Text form files for the form benchmarks: a chart holding charts, each with every property the chart
// publishes, so that the host's editor can load the whole file into its component.
#pragma once

#include <cstddef>
#include <string>

// A form of at least `bytes` bytes: the root chart and as many charts in it as that takes.
std::string MakeChartForm(std::size_t bytes);

// The root chart alone, with no properties.
std::string EmptyChartForm();
