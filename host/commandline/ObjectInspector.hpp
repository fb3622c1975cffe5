// The Object Inspector's rows as the host prints them: an indented table for people, JSON for
// programs.
#pragma once

#include "ComponentProperties.hpp"
#include "Json.hpp"

#include <utility>
#include <vector>

// "paSubProperties, paDialog": the members of the set in their declaration order.
String AttributesText(TPropertyAttributes attributes);

// The rows as a table: name, value, editor class and attributes, sub-properties indented.
String InspectorTable(const std::vector<TInspectorRow>& rows);

// Each row as {"name","value","editor","attributes":[...],"attributeBits","subProperties":[...]}.
Json InspectorJson(const std::vector<TInspectorRow>& rows);

// A row's sub-properties as (name, value text) pairs, in the inspector's order.
std::vector<std::pair<String, String>> SubPropertyValues(const TInspectorRow& row);
