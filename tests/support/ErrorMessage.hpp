// The message of the platform exception that a step of a test raises.
#pragma once

#include "System.hpp"

// The message of the exception of type E that `action` raises, or "(no error)" when it raises none.
template <class E, class F> String ErrorMessage(F&& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.Message;
    }
    return u"(no error)";
}
