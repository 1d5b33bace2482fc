# kelvar_pkg_config(<name> <library> <description> [<private requirement>...]): writes and
# installs <name>.pc for a library of the project.
function(kelvar_pkg_config name lib description)
  set(PC_NAME ${name})
  set(PC_LIB ${lib})
  set(PC_DESCRIPTION "${description}")
  string(REPLACE ";" " " PC_REQUIRES_PRIVATE "${ARGN}")
  # Relative to the .pc file, so that an install under any prefix is found as it lies.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH up "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
    set(PC_PREFIX "\${pcfiledir}/${up}")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/library.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
