#pragma once

#include <QString>

#include <stdexcept>

// A failure of a tavo-dados command or of a collector file's import, with
// the Portuguese text the operator reads: which file, table, row or field
// is wrong.
class EDados : public std::runtime_error
{
public:
    explicit EDados(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &Mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};
