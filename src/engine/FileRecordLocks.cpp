/*
 * Gives record locks for a session as one-byte write locks at offset recordId in a per-table file.
 * FileOf opens each table's file on first use and keeps the descriptor until destruction. m_held
 * records what this object holds, so Unlock and UnlockAll release only its own locks, and TryLock
 * refuses a pair it already holds.
 */
#include "FileRecordLocks.h"

#include "EngineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// F_OFD_SETLK never waits: it fails at once when another open file description holds the byte.
// POSIX allows a lock past the end of the file, so the file stays empty.
bool SetLock(int fd, short type, qint64 recordId)
{
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = off_t(recordId);
    range.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

} // namespace

TFileRecordLocks::TFileRecordLocks(QString directory) : m_directory(std::move(directory)) {}

TFileRecordLocks::~TFileRecordLocks()
{
    UnlockAll();
    for (const int fd : std::as_const(m_files))
        ::close(fd);
}

QString TFileRecordLocks::PathOf(const QString &table) const
{
    QString name = table;
    // Every character other than a letter, digit, '.' or '_' becomes '_', so a table name cannot
    // put a path separator into the file name.
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return m_directory + QLatin1Char('/') + name + QStringLiteral(".lck");
}

int TFileRecordLocks::FileOf(const QString &table)
{
    if (const auto it = m_files.constFind(table); it != m_files.cend())
        return *it;
    // The directory is created on first use and then restricted to its owner.
    if (!QFileInfo::exists(m_directory)) {
        if (!QDir().mkpath(m_directory))
            throw EDBEngineError(QStringLiteral("Não foi possível criar o diretório de controle %1").arg(m_directory),
                                 DBIERR_GENERIC);
        ::chmod(QFile::encodeName(m_directory).constData(), 0700);
    }
    const QByteArray path = QFile::encodeName(PathOf(table));
    // O_CLOEXEC keeps child processes from inheriting the descriptor.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EDBEngineError(QStringLiteral("Não foi possível abrir o controle de bloqueio %1").arg(PathOf(table)),
                             DBIERR_GENERIC);
    ::fchmod(fd, 0600); // a file left by an older version was open to everyone
    m_files.insert(table, fd);
    return fd;
}

bool TFileRecordLocks::TryLock(const QString &table, qint64 recordId)
{
    // Held here already means held by another table of this session: the
    // first one's post would otherwise free it under the second one's edit.
    if (m_held.contains({table, recordId}))
        return false;
    // A false result means either that another description holds the byte or that fcntl failed;
    // the two are not told apart.
    if (!SetLock(FileOf(table), F_WRLCK, recordId))
        return false;
    m_held.insert({table, recordId});
    return true;
}

void TFileRecordLocks::Unlock(const QString &table, qint64 recordId)
{
    // Unlocking a pair this object does not hold does nothing, so it never releases a byte it did
    // not lock.
    if (!m_held.remove({table, recordId}))
        return;
    SetLock(m_files.value(table), F_UNLCK, recordId);
}

void TFileRecordLocks::UnlockAll()
{
    // The files stay open, so later locks reuse their descriptors.
    for (const auto &[table, recordId] : std::as_const(m_held))
        SetLock(m_files.value(table), F_UNLCK, recordId);
    m_held.clear();
}
