# tavo_add_test(name [BACKENDS] SOURCES a.cpp ... LIBS lib ...)
# One call registers a Qt Test executable under CTest, headless. BACKENDS
# registers it a second time as <name>_pg, on the PostgreSQL server named by
# TAVO_TESTE_PG (tools/pg-teste.sh); without a server that run is skipped,
# naming why (TAVO_TESTE_PG_OBRIGATORIO=1 makes it fail instead).
function(tavo_add_test name)
  cmake_parse_arguments(T "BACKENDS" "" "SOURCES;LIBS;LABELS" ${ARGN})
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
endfunction()
