#pragma once

#include <QString>
#include <QTemporaryDir>

// A real drive that breaks: a small ext4 file system in an image file,
// mounted through a loop device, that Desligar() shuts down as a failing
// disk does (every later read and write fails with an I/O error). Needs
// root and loop devices; Motivo() says why it cannot be had, and then
// nothing is mounted.
class TUnidadeLoop
{
public:
    TUnidadeLoop();
    ~TUnidadeLoop();
    TUnidadeLoop(const TUnidadeLoop &) = delete;
    TUnidadeLoop &operator=(const TUnidadeLoop &) = delete;

    const QString &Motivo() const { return m_motivo; }
    // Where the file system is mounted.
    QString Ponto() const;

    // The drive stops answering at once; what was not yet on the disk is lost.
    bool Desligar();
    // Mounts it again, as after replacing the cable: what was stored is back.
    bool Remontar();

private:
    bool Executar(const QString &programa, const QStringList &argumentos);

    QTemporaryDir m_dir;
    QString m_motivo;
    bool m_montado = false;
};
