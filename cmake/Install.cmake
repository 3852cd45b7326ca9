# What an install puts where (GNUInstallDirs under the prefix), in four
# components that become the four Debian packages:
#   Runtime      the shared library
#   Development  the header, the development link, pkg-config and CMake files
#   Tool         tarnwick and its manual page
#   Program      Tasselgrid, its help page, desktop entry, icon, metainfo and
#                manual page
include(CMakePackageConfigHelpers)

set(TARNWICK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tarnwick)

install(TARGETS Tarnwick EXPORT TarnwickTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(FILES include/Tarnwick.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)

# find_package(Tarnwick 1.0 CONFIG) gives Tarnwick::Tarnwick; any 1.x will do.
install(EXPORT TarnwickTargets NAMESPACE Tarnwick:: DESTINATION ${TARNWICK_CMAKE_DIR} COMPONENT Development)
configure_package_config_file(cmake/TarnwickConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/TarnwickConfig.cmake
  INSTALL_DESTINATION ${TARNWICK_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TarnwickConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TarnwickConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/TarnwickConfigVersion.cmake
  DESTINATION ${TARNWICK_CMAKE_DIR} COMPONENT Development)

# tarnwick.pc is written at install time, so that it names the prefix really
# installed into (a package's /usr, or cmake --install --prefix), not the one
# configured.
foreach(_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(_pc_${_dir} "${CMAKE_INSTALL_${_dir}}")
  else()
    set(_pc_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
if(WIN32)
  # A zip is unpacked anywhere: the file finds its prefix from where it lies.
  string(REGEX REPLACE "[^/]+" ".." _pc_up "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  set(_pc_prefix "[[\${pcfiledir}/${_pc_up}]]")
else()
  set(_pc_prefix "\"\${CMAKE_INSTALL_PREFIX}\"")
endif()
install(CODE "
  set(TARNWICK_PC_PREFIX ${_pc_prefix})
  set(TARNWICK_PC_LIBDIR [[${_pc_LIBDIR}]])
  set(TARNWICK_PC_INCLUDEDIR [[${_pc_INCLUDEDIR}]])
  set(TARNWICK_PC_VERSION [[${PROJECT_VERSION}]])
  configure_file([[${PROJECT_SOURCE_DIR}/cmake/tarnwick.pc.in]] [[${PROJECT_BINARY_DIR}/tarnwick.pc]] @ONLY)
  " COMPONENT Development)
install(FILES ${PROJECT_BINARY_DIR}/tarnwick.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

if(WIN32)
  # The program beside the DLL it loads, its help page in help\ beside it
  # (where it looks), the README and the licence at the top.
  if(TARGET Tasselgrid)
    install(TARGETS Tasselgrid RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Program)
    install(FILES app/help/Tasselgrid.html DESTINATION ${CMAKE_INSTALL_BINDIR}/help COMPONENT Program)
  endif()
  install(FILES README.md LICENSE DESTINATION . COMPONENT Runtime)
  return()
endif()

# Manual pages: scdoc source, gzip'd as Debian wants them.
find_program(SCDOC_EXECUTABLE scdoc)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(tarnwick_man_page name section component)
  set(_out ${PROJECT_BINARY_DIR}/man/${name}.${section}.gz)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh -c "'${SCDOC_EXECUTABLE}' < '${PROJECT_SOURCE_DIR}/man/${name}.${section}.scd' | '${GZIP_EXECUTABLE}' -9n > '${_out}'"
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${name}.${section}.scd
    COMMENT "Manual page ${name}(${section})" VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${_out})
  install(FILES ${_out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()

# Every package carries the licence as its copyright file and the change log,
# both in the form Debian reads. The change log is gzip'd without a time stamp,
# so that the same sources give the same package.
set(TARNWICK_COPYRIGHT_YEARS 2026)
set(_copyright ${PROJECT_BINARY_DIR}/copyright)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _license)
string(STRIP "${_license}" _license)
string(REGEX REPLACE "\n\n" "\n.\n" _license "${_license}")
string(REGEX REPLACE "\n" "\n " _license "${_license}")
file(WRITE ${_copyright}.new
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Tarnwick\n"
  "\n"
  "Files: *\n"
  "Copyright: ${TARNWICK_COPYRIGHT_YEARS} the Tarnwick authors\n"
  "License: Expat\n"
  " ${_license}\n")
configure_file(${_copyright}.new ${_copyright} COPYONLY)
set(_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
  COMMAND sh -c "'${GZIP_EXECUTABLE}' -9nc '${PROJECT_SOURCE_DIR}/packaging/changelog' > '${_changelog}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${_changelog})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

function(tarnwick_package_docs package component)
  install(FILES ${_copyright} ${_changelog} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endfunction()
tarnwick_package_docs(libtarnwick1 Runtime)
tarnwick_package_docs(libtarnwick-dev Development)

if((TARGET tarnwick OR TARGET Tasselgrid) AND NOT SCDOC_EXECUTABLE)
  message(FATAL_ERROR "scdoc makes the manual pages: Debian package scdoc (scripts/install-deps)")
endif()

if(TARGET tarnwick)
  install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tool)
  # The decoder behind --verify and --check, loaded on demand from here.
  install(TARGETS tarnwick_decode LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tarnwick COMPONENT Tool)
  tarnwick_man_page(tarnwick 1 Tool)
  tarnwick_package_docs(tarnwick Tool)
endif()

if(TARGET Tasselgrid)
  install(TARGETS Tasselgrid RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Program)
  install(FILES app/help/Tasselgrid.html DESTINATION ${TASSELGRID_HELP_DIR} COMPONENT Program)
  install(FILES data/org.tarnwick.Tasselgrid.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications
    COMPONENT Program)
  install(FILES data/org.tarnwick.Tasselgrid.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
    COMPONENT Program)
  install(FILES data/org.tarnwick.Tasselgrid.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
    COMPONENT Program)
  tarnwick_man_page(Tasselgrid 1 Program)
  tarnwick_package_docs(tasselgrid Program)
endif()
