/*
 * Stops exceptions thrown by event handlers at notify so they never reach Qt's event loop. While
 * retention is on, the first one is kept for TirarRetida. Otherwise its message is shown with
 * MSG_Erro.
 */
#include "Aplicacao.h"

#include "Mensagens.h"
#include "Tratamento.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

TAplicacao::TAplicacao(int &argc, char **argv) : QApplication(argc, argv), m_traducao(new QTranslator(this))
{
    // The program speaks Portuguese whatever the system's language; the
    // regional settings stay the system's.
    if (m_traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(m_traducao);
}

TAplicacao::~TAplicacao() = default;

bool TAplicacao::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (m_reter) {
            // Only the first exception of a retention is kept; later ones are dropped, so
            // TirarRetida yields the earliest.
            if (!m_retida)
                m_retida = std::current_exception();
        } else {
            Reportar(std::current_exception());
        }
        // Returning false tells Qt the event went unhandled, and the loop keeps running.
        return false;
    }
}

void TAplicacao::ReterExcecoes(bool reter)
{
    m_reter = reter;
}

std::exception_ptr TAplicacao::TirarRetida()
{
    // Hands over the kept exception and leaves nullptr, so a second call returns none.
    return std::exchange(m_retida, nullptr);
}

QString TAplicacao::Mensagem(std::exception_ptr excecao)
{
    return TTratamento::Mensagem(excecao);
}

void TAplicacao::Reportar(std::exception_ptr excecao)
{
    const QString mensagem = Mensagem(excecao);
    if (!mensagem.isEmpty())
        TMensagens::MSG_Erro(mensagem);
}
