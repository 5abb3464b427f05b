# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian package made by CPack from the install rules: `cpack -G DEB` in the build folder,
# after a build configured with CMAKE_INSTALL_PREFIX=/usr (the package installs there whatever
# the build's own prefix; the rules place everything under it relatively).

set(CPACK_PACKAGE_NAME tarvenna)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarvenna developers")
set(CPACK_PACKAGE_CONTACT "The Tarvenna developers <tarvenna@tarvenna.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bet credits on six runners racing across coloured lanes")
set(CPACK_PACKAGE_DESCRIPTION "\
Six animated runners race across six coloured lanes. Before each race the
player stakes credits on any lanes; each finisher gets its place and time,
and its stake is settled at once. The credits are not money. A second skin
swaps the runners for little cars.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The program ships stripped, without its debug information.
set(CPACK_STRIP_FILES ON)

# Without dpkg-shlibdeps CPack only warns and writes a package that depends on none of the
# libraries the program links; without file it stops half-way. Both are wanted up front.
foreach(tool dpkg-shlibdeps file)
    find_program(TARVENNA_${tool} ${tool})
    if(NOT TARVENNA_${tool})
        message(FATAL_ERROR "The Debian package needs ${tool}: install dpkg-dev and file "
                            "(bash scripts/deps.sh does), or configure with -DTARVENNA_PACKAGE=OFF")
    endif()
endforeach()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tarvenna.org/)
# The libraries the program links come from dpkg-shlibdeps. Qt's platform plugins (X11's, and
# Wayland's for a session with no X server beside it) and SDL (at the first sound cue, from 2.0.16
# on for the calls the sound thread makes) are loaded at run time and the window's font is looked
# up by name, so those are named here (another family still fits the layout, at a smaller size).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-wayland, libsdl2-2.0-0 (>= 2.0.16), fonts-liberation2 | fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
