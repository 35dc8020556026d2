# kelpo-report prepare: the recipe sheet of the bundled catalogue, a template with its own
# datasets, and a build error reported with the engine's text and a failing status.
include(${CMAKE_CURRENT_LIST_DIR}/check_function.cmake)

file(MAKE_DIRECTORY ${WORK_DIR})
# No printer can be reached: pages are laid out on the virtual printer, as in the program.
set(ENV{CUPS_SERVER} ${WORK_DIR}/no-cups-here)
set(db ${WORK_DIR}/report_expand.db)
file(COPY_FILE ${FIXTURE_DB} ${db})
check(0 "" "" stored-template ${WORK_DIR}/recipe.frf)

check(0 "1\n" "" prepare --recipe 番茄炒蛋 ${WORK_DIR}/recipe.frp)
check(1 "" "error: no recipe named \"没有这道菜\"\n" prepare --recipe 没有这道菜 ${WORK_DIR}/none.frp)
# The full sheet carries the recipe's photograph from the Pictures folder beside the programs.
check(0 "1\n" "" prepare --recipe 番茄炒蛋 --full ${WORK_DIR}/full.frp)
check(0 ".*object Photograph typ 1 .*graphic kind 4 blob type 0, [1-9][0-9]+ bytes\n.*" "" dump ${WORK_DIR}/full.frp)
# The stored template names columns this catalogue does not have.
check(1 "" "error: 计算时发生错误\r\\[ADOQuery3.\"配料\"\\]\r\r报表: frReport1\r对象: Memo3\r\r符号没定义[^\n]*\n"
  prepare ${WORK_DIR}/recipe.frf --db ${db} --query "ADOQuery3=select * from 饮食"
  --report-dataset frDBDataSet1=ADOQuery3 --dataset frDBDataSet1 ${WORK_DIR}/bad.frp)
check(2 "" "error: prepare wants TEMPLATE OUT.frp \\| --recipe NAME \\[--full\\] OUT.frp\n${hint}" prepare ${WORK_DIR}/recipe.frf)
check(1 "" "error: --report-dataset names no query \"Q\"\n"
  prepare ${WORK_DIR}/recipe.frf --report-dataset D=Q ${WORK_DIR}/x.frp)

# A protected template read from a file wants its password; without it (no terminal to ask on)
# or with a wrong one nothing is prepared or listed. With it, the template's barcode view is
# read and the page gets the printer model's metrics: the virtual printer's 5 mm border.
set(protected ${TEMPLATES}/protected_barcode.frf)
set(refused "error: \"${protected}\" is protected by a password: give it with --password[^\n]*\n")
check(1 "" "${refused}" prepare ${protected} ${WORK_DIR}/p.frp)
check(1 "" "error: wrong password for \"${protected}\"\n" prepare ${protected} --password abd ${WORK_DIR}/p.frp)
check(1 "" "${refused}" dump ${protected})
check(1 "" "error: wrong password for \"${protected}\"\n" dump ${protected} --password ABC)
check(0 ".* password 3 bytes protected 1 .*" "" dump ${protected} --password abc)
check(0 "1\n" "" prepare ${protected} --password=abc ${WORK_DIR}/p.frp)
check(0 "prepared report: [^\n]*\npage 1: [^\n]*\n  metrics device 0x0 units 758x1071 offsets 0,0 / 18,18 printable 0x0 / 722x1035\n.*    text \\[2\\].*  object Bar1 typ 10 class TfrBarCodeView .*"
  "" dump ${WORK_DIR}/p.frp)
