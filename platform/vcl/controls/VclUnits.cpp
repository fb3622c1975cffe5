/*
 * Defines each unit that the header declares; keep both lists matching.
 */
#include "VclUnits.hpp"

DEFINE_UNIT(Graphics)
DEFINE_UNIT(Controls)
DEFINE_UNIT(StdCtrls)
DEFINE_UNIT(Buttons)
DEFINE_UNIT(ExtCtrls)
DEFINE_UNIT(Forms)
DEFINE_UNIT(Dialogs)
