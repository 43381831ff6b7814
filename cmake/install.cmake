# What `cmake --install build --prefix P` puts where, and the Debian package
# made from it (cpack -G DEB, cmake/package.cmake).
#
#   P/games/snow                            the show (its build target is
#                                           `intro`), where Debian keeps games:
#                                           /usr/games is on every user's PATH
#   P/bin/s3m-info, s3m-render, s3m-play    the player's tools
#   P/include/snow, P/lib (libsnowplay)     the player's library, its pkg-config
#                                           file and CMake package (their rules
#                                           are src/lib/snowplay's own)
#   P/share/snow/kelm_m12.s3m               the music, which the installed show
#                                           finds at ../share/snow from the
#                                           folder of its binary, wherever P is
#   P/share/man/man6/snow.6.gz, man1/...    manual pages made from each
#                                           program's --help by help2man
#   P/share/applications/snow.desktop       the menu entry
#   P/share/icons/hicolor/NxN/apps/snow.png the icon (packaging/icons)
#   P/share/metainfo/ID.metainfo.xml        the software centre's description
#   P/share/doc/snow/                       the README, HACKING.md and the copyright
#
# A new program is one call of snow_install_program: its manual page comes
# with it.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/snow")

set(SNOW_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
# The project's home on the web and the software centre's id, which is the
# home's domain reversed. Set both to the real ones before publishing a package.
set(SNOW_HOMEPAGE_URL "https://snow.example.org/" CACHE STRING "The project's home page (ends in /)")
set(SNOW_APPSTREAM_ID "org.example.snow" CACHE STRING "The software centre's id: the home's domain reversed")
set(SNOW_GAMES_DIR games CACHE STRING "Where the show is installed, under the prefix")
set(SNOW_DATA_DESTINATION "${CMAKE_INSTALL_DATADIR}/snow")
# Where the installed show looks for its music, from the folder of its binary.
file(RELATIVE_PATH SNOW_DATA_FROM_BINARY "/prefix/${SNOW_GAMES_DIR}" "/prefix/${SNOW_DATA_DESTINATION}")
target_compile_definitions(intro PRIVATE SNOW_DATA_FROM_BINARY="${SNOW_DATA_FROM_BINARY}")

find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(NOT HELP2MAN OR NOT GZIP)
  message(WARNING "help2man or gzip not found: the manual pages are not made (scripts/setup installs them)")
endif()
add_custom_target(man-pages ALL)

# snow_install_program(TARGET NAME SECTION SUMMARY)
#   installs the executable TARGET as P/bin/NAME (P/games/NAME for section 6,
#   a game's) and its manual page NAME.SECTION,
#   made by help2man from `NAME --help` and `NAME --version` (the program is
#   run under its installed name, through a link in the build folder, so that
#   its usage line says NAME) and from packaging/man/NAME.h2m when there is one
#   (sections --help does not hold: FILES, EXAMPLES, SEE ALSO).
function(snow_install_program target name section summary)
  set_property(GLOBAL APPEND PROPERTY SNOW_PROGRAMS ${name})
  set(destination "${CMAKE_INSTALL_BINDIR}")
  if(section STREQUAL 6)
    set(destination "${SNOW_GAMES_DIR}")
  endif()
  if(target STREQUAL name)
    install(TARGETS ${target} RUNTIME DESTINATION "${destination}")
  else()
    # install(TARGETS) cannot rename; the file is stripped as a target would be.
    install(PROGRAMS "$<TARGET_FILE:${target}>" DESTINATION "${destination}" RENAME ${name})
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")
      endif()")
  endif()
  if(NOT HELP2MAN OR NOT GZIP)
    return()
  endif()
  set(folder "${PROJECT_BINARY_DIR}/man")
  set(page "${folder}/${name}.${section}")
  set(include_file "${SNOW_PACKAGING_DIR}/man/${name}.h2m")
  set(include_option)
  set(include_dependency)
  if(EXISTS "${include_file}")
    set(include_option --include "${include_file}")
    set(include_dependency "${include_file}")
  endif()
  add_custom_command(
    OUTPUT "${page}.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}/bin"
    COMMAND "${CMAKE_COMMAND}" -E create_symlink "$<TARGET_FILE:${target}>" "${folder}/bin/${name}"
    COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8
            "${HELP2MAN}" --no-info --no-discard-stderr --section ${section} --name "${summary}"
            ${include_option} --output "${page}" "${folder}/bin/${name}"
    COMMAND "${GZIP}" -9nf "${page}"
    DEPENDS ${target} ${include_dependency}
    COMMENT "Writing the manual page ${name}.${section}"
    VERBATIM)
  add_custom_target(man-${name} DEPENDS "${page}.gz")
  add_dependencies(man-pages man-${name})
  install(FILES "${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
endfunction()

# The programs: each that is built is installed with its manual page.
snow_install_program(intro snow 6 "a New-Year demo-scene intro on a virtual PC of its own")
if(TARGET s3m-info)
  snow_install_program(s3m-info s3m-info 1 "show what the intro's own loader makes of an S3M module")
endif()
if(TARGET s3m-render)
  snow_install_program(s3m-render s3m-render 1 "render an S3M module to WAV with the intro's own player")
endif()
if(TARGET s3m-play)
  snow_install_program(s3m-play s3m-play 1 "play an S3M module live with the intro's own player")
endif()


# The music, the desktop's files and the documents.
install(FILES "${PROJECT_SOURCE_DIR}/music/kelm_m12.s3m" DESTINATION "${SNOW_DATA_DESTINATION}")
install(FILES "${SNOW_PACKAGING_DIR}/snow.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size 48 128 256)
  install(FILES "${SNOW_PACKAGING_DIR}/icons/snow-${size}.png" DESTINATION
    "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME snow.png)
endforeach()
# The software centre lists the programs the package provides.
get_property(programs GLOBAL PROPERTY SNOW_PROGRAMS)
set(SNOW_PROVIDED_BINARIES "")
foreach(program ${programs})
  string(APPEND SNOW_PROVIDED_BINARIES "    <binary>${program}</binary>\n")
endforeach()
string(STRIP "${SNOW_PROVIDED_BINARIES}" SNOW_PROVIDED_BINARIES)
configure_file("${SNOW_PACKAGING_DIR}/snow.metainfo.xml.in" "${PROJECT_BINARY_DIR}/${SNOW_APPSTREAM_ID}.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/${SNOW_APPSTREAM_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
# The copyright: the project's own notice and licence, then the fonts'
# licences as they stand beside their generators.
set(copyright_parts "${SNOW_PACKAGING_DIR}/copyright-header" "${PROJECT_SOURCE_DIR}/LICENSE"
  "${PROJECT_SOURCE_DIR}/tools/sprites/FONT-LICENSE"
  "${PROJECT_SOURCE_DIR}/tools/font/OFL.txt")
set(copyright "")
foreach(part ${copyright_parts})
  file(READ "${part}" text)
  string(APPEND copyright "${text}\n")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copyright_parts})
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/doc/copyright" CONTENT "${copyright}" @ONLY)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/HACKING.md" "${PROJECT_BINARY_DIR}/doc/copyright"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}")
