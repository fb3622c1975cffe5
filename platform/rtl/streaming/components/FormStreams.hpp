// Form streaming in one include: the value model, the binary and text formats, defined properties,
// integer constants, and reading and writing component trees.
#pragma once

#include "Filer.hpp"
#include "FormBinary.hpp"
#include "FormReader.hpp"
#include "FormText.hpp"
#include "FormValues.hpp"
#include "FormWriter.hpp"
#include "IntegerConsts.hpp"
