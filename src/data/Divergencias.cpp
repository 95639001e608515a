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
    // Count lines and the month's balances in one stream, added up per item:
    // no join between the two large sets, so no plan can turn quadratic
    // whatever indexes a drive carries. Then the item master's names.
    QString sql = QStringLiteral("SELECT g.item, COALESCE(i.\"Descricao do Item\", g.descr), "
                                 "COALESCE(i.\"Unidade Fiscal\", g.un), g.qtd, g.saldo, g.custo, g.ultimo FROM ("
                                 "SELECT u.item AS item, SUM(u.qtd) AS qtd, MAX(u.saldo) AS saldo, MAX(u.custo) AS custo, "
                                 "MAX(u.ultimo) AS ultimo, MAX(u.descr) AS descr, MAX(u.un) AS un FROM ("
                                 "SELECT l.\"Codigo do Item\" AS item, l.\"Quantidade\" AS qtd, NULL AS saldo, "
                                 "NULL AS custo, NULL AS ultimo, l.\"Descricao do Item\" AS descr, l.\"Unidade\" AS un "
                                 "FROM %1 l WHERE ")
                      .arg(c.Tabela(QStringLiteral("TAB_INVI")));
    sql += QStringLiteral("l.\"Codigo da Empresa\" = ") + c.Valor(empresa);
    sql += QStringLiteral(" AND l.\"Data_Inclusao\" = ") + c.Valor(banco.Dialect().DateToStorage(data));
    sql += QStringLiteral(" UNION ALL SELECT e.\"Codigo do Item\", NULL, e.\"Saldo Atual\", e.\"Custo Total Atual\", "
                          "e.\"Ultimo Custo Atual\", NULL, NULL FROM %1 e WHERE ")
               .arg(c.Tabela(QStringLiteral("SDESTQ")));
    sql += QStringLiteral("e.\"Codigo da Empresa\" = ") + c.Valor(empresa);
    sql += QStringLiteral(" AND e.\"Ano Referencia\" = ") + c.Valor(data.toString(QStringLiteral("yyyy")));
    sql += QStringLiteral(" AND e.\"Mes Referencia\" = ") + c.Valor(data.toString(QStringLiteral("MM")));
    // Counted, or in stock (a bare stock card has no balance: not in stock).
    sql += QStringLiteral(") u GROUP BY u.item HAVING COUNT(u.qtd) > 0 OR MAX(u.saldo) <> 0) g "
                          "LEFT JOIN %1 i ON i.\"Codigo do Item\" = g.item ORDER BY g.item")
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
