# Building package modules (.bpl) in both builds from one export list (.def) and one resource
# script (.rc).

if(WIN32)
  # The system's Python, which has pefile, for the PE fix-up and checks.
  find_program(BPL_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(BPL_WINDRES ${CMAKE_RC_COMPILER})
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(BPL_WINDOWS_TARGET win64)
    set(BPL_MINGW x86_64-w64-mingw32)
  else()
    set(BPL_WINDOWS_TARGET win32)
    set(BPL_MINGW i686-w64-mingw32)
  endif()
  # The C++ run-time is rtl270.bpl's, so that exceptions cross module boundaries.
  include(${CMAKE_CURRENT_LIST_DIR}/BplRuntime.cmake)
  add_link_options(-Wl,--no-insert-timestamp)
  # Whether Wine can run this build's programs here: the 64-bit Wine runs on every x86-64 machine,
  # the 32-bit Wine only where the kernel runs 32-bit programs. Where it cannot, each Wine test
  # stands as one test that reports itself skipped with the reason.
  set(BPL_WINE_RUNS ON)
  if(BPL_WINDOWS_TARGET STREQUAL win32)
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/runs-32bit RESULT_VARIABLE runs OUTPUT_VARIABLE why
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT runs EQUAL 0)
      set(BPL_WINE_RUNS OFF)
      message(STATUS "The tests under Wine will be reported as skipped: ${why}")
    endif()
  endif()
else()
  find_program(BPL_WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres windres REQUIRED)
endif()

# bpl_resources(target RC file [DEPENDS files...] [INCLUDES dirs...])
# Windows links the compiled script; the native build embeds the .res image for the rtl to read.
function(bpl_resources target)
  cmake_parse_arguments(A "" "RC" "DEPENDS;INCLUDES" ${ARGN})
  set(includes -I${CMAKE_CURRENT_SOURCE_DIR} -I${CMAKE_CURRENT_BINARY_DIR})
  foreach(dir ${A_INCLUDES})
    list(APPEND includes -I${dir})
  endforeach()
  get_filename_component(rc_name ${A_RC} NAME_WE)
  if(WIN32)
    set(obj ${CMAKE_CURRENT_BINARY_DIR}/${rc_name}_res.o)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${BPL_WINDRES} -c 1252 ${includes} -O coff -i ${A_RC} -o ${obj}
      DEPENDS ${A_RC} ${A_DEPENDS} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} VERBATIM)
    target_sources(${target} PRIVATE ${obj})
  else()
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${rc_name}.res)
    set(embed ${CMAKE_CURRENT_BINARY_DIR}/${rc_name}_res.cpp)
    add_custom_command(OUTPUT ${res}
      COMMAND ${BPL_WINDRES} -c 1252 ${includes} -O res -i ${A_RC} -o ${res}
      DEPENDS ${A_RC} ${A_DEPENDS} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} VERBATIM)
    add_custom_command(OUTPUT ${embed}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/embed_res.py ${res} ${embed}
      DEPENDS ${res} ${CMAKE_SOURCE_DIR}/tools/embed_res.py VERBATIM)
    set_source_files_properties(${embed} PROPERTIES OBJECT_DEPENDS ${res})
    target_sources(${target} PRIVATE ${embed})
  endif()
endfunction()

# bpl_exports(target DEF file): the export list under its decorated names; natively a table that the
# rtl's export lookup reads, and the module's only dynamic symbols.
function(bpl_exports target def)
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    # x86-64 has one calling convention and no stdcall decoration (@N) on the internal names.
    get_filename_component(def_name ${def} NAME)
    set(def64 ${CMAKE_CURRENT_BINARY_DIR}/win64/${def_name})
    add_custom_command(OUTPUT ${def64}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/def2table.py --undecorated-def ${def} ${def64}
      DEPENDS ${def} ${CMAKE_SOURCE_DIR}/tools/def2table.py VERBATIM)
    target_sources(${target} PRIVATE ${def64})
  elseif(WIN32)
    target_sources(${target} PRIVATE ${def})
  else()
    get_filename_component(def_name ${def} NAME_WE)
    set(table ${CMAKE_CURRENT_BINARY_DIR}/${def_name}_exports.cpp)
    add_custom_command(OUTPUT ${table}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/def2table.py ${def} ${table}
      DEPENDS ${def} ${CMAKE_SOURCE_DIR}/tools/def2table.py VERBATIM)
    target_sources(${target} PRIVATE ${table})
    # What the rtl reads is all the module shares with the dynamic linker.
    set(map ${CMAKE_SOURCE_DIR}/cmake/package_exports.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${map})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
endfunction()

include(GenerateExportHeader)
set(BPL_EXPORT_HEADERS ${CMAKE_BINARY_DIR}/exports)

# bpl_module(target API macro HEADER file SOURCES... [LIBS...]): a module file named <target>.bpl.
# Symbols are hidden unless marked: the macro (from the generated HEADER) exports a declaration while
# the module is built (<target>_EXPORTS) and imports it elsewhere.
function(bpl_module target)
  cmake_parse_arguments(A "" "API;HEADER" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${A_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".bpl" OUTPUT_NAME ${target}
                        BUILD_RPATH "$ORIGIN" IMPORT_PREFIX "lib" IMPORT_SUFFIX ".a"
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(A_API)
    string(REGEX REPLACE "_API$" "" base ${A_API})
    generate_export_header(${target} BASE_NAME ${base} EXPORT_MACRO_NAME ${A_API}
                           EXPORT_FILE_NAME ${BPL_EXPORT_HEADERS}/${A_HEADER} STATIC_DEFINE ${base}_STATIC)
    target_include_directories(${target} PUBLIC ${BPL_EXPORT_HEADERS})
  endif()
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  if(NOT WIN32)
    target_link_libraries(${target} PRIVATE dl)
    # clang's sanitizer runtime is linked into the program only, so modules leave it unresolved.
    if(NOT BPL_FUZZ)
      target_link_options(${target} PRIVATE -Wl,-z,defs)
    endif()
  endif()
endfunction()

# bpl_package_startup(target): the platform's package start-up, the start-up unit SysInit with its
# entry BplEntry, which calls the module's DllMain. On Windows it takes the place of the C runtime's
# DLL start-up (and so the module has no TLS directory, callbacks or lock); of the start files only
# libgcc's registration of the unwind tables (crtbegin/crtend) stays, called by the entry.
function(bpl_package_startup target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:sysinit>)
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:sysinit,INTERFACE_INCLUDE_DIRECTORIES>)
  if(WIN32)
    foreach(part crtbegin crtend)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${part}.o
                      OUTPUT_VARIABLE ${part}_object OUTPUT_STRIP_TRAILING_WHITESPACE)
    endforeach()
    # crtbegin.o opens the unwind tables, so it comes before every object; crtend.o closes them.
    target_link_options(${target} PRIVATE -nostartfiles ${crtbegin_object})
    target_link_libraries(${target} PRIVATE ${crtend_object})
    # 32-bit names carry the stdcall decoration.
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      target_link_options(${target} PRIVATE -Wl,-e,BplEntry)
    else()
      target_link_options(${target} PRIVATE -Wl,-e,_BplEntry@12)
    endif()
  endif()
endfunction()

# bpl_wine_test(name COMMAND... [PROPERTIES...]): a test that runs the build's programs, in the Windows
# build under Wine; where Wine cannot run them, a test of that name that reports itself skipped with the reason.
function(bpl_wine_test name)
  cmake_parse_arguments(A "" "" "COMMAND;PROPERTIES" ${ARGN})
  if(NOT WIN32)
    add_test(NAME ${name} COMMAND ${A_COMMAND})
    if(A_PROPERTIES)
      set_tests_properties(${name} PROPERTIES ${A_PROPERTIES})
    endif()
  elseif(BPL_WINE_RUNS)
    add_test(NAME ${name} COMMAND ${A_COMMAND})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_server ${A_PROPERTIES})
  else()
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/runs-32bit --skip)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endfunction()

# bpl_test(target SOURCES... LIBS... [NO_MAIN]): a GoogleTest program, run under Wine in the Windows
# build (through EMULATOR if given); NO_MAIN when it brings its own main; PROPERTIES of each test.
function(bpl_test target)
  cmake_parse_arguments(A "NO_MAIN" "EMULATOR" "SOURCES;LIBS;DEFINES;PROPERTIES" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  if(A_NO_MAIN)
    # A main of its own calls StartTestProgramThreads (tests/support/ThreadStarts.hpp) on Windows.
    target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest)
    if(WIN32)
      target_link_libraries(${target} PRIVATE test_threads)
    endif()
  else()
    target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gmock test_main)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE ${A_DEFINES} BPL_BIN="${BPL_BIN}"
                             BMPSUITE_DIR="${BPL_SHARED}/bmpsuite" BPL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
  set(properties ${A_PROPERTIES})
  if(WIN32)
    list(APPEND properties FIXTURES_REQUIRED wine_server)
  endif()
  if(A_EMULATOR)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${A_EMULATOR})
  endif()
  if(WIN32 AND NOT BPL_WINE_RUNS)
    bpl_wine_test(${target})
    return()
  endif()
  if(properties)
    set(properties PROPERTIES ${properties})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${BPL_BIN}
                       ${properties})
endfunction()
