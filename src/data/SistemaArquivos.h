#pragma once

#include <QString>

#include <functional>

// What kind of file system holds a folder. SQLite's write-ahead log needs
// memory shared between the processes that use a file, which a network file
// system cannot give to processes on different machines.
class TSistemaArquivos
{
public:
    // statfs(2)'s f_type of the file system holding `pasta`; 0 when unknown.
    using TLeitorTipo = std::function<quint64(const QString &pasta)>;

    static quint64 Tipo(const QString &pasta);

    // "NFS", "SMB/CIFS", "FUSE (sshfs e outros)", ... for a network file
    // system type; empty for a local one.
    static QString Rede(quint64 tipo);

    // Throws EDBEngineError when the data drive's `Sistemas` folder at
    // `raiz` is on a network file system; `leitor` empty: statfs.
    static void Exigir_Local(const QString &raiz, const QString &letra, const TLeitorTipo &leitor = {});
};
