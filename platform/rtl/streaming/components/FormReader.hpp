// Reading a binary form into live components: the root's properties, its children created by
// class name, fields bound by name, handlers bound to the root's published methods.
#pragma once

#include "Classes.hpp"
#include "FormValues.hpp"

#include <cstddef>

// The root exists already (a form constructed by its class). The stream's root class must be the
// root's class or one of its ancestors, so that a class derived from a form class reads its
// ancestor's form. Each child is created through the class registry with the root as its owner,
// gets its name, is bound to the root's published field of that name, receives the object that
// contains it through SetParentComponent, and then its properties. References to components by
// name are resolved once the whole tree exists. Any error raises EReadError naming what was wrong;
// the components created so far are freed and the fields bound to them cleared before it leaves
// (the root and the properties already assigned to it stay).
RTL_API void ReadRootComponent(TComponent* root, const std::uint8_t* data, std::size_t size);
RTL_API void ReadRootComponent(TComponent* root, const TBytes& data);
RTL_API void ReadRootComponent(TComponent* root, const TFormObject& form);
