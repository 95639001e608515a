#pragma once

// Faults on demand in the files importar changes, for the tests that kill it
// or fill its disk at every step. TAVO_TESTE_FALHA holds
//   contar     the steps (writes, syncs, truncations, deletions) are counted
//              and told on standard error at the end, "passos: N", and at
//              each mark, "marca NOME: N" (the steps before it)
//   morte:N    the process is killed (SIGKILL) at step N
//   cheio:N    from step N on, every write that grows a file fails as on a
//              full disk
// Unset, nothing changes.
namespace FalhasTeste {

// The name of the SQLite VFS to open the files with; null: the default.
const char *Vfs();

// A point of the work worth naming: "contar" tells where it fell.
void Marcar(const char *nome);

// The end of the files' use: "contar" tells its count.
void Fim();

} // namespace FalhasTeste
