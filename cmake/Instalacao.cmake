# tavo_install_link(target): a link in bin to a program installed in
# TAVO_INSTALL_DIR. The link is relative, so the installed tree can move.
function(tavo_install_link target)
  file(RELATIVE_PATH alvo "/${CMAKE_INSTALL_BINDIR}" "/${TAVO_INSTALL_DIR}/${target}")
  set(link "${CMAKE_CURRENT_BINARY_DIR}/link/${target}")
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/link")
  file(CREATE_LINK "${alvo}" "${link}" SYMBOLIC)
  install(FILES "${link}" DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
