#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// A print service on the loopback that answers IPP over HTTP from a script:
// its queues and their state, its default queue, whether it refuses the job
// and whether the printer takes it. It keeps what the client sent, so a test
// sees the bytes that reached the "printer" and the operations asked.
class TServicoIppFalso
{
public:
    struct TFila
    {
        QString Nome;
        int Estado = 3; // printer-state: 3 idle, 4 processing, 5 stopped
        bool Aceitando = true;
        QString Razao = QStringLiteral("none");
        QString Mensagem;
    };

    TServicoIppFalso(const QList<TFila> &filas, const QString &padrao);
    ~TServicoIppFalso();
    TServicoIppFalso(const TServicoIppFalso &) = delete;
    TServicoIppFalso &operator=(const TServicoIppFalso &) = delete;

    // Create-Job answered with client-error-not-possible and this text.
    void RecusarTrabalhos(const QString &motivo);
    // Answers this many requests, then takes more and answers none.
    void CalarApos(int respostas) { m_respostas = respostas; }
    // job-state the job keeps (9 completed: the printer took it).
    void EstadoDoTrabalho(int estado) { m_estadoTrabalho = estado; }

    QString Server() const { return m_server; }
    QList<int> Operacoes() const;
    QByteArray Documento() const;
    int Copias() const;

private:
    void Atender();
    void Conversar(int fd);
    void Calar(int fd);
    QByteArray Responder(const QByteArray &corpo);

    QList<TFila> m_filas;
    QString m_padrao;
    QString m_recusa;
    std::atomic<int> m_estadoTrabalho{9};
    std::atomic<int> m_respostas{1 << 30};
    int m_fd = -1;
    QString m_server;
    std::atomic<bool> m_parar{false};
    mutable std::mutex m_trava;
    QList<int> m_operacoes;
    QByteArray m_documento;
    int m_copias = 0;
    std::thread m_thread;
};
