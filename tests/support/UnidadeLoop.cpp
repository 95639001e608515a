/*
 * Builds a 32 MiB image inside a temporary directory, formats it as ext4 and loop-mounts it at
 * "ponto". Each failed step writes its reason into m_motivo and stops, so an empty Motivo() means
 * the drive is mounted. Desligar sends the ext4 shutdown ioctl through the mount point. Remontar
 * unmounts if needed and mounts the same image again. The destructor unmounts before QTemporaryDir
 * deletes the image.
 */
#include "UnidadeLoop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/types.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
// The ext4 "going down" request, as xfs_io's shutdown command sends it.
constexpr unsigned long Ext4Desligar = _IOR('X', 125, __u32);
constexpr __u32 SemGravarDiario = 0x2;
#endif

} // namespace

TUnidadeLoop::TUnidadeLoop()
{
#ifdef Q_OS_LINUX
    // Mounting needs root, so without it nothing else is tried.
    if (::getuid() != 0) {
        m_motivo = QStringLiteral("só como root (montar um sistema de arquivos)");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4")).isEmpty()) {
        m_motivo = QStringLiteral("sem mkfs.ext4");
        return;
    }
    const QString imagem = m_dir.filePath(QStringLiteral("disco.img"));
    {
        QFile arquivo(imagem);
        // The file is closed at the end of this block, before mkfs.ext4 opens it.
        if (!arquivo.open(QIODevice::WriteOnly) || !arquivo.resize(32 * 1024 * 1024)) {
            m_motivo = QStringLiteral("sem espaço para a imagem do disco");
            return;
        }
    }
    // -F lets mkfs.ext4 format a plain file instead of a block device without asking.
    if (!Executar(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), imagem}))
        return;
    if (!QDir().mkpath(Ponto())) {
        m_motivo = QStringLiteral("não foi possível criar %1").arg(Ponto());
        return;
    }
    Remontar();
#else
    m_motivo = QStringLiteral("só no Linux");
#endif
}

TUnidadeLoop::~TUnidadeLoop()
{
    if (m_montado)
        Executar(QStringLiteral("umount"), {Ponto()});
}

QString TUnidadeLoop::Ponto() const
{
    return m_dir.filePath(QStringLiteral("ponto"));
}

// Output is merged so the reason includes the program's error text. Success means it finished
// within 30 s, exited normally and returned code 0.
bool TUnidadeLoop::Executar(const QString &programa, const QStringList &argumentos)
{
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(programa, argumentos);
    if (processo.waitForFinished(30000) && processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0)
        return true;
    m_motivo = QStringLiteral("%1 %2 falhou: %3")
                   .arg(programa, argumentos.join(QLatin1Char(' ')), QString::fromLocal8Bit(processo.readAll()).trimmed());
    return false;
}

bool TUnidadeLoop::Desligar()
{
#ifdef Q_OS_LINUX
    // The ioctl has to go to an open file on the mounted file system; the mount point itself
    // serves.
    const int pasta = ::open(QFile::encodeName(Ponto()).constData(), O_RDONLY | O_DIRECTORY);
    if (pasta < 0)
        return false;
    __u32 modo = SemGravarDiario;
    const bool feito = ::ioctl(pasta, Ext4Desligar, &modo) == 0;
    ::close(pasta);
    return feito;
#else
    return false;
#endif
}

bool TUnidadeLoop::Remontar()
{
    if (m_montado && !Executar(QStringLiteral("umount"), {Ponto()}))
        return false;
    // Cleared before mounting, so a failed mount is not later unmounted by the destructor.
    m_montado = false;
    if (!Executar(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"),
                                            m_dir.filePath(QStringLiteral("disco.img")), Ponto()}))
        return false;
    m_montado = true;
    // A successful mount clears any earlier failure, such as one left by a failed unmount.
    m_motivo.clear();
    return true;
}
