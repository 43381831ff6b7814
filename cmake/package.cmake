# The Debian package of what cmake/install.cmake installs:
#   cmake --build build && (cd build && cpack -G DEB)     gives build/snow_VERSION_ARCH.deb
# Its dependencies are found by dpkg-shlibdeps from the programs' libraries
# (SDL2, zlib, libsamplerate and the C and C++ run-times); ffmpeg, which the
# video export runs, is recommended. scripts/package-check builds it, checks
# it with lintian, installs it and runs it from the installed files alone.
set(SNOW_PACKAGE_MAINTAINER "SNOW developers <snow@example.org>" CACHE STRING
  "The package's maintainer, as Debian writes one: Name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snow)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${SNOW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SNOW_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
# The player's library (libsnowplay.so.1): a shlibs file for the programs
# that link it, and the library cache brought up to date by a trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${SNOW_PACKAGING_DIR}/triggers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "New-Year demo-scene intro with its own tracker music
SNOW is a New-Year demo-scene intro written for real-mode DOS, re-created
natively: a text-mode setup menu, three real-time 3D scenes in VGA mode 13h
(snowflakes, a snowman among fir trees, a decorated tree in falling snow)
and tracker music from the intro's own S3M module player, everything timed
by the music. A small virtual PC stands in for DOS, the BIOS and the
hardware: the show plays in a window with sound, or headless to export a
video (through ffmpeg when it is installed).

The player's own tools come with it: s3m-info shows what its loader makes
of an S3M module, s3m-render plays any S3M module into a WAV file, s3m-play
plays one live; and the player as a C library, libsnowplay, with its header,
pkg-config file and CMake package.")
# Debian's own file modes, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The package's change log, as Debian keeps one for a native package.
find_program(GZIP gzip)
if(GZIP)
  add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/doc/changelog.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/doc"
    COMMAND "${GZIP}" -9nc "${SNOW_PACKAGING_DIR}/changelog" > "${PROJECT_BINARY_DIR}/doc/changelog.gz"
    DEPENDS "${SNOW_PACKAGING_DIR}/changelog"
    COMMENT "Compressing the change log")
  add_custom_target(changelog ALL DEPENDS "${PROJECT_BINARY_DIR}/doc/changelog.gz")
  install(FILES "${PROJECT_BINARY_DIR}/doc/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()

include(CPack)
