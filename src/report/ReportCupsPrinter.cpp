/*
 * Talks to the CUPS service to list printers and print raw data, keeping every wait short. Each
 * public call opens its own TCupsConnection, whose timeout callback marks it timed out so that
 * later requests on it are refused at once. Destinations lists the queues and picks the default
 * from the user's settings or from the service. PrintRaw checks the queue's state, creates a raw
 * job, streams the bytes, then watches the job briefly so an unreachable printer is reported.
 * QueueProblem turns state and reasons into a message, and SetServer changes the server that every
 * later connection uses.
 */
#include "ReportCupsPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cups/cups.h>

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// In milliseconds, the unit httpReconnect2 takes.
constexpr int kWaitMs = TReportCupsPrinter::WaitSeconds * 1000;
// How long a sent job is watched for a printer that turns out unreachable.
constexpr int kWatchMs = 2000;

// CUPS calls this when a wait passes the timeout set in Open. Returning 0 tells it to stop
// waiting, and the flag lets the connection report that the service did not answer.
int OnTimeout(http_t *, void *timedOut)
{
    *static_cast<bool *>(timedOut) = true;
    return 0; // give up at the first expired wait, never wait again
}

QString ServerName()
{
    const char *host = cupsServer();
    // A path means a local domain socket and is shown without a port; a host name is shown as
    // host:port.
    if (host[0] == '/')
        return QString::fromUtf8(host);
    return QStringLiteral("%1:%2").arg(QString::fromUtf8(host)).arg(ippPort());
}

QString NotRunning()
{
    return QStringLiteral("O serviço de impressão (CUPS) não está em execução em %1.").arg(ServerName());
}

QString NotAnswering()
{
    return QStringLiteral("O serviço de impressão (CUPS) em %1 não respondeu em %2 segundos.")
        .arg(ServerName())
        .arg(TReportCupsPrinter::WaitSeconds);
}

// CUPS reports every failed connect alike; a plain connect tells why.
int ConnectError(const QByteArray &host, int port)
{
    // For a socket path, a blocking connect gives ENOENT when the socket file is absent and
    // ECONNREFUSED when nothing listens on it.
    if (host.startsWith('/')) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field; the zero-initialised address keeps the path
        // terminated.
        std::strncpy(address.sun_path, host.constData(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return errno;
        const int error = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? 0 : errno;
        ::close(fd);
        return error;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    // A name that does not resolve is reported as unreachable.
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &list) != 0)
        return EHOSTUNREACH;
    int error = EHOSTUNREACH;
    // Tries each address until one connects; the error returned is that of the last address tried.
    for (addrinfo *a = list; a && error != 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            error = 0;
        } else if (errno != EINPROGRESS) {
            error = errno;
        } else {
            pollfd wait{fd, POLLOUT, 0};
            // The non-blocking connect waits up to one second for the socket to become writable;
            // SO_ERROR then says whether the connect succeeded.
            if (::poll(&wait, 1, 1000) <= 0) {
                error = ETIMEDOUT;
            } else {
                socklen_t size = sizeof error;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
            }
        }
        ::close(fd);
    }
    ::freeaddrinfo(list);
    return error;
}

// One connection to the print service whose every wait is short.
class TCupsConnection
{
public:
    TCupsConnection() = default;
    ~TCupsConnection()
    {
        if (m_http)
            httpClose(m_http);
    }
    TCupsConnection(const TCupsConnection &) = delete;
    TCupsConnection &operator=(const TCupsConnection &) = delete;

    bool Open(QString *error)
    {
        // A null result here is reported as a server that was not found.
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
        if (!m_http) {
            *error = QStringLiteral("O servidor de impressão %1 não foi encontrado.").arg(ServerName());
            return false;
        }
        // OnTimeout and its flag are registered before the connect, so a stalled service ends the
        // wait.
        httpSetTimeout(m_http, TReportCupsPrinter::WaitSeconds, OnTimeout, &m_timedOut);
        QElapsedTimer clock;
        clock.start();
        if (httpReconnect2(m_http, kWaitMs, nullptr) == 0)
            return true;
        // A failure close to the full wait is treated as a timeout; an earlier one is diagnosed
        // with a plain connect. ENOENT or ECONNREFUSED means not running. ETIMEDOUT means not
        // answering, and so does 0, a plain connect that worked where CUPS's failed. Any other
        // errno gets its system text.
        const int why = clock.elapsed() >= kWaitMs - 100 ? ETIMEDOUT : ConnectError(cupsServer(), ippPort());
        if (why == ENOENT || why == ECONNREFUSED)
            *error = NotRunning();
        else if (why == ETIMEDOUT || why == 0)
            *error = NotAnswering();
        else
            *error = QStringLiteral("Não foi possível falar com o serviço de impressão em %1: %2")
                         .arg(ServerName(), QString::fromLocal8Bit(std::strerror(why)));
        return false;
    }

    http_t *Http() const { return m_http; }

    // The sentence for a request that failed; `refused` leads CUPS's own status text.
    QString Failure(const QString &refused) const
    {
        // A timeout is reported in its own words rather than with CUPS's last status text.
        if (m_timedOut)
            return NotAnswering();
        return refused + QString::fromUtf8(cupsLastErrorString());
    }

    // A request with the requested attributes; nullptr when it failed.
    ipp_t *Ask(ipp_op_t operation, const QByteArray &uriName, const QByteArray &uri,
               const QList<const char *> &wanted) const
    {
        // Operations without a URI, such as the printer list, pass an empty one and get no URI
        // attribute.
        ipp_t *request = ippNewRequest(operation);
        if (!uri.isEmpty())
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName.constData(), nullptr, uri.constData());
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(wanted.size()),
                      nullptr, wanted.constData());
        return Send(request, "/");
    }

    // Sends `request` (taking it); the answer, or nullptr when it failed.
    ipp_t *Send(ipp_t *request, const char *resource) const
    {
        // Once the service let a wait expire, asking again would wait again
        // (and CUPS reconnects with waits of its own).
        if (m_timedOut) {
            ippDelete(request);
            return nullptr;
        }
        // cupsDoRequest consumes the request whatever the outcome.
        ipp_t *response = cupsDoRequest(m_http, request, resource);
        // Statuses above IPP_STATUS_OK_EVENTS_COMPLETE are errors: the answer is freed, and the
        // caller reads cupsLastError for the reason.
        if (response && ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            ippDelete(response);
            return nullptr;
        }
        return response;
    }

    bool TimedOut() const { return m_timedOut; }

private:
    http_t *m_http = nullptr;
    bool m_timedOut = false;
};

QByteArray PrinterUri(const QByteArray &queue)
{
    char uri[HTTP_MAX_URI];
    // The host part is "localhost" whatever server is set; the request itself travels over the
    // open connection.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.constData());
    return QByteArray(uri);
}

// The queue's state as the service tells it; false when it could not be asked.
bool QueueState(const TCupsConnection &connection, const QString &destination, QString *problem,
                QString *stateMessage = nullptr)
{
    // A destination "queue/instance" is asked about by its queue alone.
    const QByteArray queue = destination.section(QLatin1Char('/'), 0, 0).toUtf8();
    ipp_t *response = connection.Ask(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", PrinterUri(queue),
                                     {"printer-state", "printer-is-accepting-jobs", "printer-state-reasons",
                                      "printer-state-message"});
    if (!response) {
        // NOT_FOUND without a timeout means the queue is missing; anything else counts as a failed
        // question.
        if (!connection.TimedOut() && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            *problem = QStringLiteral("A fila %1 não existe no serviço de impressão.").arg(destination);
        else
            *problem = connection.Failure(QStringLiteral("Não foi possível consultar a fila %1: ").arg(destination));
        return false;
    }
    // A missing state attribute reads as 0, which matches no stopped state.
    const int state = ippGetInteger(ippFindAttribute(response, "printer-state", IPP_TAG_ENUM), 0);
    // A missing accepting attribute counts as accepting.
    ipp_attribute_t *accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    QStringList reasons;
    ipp_attribute_t *reasonList = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; i < ippGetCount(reasonList); ++i)
        reasons.append(QString::fromUtf8(ippGetString(reasonList, i, nullptr)));
    const QString message = QString::fromUtf8(
        ippGetString(ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT), 0, nullptr));
    *problem = TReportCupsPrinter::QueueProblem(destination, state, !accepting || ippGetBoolean(accepting, 0),
                                                reasons, message);
    if (stateMessage)
        *stateMessage = message.trimmed();
    ippDelete(response);
    // True means the service answered; problem is then empty for a usable queue.
    return true;
}

// Create-Job asked directly: cupsCreateJob first looks the queue up again
// with waits of its own that a silent service stretches to minutes.
int CreateJob(const TCupsConnection &connection, const QByteArray &queue, const QByteArray &title, int copies)
{
    const QByteArray copiesText = QByteArray::number(copies);
    cups_option_t *options = nullptr;
    // copies and raw are encoded twice, once as operation and once as job attributes;
    // cupsEncodeOptions2 puts each option only in the group it belongs to.
    int optionCount = cupsAddOption("copies", copiesText.constData(), 0, &options);
    optionCount = cupsAddOption("raw", "true", optionCount, &options);
    ipp_t *request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_JOB);
    cupsFreeOptions(optionCount, options);
    ipp_t *response = connection.Send(request, ("/printers/" + queue).constData());
    // Returns 0 for a refused or unanswered request, which is why callers test job > 0.
    if (!response)
        return 0;
    const int job = ippGetInteger(ippFindAttribute(response, "job-id", IPP_TAG_INTEGER), 0);
    ippDelete(response);
    return job;
}

int JobState(const TCupsConnection &connection, int job)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", job);
    ipp_t *response = connection.Ask(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", uri, {"job-state"});
    // 0 also stands for a lost answer, and WatchJob takes that as success.
    if (!response)
        return 0;
    const int state = ippGetInteger(ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0);
    ippDelete(response);
    return state;
}

// A printer the queue cannot reach shows only once the job is under way: a
// small raw job leaves the queue at once when the printer takes it.
QString WatchJob(const TCupsConnection &connection, const QString &destination, int job)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        const int state = JobState(connection, job);
        if (state == 0 || state == IPP_JSTATE_COMPLETED)
            return {}; // taken, or the service stopped answering after it took the job
        QString problem;
        QString message;
        if (!QueueState(connection, destination, &problem, &message))
            return {}; // the job was taken; a lost answer now says nothing of it
        if (!problem.isEmpty())
            return problem;
        if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
            return QStringLiteral("A impressora %1 não imprimiu o trabalho: ele foi cancelado ou abortado.")
                .arg(destination);
        // Checks run every 200 ms. A job still held after two seconds is reported with the queue's
        // state message, when it has one.
        if (clock.elapsed() >= kWatchMs)
            return QStringLiteral("O trabalho está na fila %1, mas a impressora ainda não o recebeu%2.")
                .arg(destination, message.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(message));
        QThread::msleep(200);
    }
}

// The default this user chose (LPDEST, PRINTER, the lpoptions files), as
// CUPS's own commands read it. Read here rather than by cupsGetNamedDest,
// which asks the service again with waits of its own.
QString UserDefault()
{
    for (const char *variable : {"LPDEST", "PRINTER"}) {
        const QString name = qEnvironmentVariable(variable);
        // LPDEST is checked before PRINTER. A value of "lp" in either one is ignored, and the
        // first other non-empty value wins.
        if (!name.isEmpty() && name != QLatin1String("lp"))
            return name;
    }
    const QString serverRoot = qEnvironmentVariable("CUPS_SERVERROOT", QStringLiteral("/etc/cups"));
    // The user's file is read before the server's, and within a file the first "Default" line
    // wins.
    for (const QString &path : {QDir::homePath() + QStringLiteral("/.cups/lpoptions"),
                                serverRoot + QStringLiteral("/lpoptions")}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1String("Default "), Qt::CaseInsensitive))
                return line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty);
        }
    }
    return {};
}

} // namespace

QStringList TReportCupsPrinter::Destinations(QString *defaultName, QString *error)
{
    TCupsConnection connection;
    QString problem;
    QStringList names;
    // Without a connection, the list is empty and the error is set.
    if (!connection.Open(&problem)) {
        if (error)
            *error = problem;
        return names;
    }
    ipp_t *response = connection.Ask(IPP_OP_CUPS_GET_PRINTERS, {}, {}, {"printer-name"});
    if (!response) {
        // A service without queues answers "not found".
        if (error && (connection.TimedOut() || cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND))
            *error = connection.Failure(QStringLiteral("O serviço de impressão não listou as impressoras: "));
        return names;
    }
    for (ipp_attribute_t *a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); a;
         a = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
        names.append(QString::fromUtf8(ippGetString(a, 0, nullptr)));
    ippDelete(response);
    // Sorted case-insensitively before any default instance is appended, so such an entry ends the
    // list.
    names.sort(Qt::CaseInsensitive);
    // The default is looked up only when the caller asks for it and the service has queues.
    if (defaultName && !names.isEmpty()) {
        QString name = UserDefault();
        if (name.isEmpty()) {
            // The service's default is asked for only when the user set none; a timeout here still
            // returns the names, with the error set.
            if (ipp_t *server = connection.Ask(IPP_OP_CUPS_GET_DEFAULT, {}, {}, {"printer-name"})) {
                name = QString::fromUtf8(
                    ippGetString(ippFindAttribute(server, "printer-name", IPP_TAG_NAME), 0, nullptr));
                ippDelete(server);
            } else if (error && connection.TimedOut()) {
                *error = NotAnswering();
            }
        }
        // An instance ("name/instance") is offered beside its queue.
        if (!name.isEmpty() && names.contains(name.section(QLatin1Char('/'), 0, 0))) {
            if (!names.contains(name))
                names.append(name);
            *defaultName = name;
        }
    }
    return names;
}

bool TReportCupsPrinter::PrintRaw(const QString &destination, const QByteArray &data, const QString &title,
                                  int copies, QString *error)
{
    QString problem;
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    TCupsConnection connection;
    if (!connection.Open(&problem))
        return fail(problem);
    // A queue that answers with a problem stops the print before any job is created.
    if (!QueueState(connection, destination, &problem) || !problem.isEmpty())
        return fail(problem);

    const QByteArray queue = destination.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray name = title.toUtf8();
    const int job = CreateJob(connection, queue, name, copies);
    http_t *http = connection.Http();
    bool sent = false;
    // Start, write and finish must each succeed, and the document is marked as the job's last.
    // When the job was created but sending failed, it is cancelled, unless the service timed out,
    // since a new request would wait again.
    if (job > 0
        && cupsStartDocument(http, queue.constData(), job, name.constData(), CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE
        && cupsWriteRequestData(http, data.constData(), size_t(data.size())) == HTTP_STATUS_CONTINUE)
        // A lost answer leaves the status of the request before it.
        sent = cupsFinishDocument(http, queue.constData()) == IPP_STATUS_OK && !connection.TimedOut();
    else if (job > 0 && !connection.TimedOut())
        cupsCancelJob2(http, queue.constData(), job, 0);
    if (!sent)
        return fail(connection.Failure(QStringLiteral("A impressora %1 recusou o trabalho: ").arg(destination)));
    // Sent bytes are not yet printed ones: the watch reports a queue that cannot reach its
    // printer.
    problem = WatchJob(connection, destination, job);
    // True when problem is empty; otherwise fail stores the problem and gives false.
    return problem.isEmpty() || fail(problem);
}

QString TReportCupsPrinter::QueueProblem(const QString &queue, int state, bool accepting, const QStringList &reasons,
                                         const QString &stateMessage)
{
    const QString said = stateMessage.trimmed();
    const QString detail = said.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(said);
    // Checked in order: paused or stopped, then not accepting, then offline. For example, an idle
    // queue that accepts jobs but has the reason "offline-report" gives the "not accessible"
    // sentence.
    if (state == IPP_PSTATE_STOPPED || reasons.contains(QStringLiteral("paused")))
        return QStringLiteral("A fila %1 está pausada%2: retome-a antes de imprimir.").arg(queue, detail);
    if (!accepting)
        return QStringLiteral("A fila %1 não está aceitando trabalhos%2.").arg(queue, detail);
    // "offline-report" and the like: the backend cannot reach the device.
    for (const QString &reason : reasons)
        if (reason.startsWith(QLatin1String("offline")))
            return QStringLiteral("A impressora %1 não está acessível%2.").arg(queue, detail);
    return {};
}

void TReportCupsPrinter::SetServer(const QString &server)
{
    // An empty name passes nullptr, which returns CUPS to its default server for later
    // connections.
    cupsSetServer(server.isEmpty() ? nullptr : server.toUtf8().constData());
}
