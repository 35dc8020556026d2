# kelpo-report cookbook on the sample catalogue: the book as a PDF file (its contents against
# its pages are checked by the cookbook's own tests), and the command's mistakes.
include(${CMAKE_CURRENT_LIST_DIR}/check_function.cmake)
file(REMOVE_RECURSE ${WORK_DIR}/out)
file(MAKE_DIRECTORY ${WORK_DIR}/out)

# The 42 sample recipes: cover, two pages of contents, one page each.
check(0 "45\n" "" cookbook --db ${SAMPLE_DB} ${WORK_DIR}/out/book.pdf)
check(0 "8\n" "" cookbook --db ${SAMPLE_DB} --category 川菜 --title 周末 ${WORK_DIR}/out/sichuan.pdf)
check(0 "2\n" "" cookbook --db ${SAMPLE_DB} --pages 1-2 ${WORK_DIR}/out/first.pdf)
execute_process(COMMAND pdftotext -f 1 -l 1 ${WORK_DIR}/out/sichuan.pdf - OUTPUT_VARIABLE cover)
if(NOT cover MATCHES "周末" OR NOT cover MATCHES "共 6 道菜")
  message(SEND_ERROR "the cover of the chosen category's book: [${cover}]")
endif()

check(2 "" "error: [^\n]*\n${hint}" cookbook --db ${SAMPLE_DB})
check(2 "" "error: --print and --preview exclude each other\n${hint}"
      cookbook --db ${SAMPLE_DB} --print q --preview)
check(1 "" "error: no recipe for the book\n" cookbook --db ${SAMPLE_DB} --category 没有 ${WORK_DIR}/out/x.pdf)
check(1 "" "error: no catalogue file [^\n]*nowhere.db\n" cookbook --db ${WORK_DIR}/nowhere.db ${WORK_DIR}/out/x.pdf)
check(1 "" "error: no printer named \"no such queue\"\n" cookbook --db ${SAMPLE_DB} --print "no such queue")
# A cook's own template: the built-in one written by the template tool, and a damaged one.
execute_process(COMMAND ${RECIPE_TEMPLATE} --cookbook ${WORK_DIR}/out/own.frf RESULT_VARIABLE written)
check(0 "8\n" "" cookbook --db ${SAMPLE_DB} --category 川菜 --template ${WORK_DIR}/out/own.frf
      ${WORK_DIR}/out/own.pdf)
file(WRITE ${WORK_DIR}/out/damaged.frf "not a template")
check(1 "" "error: [^\n]+\n" cookbook --db ${SAMPLE_DB} --template ${WORK_DIR}/out/damaged.frf
      ${WORK_DIR}/out/x.pdf)
if(EXISTS ${WORK_DIR}/out/x.pdf)
  message(SEND_ERROR "a failed book left a PDF file")
endif()
