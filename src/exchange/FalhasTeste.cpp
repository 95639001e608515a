/*
 * Injects failures into SQLite for tests, using a VFS that wraps the default one and counts steps:
 * writes, truncates, syncs and deletes. The environment variable TAVO_TESTE_FALHA, as "mode:n",
 * picks the behavior. "contar" only prints step counts, "morte" kills the process at step n, and
 * "cheio" makes every growing write from step n on fail as a full disk does. Vfs registers the
 * wrapper once and returns its name for opening connections; Marcar and Fim print counts in
 * "contar" mode. All of this lives in one process-wide state.
 */
#include "FalhasTeste.h"

#include <QByteArray>
#include <QList>
#include <QTextStream>

#include <sqlite3.h>

#include <csignal>
#include <cstring>

namespace {

enum class TModo { Nenhum, Contar, Morte, Cheio };

// Passos counts across every file opened through the wrapper, not per file.
struct TEstado
{
    TModo Modo = TModo::Nenhum;
    qint64 Alvo = 0;
    qint64 Passos = 0;
    sqlite3_vfs Vfs{};
    sqlite3_vfs *Real = nullptr;
};

TEstado &Estado()
{
    static TEstado estado;
    return estado;
}

// A step: true when it must fail as a full disk does.
bool Passo(bool cresce)
{
    TEstado &e = Estado();
    ++e.Passos;
    if (e.Modo == TModo::Morte && e.Passos == e.Alvo)
        std::raise(SIGKILL);
    return e.Modo == TModo::Cheio && e.Passos >= e.Alvo && cresce;
}

// SQLite allocates szOsFile bytes per file, which is this header followed by the real VFS's own
// file object.
struct TArquivo
{
    sqlite3_file Base;
    sqlite3_file *Real; // right after this struct
};

sqlite3_file *Real(sqlite3_file *f)
{
    return reinterpret_cast<TArquivo *>(f)->Real;
}

int Fechar(sqlite3_file *f)
{
    // A file whose real open failed has no methods, so closing it has nothing to close.
    return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
}
int Ler(sqlite3_file *f, void *p, int n, sqlite3_int64 o)
{
    return Real(f)->pMethods->xRead(Real(f), p, n, o);
}
int Gravar(sqlite3_file *f, const void *p, int n, sqlite3_int64 o)
{
    // The step is counted before the write. A write grows the file when it ends past the current
    // size: 4096 bytes at offset 4096 of a 4096-byte file do.
    sqlite3_int64 tamanho = 0;
    Real(f)->pMethods->xFileSize(Real(f), &tamanho);
    if (Passo(o + n > tamanho))
        return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
int Truncar(sqlite3_file *f, sqlite3_int64 n)
{
    // Truncates, syncs and deletes count as steps and can kill in "morte" mode, but never report a
    // full disk.
    Passo(false);
    return Real(f)->pMethods->xTruncate(Real(f), n);
}
int Sincronizar(sqlite3_file *f, int flags)
{
    Passo(false);
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int Tamanho(sqlite3_file *f, sqlite3_int64 *n)
{
    return Real(f)->pMethods->xFileSize(Real(f), n);
}
int Travar(sqlite3_file *f, int n)
{
    return Real(f)->pMethods->xLock(Real(f), n);
}
int Destravar(sqlite3_file *f, int n)
{
    return Real(f)->pMethods->xUnlock(Real(f), n);
}
int Reservada(sqlite3_file *f, int *n)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), n);
}
int Controle(sqlite3_file *f, int op, void *p)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, p);
}
int Setor(sqlite3_file *f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int Caracteristicas(sqlite3_file *f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file *f, int i, int n, int b, void volatile **p)
{
    return Real(f)->pMethods->xShmMap(Real(f), i, n, b, p);
}
int ShmLock(sqlite3_file *f, int o, int n, int fl)
{
    return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
}
void ShmBarrier(sqlite3_file *f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file *f, int d)
{
    return Real(f)->pMethods->xShmUnmap(Real(f), d);
}
// No memory-mapped pages: every write goes through Gravar.
int Fetch(sqlite3_file *, sqlite3_int64, int, void **pp)
{
    *pp = nullptr;
    return SQLITE_OK;
}
int Unfetch(sqlite3_file *, sqlite3_int64, void *)
{
    return SQLITE_OK;
}

// The version 3 table includes the shared-memory and fetch methods, in sqlite3_io_methods field
// order.
const sqlite3_io_methods Metodos = {3,        Fechar,    Ler,       Gravar,         Truncar,  Sincronizar, Tamanho,
                                    Travar,   Destravar, Reservada, Controle,       Setor,    Caracteristicas,
                                    ShmMap,   ShmLock,   ShmBarrier, ShmUnmap,      Fetch,    Unfetch};

int Abrir(sqlite3_vfs *, const char *nome, sqlite3_file *f, int flags, int *saida)
{
    auto *a = reinterpret_cast<TArquivo *>(f);
    a->Real = reinterpret_cast<sqlite3_file *>(a + 1);
    // The real file area is zeroed so its pMethods reads as null if the real open leaves it unset.
    std::memset(a->Real, 0, size_t(Estado().Real->szOsFile));
    const int rc = Estado().Real->xOpen(Estado().Real, nome, a->Real, flags, saida);
    // The wrapper exposes methods only when the real file has them, so SQLite does not call into a
    // file that failed to open.
    a->Base.pMethods = a->Real->pMethods ? &Metodos : nullptr;
    return rc;
}

int Apagar(sqlite3_vfs *, const char *nome, int sincronizar)
{
    Passo(false);
    return Estado().Real->xDelete(Estado().Real, nome, sincronizar);
}

} // namespace

namespace FalhasTeste {

const char *Vfs()
{
    TEstado &e = Estado();
    // After the first successful call, later calls return the same name without reading the
    // environment again.
    if (e.Real)
        return e.Vfs.zName;
    const QByteArray pedido = qgetenv("TAVO_TESTE_FALHA");
    // Returns nullptr, leaving SQLite's default VFS in use, when the variable is unset or names an
    // unknown mode.
    if (pedido.isEmpty())
        return nullptr;
    const QList<QByteArray> partes = pedido.split(':');
    if (partes.at(0) == "contar")
        e.Modo = TModo::Contar;
    else if (partes.at(0) == "morte")
        e.Modo = TModo::Morte;
    else if (partes.at(0) == "cheio")
        e.Modo = TModo::Cheio;
    else
        return nullptr;
    // A missing or non-numeric count gives 0. Since Passos starts counting at 1, "morte" then
    // never fires, and "cheio" fails from the first growing write.
    e.Alvo = partes.value(1).toLongLong();
    e.Real = sqlite3_vfs_find(nullptr);
    // The real one's other functions serve as they are.
    e.Vfs = *e.Real;
    e.Vfs.zName = "tavo-teste-falha";
    // Room for the wrapper's header plus the real file, matching the layout Abrir sets up.
    e.Vfs.szOsFile = int(sizeof(TArquivo)) + e.Real->szOsFile;
    e.Vfs.xOpen = Abrir;
    e.Vfs.xDelete = Apagar;
    e.Vfs.pNext = nullptr;
    // Registered without becoming the default; only connections opened by this name use it.
    sqlite3_vfs_register(&e.Vfs, 0);
    return e.Vfs.zName;
}

void Marcar(const char *nome)
{
    const TEstado &e = Estado();
    // Prints the step count at a named point, so a test run in "contar" mode can choose the n for
    // a later run.
    if (e.Modo == TModo::Contar)
        QTextStream(stderr) << "marca " << nome << ": " << e.Passos << '\n';
}

void Fim()
{
    const TEstado &e = Estado();
    if (e.Modo == TModo::Contar)
        QTextStream(stderr) << "passos: " << e.Passos << '\n';
}

} // namespace FalhasTeste
