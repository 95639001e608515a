# tavo_add_test(name [BACKENDS] [JANELA] SOURCES a.cpp ... LIBS lib ...)
# One call registers a Qt Test executable under CTest, headless. BACKENDS
# registers it a second time as <name>_pg, on the PostgreSQL server named by
# TAVO_TESTE_PG (tools/pg-teste.sh); without a server that run is skipped,
# naming why (TAVO_TESTE_PG_OBRIGATORIO=1 makes it fail instead). JANELA
# registers it also as <name>_x11 (label "janela"): on the X server :99 with
# a window manager, as tools/testes.sh starts them (Xvfb and openbox), where
# focus, keys and window frames behave as on a desktop; without that server
# the run is skipped: tavo_com_x11 (tests/support) looks for it before Qt
# starts, since Qt aborts without one and CTest reads no crashed output.
function(tavo_add_test name)
  cmake_parse_arguments(T "BACKENDS;JANELA" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test tavo_testsupport ${T_LIBS})
  set(ambiente "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=1")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${ambiente}"
    LABELS "${T_LABELS}"
    TIMEOUT 300)
  if(T_BACKENDS)
    add_test(NAME ${name}_pg COMMAND ${name})
    set_tests_properties(${name}_pg PROPERTIES
      ENVIRONMENT "${ambiente};TAVO_TESTE_BACKEND=postgres"
      LABELS "${T_LABELS};postgres"
      SKIP_REGULAR_EXPRESSION "SKIP   : [^\n]*::initTestCase\\(\\)"
      TIMEOUT 300)
  endif()
  if(T_JANELA)
    add_dependencies(${name} tavo_com_x11)
    add_test(NAME ${name}_x11 COMMAND tavo_com_x11 $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_x11 PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;DISPLAY=:99;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=0"
      LABELS "${T_LABELS};janela"
      SKIP_REGULAR_EXPRESSION "SKIP   : [^\n]*::initTestCase\\(\\)"
      RESOURCE_LOCK x11_99
      TIMEOUT 300)
  endif()
endfunction()
