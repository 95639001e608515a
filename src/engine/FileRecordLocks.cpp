#include "FileRecordLocks.h"

#include "EngineError.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TFileRecordLocks::TFileRecordLocks(QString directory) : m_directory(std::move(directory)) {}

TFileRecordLocks::~TFileRecordLocks()
{
    UnlockAll();
}

QString TFileRecordLocks::PathOf(const QString &key) const
{
    QString name = key;
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return m_directory + QLatin1Char('/') + name + QStringLiteral(".lck");
}

bool TFileRecordLocks::TryLock(const QString &key)
{
    // Held here already means held by another table of this session: the
    // first one's post would otherwise free it under the second one's edit.
    if (m_held.contains(key))
        return false;
    if (!QDir().mkpath(m_directory))
        throw EDBEngineError(QStringLiteral("Não foi possível criar o diretório de controle %1").arg(m_directory),
                             DBIERR_GENERIC);
    const QByteArray path = QFile::encodeName(PathOf(key));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EDBEngineError(QStringLiteral("Não foi possível abrir o controle de bloqueio %1").arg(PathOf(key)),
                             DBIERR_GENERIC);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_held.insert(key, fd);
    return true;
}

void TFileRecordLocks::Unlock(const QString &key)
{
    const auto it = m_held.find(key);
    if (it == m_held.end())
        return;
    ::flock(it.value(), LOCK_UN);
    ::close(it.value());
    m_held.erase(it);
}

void TFileRecordLocks::UnlockAll()
{
    for (const int fd : std::as_const(m_held)) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
    m_held.clear();
}
