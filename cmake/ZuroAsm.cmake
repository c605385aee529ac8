# The choice of the inline assembly in src/field (ZURO_ASM). OFF keeps to the portable
# C++ code. AUTO takes each group of routines (the ADX/BMI2 products, the x86-64
# additions) where it compiles with the compiler and flags of this build: without
# optimisation or with sanitizers fewer registers are free, and a group that cannot be
# compiled so is left out, with a status line saying so.
#
# zuro_asm_definitions(<var>) sets <var> to the compile definitions that carry the
# choice; the field library makes them PUBLIC, so that every user of its inline headers
# sees the same one.

include(CheckCXXSourceCompiles)

set(ZURO_ASM_MODULE_DIR "${CMAKE_CURRENT_LIST_DIR}")
get_filename_component(ZURO_ASM_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

function(zuro_asm_definitions out_var)
  if(NOT ZURO_ASM MATCHES "^(AUTO|OFF)$")
    message(FATAL_ERROR "ZURO_ASM must be AUTO or OFF, not '${ZURO_ASM}'")
  endif()
  if(ZURO_ASM STREQUAL "OFF")
    message(STATUS "ZURO_ASM=OFF: field arithmetic in portable C++ only")
    set(${out_var} ZURO_NO_ASM PARENT_SCOPE)
    return()
  endif()

  # The checks see the flags the sources get: CMAKE_CXX_FLAGS (where sanitizers come in),
  # those of the build type, and -march=native under ZURO_NATIVE. Multi-config generators
  # are checked with Debug, the configuration with the fewest free registers.
  if(CMAKE_BUILD_TYPE)
    set(config "${CMAKE_BUILD_TYPE}")
  else()
    set(config "Debug")
  endif()
  string(TOUPPER "${config}" config_upper)
  set(flags "")
  if(ZURO_NATIVE)
    set(flags "-march=native")
  endif()

  # Cached results hold while the compiler, the flags and the checked sources stay the same.
  set(check_source "${ZURO_ASM_MODULE_DIR}/zuro_asm_check.cpp")
  set(signature "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};${CMAKE_CXX_FLAGS};")
  string(APPEND signature "${CMAKE_CXX_FLAGS_${config_upper}};${flags}")
  file(GLOB checked_headers "${ZURO_ASM_SOURCE_ROOT}/src/field/montgomery*.h")
  foreach(file IN ITEMS "${check_source}" ${checked_headers})
    file(MD5 "${file}" hash)
    string(APPEND signature ";${hash}")
  endforeach()
  if(NOT "${signature}" STREQUAL "${ZURO_ASM_CHECKED_WITH}")
    foreach(result IN ITEMS ZURO_ASM_TARGET_IS_X86_64 ZURO_ASM_TARGET_HAS_ADX ZURO_ASM_ADX_COMPILES
                            ZURO_ASM_ADDSUB_COMPILES)
      unset(${result} CACHE)
    endforeach()
    set(ZURO_ASM_CHECKED_WITH "${signature}" CACHE INTERNAL "Compiler, flags and sources of the assembly checks")
  endif()

  set(CMAKE_TRY_COMPILE_CONFIGURATION "${config}")
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY) # compile only
  set(CMAKE_REQUIRED_FLAGS "${flags}")
  set(CMAKE_REQUIRED_INCLUDES "${ZURO_ASM_SOURCE_ROOT}/src")
  set(CMAKE_REQUIRED_QUIET ON)

  check_cxx_source_compiles("
#if !defined(__x86_64__)
#error not x86-64
#endif
int main() { return 0; }" ZURO_ASM_TARGET_IS_X86_64)
  check_cxx_source_compiles("
#if !defined(__x86_64__) || !defined(__ADX__) || !defined(__BMI2__)
#error no ADX or BMI2
#endif
int main() { return 0; }" ZURO_ASM_TARGET_HAS_ADX)

  file(READ "${check_source}" check_code)
  set(definitions "")
  foreach(group IN ITEMS ADX ADDSUB)
    if(group STREQUAL "ADX")
      set(what "ADX/BMI2 multiplication assembly")
      set(applies ${ZURO_ASM_TARGET_HAS_ADX})
      set(absent "the target lacks ADX or BMI2")
    else()
      set(what "x86-64 addition assembly")
      set(applies ${ZURO_ASM_TARGET_IS_X86_64})
      set(absent "the target is not x86-64")
    endif()
    if(NOT applies)
      message(STATUS "ZURO_ASM=AUTO: ${what} not used: ${absent}")
      continue()
    endif()
    set(CMAKE_REQUIRED_DEFINITIONS "-DZURO_ASM_CHECK_${group}")
    check_cxx_source_compiles("${check_code}" ZURO_ASM_${group}_COMPILES)
    if(ZURO_ASM_${group}_COMPILES)
      message(STATUS "ZURO_ASM=AUTO: ${what} used")
    else()
      list(APPEND definitions ZURO_NO_ASM_${group})
      string(STRIP "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config_upper}} ${flags}" shown)
      message(STATUS "ZURO_ASM=AUTO: ${what} not used: it does not compile with the flags of this build "
                     "(${shown}); portable C++ instead")
    endif()
  endforeach()
  set(${out_var} "${definitions}" PARENT_SCOPE)
endfunction()
