#include "Divergencias.h"

#include "CustoUnitario.h"
#include "Dialect.h"
#include "Session.h"

namespace {

const QString Estoque = QStringLiteral("N_ESTOQUE");

// Placeholders in the order the values appear; SQLite's "?" are positional.
struct TComando
{
    explicit TComando(const TDialect &d) : dialeto(d) {}

    QString Valor(const QVariant &v)
    {
        comando.Binds.append(v);
        return dialeto.Placeholder(int(comando.Binds.size()) - 1);
    }
    QString Tabela(const QString &tabela) const
    {
        return dialeto.TableRef(TDialect::NormalizeAlias(Estoque), TDialect::NormalizeTable(tabela));
    }

    const TDialect &dialeto;
    TBoundStatement comando;
};

double Numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

std::vector<TDivergencia> Divergencias::Calcular(TSession &sessao, const QString &empresa, const QDate &data)
{
    TBackend &banco = sessao.Backend();
    TComando c(banco.Dialect());
    // Counted lines summed per item over every count of the company and day;
    // the month's balances; the union of both, then the item master's names.
    QString sql = QStringLiteral("WITH c AS (SELECT l.\"Codigo do Item\" AS item, SUM(l.\"Quantidade\") AS qtd, "
                                 "MAX(l.\"Descricao do Item\") AS descr, MAX(l.\"Unidade\") AS un FROM %1 l WHERE ")
                      .arg(c.Tabela(QStringLiteral("TAB_INVI")));
    sql += QStringLiteral("l.\"Codigo da Empresa\" = ") + c.Valor(empresa);
    sql += QStringLiteral(" AND l.\"Data_Inclusao\" = ") + c.Valor(banco.Dialect().DateToStorage(data));
    sql += QStringLiteral(" GROUP BY l.\"Codigo do Item\"), s AS (SELECT e.\"Codigo do Item\" AS item, "
                          "e.\"Saldo Atual\" AS saldo, e.\"Custo Total Atual\" AS custo, "
                          "e.\"Ultimo Custo Atual\" AS ultimo FROM %1 e WHERE ")
               .arg(c.Tabela(QStringLiteral("SDESTQ")));
    sql += QStringLiteral("e.\"Codigo da Empresa\" = ") + c.Valor(empresa);
    sql += QStringLiteral(" AND e.\"Ano Referencia\" = ") + c.Valor(data.toString(QStringLiteral("yyyy")));
    sql += QStringLiteral(" AND e.\"Mes Referencia\" = ") + c.Valor(data.toString(QStringLiteral("MM")));
    sql += QStringLiteral("), d AS (SELECT c.item, c.qtd, c.descr, c.un, s.saldo, s.custo, s.ultimo "
                          "FROM c LEFT JOIN s ON s.item = c.item "
                          "UNION ALL SELECT s.item, NULL, NULL, NULL, s.saldo, s.custo, s.ultimo FROM s "
                          "WHERE s.saldo <> 0 AND NOT EXISTS (SELECT 1 FROM c WHERE c.item = s.item)) "
                          "SELECT d.item, COALESCE(i.\"Descricao do Item\", d.descr), "
                          "COALESCE(i.\"Unidade Fiscal\", d.un), d.qtd, d.saldo, d.custo, d.ultimo "
                          "FROM d LEFT JOIN %1 i ON i.\"Codigo do Item\" = d.item ORDER BY d.item")
               .arg(c.Tabela(QStringLiteral("ITENS")));
    c.comando.Sql = sql;

    const TResultSet resultado = banco.Select(c.comando);
    std::vector<TDivergencia> linhas;
    linhas.reserve(size_t(resultado.Rows.size()));
    for (const QVariantList &r : resultado.Rows) {
        TDivergencia d;
        d.Item = r.at(0).toString();
        d.Descricao = r.at(1).toString();
        d.Unidade = r.at(2).toString();
        d.Contada = !r.at(3).isNull();
        d.Contado = Numero(r.at(3));
        d.Saldo = Numero(r.at(4));
        d.Diferenca = d.Contado - d.Saldo;
        d.Custo = Custo_Unitario(d.Saldo, Numero(r.at(5)), Numero(r.at(6)));
        d.Valor = d.Diferenca * d.Custo;
        linhas.push_back(std::move(d));
    }
    return linhas;
}

TTotaisDivergencias Divergencias::Totais(const std::vector<TDivergencia> &linhas)
{
    TTotaisDivergencias t;
    t.Itens = int(linhas.size());
    for (const TDivergencia &d : linhas) {
        if (d.Valor > 0)
            t.Sobra += d.Valor;
        else
            t.Falta += d.Valor;
    }
    t.Liquido = t.Sobra + t.Falta;
    return t;
}
