/*
 * Puts a wrapping SQLite VFS in place as the default, forwarding every call to the VFS that was
 * the default before. Each file SQLite opens through it is one block: a TArquivo header followed
 * by the real VFS's own file. Files whose full name starts with the canonical test folder are
 * marked as watched. Their writes, truncations and syncs, and their reads in EscritaELeitura mode,
 * check the failure mode in g_estado. That state is global and shared by every open file and the
 * TDiscoFalho object, which is why the constructor allows only one instance at a time.
 */
#include "DiscoFalho.h"

#include <QDir>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Real is the wrapped VFS, and a non-null Real also means an instance is alive. Pasta is the
// prefix that marks files as watched. Falha and Recusadas are atomics, set by Falhar and read or
// bumped from the file callbacks.
struct TEstado
{
    sqlite3_vfs *Real = nullptr;
    std::string Pasta;
    std::atomic<TDiscoFalho::TFalha> Falha{TDiscoFalho::TFalha::Nenhuma};
    std::atomic<int> Recusadas{0};
};

TEstado g_estado;
// sqlite3_vfs_register keeps this pointer, so the structure needs static storage for as long as it
// is registered.
sqlite3_vfs g_vfs;

// The real file follows our header in the same block SQLite allocates.
struct TArquivo
{
    sqlite3_file Base;
    bool Vigiado;
    sqlite3_file *Real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

// The cast is valid because Base is the first member and SQLite hands back the block it allocated
// with our szOsFile.
TArquivo *De(sqlite3_file *f)
{
    return reinterpret_cast<TArquivo *>(f);
}

// Returns true when the call may go through: the file is unwatched or the mode is Nenhuma.
// Otherwise it sets codigo and counts the refusal. Cheio gives SQLITE_FULL; Escrita and
// EscritaELeitura give the caller's code, so an armed Escrita turns a Gravar into
// SQLITE_IOERR_WRITE.
bool Escrever(sqlite3_file *f, int &codigo, int padrao)
{
    if (!De(f)->Vigiado)
        return true;
    switch (g_estado.Falha.load()) {
    case TDiscoFalho::TFalha::Nenhuma:
        return true;
    case TDiscoFalho::TFalha::Cheio:
        codigo = SQLITE_FULL;
        break;
    default:
        codigo = padrao;
        break;
    }
    ++g_estado.Recusadas;
    return false;
}

// The real file is closed only if its open got as far as setting methods. Clearing ours marks the
// file as closed.
int Fechar(sqlite3_file *f)
{
    const int rc = De(f)->Real()->pMethods ? De(f)->Real()->pMethods->xClose(De(f)->Real()) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

// Reads fail only in EscritaELeitura mode; in Escrita and Cheio a watched file can still be read.
int Ler(sqlite3_file *f, void *buf, int n, sqlite3_int64 pos)
{
    if (De(f)->Vigiado && g_estado.Falha.load() == TDiscoFalho::TFalha::EscritaELeitura) {
        ++g_estado.Recusadas;
        return SQLITE_IOERR_READ;
    }
    return De(f)->Real()->pMethods->xRead(De(f)->Real(), buf, n, pos);
}

int Gravar(sqlite3_file *f, const void *buf, int n, sqlite3_int64 pos)
{
    int rc = SQLITE_OK;
    if (!Escrever(f, rc, SQLITE_IOERR_WRITE))
        return rc;
    return De(f)->Real()->pMethods->xWrite(De(f)->Real(), buf, n, pos);
}

int Truncar(sqlite3_file *f, sqlite3_int64 size)
{
    int rc = SQLITE_OK;
    if (!Escrever(f, rc, SQLITE_IOERR_TRUNCATE))
        return rc;
    return De(f)->Real()->pMethods->xTruncate(De(f)->Real(), size);
}

int Sincronizar(sqlite3_file *f, int flags)
{
    int rc = SQLITE_OK;
    if (!Escrever(f, rc, SQLITE_IOERR_FSYNC))
        return rc;
    return De(f)->Real()->pMethods->xSync(De(f)->Real(), flags);
}

// Size, locking, sector size and device traits always pass through, so locks keep working while
// writes are refused.
int Tamanho(sqlite3_file *f, sqlite3_int64 *size)
{
    return De(f)->Real()->pMethods->xFileSize(De(f)->Real(), size);
}
int Travar(sqlite3_file *f, int nivel)
{
    return De(f)->Real()->pMethods->xLock(De(f)->Real(), nivel);
}
int Destravar(sqlite3_file *f, int nivel)
{
    return De(f)->Real()->pMethods->xUnlock(De(f)->Real(), nivel);
}
int Reservado(sqlite3_file *f, int *res)
{
    return De(f)->Real()->pMethods->xCheckReservedLock(De(f)->Real(), res);
}
int Controle(sqlite3_file *f, int op, void *arg)
{
    // No memory map: every page goes through Ler and Gravar.
    if (op == SQLITE_FCNTL_MMAP_SIZE && arg) {
        *static_cast<sqlite3_int64 *>(arg) = 0;
        return SQLITE_OK;
    }
    return De(f)->Real()->pMethods->xFileControl(De(f)->Real(), op, arg);
}
int Setor(sqlite3_file *f)
{
    return De(f)->Real()->pMethods->xSectorSize(De(f)->Real());
}
int Caracteristicas(sqlite3_file *f)
{
    return De(f)->Real()->pMethods->xDeviceCharacteristics(De(f)->Real());
}
// WAL shared-memory calls also pass through, with no failure injected.
int ShmMap(sqlite3_file *f, int pagina, int tamanho, int estender, void volatile **p)
{
    return De(f)->Real()->pMethods->xShmMap(De(f)->Real(), pagina, tamanho, estender, p);
}
int ShmLock(sqlite3_file *f, int inicio, int n, int flags)
{
    return De(f)->Real()->pMethods->xShmLock(De(f)->Real(), inicio, n, flags);
}
void ShmBarrier(sqlite3_file *f)
{
    De(f)->Real()->pMethods->xShmBarrier(De(f)->Real());
}
int ShmUnmap(sqlite3_file *f, int apagar)
{
    return De(f)->Real()->pMethods->xShmUnmap(De(f)->Real(), apagar);
}

// Version 2 includes the shared-memory methods; the version-3 xFetch and xUnfetch slots are left
// null.
const sqlite3_io_methods g_metodos = {
    2, Fechar, Ler, Gravar, Truncar, Sincronizar, Tamanho, Travar, Destravar, Reservado, Controle, Setor,
    Caracteristicas, ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr,
};

// The header's methods are cleared first, so if the real open fails SQLite sees no methods and
// does not call Fechar. A null name is never watched. Any name with the folder as its prefix is,
// such as "<pasta>/dados.sqlite" and its journal.
int Abrir(sqlite3_vfs *, sqlite3_filename nome, sqlite3_file *f, int flags, int *saida)
{
    TArquivo *a = De(f);
    a->Base.pMethods = nullptr;
    a->Vigiado = nome && std::strncmp(nome, g_estado.Pasta.c_str(), g_estado.Pasta.size()) == 0;
    const int rc = g_estado.Real->xOpen(g_estado.Real, nome, a->Real(), flags, saida);
    if (a->Real()->pMethods)
        a->Base.pMethods = &g_metodos;
    return rc;
}

// Every VFS-level call is forwarded unchanged to the wrapped VFS; only open files get their own
// methods.
int Apagar(sqlite3_vfs *, const char *nome, int sync)
{
    return g_estado.Real->xDelete(g_estado.Real, nome, sync);
}
int Acesso(sqlite3_vfs *, const char *nome, int flags, int *res)
{
    return g_estado.Real->xAccess(g_estado.Real, nome, flags, res);
}
int NomeCompleto(sqlite3_vfs *, const char *nome, int n, char *saida)
{
    return g_estado.Real->xFullPathname(g_estado.Real, nome, n, saida);
}
int Aleatorio(sqlite3_vfs *, int n, char *saida)
{
    return g_estado.Real->xRandomness(g_estado.Real, n, saida);
}
int Dormir(sqlite3_vfs *, int micro)
{
    return g_estado.Real->xSleep(g_estado.Real, micro);
}
int Agora(sqlite3_vfs *, double *agora)
{
    return g_estado.Real->xCurrentTime(g_estado.Real, agora);
}
// xGetLastError may be null on the wrapped VFS; 0 is returned then.
int UltimoErro(sqlite3_vfs *, int n, char *saida)
{
    return g_estado.Real->xGetLastError ? g_estado.Real->xGetLastError(g_estado.Real, n, saida) : 0;
}
int Agora64(sqlite3_vfs *, sqlite3_int64 *agora)
{
    return g_estado.Real->xCurrentTimeInt64(g_estado.Real, agora);
}

} // namespace

// The folder must exist. canonicalPath of a missing folder is empty, and an empty prefix matches
// every file name.
TDiscoFalho::TDiscoFalho(const QString &pasta)
{
    if (g_estado.Real)
        throw std::logic_error("TDiscoFalho: one at a time");
    // sqlite3_initialize must run before sqlite3_vfs_find can return the default VFS.
    sqlite3_initialize();
    g_estado.Real = sqlite3_vfs_find(nullptr);
    g_estado.Pasta = QDir(pasta).canonicalPath().toStdString();
    g_estado.Falha = TFalha::Nenhuma;
    g_estado.Recusadas = 0;
    // The VFS is zeroed first, so the version-3 system-call members stay null.
    g_vfs = sqlite3_vfs{};
    g_vfs.iVersion = 2;
    // Leaves room for our header and the real file in the one block SQLite allocates per open
    // file.
    g_vfs.szOsFile = int(sizeof(TArquivo)) + g_estado.Real->szOsFile;
    g_vfs.mxPathname = g_estado.Real->mxPathname;
    g_vfs.zName = "tavo-disco-falho";
    g_vfs.xOpen = Abrir;
    g_vfs.xDelete = Apagar;
    g_vfs.xAccess = Acesso;
    g_vfs.xFullPathname = NomeCompleto;
    g_vfs.xRandomness = Aleatorio;
    g_vfs.xSleep = Dormir;
    g_vfs.xCurrentTime = Agora;
    g_vfs.xGetLastError = UltimoErro;
    g_vfs.xCurrentTimeInt64 = Agora64;
    // Registered as the default, so only connections opened after this point use it; those already
    // open keep the old VFS.
    sqlite3_vfs_register(&g_vfs, 1);
}

// Restores the wrapped VFS as the default and clears Real, so a later instance can be built.
TDiscoFalho::~TDiscoFalho()
{
    sqlite3_vfs_unregister(&g_vfs);
    sqlite3_vfs_register(g_estado.Real, 1);
    g_estado.Real = nullptr;
}

// The counter is reset before the mode changes, so Recusadas counts only refusals under the new
// mode.
void TDiscoFalho::Falhar(TFalha falha)
{
    g_estado.Recusadas = 0;
    g_estado.Falha = falha;
}

int TDiscoFalho::Recusadas() const
{
    return g_estado.Recusadas;
}
