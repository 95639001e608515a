#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The CUPS queues and a raw job to one of them: the bytes reach the printer
// untouched, as a dot-matrix printer wants them. Every talk with the print
// service runs on a connection of its own with short waits, so a service
// that is down or stuck costs the window seconds, not minutes; what went
// wrong comes back as a sentence for the operator.
class TReportCupsPrinter
{
public:
    // Longest wait for one step (connect, one answer) of the print service.
    static constexpr int WaitSeconds = 3;

    // Queue names ("name" or "name/instance"); `defaultName` gets the default
    // one, if any. An empty list with `error` set when the service could not
    // be asked.
    static QStringList Destinations(QString *defaultName = nullptr, QString *error = nullptr);

    // True only when an accepting, not stopped queue took the job. Otherwise
    // `error` says why: service not running or not answering, no such queue,
    // queue paused or not accepting, printer unreachable, job refused.
    static bool PrintRaw(const QString &destination, const QByteArray &data, const QString &title, int copies,
                         QString *error);

    // Why a queue in this state cannot print now; empty when it can.
    // `state` is printer-state (3 idle, 4 processing, 5 stopped).
    static QString QueueProblem(const QString &queue, int state, bool accepting, const QStringList &reasons,
                                const QString &stateMessage);

    // The print service to talk to ("host[:port]" or a socket path); empty
    // goes back to the environment and the client configuration.
    static void SetServer(const QString &server);
};
