#pragma once

#include <QHash>
#include <QString>

// Record locks as flock()ed files in the network control directory. Each lock
// is its own open file description, so two sessions of one process exclude
// each other too, and the kernel frees the locks of a process that dies.
class TFileRecordLocks
{
public:
    explicit TFileRecordLocks(QString directory);
    ~TFileRecordLocks();
    TFileRecordLocks(const TFileRecordLocks &) = delete;
    TFileRecordLocks &operator=(const TFileRecordLocks &) = delete;

    bool TryLock(const QString &key);
    void Unlock(const QString &key);
    void UnlockAll();

private:
    QString PathOf(const QString &key) const;

    QString m_directory;
    QHash<QString, int> m_held; // key -> file descriptor
};
