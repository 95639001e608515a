/*
 * Builds the definitions of the tables the program works with, and the list of data directories
 * with their aliases. Short helpers turn a field name and size into a field of one type, or a
 * field list into a primary or named index, so each table function reads as one literal. Each
 * table function returns a new TTableDef on every call. Todas pairs eight of them with the alias
 * they are stored under, and Criadas adds Tab_Invr after those for new storage.
 */
#include "Tabelas.h"

namespace Tabelas {

namespace {

// Text field of `size`; the name is read as UTF-8.
TFieldDef T(const char *name, int size)
{
    return TFieldDef{QString::fromUtf8(name), TFieldType::ftString, size};
}
// Number field; every non-text helper passes size 0.
TFieldDef N(const char *name)
{
    return TFieldDef{QString::fromUtf8(name), TFieldType::ftFloat, 0};
}
// Currency field, used here for unit costs and per-unit tax values.
TFieldDef M(const char *name)
{
    return TFieldDef{QString::fromUtf8(name), TFieldType::ftCurrency, 0};
}
TFieldDef D(const char *name)
{
    return TFieldDef{QString::fromUtf8(name), TFieldType::ftDate, 0};
}
// Free-text field, used for Observacao and Mensagem.
TFieldDef Memo(const char *name)
{
    return TFieldDef{QString::fromUtf8(name), TFieldType::ftMemo, 0};
}
// Unnamed key index with both flags set, where Index leaves them clear.
TIndexDef Primary(QStringList fields)
{
    return TIndexDef{QString(), std::move(fields), true, true};
}
TIndexDef Index(const char *name, QStringList fields)
{
    return TIndexDef{QString::fromUtf8(name), std::move(fields), false, false};
}

} // namespace

const QList<TDiretorio> &Diretorios()
{
    // Built on the first call and shared by every later one. Five of these aliases (N_CTACOR,
    // N_CTAREC, N_CTAPAG, N_ICMS_IPI, N_CHEQREC) hold no table in Todas but are registered all the
    // same.
    static const QList<TDiretorio> diretorios = {
        {QStringLiteral("N_VENDAS"), QStringLiteral("VENDAS")},
        {QStringLiteral("N_CADASTRO"), QStringLiteral("CADASTRO")},
        {QStringLiteral("N_CTACOR"), QStringLiteral("CTACOR")},
        {QStringLiteral("N_CTAREC"), QStringLiteral("CTAREC")},
        {QStringLiteral("N_CTAPAG"), QStringLiteral("CTAPAG")},
        {QStringLiteral("N_ESTOQUE"), QStringLiteral("ESTOQUE")},
        {QStringLiteral("N_ICMS_IPI"), QStringLiteral("ICMS_IPI")},
        {QStringLiteral("N_CHEQREC"), QStringLiteral("CHEQREC")},
    };
    return diretorios;
}

// Count numbers are unique across companies: the number alone is the key.
TTableDef Tab_Invc()
{
    // Count headers. The 'Empresa e Data' index lets one company's counts be read in date order
    // without scanning every count.
    return {QStringLiteral("TAB_INVC"),
            {T("Nome Fantasia Empresa", 20), T("Situacao", 10), Memo("Observacao"), T("Codigo_Usuario", 4),
             T("Hora_Inclusao", 5), T("Numero_Controle_Dia", 6), D("Data_Inclusao"), T("Codigo da Empresa", 4),
             T("Numero do Lancamento", 6)},
            {Primary({QStringLiteral("Numero do Lancamento")}),
             Index("Empresa e Data", {QStringLiteral("Codigo da Empresa"), QStringLiteral("Data_Inclusao")})}};
}

TTableDef Tab_Invi()
{
    // Count lines have no primary key. Three of the four indexes begin with the count's number, so
    // every lookup of a line starts inside one count; 'Sequencia', a number field, orders the
    // lines within it.
    TTableDef def{QStringLiteral("TAB_INVI"),
            {T("Numero do Lancamento", 6), N("Sequencia"), T("Codigo da Empresa", 4), D("Data_Inclusao"),
             T("Codigo do Item", 10), T("Descricao do Item", 30), T("Unidade", 4), N("Quantidade"),
             T("Codigo de Barras", 25), M("Custo Unitario")},
            {Index("Numero do Lancamento", {QStringLiteral("Numero do Lancamento")}),
             Index("Empresa e Data", {QStringLiteral("Codigo da Empresa"), QStringLiteral("Data_Inclusao")}),
             // Removals find an item's lines within a count without reading the count.
             Index("Item", {QStringLiteral("Numero do Lancamento"), QStringLiteral("Codigo do Item")}),
             Index("Barras", {QStringLiteral("Numero do Lancamento"), QStringLiteral("Codigo de Barras")})}};
    // A removal renumbers every line after it. No index holds "Sequencia" and
    // pages keep room for a new version of each row, so a server rewrites the
    // numbers in place without touching any index.
    def.FillFactor = 50;
    // Tab_Invi is the only table here that sets a fill factor; every other one keeps the TTableDef
    // default.
    return def;
}

TTableDef Itens()
{
    // Item register. 'Codigo do Item' is both the primary key and a separate named index over the
    // same field, and a second index finds items by bar code.
    return {QStringLiteral("ITENS"),
            {T("Codigo do Item", 10), T("Descricao do Item", 30), T("Unidade Fiscal", 4), T("Unidade Interna", 4),
             T("Tipo do Item", 1), T("Descricao Tipo do Item", 30), T("Codigo da Familia", 3),
             T("Descricao da Familia", 20), T("Codigo do Grupo", 3), T("Descricao do Grupo", 20),
             T("Codigo da Marca", 3), T("Descricao da Marca", 20), T("Codigo da Cor_Tecido", 4),
             T("Descricao da Cor_Tecido", 20), N("Peso Liquido"), N("Peso Embalagem"), T("Tributacao de ICMS", 1),
             N("Aliquota de ICMS"), T("Tributacao de IPI", 1), N("Aliquota de IPI"), T("Tributacao de ISSQN", 1),
             N("Aliquota de ISSQN"), T("Tributacao de IR", 1), N("Aliquota de IR"), T("Tipo Tributacao", 3),
             T("Descricao Complementar", 120), T("Tributacao de INSS", 1), N("Aliquota de INSS"), N("Volumes"),
             N("Aliquota Reduzida BCICMS"), N("Aliquota Reduzida BCIPI"), T("Edita Descricao do Item", 1),
             T("Codigo de Barras", 25), N("Fator de Conversao Saida"), N("Comissao do Item"),
             T("Codigo Fornecedor", 15), T("Localizacao", 10), M("Valor IPI por Unidade"), Memo("Observacao"),
             N("Indice Preco de Venda"), T("Unidade Embalagem", 4), N("Fator Conversao Embalagem"),
             T("Unidade Entrada", 4), T("Inativo", 1), T("Situacao", 1), T("Vendagem", 7), T("Flag", 1),
             T("Codigo do Departamento", 3), T("Descricao do Departamento", 20), T("Fracionado", 1),
             T("Composto", 1), T("Codigo Concentrador", 10), T("Peso Variavel", 1), N("Desconto Maximo"),
             N("Quantidade Maxima Venda"), D("Data da Manutencao"), T("Hora da Manutencao", 5), T("Chapa", 4),
             T("Nome", 30), D("Data_Cadastro"), D("Data_Inativo"), T("Referencia", 20), T("NCM", 8)},
            {Primary({QStringLiteral("Codigo do Item")}),
             Index("Codigo do Item", {QStringLiteral("Codigo do Item")}),
             Index("Codigo de Barras", {QStringLiteral("Codigo de Barras")})}};
}

TTableDef SdEstq()
{
    // Monthly stock balance of an item in one company, with year and month kept as text. 'Ficha'
    // holds an item's months in order; the table has no primary key.
    return {QStringLiteral("SDESTQ"),
            {T("Codigo da Empresa", 4), T("Codigo do Item", 10), T("Ano Referencia", 4), T("Mes Referencia", 2),
             N("Saldo Anterior"), N("Custo Total Anterior"), N("Saldo Atual"), N("Custo Total Atual"),
             N("Ultimo Custo Atual")},
            {Index("Ficha", {QStringLiteral("Codigo da Empresa"), QStringLiteral("Codigo do Item"),
                             QStringLiteral("Ano Referencia"), QStringLiteral("Mes Referencia")}),
             // A company's month in item order, without reading its other months.
             Index("Empresa e Mes", {QStringLiteral("Codigo da Empresa"), QStringLiteral("Ano Referencia"),
                                     QStringLiteral("Mes Referencia"), QStringLiteral("Codigo do Item")})}};
}

TTableDef EstqPrm()
{
    // Minimum and maximum stock of an item in one company, found by the two-field index; no
    // primary key.
    return {QStringLiteral("ESTQPRM"),
            {T("Codigo da Empresa", 4), T("Codigo do Item", 10), N("Estoque Minimo"), N("Estoque Maximo")},
            {Index("Empresa e Item", {QStringLiteral("Codigo da Empresa"), QStringLiteral("Codigo do Item")})}};
}

TTableDef Empresas()
{
    // Company register, keyed by its 4-character code.
    return {QStringLiteral("EMPRESAS"),
            {T("Codigo da Empresa", 4), T("Nome Fantasia Empresa", 20), T("Razao Social Empresa", 40),
             T("Endereco Empresa", 40), T("Bairro Empresa", 20), T("CEP Empresa", 10), T("Cidade Empresa", 20),
             T("UF Empresa", 2), T("CGC Empresa", 18), T("IE Empresa", 15), T("Telefone Empresa", 20),
             T("Telex Empresa", 10), T("Fax Empresa", 20), T("Contato Empresa", 20), T("Conta Contabil Empresa", 15),
             T("Atividade", 10), T("Tipo da Empresa", 20), T("Padrao do Sistema", 1)},
            {Primary({QStringLiteral("Codigo da Empresa")})}};
}

TTableDef Contrdia()
{
    // Daily control numbers, keyed by the number, each with a Chapa, Nome, date and company.
    return {QStringLiteral("CONTRDIA"),
            {T("Numero_Controle_Dia", 6), T("Chapa", 4), T("Nome", 30), D("Data"), T("Codigo da Empresa", 4)},
            {Primary({QStringLiteral("Numero_Controle_Dia")})}};
}

TTableDef P_Balwin()
{
    // One row per company code with the one-character 'Utiliza_Codigo_Barras' flag.
    return {QStringLiteral("P_BALWIN"),
            {T("Codigo_Empresa", 4), T("Utiliza_Codigo_Barras", 1)},
            {Primary({QStringLiteral("Codigo_Empresa")})}};
}

TTableDef Tab_Invr()
{
    // The 40-character read id is the primary key, so a second row with the same id is refused.
    // 'Desfecho' and 'Mensagem' keep what came of the read, and the count-number index gathers
    // every read of one count.
    return {QStringLiteral("TAB_INVR"),
            {T("Id da Leitura", 40), T("Numero do Lancamento", 6), T("Codigo da Empresa", 4), T("Numero_Controle_Dia", 6),
             T("Desfecho", 10), Memo("Mensagem"), T("Codigo do Item", 10), T("Descricao do Item", 30), T("Unidade", 4),
             N("Quantidade"), T("Momento", 19)},
            {Primary({QStringLiteral("Id da Leitura")}),
             Index("Numero do Lancamento", {QStringLiteral("Numero do Lancamento")})}};
}

QList<QPair<QString, TTableDef>> Criadas()
{
    // Starting from Todas keeps the family's tables in their order and puts Tab_Invr last.
    QList<QPair<QString, TTableDef>> tabelas = Todas();
    tabelas.append({QStringLiteral("N_ESTOQUE"), Tab_Invr()});
    return tabelas;
}

QList<QPair<QString, TTableDef>> Todas()
{
    // Alias first, then a table stored under it. An alias repeats (N_ESTOQUE holds five tables),
    // so this is a list of pairs rather than a map. Tab_Invr is left out; only Criadas adds it.
    return {
        {QStringLiteral("N_VENDAS"), P_Balwin()},  {QStringLiteral("N_CADASTRO"), Empresas()},
        {QStringLiteral("N_CADASTRO"), Contrdia()}, {QStringLiteral("N_ESTOQUE"), Tab_Invc()},
        {QStringLiteral("N_ESTOQUE"), Tab_Invi()},  {QStringLiteral("N_ESTOQUE"), Itens()},
        {QStringLiteral("N_ESTOQUE"), SdEstq()},    {QStringLiteral("N_ESTOQUE"), EstqPrm()},
    };
}

} // namespace Tabelas
