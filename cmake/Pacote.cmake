# Debian package: `cpack -G DEB` in the build folder.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tavo-inventario.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The counting service's unit: installed, never enabled by the package.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tavo-servico.service
  DESTINATION lib/systemd/system)

set(CPACK_PACKAGE_NAME "tavo-inventario")
set(CPACK_PACKAGE_VENDOR "Tavo")
set(CPACK_PACKAGE_CONTACT "Tavo <suporte@tavo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Inventário físico de estoque por leitura de códigos de barras")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "tavo-inventario")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
# Libraries the programs link come from dpkg-shlibdeps; the platform
# plugins and the icon theme are loaded at run time and named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, adwaita-icon-theme, libqt6httpserver6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, cups-client")
include(CPack)
