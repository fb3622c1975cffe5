// How benchmarks are named, so that the report pairs each figure with its peer or floor: "FIGURE:ROLE",
// where ROLE is "ours" for our code and the peer's or floor's name otherwise.
#pragma once

#include <string>

inline constexpr const char* RoleOurs = "ours";

inline std::string FigureName(const std::string& figure, const std::string& role)
{
    return figure + ":" + role;
}

inline std::string SizeLabel(int side)
{
    return std::to_string(side) + "x" + std::to_string(side);
}
