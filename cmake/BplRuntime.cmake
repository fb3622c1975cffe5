# The language run-time on Windows, carried by rtl270.bpl as the platform's run-time library package
# carries it: libstdc++, libgcc's unwinder and the threads library linked into rtl270.bpl and
# exported from it, and the C library's functions re-exported as forwarders to the OS's C library.
# Every other module and every program links with -nodefaultlibs against an import library of
# rtl270.bpl in place of the toolchain's shared C++ libraries and msvcrt, so that a process holds one
# copy of the run-time (one registry of unwind tables, one type_info of each class) and the modules
# import only the platform's packages and the OS.
#
# Done once at configure time (a second or two): the archives copied under names of our own (ld
# never exports the symbols of archives named libstdc++, libgcc* or libwinpthread), the export list
# written from their symbols.

set(BPL_RUNTIME_DIR ${CMAKE_BINARY_DIR}/runtime)
file(MAKE_DIRECTORY ${BPL_RUNTIME_DIR})

function(bpl_runtime_archive out source)
  set(copy ${BPL_RUNTIME_DIR}/${out}.new)
  file(COPY_FILE ${source} ${copy})
  # ARGN: members to leave out.
  if(ARGN)
    execute_process(COMMAND ${BPL_MINGW}-ar d ${copy} ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(COPY_FILE ${copy} ${BPL_RUNTIME_DIR}/${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${copy})
endfunction()

foreach(lib libstdc++.a libgcc_eh.a)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${lib}
                  OUTPUT_VARIABLE ${lib}_path OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
set(mingw_lib /usr/${BPL_MINGW}/lib)
# libstdc++'s old condition_variable_any (kept for programs of older compilers) calls the threads
# library through its DLL's import slots, which a static copy has not.
bpl_runtime_archive(cxx_stdcxx.a ${libstdc++.a_path} compatibility-condvar.o)
bpl_runtime_archive(cxx_unwind.a ${libgcc_eh.a_path})
# The threads library's version resource would be rtl270's.
bpl_runtime_archive(cxx_threads.a ${mingw_lib}/libwinpthread.a version.o)
set(BPL_RUNTIME_ARCHIVES ${BPL_RUNTIME_DIR}/cxx_stdcxx.a ${BPL_RUNTIME_DIR}/cxx_unwind.a ${BPL_RUNTIME_DIR}/cxx_threads.a)

# mingw-w64's libmsvcrt.a holds the import entries of msvcrt.dll and a few functions of its own
# (such as __acrt_iob_func); the other modules take the functions only, the C library itself from
# rtl270.bpl.
execute_process(COMMAND ${BPL_MINGW}-ar t ${mingw_lib}/libmsvcrt.a OUTPUT_VARIABLE crt_members COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "libmsvcrt_def[^\n]*\\.o" crt_imports "${crt_members}")
bpl_runtime_archive(cxx_crt_functions.a ${mingw_lib}/libmsvcrt.a ${crt_imports})

set(BPL_RUNTIME_FORWARDS ${CMAKE_SOURCE_DIR}/platform/rtl/runtime/c_library_forwards.txt)
set(BPL_RUNTIME_DEF ${BPL_RUNTIME_DIR}/runtime_exports.def)
execute_process(COMMAND ${BPL_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/runtime_exports.py ${BPL_MINGW}-nm
                        ${BPL_WINDOWS_TARGET} ${BPL_RUNTIME_FORWARDS} ${BPL_RUNTIME_DEF}.new ${BPL_RUNTIME_ARCHIVES}
                COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE ${BPL_RUNTIME_DEF}.new ${BPL_RUNTIME_DEF} ONLY_IF_DIFFERENT)
file(REMOVE ${BPL_RUNTIME_DEF}.new)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BPL_RUNTIME_FORWARDS}
             ${CMAKE_SOURCE_DIR}/tools/runtime_exports.py)

# The OS's libraries that CMake links by default; a module imports those it uses.
separate_arguments(os_libs UNIX_COMMAND "$CACHE{CMAKE_CXX_STANDARD_LIBRARIES}")
# Every link leaves out the toolchain's default libraries (the start files stay; the packages leave
# them with bpl_package_startup) and takes ours: rtl270.bpl's import library, which names the C++
# run-time and the forwarded C functions, with the toolchain's static libraries, in one group so that
# what the start files and libmingwex need is found in it too.
add_link_options(-nodefaultlibs)
set(rtl_implib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/librtl270.a)
string(JOIN " " CMAKE_CXX_STANDARD_LIBRARIES -Wl,--start-group ${rtl_implib} -lmingw32 -lgcc -lmingwex
       ${BPL_RUNTIME_DIR}/cxx_crt_functions.a ${os_libs} -Wl,--end-group)
# The one module linked by the C driver is rtl270.bpl itself (bpl_runtime_package), which takes the
# toolchain's libraries and the OS's C library.
string(JOIN " " CMAKE_C_STANDARD_LIBRARIES -Wl,--start-group -lmingw32 -lgcc -lmingwex -lmsvcrt ${os_libs}
       -Wl,--end-group)
# Nor does a C++ module linked by the C driver take the toolchain's shared libraries behind it.
set(CMAKE_CXX_IMPLICIT_LINK_LIBRARIES "")
# So that each program and module is linked after rtl270.bpl and again when it changes.
link_libraries("$<$<AND:$<NOT:$<STREQUAL:$<TARGET_PROPERTY:NAME>,rtl270>>,$<OR:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>>:rtl270>")

# bpl_runtime_package(target): the module that carries the run-time: every member of the archives,
# exported by the list; linked by the C driver, so that its default libraries are the toolchain's
# own and not its own import library.
function(bpl_runtime_package target)
  target_sources(${target} PRIVATE ${BPL_RUNTIME_DEF})
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${BPL_RUNTIME_ARCHIVES} -Wl,--no-whole-archive)
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)
endfunction()
