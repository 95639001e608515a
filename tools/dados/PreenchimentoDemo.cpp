/*
 * Writes the demonstration rows of a created drive, in order: companies and their barcode
 * parameter, items, daily controls, monthly balances with stock parameters, and counts with their
 * lines. TPreenchimento runs these steps from one seeded TSorteioDemo, so the same options yield
 * the same rows. Later steps read what earlier ones kept: the item list, each control's operator
 * and the first control number. SaldoDemo derives each balance from a generator seeded per
 * company, month and item, so count lines recompute their month's cost without stored balances.
 * Each table goes through a TTableAppender, and its count after commit goes into the summary.
 */
#include "PreenchimentoDemo.h"

#include "CriadorUnidade.h"
#include "CustoUnitario.h"
#include "Session.h"
#include "SorteioDemo.h"
#include "TableAppender.h"

#include <QSet>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Turns field names written as UTF-8 literals into the QStringList the appenders take.
QStringList Campos(std::initializer_list<const char *> nomes)
{
    QStringList campos;
    for (const char *nome : nomes)
        campos << QString::fromUtf8(nome);
    return campos;
}

// Left-pads with zeros to the width and keeps longer numbers whole: Zeros(7, 3) is 007 and
// Zeros(12345, 3) is 12345.
QString Zeros(qint64 numero, int largura)
{
    return QString::number(numero).rightJustified(largura, QLatin1Char('0'));
}

// Minutes since midnight as HH:MM, wrapping past 24 hours, so 435 gives 07:15.
QString Hora(int minutosDoDia)
{
    return Zeros(minutosDoDia / 60 % 24, 2) + QLatin1Char(':') + Zeros(minutosDoDia % 60, 2);
}

// Rounds to casas decimals with halves away from zero, so Arredondar(2.71828, 4) gives 2.7183.
double Arredondar(double valor, int casas)
{
    const double fator = std::pow(10.0, casas);
    return std::round(valor * fator) / fator;
}

// One fixed demo company; UtilizaCodigoBarras is S or N, goes to its P_BALWIN row and decides
// whether it takes counts.
struct TEmpresaDemo
{
    const char *Codigo;
    const char *Fantasia;
    const char *Razao;
    const char *Bairro;
    const char *Cidade;
    const char *Uf;
    const char *Tipo;
    const char *UtilizaCodigoBarras;
};

// "001" and "0001" are two companies: codes compare as text.
constexpr std::array<TEmpresaDemo, 4> EmpresasDemo{{
    {"001", "TAVO CENTRO", "TAVO COMERCIO DE ALIMENTOS LTDA", "CENTRO", "CAMPINAS", "SP", "MATRIZ", "S"},
    {"0001", "TAVO BAIRRO", "TAVO COMERCIO DE ALIMENTOS LTDA", "JARDIM AURELIA", "CAMPINAS", "SP", "FILIAL", "S"},
    {"002", "TAVO ATACADO", "TAVO DISTRIBUIDORA LTDA", "DISTRITO INDUSTRIAL", "SUMARE", "SP", "FILIAL", "N"},
    {"010", "TAVO EXPRESS", "TAVO EXPRESS MERCADINHO EIRELI", "CAMBUI", "CAMPINAS", "SP", "FILIAL", "S"},
}};

struct TProdutoDemo
{
    const char *Nome;
    const char *Unidade;
    const char *Familia; // code and description
    const char *DescricaoFamilia;
};

// Base products: each item copies a name, its unit, and its family code and description; items
// whose unit is KG are treated as sold by weight.
constexpr std::array<TProdutoDemo, 36> ProdutosDemo{{
    {"ARROZ", "PCT", "001", "ALIMENTOS"},        {"FEIJAO CARIOCA", "PCT", "001", "ALIMENTOS"},
    {"ACUCAR CRISTAL", "PCT", "001", "ALIMENTOS"}, {"CAFE TORRADO", "PCT", "001", "ALIMENTOS"},
    {"OLEO DE SOJA", "UN", "001", "ALIMENTOS"},    {"MACARRAO", "PCT", "001", "ALIMENTOS"},
    {"FARINHA DE TRIGO", "PCT", "001", "ALIMENTOS"}, {"MOLHO DE TOMATE", "UN", "001", "ALIMENTOS"},
    {"SARDINHA", "UN", "001", "ALIMENTOS"},        {"BISCOITO", "PCT", "001", "ALIMENTOS"},
    {"CHOCOLATE", "UN", "001", "ALIMENTOS"},       {"LEITE INTEGRAL", "LT", "002", "LATICINIOS"},
    {"IOGURTE", "UN", "002", "LATICINIOS"},        {"QUEIJO MUSSARELA", "KG", "002", "LATICINIOS"},
    {"MANTEIGA", "UN", "002", "LATICINIOS"},       {"PRESUNTO", "KG", "002", "LATICINIOS"},
    {"REFRIGERANTE", "UN", "003", "BEBIDAS"},      {"SUCO", "UN", "003", "BEBIDAS"},
    {"AGUA MINERAL", "FD", "003", "BEBIDAS"},      {"CERVEJA", "CX", "003", "BEBIDAS"},
    {"SABAO EM PO", "CX", "004", "LIMPEZA"},       {"DETERGENTE", "UN", "004", "LIMPEZA"},
    {"DESINFETANTE", "UN", "004", "LIMPEZA"},      {"ESPONJA", "PCT", "004", "LIMPEZA"},
    {"VASSOURA", "UN", "004", "LIMPEZA"},          {"PAPEL HIGIENICO", "FD", "005", "HIGIENE"},
    {"SHAMPOO", "UN", "005", "HIGIENE"},           {"SABONETE", "UN", "005", "HIGIENE"},
    {"CREME DENTAL", "UN", "005", "HIGIENE"},      {"LAMPADA LED", "UN", "006", "BAZAR"},
    {"PILHA ALCALINA", "PCT", "006", "BAZAR"},     {"FITA ADESIVA", "UN", "006", "BAZAR"},
    {"CADERNO", "UN", "006", "BAZAR"},             {"PARAFUSO", "CX", "007", "FERRAGENS"},
    {"CABO FLEXIVEL", "MT", "007", "FERRAGENS"},   {"TINTA ACRILICA", "LT", "007", "FERRAGENS"},
}};

// Brands are drawn by index, and that index plus one, padded to three digits, becomes the brand
// code, so the first brand is 001.
constexpr std::array<const char *, 12> MarcasDemo{"BOM SABOR", "ESTRELA", "SOL NASCENTE", "PRIMOR",
                                                  "DONA ROSA", "SERRANA", "VITORIA",   "TROPICAL",
                                                  "CAMPESTRE", "REAL",    "AURORA",    "NOVA ERA"};

constexpr std::array<const char *, 10> TamanhosDemo{"500G", "1KG", "5KG", "200ML", "1L", "2L", "CX 12", "PCT 6",
                                                    "350ML", "LEVE 3"};

struct TOperadorDemo
{
    const char *Chapa;
    const char *Nome;
};

// Operators appear as item maintainers and control owners, and through a control as the user of a
// count.
constexpr std::array<TOperadorDemo, 6> OperadoresDemo{{{"0123", "MARIA APARECIDA DOS SANTOS"},
                                                       {"0456", "JOSE CARLOS PEREIRA"},
                                                       {"0789", "ANA PAULA OLIVEIRA"},
                                                       {"1010", "JOAO BATISTA SOUZA"},
                                                       {"2002", "FRANCISCA LIMA"},
                                                       {"0042", "ANTONIO MARCOS RIBEIRO"}}};

// Observations cycle by count number, so the empty first one goes to counts 1, 5, 9 and so on.
constexpr std::array<const char *, 4> ObservacoesDemo{"", "CONTAGEM GERAL DA LOJA", "CONTAGEM DO DEPOSITO",
                                                      "CORREDORES 1 A 5 - CONFERIR BEBIDAS"};

// What later steps need of each written item: balances use Custo, and counts use the code,
// description, unit, barcode and inactive flag.
struct TItemDemo
{
    QString Codigo;
    QString Descricao;
    QString Unidade;
    QString Barras; // empty for items sold by weight without a code
    bool Inativo = false;
    double Custo = 0;
};

// One SDESTQ row: the previous and current quantity with their total costs, plus the latest unit
// cost.
struct TSaldoDemo
{
    double SaldoAnterior;
    double CustoTotalAnterior;
    double SaldoAtual;
    double CustoTotalAtual;
    double UltimoCusto;
};

// A balance row follows from the seed, company, month and item alone, so the
// cost of a count line can be recomputed without keeping every balance.
std::optional<TSaldoDemo> SaldoDemo(const TOpcoesDemo &opcoes, int empresa, int mes, int item, double custo)
{
    // The generator here is seeded from the options' seed and the three keys, not shared with the
    // fill, so asking again for the same balance draws the same values.
    TSorteioDemo s(opcoes.Semente, quint64(empresa), quint64(mes), quint64(item));
    // Companies at or beyond EmpresasComSaldo never have balances; the others skip a row whenever
    // Chance draws true for PercentualSemSaldo.
    if (empresa >= opcoes.EmpresasComSaldo || s.Chance(opcoes.PercentualSemSaldo))
        return std::nullopt;
    TSaldoDemo saldo{};
    // Quantity draw: a chance of 8 for zero, then a chance of 2 for a negative stock from Entre(1,
    // 5), otherwise Entre(1, 400).
    const auto quantidade = [&s] {
        if (s.Chance(8))
            return 0.0;
        if (s.Chance(2))
            return -double(s.Entre(1, 5)); // sold before it was received
        return double(s.Entre(1, 400));
    };
    // Total cost scales quantity times item cost by 0.9 plus 0.2 times Real, to four decimals, and
    // a zero quantity costs exactly 0; quantity 10 at cost 2.5 with Real 0.5 gives 25.0.
    const auto custoTotal = [&s, custo](double q) { return q == 0 ? 0.0 : Arredondar(q * custo * (0.9 + 0.2 * s.Real()), 4); };
    // The order of draws fixes every value: previous quantity and cost, current quantity and cost,
    // then last cost. Reordering these lines changes every balance and every count cost derived
    // from them.
    saldo.SaldoAnterior = quantidade();
    saldo.CustoTotalAnterior = custoTotal(saldo.SaldoAnterior);
    saldo.SaldoAtual = quantidade();
    saldo.CustoTotalAtual = custoTotal(saldo.SaldoAtual);
    // The last cost is the item cost times 0.95 plus 0.15 times Real, to four decimals.
    saldo.UltimoCusto = Arredondar(custo * (0.95 + 0.15 * s.Real()), 4);
    return saldo;
}

// The cost a count line takes: the read's own, from the balance of its month.
double CustoDaLinha(const std::optional<TSaldoDemo> &saldo)
{
    // With no balance row for that company, month and item the line costs 0; otherwise
    // Custo_Unitario derives it from the current quantity, total cost and last cost.
    return saldo ? Custo_Unitario(saldo->SaldoAtual, saldo->CustoTotalAtual, saldo->UltimoCusto) : 0.0;
}

// A roll of Ate(100) picks the style. Below 50 it is the item number padded to six digits, then a
// plain number, a letter with five digits, REF with seven digits, or a three-and-four dash pair.
// Item 42 with a roll of 10 gives 000042. A code already in usados is drawn again.
QString CodigoDoItem(TSorteioDemo &s, int numero, const QSet<QString> &usados)
{
    for (;;) {
        QString codigo;
        const int tipo = s.Ate(100);
        if (tipo < 50)
            codigo = Zeros(numero, 6);
        else if (tipo < 65)
            codigo = QString::number(s.Entre(1, 999999));
        else if (tipo < 80)
            codigo = QStringLiteral("%1%2").arg(QChar(u'A' + s.Ate(26))).arg(Zeros(s.Ate(100000), 5));
        else if (tipo < 92) // the widest codes the master holds
            codigo = QStringLiteral("REF") + Zeros(s.Ate(10000000), 7);
        else
            codigo = QStringLiteral("%1-%2").arg(Zeros(s.Ate(1000), 3), Zeros(s.Ate(10000), 4));
        if (!usados.contains(codigo))
            return codigo;
    }
}

QString CodigoDeBarras(TSorteioDemo &s, const QSet<QString> &usados)
{
    for (;;) {
        // Twelve digits start with 789 when Chance(80) is true and 790 otherwise, then nine drawn
        // digits; DigitoEan13 completes the thirteenth, and a code already used is drawn again.
        const QString doze = (s.Chance(80) ? QStringLiteral("789") : QStringLiteral("790")) + Zeros(s.Ate(1000000000), 9);
        const QString codigo = doze + CriadorUnidade::DigitoEan13(doze);
        if (!usados.contains(codigo))
            return codigo;
    }
}

QDate PrimeiroDoMes(const QDate &data)
{
    return QDate(data.year(), data.month(), 1);
}

class TPreenchimento
{
public:
    // Every row draws from this one generator seeded with the options' seed, except balances,
    // which SaldoDemo draws on its own.
    TPreenchimento(TSession &session, const TOpcoesDemo &opcoes)
        : m_session(session), m_opcoes(opcoes), m_sorteio(opcoes.Semente)
    {
        // An invalid Hoje falls back to the current date; the two months are the first days of
        // last month and of this month.
        m_hoje = opcoes.Hoje.isValid() ? opcoes.Hoje : QDate::currentDate();
        m_meses = {PrimeiroDoMes(m_hoje).addMonths(-1), PrimeiroDoMes(m_hoje)};
    }

    // The order is required: Saldos and Contagens read m_itens filled by Itens, and Contagens
    // reads the operators and first number kept by ControlesDia.
    TResumoDemo Executar()
    {
        Empresas();
        Itens();
        ControlesDia();
        Saldos();
        Contagens();
        return m_resumo;
    }

private:
    // The first company is marked as the system default with S; its other fields follow from its
    // position n, so company 2 gets address number 217 and CEP 13012-020.
    void Empresas()
    {
        TTableAppender empresas(m_session, QStringLiteral("N_CADASTRO"), QStringLiteral("EMPRESAS"),
                           Campos({"Codigo da Empresa", "Nome Fantasia Empresa", "Razao Social Empresa",
                                   "Endereco Empresa", "Bairro Empresa", "CEP Empresa", "Cidade Empresa",
                                   "UF Empresa", "CGC Empresa", "IE Empresa", "Telefone Empresa",
                                   "Contato Empresa", "Atividade", "Tipo da Empresa", "Padrao do Sistema"}));
        TTableAppender parametros(m_session, QStringLiteral("N_VENDAS"), QStringLiteral("P_BALWIN"),
                             Campos({"Codigo_Empresa", "Utiliza_Codigo_Barras"}));
        int n = 0;
        for (const TEmpresaDemo &e : EmpresasDemo) {
            ++n;
            empresas.Append({QString::fromUtf8(e.Codigo), QString::fromUtf8(e.Fantasia), QString::fromUtf8(e.Razao),
                      QStringLiteral("RUA DAS FLORES, %1").arg(100 * n + 17), QString::fromUtf8(e.Bairro),
                      QStringLiteral("13%1-%2").arg(Zeros(10 + n, 3), Zeros(n * 10, 3)), QString::fromUtf8(e.Cidade),
                      QString::fromUtf8(e.Uf), QStringLiteral("12.345.678/%1-%2").arg(Zeros(n, 4), Zeros(n * 7 % 100, 2)),
                      QStringLiteral("244.%1.%2").arg(Zeros(100 + n, 3), Zeros(500 + n, 3)),
                      QStringLiteral("(19) 3231-%1").arg(Zeros(1000 + n, 4)), QStringLiteral("GERENTE %1").arg(n),
                      QStringLiteral("COMERCIO"), QString::fromUtf8(e.Tipo), n == 1 ? QStringLiteral("S") : QStringLiteral("N")});
            // Each company gets a P_BALWIN row carrying its barcode flag.
            parametros.Append({QString::fromUtf8(e.Codigo), QString::fromUtf8(e.UtilizaCodigoBarras)});
        }
        empresas.Commit();
        parametros.Commit();
        m_resumo.Empresas = empresas.Count();
    }

    void Itens()
    {
        TTableAppender itens(m_session, QStringLiteral("N_ESTOQUE"), QStringLiteral("ITENS"),
                        Campos({"Codigo do Item", "Descricao do Item", "Unidade Fiscal", "Unidade Interna",
                                "Tipo do Item", "Descricao Tipo do Item", "Codigo da Familia", "Descricao da Familia",
                                "Codigo da Marca", "Descricao da Marca", "Tributacao de ICMS", "Aliquota de ICMS",
                                "Tributacao de IPI", "Aliquota de IPI", "Edita Descricao do Item", "Codigo de Barras",
                                "Fator de Conversao Saida", "Localizacao", "Inativo", "Situacao", "Flag",
                                "Fracionado", "Composto", "Peso Variavel", "Data da Manutencao",
                                "Hora da Manutencao", "Chapa", "Nome", "Data_Cadastro", "Data_Inativo", "NCM"}));
        TSorteioDemo &s = m_sorteio;
        // Rows go in code order, so the code indexes grow at their end.
        QStringList codigos;
        {
            QSet<QString> usados;
            usados.reserve(m_opcoes.Itens);
            // usados lives only while codes are drawn; after that, codigos alone holds them.
            for (int i = 0; i < m_opcoes.Itens; ++i) {
                codigos << CodigoDoItem(s, i + 1, usados);
                usados.insert(codigos.back());
            }
        }
        codigos.sort();
        QSet<QString> barras;
        barras.reserve(m_opcoes.Itens);
        m_itens.reserve(size_t(std::max(m_opcoes.Itens, 0)));
        for (const QString &codigo : std::as_const(codigos)) {
            const TProdutoDemo &produto = s.Um(ProdutosDemo);
            const int marca = s.Ate(int(MarcasDemo.size()));
            TItemDemo item;
            item.Codigo = codigo;
            // Product, brand and size, cut to 30 characters and then trimmed, so a cut that ends
            // on a space leaves no trailing blank.
            item.Descricao = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromUtf8(produto.Nome), QString::fromUtf8(MarcasDemo[size_t(marca)]),
                                      QString::fromUtf8(s.Um(TamanhosDemo)))
                                 .left(30)
                                 .trimmed();
            item.Unidade = QString::fromUtf8(produto.Unidade);
            const bool porPeso = item.Unidade == QLatin1String("KG");
            // KG items go without a barcode when Chance(40) is true, and any item does when
            // Chance(1) is true; barras keeps every barcode unique.
            if (!(porPeso && s.Chance(40)) && !s.Chance(1)) {
                item.Barras = CodigoDeBarras(s, barras);
                barras.insert(item.Barras);
            }
            item.Inativo = s.Chance(m_opcoes.PercentualInativos);
            // Squaring Real pulls costs toward the low end: 0.5 plus up to 250 times Real squared,
            // to four decimals.
            item.Custo = Arredondar(0.5 + s.Real() * s.Real() * 250.0, 4);
            const TOperadorDemo &operador = s.Um(OperadoresDemo);
            // Registration falls 30 to 1500 days back, and maintenance falls between it and today
            // inclusive, as Ate is given the day span plus one.
            const QDate cadastro = m_hoje.addDays(-s.Entre(30, 1500));
            const QDate manutencao = cadastro.addDays(s.Ate(int(cadastro.daysTo(m_hoje)) + 1));
            const double icms = std::array<double, 4>{18, 12, 7, 0}[size_t(s.Ate(4))];
            // Values follow the appender's field list one to one; an empty barcode goes as null,
            // and Data_Inativo holds the maintenance date only for inactive items.
            itens.Append({item.Codigo, item.Descricao, item.Unidade, item.Unidade, QStringLiteral("P"),
                   QStringLiteral("PRODUTO PARA REVENDA"), QString::fromUtf8(produto.Familia),
                   QString::fromUtf8(produto.DescricaoFamilia), Zeros(marca + 1, 3),
                   QString::fromUtf8(MarcasDemo[size_t(marca)]), icms > 0 ? QStringLiteral("T") : QStringLiteral("I"),
                   icms, QStringLiteral("N"), 0.0, QStringLiteral("N"),
                   item.Barras.isEmpty() ? QVariant() : QVariant(item.Barras), 1.0,
                   QStringLiteral("CORR ") + Zeros(s.Entre(1, 12), 2) + QStringLiteral("-P") + QString::number(s.Entre(1, 5)),
                   item.Inativo ? QStringLiteral("S") : QStringLiteral("N"),
                   item.Inativo ? QStringLiteral("I") : QStringLiteral("A"), QStringLiteral("N"),
                   porPeso ? QStringLiteral("S") : QStringLiteral("N"), QStringLiteral("N"),
                   porPeso ? QStringLiteral("S") : QStringLiteral("N"), manutencao, Hora(s.Entre(7 * 60, 19 * 60)),
                   QString::fromUtf8(operador.Chapa), QString::fromUtf8(operador.Nome), cadastro,
                   item.Inativo ? QVariant(manutencao) : QVariant(),
                   QString::number(s.Entre(10000000, 99999999))});
            if (item.Inativo)
                ++m_resumo.ItensInativos;
            m_itens.push_back(std::move(item));
        }
        itens.Commit();
        m_resumo.Itens = itens.Count();
    }

    void ControlesDia()
    {
        TTableAppender controles(m_session, QStringLiteral("N_CADASTRO"), QStringLiteral("CONTRDIA"),
                            Campos({"Numero_Controle_Dia", "Chapa", "Nome", "Data", "Codigo da Empresa"}));
        // Today's last control is 000123 of company 001, the one the demo
        // shortcut starts with.
        const int total = m_opcoes.ControlesDia;
        // Numbers are set so the last control is 000123: 30 controls run from 000094 to 000123,
        // and 124 or more start at 1 instead.
        m_primeiroControle = std::max(1, 124 - total);
        for (int i = 0; i < total; ++i) {
            // Each control's operator index is kept so a count header can name the operator of the
            // control it cites.
            m_operadorDoControle.push_back(m_sorteio.Ate(int(OperadoresDemo.size())));
            const TOperadorDemo &operador = OperadoresDemo[size_t(m_operadorDoControle.back())];
            // Companies cycle backwards from the last control, so the last belongs to company 001.
            // Dates step back one day for every two controls, which dates the last two today.
            const size_t empresa = size_t(total - 1 - i) % EmpresasDemo.size();
            controles.Append({Zeros(m_primeiroControle + i, 6), QString::fromUtf8(operador.Chapa),
                       QString::fromUtf8(operador.Nome), m_hoje.addDays(-(total - 1 - i) / 2),
                       QString::fromUtf8(EmpresasDemo[empresa].Codigo)});
        }
        controles.Commit();
        m_resumo.ControlesDia = controles.Count();
    }

    void Saldos()
    {
        TTableAppender saldos(m_session, QStringLiteral("N_ESTOQUE"), QStringLiteral("SDESTQ"),
                         Campos({"Codigo da Empresa", "Codigo do Item", "Ano Referencia", "Mes Referencia",
                                 "Saldo Anterior", "Custo Total Anterior", "Saldo Atual", "Custo Total Atual",
                                 "Ultimo Custo Atual"}));
        TTableAppender parametros(m_session, QStringLiteral("N_ESTOQUE"), QStringLiteral("ESTQPRM"),
                             Campos({"Codigo da Empresa", "Codigo do Item", "Estoque Minimo", "Estoque Maximo"}));
        std::array<QString, 2> anos;
        std::array<QString, 2> meses;
        for (size_t m = 0; m < m_meses.size(); ++m) {
            // Year and month are zero-padded to four and two digits, so month 3 becomes 03.
            anos[m] = Zeros(m_meses[m].year(), 4);
            meses[m] = Zeros(m_meses[m].month(), 2);
        }
        // Company, item, month: the order of both tables' indexes.
        const int comSaldo = std::clamp(m_opcoes.EmpresasComSaldo, 0, int(EmpresasDemo.size()));
        for (int e = 0; e < comSaldo; ++e) {
            const QString empresa = QString::fromUtf8(EmpresasDemo[size_t(e)].Codigo);
            for (int i = 0; i < int(m_itens.size()); ++i) {
                const TItemDemo &item = m_itens[size_t(i)];
                for (int m = 0; m < int(m_meses.size()); ++m) {
                    // Stock parameters come only with the current month's balance, so an item
                    // whose current balance is skipped gets no parameter row either.
                    const bool atual = m + 1 == int(m_meses.size());
                    const auto saldo = SaldoDemo(m_opcoes, e, m, i, item.Custo);
                    if (!saldo)
                        continue;
                    saldos.Append({empresa, item.Codigo, anos[size_t(m)], meses[size_t(m)], saldo->SaldoAnterior,
                            saldo->CustoTotalAnterior, saldo->SaldoAtual, saldo->CustoTotalAtual,
                            saldo->UltimoCusto});
                    if (atual) {
                        // The minimum steps with the item index from 5 to 50, and the maximum is
                        // six times it, so item 13 gets 20 and 120.
                        const double minimo = double(5 * (1 + i % 10));
                        parametros.Append({empresa, item.Codigo, minimo, minimo * 6});
                    }
                }
            }
        }
        saldos.Commit();
        parametros.Commit();
        m_resumo.Saldos = saldos.Count();
        m_resumo.ParametrosEstoque = parametros.Count();
    }

    void Contagens()
    {
        TTableAppender cabecalhos(m_session, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVC"),
                             Campos({"Nome Fantasia Empresa", "Situacao", "Observacao", "Codigo_Usuario",
                                     "Hora_Inclusao", "Numero_Controle_Dia", "Data_Inclusao", "Codigo da Empresa",
                                     "Numero do Lancamento"}));
        TTableAppender linhas(m_session, QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI"),
                         Campos({"Numero do Lancamento", "Sequencia", "Codigo da Empresa", "Data_Inclusao",
                                 "Codigo do Item", "Descricao do Item", "Unidade", "Quantidade", "Codigo de Barras",
                                 "Custo Unitario"}));
        std::vector<int> legiveis; // what a scanner can read: active items with a barcode
        for (int i = 0; i < int(m_itens.size()); ++i)
            if (!m_itens[size_t(i)].Inativo && !m_itens[size_t(i)].Barras.isEmpty())
                legiveis.push_back(i);
        // Counts are taken by the companies that read barcodes.
        std::vector<int> empresas;
        for (int e = 0; e < int(EmpresasDemo.size()); ++e)
            if (QLatin1String(EmpresasDemo[size_t(e)].UtilizaCodigoBarras) == QLatin1String("S"))
                empresas.push_back(e);
        const int total = m_opcoes.Contagens;
        for (int c = 0; c < total; ++c) {
            // Counts rotate in table order over the companies that read barcodes.
            const int e = empresas[size_t(c) % empresas.size()];
            const TEmpresaDemo &empresa = EmpresasDemo[size_t(e)];
            // Older counts are confirmed; spread over this month and the last.
            QDate data = m_hoje.addDays(-4 * (total - 1 - c));
            if (data < m_meses.front())
                data = m_meses.front().addDays(c % 28);
            // mes chooses which balance month the line costs come from: 1 for this month, 0 for
            // last.
            const int mes = data >= m_meses.back() ? 1 : 0;
            // The first half, the oldest counts, are confirmed, so with 6 counts numbers 000001 to
            // 000003 are.
            const bool confirmada = c < total / 2;
            // A drawn control is cited with its operator's chapa and its number; with no controls
            // both fields stay null.
            const int controle = m_opcoes.ControlesDia > 0 ? m_sorteio.Ate(m_opcoes.ControlesDia) : -1;
            const QString numero = Zeros(c + 1, 6);
            cabecalhos.Append({QString::fromUtf8(empresa.Fantasia),
                        confirmada ? QStringLiteral("CONFIRMADO") : QStringLiteral("ABERTO"),
                        QString::fromUtf8(ObservacoesDemo[size_t(c) % ObservacoesDemo.size()]),
                        controle >= 0 ? QVariant(QString::fromUtf8(OperadoresDemo[size_t(m_operadorDoControle[size_t(controle)])].Chapa))
                                      : QVariant(),
                        Hora(m_sorteio.Entre(7 * 60, 18 * 60)), controle >= 0 ? QVariant(Zeros(m_primeiroControle + controle, 6)) : QVariant(),
                        data, QString::fromUtf8(empresa.Codigo), numero});
            // Lines stop short when no item can be scanned, and each line draws its item on its
            // own, so an item may repeat within a count.
            for (int l = 0; l < m_opcoes.LinhasPorContagem && !legiveis.empty(); ++l) {
                const int i = legiveis[size_t(m_sorteio.Ate(int(legiveis.size())))];
                const TItemDemo &item = m_itens[size_t(i)];
                // Weighed items get a fractional quantity to three decimals, and all others a
                // whole quantity from 1 to 48.
                const double quantidade = item.Unidade == QLatin1String("KG") ? Arredondar(0.1 + m_sorteio.Real() * 20, 3)
                                                                             : double(m_sorteio.Entre(1, 48));
                // The line cost is recomputed from the balance SaldoDemo gives for that company,
                // month and item, the same values as the SDESTQ row written earlier.
                linhas.Append({numero, double(l + 1), QString::fromUtf8(empresa.Codigo), data, item.Codigo, item.Descricao,
                        item.Unidade, quantidade, item.Barras, CustoDaLinha(SaldoDemo(m_opcoes, e, mes, i, item.Custo))});
            }
        }
        cabecalhos.Commit();
        linhas.Commit();
        m_resumo.Contagens = cabecalhos.Count();
        m_resumo.LinhasContagem = linhas.Count();
    }

    TSession &m_session;
    // The options are held by reference, so they must outlive the fill.
    const TOpcoesDemo &m_opcoes;
    TSorteioDemo m_sorteio;
    QDate m_hoje;
    std::array<QDate, 2> m_meses; // last month, this month
    std::vector<TItemDemo> m_itens;
    std::vector<int> m_operadorDoControle; // operator of each daily control row
    // Number of the first control, set by ControlesDia; a count adds its drawn control index to
    // it.
    int m_primeiroControle = 1;
    TResumoDemo m_resumo;
};

} // namespace

// Runs one fill on a temporary TPreenchimento and returns its summary; the transaction is left to
// the caller.
TResumoDemo PreencherTabelasDemo(TSession &session, const TOpcoesDemo &opcoes)
{
    return TPreenchimento(session, opcoes).Executar();
}
