# The run-time library's folders, one source list each; the portable ones are also compiled into
# build-time tools.
set(RTL_DIR ${CMAKE_CURRENT_LIST_DIR})

# The core units: System, SysUtils, TypInfo, Classes.
set(RTL_PORTABLE_SOURCES
  ${RTL_DIR}/core/System.cpp
  ${RTL_DIR}/core/SysUtils.cpp
  ${RTL_DIR}/core/TypInfo.cpp
  ${RTL_DIR}/core/Classes.cpp
)

# Form streaming: the values, the text and binary form formats, and the component reader and writer.
set(RTL_STREAM_SOURCES
  ${RTL_DIR}/streaming/values/Extended80.cpp
  ${RTL_DIR}/streaming/values/FormValues.cpp
  ${RTL_DIR}/streaming/binary/FormBinaryReader.cpp
  ${RTL_DIR}/streaming/binary/FormBinaryWriter.cpp
  ${RTL_DIR}/streaming/text/CodePages.cpp
  ${RTL_DIR}/streaming/text/FormTextFile.cpp
  ${RTL_DIR}/streaming/text/FormTextParser.cpp
  ${RTL_DIR}/streaming/text/FormTextWriter.cpp
  ${RTL_DIR}/streaming/text/FormTextUpdate.cpp
  ${RTL_DIR}/streaming/text/FormConvert.cpp
  ${RTL_DIR}/streaming/components/Filer.cpp
  ${RTL_DIR}/streaming/components/StringsFiler.cpp
  ${RTL_DIR}/streaming/components/ComponentFiler.cpp
  ${RTL_DIR}/streaming/values/IntegerConsts.cpp
  ${RTL_DIR}/streaming/components/FormReader.cpp
  ${RTL_DIR}/streaming/components/FormWriter.cpp
)

# The folders of the portable sources' headers.
set(RTL_PORTABLE_INCLUDE_DIRS
  ${RTL_DIR}/core
  ${RTL_DIR}/streaming/values
  ${RTL_DIR}/streaming/text
  ${RTL_DIR}/streaming/binary
  ${RTL_DIR}/streaming/components
)
