/*
 * Defines the units XMLIntf and XMLDoc that the header declares.
 */
#include "XmlRtlUnits.hpp"

DEFINE_UNIT(XMLIntf)
DEFINE_UNIT(XMLDoc)
