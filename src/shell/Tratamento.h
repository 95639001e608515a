#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// Runs an operator's command and shows its failure: one place decides which
// errors reach the operator and with what words.
class TTratamento
{
public:
    // The words for a failure: Message() of our own errors, what() of any
    // other standard one; empty for anything else.
    static QString Mensagem(std::exception_ptr excecao);
    // The words of a failure and of the failures it was raised for
    // (std::throw_with_nested), the first cause first; empty ones left out.
    static QStringList Mensagens(std::exception_ptr excecao);

    // Runs `acao`; when it throws one of our errors or a standard one, shows
    // its words with MSG_Erro, each cause first, the last one after `prefixo`
    // (nothing for an empty message: the failure was already explained) and
    // returns false.
    static bool Executar(const std::function<void()> &acao, const QString &prefixo = QString());
    // Shows a failure caught elsewhere, as Executar does.
    static void Mostrar(std::exception_ptr excecao, const QString &prefixo = QString());
};
