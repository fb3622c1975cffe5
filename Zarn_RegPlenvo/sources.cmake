# The registration unit's sources and resources, linked into the package module.
set(ZARN_REGPLENVO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Zarn_RegPlenvo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BakGndFileProperty.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PublicTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BakBMPEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BakBMPEditorExports.cpp
)

# The dialog's form resource: the text form file in the binary form format, for Zarn_RegPlenvo.rc.
set(ZARN_REGPLENVO_RESOURCE_DIRS ${CMAKE_CURRENT_BINARY_DIR}/Zarn_RegPlenvo)
set(ZARN_REGPLENVO_FORM_BINARY ${ZARN_REGPLENVO_RESOURCE_DIRS}/BakBMPEditor.bin)
add_custom_command(OUTPUT ${ZARN_REGPLENVO_FORM_BINARY}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZARN_REGPLENVO_RESOURCE_DIRS}
  COMMAND ${BPL_FORMCONV} ${CMAKE_CURRENT_LIST_DIR}/BakBMPEditor.dfm ${ZARN_REGPLENVO_FORM_BINARY}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/BakBMPEditor.dfm ${BPL_FORMCONV_TARGET} VERBATIM)
set(ZARN_REGPLENVO_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/Zarn_RegPlenvo.rc ${ZARN_REGPLENVO_FORM_BINARY})
# Tests compare the converter's output with the resource in the module.
set_property(GLOBAL PROPERTY ZARN_REGPLENVO_FORM_BINARY ${ZARN_REGPLENVO_FORM_BINARY})
