/*
 * Runs a fake IPP print service over HTTP on a free loopback TCP port, driven by a test through
 * the members declared in ServicoIppFalso.h. The constructor binds and listens, then starts a
 * thread in Atender, which serves one accepted client at a time. Conversar splits each HTTP
 * request into headers and body, handling Content-Length, chunked bodies and 100-continue, and
 * passes the body to Responder. Responder decodes the IPP request with libcups, records the
 * operation, and builds a reply from the scripted queues. Once the answer budget in m_respostas is
 * spent, Calar keeps the connection open and reads without replying. The test thread and the
 * service thread share the recorded state, so the getters, RecusarTrabalhos and Responder all hold
 * m_trava.
 */
#include "ServicoIppFalso.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads until `buffer` holds `size` bytes; false when the client went away.
bool LerAte(int fd, QByteArray &buffer, qsizetype size)
{
    // Reads in 4096-byte blocks, so the buffer can end up holding more than `size`; the extra
    // bytes stay there for the next LerLinha, body or request. A recv of 0 (peer closed) or an
    // error ends it with false.
    char bloco[4096];
    while (buffer.size() < size) {
        const ssize_t lidos = ::recv(fd, bloco, sizeof bloco, 0);
        if (lidos <= 0)
            return false;
        buffer.append(bloco, lidos);
    }
    return true;
}

// When no CRLF is buffered yet, it asks LerAte for one byte more than it already holds, which
// forces at least one recv. For example, "Host: x\r\nAB" yields "Host: x" and leaves "AB" in the
// buffer.
bool LerLinha(int fd, QByteArray &buffer, QByteArray *linha)
{
    qsizetype fim;
    while ((fim = buffer.indexOf("\r\n")) < 0)
        if (!LerAte(fd, buffer, buffer.size() + 1))
            return false;
    *linha = buffer.left(fim);
    buffer.remove(0, fim + 2);
    return true;
}

// Loops because send may write only part of the bytes. MSG_NOSIGNAL makes a write to a closed peer
// fail with an error instead of raising SIGPIPE in the test process. On failure it stops without
// reporting.
void Enviar(int fd, const QByteArray &bytes)
{
    qsizetype feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + feito, size_t(bytes.size() - feito), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        feito += n;
    }
}

// A read cursor over a request body. After ippReadIO, Posicao marks where the IPP attributes end
// and the document data begins.
struct TLeitura
{
    const QByteArray *Bytes;
    qsizetype Posicao;
};

// The read callback for ippReadIO. It copies at most `tamanho` bytes from Posicao and moves the
// cursor forward. It returns 0 once the body is used up.
ssize_t LerIpp(void *dados, ipp_uchar_t *buffer, size_t tamanho)
{
    auto *leitura = static_cast<TLeitura *>(dados);
    const qsizetype n = std::min<qsizetype>(qsizetype(tamanho), leitura->Bytes->size() - leitura->Posicao);
    std::memcpy(buffer, leitura->Bytes->constData() + leitura->Posicao, size_t(n));
    leitura->Posicao += n;
    return n;
}

// The write callback for ippWriteIO. It appends the whole block and reports every byte as written.
ssize_t EscreverIpp(void *dados, ipp_uchar_t *buffer, size_t tamanho)
{
    static_cast<QByteArray *>(dados)->append(reinterpret_cast<const char *>(buffer), qsizetype(tamanho));
    return ssize_t(tamanho);
}

// The separator opens a new printer group for each queue, so one CUPS-Get-Printers reply can list
// several. The URI's last path segment is the queue name, which Responder's lookup reads back.
void AdicionarFila(ipp_t *resposta, const TServicoIppFalso::TFila &fila)
{
    const QByteArray nome = fila.Nome.toUtf8();
    const QByteArray uri = "ipp://localhost/printers/" + nome;
    ippAddSeparator(resposta);
    ippAddString(resposta, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, nome.constData());
    ippAddString(resposta, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr, uri.constData());
    ippAddInteger(resposta, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", fila.Estado);
    ippAddBoolean(resposta, IPP_TAG_PRINTER, "printer-is-accepting-jobs", fila.Aceitando ? 1 : 0);
    ippAddString(resposta, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr,
                 fila.Razao.toUtf8().constData());
    ippAddString(resposta, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-state-message", nullptr,
                 fila.Mensagem.toUtf8().constData());
    ippAddInteger(resposta, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-type", 0);
}

} // namespace

TServicoIppFalso::TServicoIppFalso(const QList<TFila> &filas, const QString &padrao)
    : m_filas(filas), m_padrao(padrao)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco);
    socklen_t tamanho = sizeof endereco;
    ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&endereco), &tamanho);
    ::listen(m_fd, 8);
    m_server = QStringLiteral("127.0.0.1:%1").arg(ntohs(endereco.sin_port));
    // The thread starts last, so Atender sees m_fd and m_server already set.
    m_thread = std::thread([this] { Atender(); });
}

TServicoIppFalso::~TServicoIppFalso()
{
    // Atender and Calar notice the flag within their 100 ms poll timeout. Joining before close
    // keeps the thread from polling a closed descriptor.
    m_parar = true;
    m_thread.join();
    ::close(m_fd);
}

void TServicoIppFalso::RecusarTrabalhos(const QString &motivo)
{
    // Responder reads m_recusa on the service thread while the test thread sets it.
    const std::lock_guard trava(m_trava);
    m_recusa = motivo;
}

QList<int> TServicoIppFalso::Operacoes() const
{
    const std::lock_guard trava(m_trava);
    return m_operacoes;
}

QByteArray TServicoIppFalso::Documento() const
{
    const std::lock_guard trava(m_trava);
    return m_documento;
}

int TServicoIppFalso::Copias() const
{
    const std::lock_guard trava(m_trava);
    return m_copias;
}

// Reads whatever comes and says nothing, until the client leaves.
void TServicoIppFalso::Calar(int fd)
{
    char bloco[4096];
    // Polls with a 100 ms timeout so the stop flag is still checked. Data that arrives is thrown
    // away, and it returns only when recv reports that the peer closed or failed.
    while (!m_parar) {
        pollfd espera{fd, POLLIN, 0};
        if (::poll(&espera, 1, 100) > 0 && ::recv(fd, bloco, sizeof bloco, 0) <= 0)
            return;
    }
}

void TServicoIppFalso::Atender()
{
    // Clients are served one after another, so a second connection waits in the backlog until the
    // current one closes.
    while (!m_parar) {
        pollfd espera{m_fd, POLLIN, 0};
        if (::poll(&espera, 1, 100) <= 0)
            continue;
        const int cliente = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0)
            continue;
        // With the budget already spent, a new connection gets no answer from its first byte.
        if (m_respostas <= 0)
            Calar(cliente);
        else
            Conversar(cliente);
        ::close(cliente);
    }
}

// One HTTP request after another on the client's connection, until it closes.
void TServicoIppFalso::Conversar(int fd)
{
    // The buffer lives across requests, so bytes of the next request that were read early are not
    // lost.
    QByteArray buffer;
    while (!m_parar) {
        // -1 means there was no Content-Length, so a request that is not chunked gets an empty
        // body.
        qsizetype tamanho = -1;
        bool emPartes = false;
        bool continuar = false;
        QByteArray linha;
        // The request line is consumed but not checked: every request is treated as IPP, whatever
        // its method and path.
        if (!LerLinha(fd, buffer, &linha))
            return;
        // Header names are matched on a lowercase copy. 15 is the length of "content-length:".
        while (LerLinha(fd, buffer, &linha) && !linha.isEmpty()) {
            const QByteArray campo = linha.toLower();
            if (campo.startsWith("content-length:"))
                tamanho = campo.mid(15).trimmed().toLongLong();
            else if (campo.startsWith("transfer-encoding:") && campo.contains("chunked"))
                emPartes = true;
            else if (campo.startsWith("expect:") && campo.contains("100-continue"))
                continuar = true;
        }
        // A client that sent Expect: 100-continue holds back its body until it sees this line.
        if (continuar)
            Enviar(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        QByteArray corpo;
        if (emPartes) {
            while (true) {
                if (!LerLinha(fd, buffer, &linha))
                    return;
                // The chunk size is hex, so "1a" means 26 bytes; 28 are awaited, to include the
                // chunk's trailing CRLF. The 0 chunk consumes only the final CRLF.
                const qsizetype parte = linha.trimmed().toLongLong(nullptr, 16);
                if (!LerAte(fd, buffer, parte + 2))
                    return;
                corpo += buffer.left(parte);
                buffer.remove(0, parte + 2);
                if (parte == 0)
                    break;
            }
        } else if (tamanho > 0) {
            if (!LerAte(fd, buffer, tamanho))
                return;
            corpo = buffer.left(tamanho);
            buffer.remove(0, tamanho);
        }
        // Post-decrement: with CalarApos(1) the first request sees 1 and is answered, and the
        // second sees 0 and gets silence while the connection stays open.
        if (m_respostas-- <= 0) {
            Calar(fd);
            return;
        }
        const QByteArray resposta = Responder(corpo);
        Enviar(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: "
                       + QByteArray::number(resposta.size()) + "\r\n\r\n" + resposta);
    }
}

QByteArray TServicoIppFalso::Responder(const QByteArray &corpo)
{
    TLeitura leitura{&corpo, 0};
    ipp_t *pedido = ippNew();
    ippReadIO(&leitura, LerIpp, 1, nullptr, pedido);
    const int operacao = ippGetOperation(pedido);
    ipp_t *resposta = ippNewResponse(pedido);

    // The lock is held to the end, so the getters see the operation, the document and the copies
    // as one update.
    const std::lock_guard trava(m_trava);
    m_operacoes.append(operacao);
    const auto fila = [&]() -> const TFila * {
        QString nome = QString::fromUtf8(
            ippGetString(ippFindAttribute(pedido, "printer-uri", IPP_TAG_URI), 0, nullptr));
        nome = nome.section(QLatin1Char('/'), -1);
        if (operacao == IPP_OP_CUPS_GET_DEFAULT)
            nome = m_padrao;
        for (const TFila &f : m_filas)
            if (f.Nome == nome)
                return &f;
        return nullptr;
    }();
    switch (operacao) {
    case IPP_OP_CUPS_GET_PRINTERS:
        for (const TFila &f : m_filas)
            AdicionarFila(resposta, f);
        break;
    case IPP_OP_CUPS_GET_DEFAULT:
    case IPP_OP_GET_PRINTER_ATTRIBUTES:
        if (fila)
            AdicionarFila(resposta, *fila);
        else
            ippSetStatusCode(resposta, IPP_STATUS_ERROR_NOT_FOUND);
        break;
    case IPP_OP_CREATE_JOB:
        // Copies are recorded even when the job is then refused.
        m_copias = ippGetInteger(ippFindAttribute(pedido, "copies", IPP_TAG_INTEGER), 0);
        if (!m_recusa.isEmpty()) {
            ippSetStatusCode(resposta, IPP_STATUS_ERROR_NOT_POSSIBLE);
            ippAddString(resposta, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr,
                         m_recusa.toUtf8().constData());
            break;
        }
        // An accepted Create-Job falls through to the job attributes below.
        [[fallthrough]];
    case IPP_OP_SEND_DOCUMENT:
        // The document is whatever follows the IPP attributes in the body, located by the cursor
        // that ippReadIO left behind.
        if (operacao == IPP_OP_SEND_DOCUMENT)
            m_documento = corpo.mid(leitura.Posicao);
        [[fallthrough]];
    case IPP_OP_GET_JOB_ATTRIBUTES:
        ippAddInteger(resposta, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 7);
        ippAddString(resposta, IPP_TAG_JOB, IPP_TAG_URI, "job-uri", nullptr, "ipp://localhost/jobs/7");
        ippAddInteger(resposta, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state",
                      operacao == IPP_OP_GET_JOB_ATTRIBUTES ? m_estadoTrabalho.load() : IPP_JSTATE_PENDING);
        break;
    case IPP_OP_CANCEL_JOB:
        break;
    default:
        ippSetStatusCode(resposta, IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED);
    }
    QByteArray saida;
    // Resetting the state to idle makes ippWriteIO encode the whole message, starting from its
    // header.
    ippSetState(resposta, IPP_STATE_IDLE);
    ippWriteIO(&saida, EscreverIpp, 1, nullptr, resposta);
    ippDelete(resposta);
    ippDelete(pedido);
    return saida;
}
