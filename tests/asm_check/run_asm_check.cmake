# Runs the configure-time assembly check on its own with two flag sets for an ADX target
# (compiled only, so any x86-64 machine will do): as a build would have them, where both
# groups must be kept, and with three general registers taken from the compiler, where the
# multiplication blocks cannot be compiled and must be left out with a status line saying so.
#
#   cmake -DZURO_SOURCE_DIR=<repo> -DWORK_DIR=<scratch dir> [-DCXX_COMPILER=<g++>]
#         [-DGENERATOR=<generator>] -P run_asm_check.cmake

set(options)
if(CXX_COMPILER)
  list(APPEND options "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
endif()
if(GENERATOR)
  list(APPEND options -G "${GENERATOR}")
endif()

function(configure_probe name flags out_var)
  set(dir "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${dir}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${ZURO_SOURCE_DIR}/tests/asm_check" -B "${dir}" -DCMAKE_BUILD_TYPE=Release ${options}
            "-DZURO_SOURCE_DIR=${ZURO_SOURCE_DIR}" "-DCMAKE_CXX_FLAGS=${flags}"
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring the check with '${flags}' failed:\n${output}${errors}")
  endif()
  set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

function(expect output pattern what)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no line matching '${pattern}' in:\n${output}")
  endif()
endfunction()

set(target "-march=x86-64-v3 -madx")

configure_probe(plain "${target}" plain)
expect("${plain}" "ADX/BMI2 multiplication assembly used" "with the build's flags")
expect("${plain}" "x86-64 addition assembly used" "with the build's flags")
expect("${plain}" "asm check definitions: \\[\\]" "with the build's flags")

configure_probe(starved "${target} -ffixed-rbx -ffixed-r12 -ffixed-r13" starved)
expect("${starved}" "ADX/BMI2 multiplication assembly not used: it does not compile with the flags of this build"
       "with three registers taken")
expect("${starved}" "asm check definitions: \\[[^]]*ZURO_NO_ASM_ADX" "with three registers taken")
message(STATUS "the check keeps the blocks that compile and leaves out those that do not")
