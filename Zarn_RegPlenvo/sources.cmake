# The registration unit's sources and resources, linked into the package module.
set(ZARN_REGPLENVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Zarn_RegPlenvo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BakGndFileProperty.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PublicTypes.cpp
)
