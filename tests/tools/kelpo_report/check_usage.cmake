# kelpo-report's command line: one parser for every command, help for each, usage errors with
# exit status 2, numbers with ranges, bounded pictures, inputs that must be regular files, and
# file names used exactly as given.
include(${CMAKE_CURRENT_LIST_DIR}/check_function.cmake)
file(MAKE_DIRECTORY ${WORK_DIR})
set(sample ${SAMPLES}/two_pages.frp)
set(W ${WORK_DIR})

# Help: the list of commands, and each command's options.
check(2 "" "usage: kelpo-report COMMAND .*" )
check(0 "usage: kelpo-report COMMAND .*\n  render +Draw one prepared page into a PNG picture.\n.*" "" help)
set(render_help "usage: kelpo-report render \\[options\\] FILE.frp OUT.png\n.*  --page N +the page to draw \\(default 1\\)\n.*")
check(0 "${render_help}" "" help render)
check(0 "${render_help}" "" render --help)
check(0 "${render_help}" "" render x.frp --bogus --help)
check(2 "" "error: no command \"nosuch\"[^\n]*\n" help nosuch)
check(2 "" "error: unknown command \"nosuch\"[^\n]*\n" nosuch)

# Shared options are spelt alike wherever they occur.
foreach(pair "prepare;--db FILE" "prepare;--query NAME=STATEMENT" "prepare;--recipe NAME"
             "prepare;--password TEXT" "pdf;--recipe NAME" "pdf;--db FILE" "pdf;--pages LIST"
             "preview;--recipe NAME" "preview;--db FILE" "eval;--db FILE"
             "eval;--query NAME=STATEMENT" "expand;--db FILE" "expand;--query NAME=STATEMENT"
             "print;--pages LIST" "dump;--password TEXT")
  list(GET pair 0 command)
  list(GET pair 1 option)
  check(0 ".*\n  ${option}  .*" "" help ${command})
endforeach()

# Usage errors: unknown options, missing values (never taken as a file name), numbers out of
# range or wrapped, and what a command does not take.
file(REMOVE ${W}/x.png)
check(2 "" "error: Unknown option 'bogus'.\n${hint}" render ${sample} ${W}/x.png --bogus)
check(2 "" "error: Missing value after '--page'.\n${hint}" render ${sample} ${W}/x.png --page)
check(2 "" "error: --page must be 1 to 2147483647, got \"4294967297\"\n${hint}"
  render ${sample} --page 4294967297 ${W}/x.png)
check(2 "" "error: --page must be a whole number, got \"${W}/x.png\"\n${hint}"
  render ${sample} --page ${W}/x.png)
check(2 "" "error: --scale must be a number, got \"nan\"\n${hint}" render ${sample} --scale nan ${W}/x.png)
check(2 "" "error: render does not take \"extra\"[^\n]*\n${hint}" render ${sample} ${W}/x.png extra)
check(2 "" "error: --zoom must be 1 to 1000, got \"2147483647\"\n${hint}"
  preview ${sample} --grab ${W}/x.png --zoom 2147483647)
check(2 "" "error: --copies must be 1 to 999, got \"4294967297\"\n${hint}"
  print ${sample} --printer KelpoPDF --copies 4294967297)
check(2 "" "error: --format wants CODE[^\n]*\n${hint}" expand --format 0x100000000 x)
check(2 "" "error: Missing value after '--db'.\n${hint}" eval 1 --db)
check(2 "" "error: --pages wants page numbers and ranges[^\n]*\n${hint}" pdf ${sample} ${W}/x.pdf --pages "1,x")
if(EXISTS ${W}/x.png)
  message(SEND_ERROR "a refused command line wrote ${W}/x.png")
endif()

# Pictures are bounded as a product of their sizes before any memory is taken, and texts that
# would make widths overflow are refused.
check(1 "" "error: the barcode picture would be [0-9]+ x [0-9]+ pixels, more than the 200 million a picture may have\n"
  barcode Code128B 123 ${W}/x.png --zoom 20 --scale 20 --height 1000)
string(REPEAT "1" 120000 long)
check(1 "" "error: the text has 120000 bytes; a barcode takes at most 10000\n" barcode Code128C ${long} ${W}/x.png)
string(REPEAT "7" 10000 longest)
check(1 "" "error: the barcode picture would be [^\n]*\n" barcode Code128C ${longest} ${W}/x.png --zoom 100 --scale 20)
check(0 "" "" barcode Code128C ${longest} ${W}/long.png --scale 1)

# Inputs must be regular files: a device, a folder or an endless standard input is refused.
foreach(command "dump" "render;${W}/x.png" "script" "prepare;${W}/x.frp" "pdf;${W}/x.pdf")
  list(POP_FRONT command name)
  check(1 "" "error: \"/dev/zero\" is not a regular file \\(a device, pipe or socket is not read\\)\n"
    ${name} /dev/zero ${command})
endforeach()
check(1 "" "error: \"${W}\" is not a regular file but a folder\n" dump ${W})
execute_process(COMMAND ${KELPO_REPORT} script - INPUT_FILE /dev/zero
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL "1" OR NOT err STREQUAL "error: the standard input is larger than 16 MiB; it is not read\n")
  message(SEND_ERROR "script - from /dev/zero: status ${status}, stderr [${err}]")
endif()

# A database whose name holds ';' is that file, not a connection string's first part.
file(COPY_FILE ${FIXTURE_DB} "${W}/semi;colon.db")
execute_process(COMMAND ${KELPO_REPORT} eval --db "${W}/semi;colon.db"
  --query "Q=select count(*) as n from 饮食" "[Q.\"n\"]" INPUT_FILE /dev/null
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0" OR NOT out MATCHES "^Integer: [1-9][0-9]*\n$")
  message(SEND_ERROR "eval --db \"semi;colon.db\": status ${status}, stdout [${out}], stderr [${err}]")
endif()

# File names that are not UTF-8 are read and written under exactly the bytes given.
file(WRITE ${W}/latin1.sh [=[
name=$(printf 'r\351sum\351')
cp "$2" "$3/$name.frp" && "$1" render "$3/$name.frp" "$3/$name.png" && test -s "$3/$name.png" &&
  "$1" dump "$3/$name.frp" > /dev/null
]=])
execute_process(COMMAND sh ${W}/latin1.sh ${KELPO_REPORT} ${sample} ${W}
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(SEND_ERROR "a Latin-1 file name: status ${status}, stderr [${err}]")
endif()

# The preview takes --recipe like prepare and pdf.
file(REMOVE ${W}/preview.png)
check(0 "" "" preview --recipe 番茄炒蛋 --grab ${W}/preview.png --zoom 2)
if(NOT EXISTS ${W}/preview.png)
  message(SEND_ERROR "preview --recipe wrote no picture")
endif()
