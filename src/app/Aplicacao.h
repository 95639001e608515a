#pragma once

#include <QApplication>
#include <QString>

#include <exception>

class QTranslator;

// The application object. Qt's event loop is not exception-safe, so an
// exception that escapes a window's event handler is caught here: during
// start-up it is kept for the start-up guard, afterwards it is reported to
// the operator and the program goes on.
class TAplicacao : public QApplication
{
    Q_OBJECT

public:
    TAplicacao(int &argc, char **argv);
    ~TAplicacao() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // While on, the first exception is kept instead of being reported.
    void ReterExcecoes(bool reter);
    // The kept exception, if any; it is forgotten here.
    std::exception_ptr TirarRetida();

    // The text an exception carries; empty for one without a message.
    static QString Mensagem(std::exception_ptr excecao);
    // Shows a non-empty message with MSG_Erro; an empty one shows nothing.
    static void Reportar(std::exception_ptr excecao);

private:
    QTranslator *m_traducao = nullptr;
    bool m_reter = false;
    std::exception_ptr m_retida;
};
