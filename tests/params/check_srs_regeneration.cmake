# Runs the generator for the compiled-in items and compares each item's SHA-256 and size
# with the committed metadata.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${GENERATOR} embedded ${WORK_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "srs_generator failed: ${rc}")
endif()
foreach(stem powers-of-beta-15 shifted-powers-of-beta-15 powers-of-beta-times-gamma-g
             negative-powers-of-beta-h beta-h)
  file(READ ${DATA_DIR}/${stem}.metadata metadata)
  string(JSON expected_checksum GET "${metadata}" checksum)
  string(JSON expected_size GET "${metadata}" size)
  file(SHA256 ${WORK_DIR}/${stem}.usrs checksum)
  file(SIZE ${WORK_DIR}/${stem}.usrs size)
  if(NOT checksum STREQUAL expected_checksum OR NOT size EQUAL expected_size)
    message(FATAL_ERROR "${stem}: regenerated ${checksum} (${size} bytes), committed ${expected_checksum} (${expected_size} bytes)")
  endif()
endforeach()
message(STATUS "all compiled-in items reproduced")
