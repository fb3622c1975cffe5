# The portable sources of the run-time library; also compiled into build-time tools.
set(RTL_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/src/System.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/SysUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/TypInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/Classes.cpp
)
