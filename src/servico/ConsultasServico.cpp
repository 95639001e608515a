/*
 * Fetches single rows from the registry tables for the service's entry. Linha builds one
 * parameterised SELECT through the session's backend and dialect. Operador and Empresa pick their
 * columns, by position, out of the first row it returns.
 */
#include "ConsultasServico.h"

#include "Session.h"

namespace {

std::optional<QVariantList> Linha(TSession &sessao, const QString &alias, const QString &tabela, const QStringList &colunas,
                                  const QString &chave, const QString &valor)
{
    TBackend &b = sessao.Backend();
    QStringList nomes;
    for (const QString &c : colunas)
        nomes << TDialect::QuoteIdent(c);
    // The dialect quotes column and key names, which matters for names with spaces such as "Codigo
    // da Empresa". The looked-up value is bound as parameter 0 and never goes into the SQL text.
    const TResultSet r = b.Select({QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                       .arg(nomes.join(QStringLiteral(", ")), b.Dialect().TableRef(alias, tabela),
                                            TDialect::QuoteIdent(chave), b.Dialect().Placeholder(0)),
                                   {valor}});
    if (r.Rows.isEmpty())
        return std::nullopt;
    // Only the first matching row is used.
    return r.Rows.first();
}

} // namespace

namespace ConsultasServico {

std::optional<TOperador> Operador(TSession &sessao, const QString &controleDia)
{
    const auto l = Linha(sessao, QStringLiteral("N_CADASTRO"), QStringLiteral("CONTRDIA"),
                         {QStringLiteral("Chapa"), QStringLiteral("Nome")}, QStringLiteral("Numero_Controle_Dia"), controleDia);
    if (!l)
        return std::nullopt;
    return TOperador{l->value(0).toString(), l->value(1).toString()};
}

std::optional<QString> Empresa(TSession &sessao, const QString &codigo)
{
    const auto l = Linha(sessao, QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"), {QStringLiteral("Nome Fantasia Empresa")},
                         QStringLiteral("Codigo da Empresa"), codigo);
    if (!l)
        return std::nullopt;
    return l->value(0).toString();
}

} // namespace ConsultasServico
