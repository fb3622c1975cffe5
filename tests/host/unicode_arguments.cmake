# bplhost picture with a path outside the ANSI code page, as given on the command line: the
# arguments must reach the host as UTF-16 on Windows and as UTF-8 elsewhere.
# -DBPLHOST=program -DEMULATOR=wrapper-or-empty -DPICTURE=bmp -DDIR=scratch folder -DEXPECT=text
set(folder "${DIR}/dжr ïn")
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${folder}")
configure_file("${PICTURE}" "${folder}/pïc.bmp" COPYONLY)
set(path "${folder}/pïc.bmp")
if(EMULATOR)
  string(REPLACE "/" "\\" path "Z:${path}")
endif()
set(ENV{LC_ALL} C.UTF-8)
execute_process(COMMAND ${EMULATOR} "${BPLHOST}" picture "${path}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
file(REMOVE_RECURSE "${DIR}")
if(NOT code EQUAL 0 OR NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "bplhost picture '${path}' gave exit code ${code}, output '${out}', errors '${err}'")
endif()
