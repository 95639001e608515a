# Debian package: `cpack -G DEB` in the build folder.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tavo-inventario.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The counting service's unit: installed, never enabled by the package.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tavo-servico.service
  DESTINATION lib/systemd/system)

# Debian's documents: copyright as it is, the changelog and the manual pages
# compressed as Debian wants them (gzip -9n: no name or time inside).
set(TAVO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tavo-inventario)
set(tavo_pacote_dir ${CMAKE_CURRENT_BINARY_DIR}/pacote)
file(MAKE_DIRECTORY ${tavo_pacote_dir})
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${tavo_pacote_dir}/changelog @ONLY)
foreach(origem ${tavo_pacote_dir}/changelog ${PROJECT_SOURCE_DIR}/packaging/tavo-inventario.1
               ${PROJECT_SOURCE_DIR}/packaging/tavo-dados.1 ${PROJECT_SOURCE_DIR}/packaging/tavo-servico.1)
  get_filename_component(nome ${origem} NAME)
  execute_process(COMMAND gzip -9nc ${origem} OUTPUT_FILE ${tavo_pacote_dir}/${nome}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_SOURCE_DIR}/packaging/tavo-inventario.1
  ${PROJECT_SOURCE_DIR}/packaging/tavo-dados.1 ${PROJECT_SOURCE_DIR}/packaging/tavo-servico.1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${tavo_pacote_dir}/changelog.gz DESTINATION ${TAVO_DOC_DIR})
install(FILES ${tavo_pacote_dir}/tavo-inventario.1.gz ${tavo_pacote_dir}/tavo-dados.1.gz ${tavo_pacote_dir}/tavo-servico.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME "tavo-inventario")
set(CPACK_PACKAGE_VENDOR "Tavo")
set(CPACK_PACKAGE_CONTACT "Tavo <suporte@tavo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Inventário físico de estoque por leitura de códigos de barras")
set(CPACK_PACKAGE_DESCRIPTION
  "Registra as contagens físicas de estoque de uma loja: o operador cria a\n"
  "contagem de uma empresa e de uma data, lê os códigos de barras dos itens,\n"
  "retira itens, procura contagens gravadas e imprime o relatório numa\n"
  "impressora matricial. Os dados ficam em arquivos SQLite na unidade de\n"
  "dados ou num servidor PostgreSQL comum a várias estações.\n"
  "\n"
  "O pacote traz também o tavo-dados, que cria unidades vazias e de\n"
  "demonstração, lê coletores de dados e tabelas Paradox da família de\n"
  "sistemas, importa e exporta dados e grava relatórios.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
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
