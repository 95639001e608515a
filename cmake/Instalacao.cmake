# tavo_install_link(target): a link in bin to a program installed in
# TAVO_INSTALL_DIR. The link is relative, so the installed tree can move.
function(tavo_install_link target)
  file(RELATIVE_PATH alvo "/${CMAKE_INSTALL_BINDIR}" "/${TAVO_INSTALL_DIR}/${target}")
  set(link "${CMAKE_CURRENT_BINARY_DIR}/link/${target}")
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/link")
  file(CREATE_LINK "${alvo}" "${link}" SYMBOLIC)
  install(FILES "${link}" DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# Debian's hardening for the programs of a production build (the Debug build
# keeps its sanitizers and needs no fortify): checked buffer functions, stack
# protector, format strings, read-only relocations bound at start.
add_compile_options(
  $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>
  $<$<NOT:$<CONFIG:Debug>>:-fstack-protector-strong>
  $<$<NOT:$<CONFIG:Debug>>:-Wformat>
  $<$<NOT:$<CONFIG:Debug>>:-Werror=format-security>)
add_link_options($<$<NOT:$<CONFIG:Debug>>:LINKER:-z,relro,-z,now>)
