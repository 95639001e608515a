#include "SistemaArquivos.h"

#include "EngineError.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

quint64 TSistemaArquivos::Tipo(const QString &pasta)
{
#ifdef Q_OS_LINUX
    struct statfs info = {};
    if (::statfs(QFile::encodeName(pasta).constData(), &info) == 0)
        return quint64(info.f_type);
#else
    Q_UNUSED(pasta);
#endif
    return 0;
}

QString TSistemaArquivos::Rede(quint64 tipo)
{
    // The magic numbers of <linux/magic.h> and of the file systems' own sources.
    switch (tipo) {
    case 0x6969:
        return QStringLiteral("NFS");
    case 0x517B:
    case 0xFF534D42:
    case 0xFE534D42:
        return QStringLiteral("SMB/CIFS");
    case 0x65735546:
        return QStringLiteral("FUSE (sshfs e outros)");
    case 0x01021997:
        return QStringLiteral("9p");
    case 0x73757245:
        return QStringLiteral("Coda");
    case 0x5346414F:
    case 0x6B414653:
        return QStringLiteral("AFS");
    case 0x00C36400:
        return QStringLiteral("Ceph");
    case 0x564C:
        return QStringLiteral("NCP");
    case 0x01161970:
        return QStringLiteral("GFS2");
    case 0x7461636F:
        return QStringLiteral("OCFS2");
    case 0x0BD00BD0:
        return QStringLiteral("Lustre");
    default:
        return QString();
    }
}

void TSistemaArquivos::Exigir_Local(const QString &raiz, const QString &letra, const TLeitorTipo &leitor)
{
    const QString pasta = QDir(raiz).filePath(QStringLiteral("Sistemas"));
    const QString rede = Rede(leitor ? leitor(pasta) : Tipo(pasta));
    if (rede.isEmpty())
        return;
    throw EDBEngineError(
        QStringLiteral("A unidade %1:\\ (%2) está numa pasta de rede (%3). Os arquivos de dados não podem ser usados "
                       "pela rede por várias estações sem risco de perder dados, e o programa não foi iniciado.\r\n"
                       "Para várias estações use um servidor PostgreSQL (veja \"Várias estações num servidor "
                       "PostgreSQL\" no README); se a unidade for de fato local, informe UNIDADE_LOCAL=SIM na seção "
                       "[BANCO] do TavoQuadrel.ini.")
            .arg(letra, QDir::toNativeSeparators(pasta), rede),
        DBIERR_GENERIC);
}
