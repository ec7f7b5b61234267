# package.Build: cpack makes the packages of the build tree in OUT, starting from an empty folder so
# that a package of an earlier run never stands in for one that was not built; each of PACKAGES
# (separated by commas) must be there afterwards under the name the tests use.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack ended with ${result}")
endif()
string(REPLACE "," ";" PACKAGES "${PACKAGES}")
foreach(package IN LISTS PACKAGES)
  if(NOT EXISTS ${package})
    message(FATAL_ERROR "cpack made no ${package}")
  endif()
endforeach()
