# check(STATUS OUT ERR ARGS...): runs kelpo-report with ARGS and compares its exit status,
# standard output and standard error (regular expressions, anchored) with the expected ones.
# Standard input is empty, as for a command run by a script: nothing can be asked for there.
# Every command starts Qt, which wants a private runtime folder and warns without one.
if(DEFINED WORK_DIR AND NOT DEFINED ENV{XDG_RUNTIME_DIR})
  file(MAKE_DIRECTORY ${WORK_DIR}/runtime)
  file(CHMOD ${WORK_DIR}/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(ENV{XDG_RUNTIME_DIR} ${WORK_DIR}/runtime)
endif()

# The line that follows every usage error (exit status 2).
set(hint "\\(\"kelpo-report [a-z-]+ --help\" describes the command\\)\n")

function(check status out err)
  execute_process(COMMAND ${KELPO_REPORT} ${ARGN} INPUT_FILE /dev/null
    RESULT_VARIABLE got_status OUTPUT_VARIABLE got_out ERROR_VARIABLE got_err)
  if(NOT got_status STREQUAL status OR NOT got_out MATCHES "^${out}$" OR NOT got_err MATCHES "^${err}$")
    message(SEND_ERROR "kelpo-report ${ARGN}:\n  status ${got_status} (want ${status})\n"
      "  stdout [${got_out}] (want ${out})\n  stderr [${got_err}] (want ${err})")
  endif()
endfunction()
