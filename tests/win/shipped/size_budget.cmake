# cmake -DFILE=program -DLIMIT=bytes -P size_budget.cmake: fails when the file
# is larger than LIMIT bytes.
file(SIZE "${FILE}" size)
if(size GREATER LIMIT)
  message(FATAL_ERROR "${FILE} is ${size} bytes, over its budget of ${LIMIT}")
endif()
message(STATUS "${FILE}: ${size} bytes of ${LIMIT}")
