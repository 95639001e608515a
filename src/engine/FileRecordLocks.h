#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Record locks as byte-range locks in one file per table of the network
// control directory: byte N of "ALIAS.TABLE.lck" is the record with id N.
// The locks belong to the open file description (OFD), so two sessions of one
// process exclude each other too, and the kernel frees the locks of a process
// that dies. Nothing is created per record; the files are the owner's alone.
class TFileRecordLocks
{
public:
    explicit TFileRecordLocks(QString directory);
    ~TFileRecordLocks();
    TFileRecordLocks(const TFileRecordLocks &) = delete;
    TFileRecordLocks &operator=(const TFileRecordLocks &) = delete;

    bool TryLock(const QString &table, qint64 recordId);
    void Unlock(const QString &table, qint64 recordId);
    void UnlockAll();

private:
    int FileOf(const QString &table);
    QString PathOf(const QString &table) const;

    QString m_directory;
    QHash<QString, int> m_files; // table -> file descriptor, open while the session lives
    QSet<QPair<QString, qint64>> m_held;
};
