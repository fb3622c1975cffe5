# The portable sources of the run-time library; also compiled into build-time tools.
set(RTL_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/src/System.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/SysUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/TypInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/Classes.cpp
)

# Form streaming: the binary and text form formats and the component reader and writer.
set(RTL_STREAM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/src/Extended80.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormValues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormBinaryReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormBinaryWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/CodePages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormTextFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormTextParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormTextWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormTextUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormResourceFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormConvert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/Filer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/StringsFiler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/IntegerConsts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/FormWriter.cpp
)
