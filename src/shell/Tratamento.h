#pragma once

#include <QString>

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

    // Runs `acao`; when it throws one of our errors or a standard one, shows
    // `prefixo` followed by its words with MSG_Erro (nothing for an empty
    // message: the failure was already explained) and returns false.
    static bool Executar(const std::function<void()> &acao, const QString &prefixo = QString());
};
