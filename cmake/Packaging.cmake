# Installation layout and the Debian package (cpack -G DEB). The program
# carries its installation files (templates, menu, pictures, help) compiled
# in and lays them into the installation folder at start-up, so only the two
# executables, the desktop entry, the icon and the licence are installed.
include(GNUInstallDirs)

install(TARGETS corvantis corvantis-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(CORVANTIS_SHARED_LIBS)
  # A tree with shared libraries (Debug with tests) installs them in a
  # private folder that only the two executables look in.
  set(corvantis_private_libdir ${CMAKE_INSTALL_LIBDIR}/corvantis)
  install(TARGETS corvantis_core corvantis_gui LIBRARY DESTINATION ${corvantis_private_libdir})
  set_target_properties(corvantis corvantis-cli PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${corvantis_private_libdir}")
  # corvantis_gui needs corvantis_core beside it.
  set_target_properties(corvantis_gui PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/corvantis.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/corvantis.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME corvantis)
set(CPACK_PACKAGE_VENDOR corvantis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "membership cards and till for small shops (会员卡务中心)")
set(CPACK_PACKAGE_DESCRIPTION
  "A desktop membership-card and till system: contactless member cards, deposits,\ncount packages, checkout, receipts, text messages, goods, staff, income and\nexpenses. Includes corvantis-cli for administration from a terminal.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Corvantis maintainers <maintainers@corvantis.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries the executables link come from dpkg-shlibdeps; Qt's SQLite
# driver is a plugin loaded by name, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# Chinese screen texts need a CJK font; real card readers need pcscd and a driver.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, pcscd, libccid")

include(CPack)
