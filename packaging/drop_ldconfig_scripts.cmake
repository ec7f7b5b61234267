# Run by cpack after the packages are built (CPACK_POST_BUILD_SCRIPTS).
#
# CPack gives a package with a shared object in a folder right below /usr/lib a postinst and a postrm
# that only run ldconfig. VMK21.so and VMKCom2.so in /usr/lib/veldmark are loaded by their path and never
# looked up by the dynamic linker, so both scripts are useless (and lintian rightly warns about them).
# This takes them out of the package's control archive again; a script that holds anything but CPack's
# ldconfig call stays.
set(_postinst "#!/bin/sh\n\nset -e\n\nif [ \"$1\" = \"configure\" ]; then\n\tldconfig\nfi\n")
set(_postrm "#!/bin/sh\n\nset -e\n\nif [ \"$1\" = \"remove\" ]; then\n\tldconfig\nfi\n")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${_work} RESULT_VARIABLE _result ERROR_VARIABLE _error)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${_result} ${_error}")
  endif()
endfunction()

foreach(_deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(_name ${_deb} NAME_WLE)
  execute_process(COMMAND ar t ${_deb} OUTPUT_VARIABLE _members COMMAND_ERROR_IS_FATAL ANY)
  if(NOT _members MATCHES "(^|\n)control\\.tar\\.gz\n")
    continue()
  endif()
  set(_work ${CPACK_TOPLEVEL_DIRECTORY}/control-${_name})
  file(REMOVE_RECURSE ${_work})
  file(MAKE_DIRECTORY ${_work}/scripts)
  run(ar x ${_deb} control.tar.gz)
  run(tar -xzf control.tar.gz -C scripts)
  set(_drop)
  foreach(_script postinst postrm)
    if(EXISTS ${_work}/scripts/${_script})
      file(READ ${_work}/scripts/${_script} _text)
      if(_text STREQUAL "${_${_script}}")
        list(APPEND _drop ./${_script})
      endif()
    endif()
  endforeach()
  if(_drop)
    run(gzip -d control.tar.gz)
    run(tar --delete -f control.tar ${_drop})
    run(gzip -9n control.tar)
    # Replaces the member in its place, with owner 0 and no time stamp.
    run(ar rD ${_deb} control.tar.gz)
    message(STATUS "${_name}: ldconfig-only maintainer scripts removed (${_drop})")
  endif()
  file(REMOVE_RECURSE ${_work})
endforeach()
