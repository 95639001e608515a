#pragma once

#include <QString>

#include <optional>

class TSession;

// What the entry asks of the family's tables, straight from the database.
namespace ConsultasServico {

struct TOperador
{
    QString Chapa;
    QString Nome;
};

// The operator of a daily control number; none when the row is gone.
std::optional<TOperador> Operador(TSession &sessao, const QString &controleDia);
// The company's trade name; none when there is no such company.
std::optional<QString> Empresa(TSession &sessao, const QString &codigo);

} // namespace ConsultasServico
