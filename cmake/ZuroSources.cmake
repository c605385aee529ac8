# zuro_sources_in_folders(<var> <folder>...) sets <var> to the *.cpp files of the given
# folders below the current source directory: the test and benchmark programs are each built
# from a few folders that mirror src/.
function(zuro_sources_in_folders out_var)
  set(sources)
  foreach(folder IN LISTS ARGN)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
