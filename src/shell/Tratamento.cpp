/*
 * Turns a caught exception into error messages for the operator. Mensagens unwinds a
 * std::throw_with_nested chain with the innermost cause first, Mensagem picks each exception's
 * words, and Mostrar shows them through MSG_Erro with the prefix on the last.
 */
#include "Tratamento.h"

#include "EngineError.h"
#include "Mensagens.h"

#include <exception>

QString TTratamento::Mensagem(std::exception_ptr excecao)
{
    try {
        std::rethrow_exception(excecao);
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

QStringList TTratamento::Mensagens(std::exception_ptr excecao)
{
    QStringList mensagens;
    try {
        std::rethrow_exception(excecao);
    } catch (const std::nested_exception &aninhada) {
        // The recursion runs first, so the deepest cause lands at the front and this exception's
        // own words come last.
        if (aninhada.nested_ptr())
            mensagens = Mensagens(aninhada.nested_ptr());
    } catch (...) {
    }
    const QString mensagem = Mensagem(excecao);
    if (!mensagem.isEmpty())
        mensagens << mensagem;
    return mensagens;
}

void TTratamento::Mostrar(std::exception_ptr excecao, const QString &prefixo)
{
    const QStringList mensagens = Mensagens(excecao);
    for (qsizetype i = 0; i < mensagens.size(); ++i)
        TMensagens::MSG_Erro(i == mensagens.size() - 1 ? prefixo + mensagens.at(i) : mensagens.at(i));
}

bool TTratamento::Executar(const std::function<void()> &acao, const QString &prefixo)
{
    try {
        acao();
        return true;
    } catch (const std::exception &) {
        Mostrar(std::current_exception(), prefixo);
        return false;
    }
}
