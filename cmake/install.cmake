# What `cmake --install` lays down, and the Debian package CPack makes of it:
#   bin/xy4140
#   share/man/man1/xy4140.1                       the manual page
#   share/bash-completion/completions/xy4140      completion of the options
#   share/doc/xy4140/examples/*.hpg               the example drawings
#   share/doc/xy4140/README.md, LICENSE
#   share/doc/xy4140/docs/*.md, docs/dev/*.md,
#     docs/images/*.png, docs/xy4140.1          what README links to
include(GNUInstallDirs)

install(TARGETS xy4140 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/xy4140.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/xy4140.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME xy4140)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples FILES_MATCHING PATTERN "*.hpg")
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# README's links are relative: the pages and the picture go beside it.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "xy4140.1")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xy4140)
set(CPACK_PACKAGE_VENDOR "the xy4140 developers")
set(CPACK_PACKAGE_CONTACT "the xy4140 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control program for the XY 4140 pen plotter")
# The extended description, one paragraph: lines joined by newlines alone
# (a list given to set() would join them with "; "); CPack puts the space
# before each line that the control file wants.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Drives the XY 4140 pen plotter step by step on the parallel port (Linux"
       "ppdev) from HP-GL drawings and text files, with a full-screen operator"
       "console, a simulated plotter, SVG previews and port traces.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
# The libraries' versions from dpkg-shlibdeps where dpkg-dev is installed;
# else those of Debian 12.
find_program(XY4140_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(XY4140_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.36), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
