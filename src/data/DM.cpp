/*
 * Builds the data module: one session, the tables for counter parameters, companies, items, count
 * headers and count lines, their data sources, two grid styles, and two report queries with their
 * report. The line table follows the header's current row by "Numero do Lancamento". Its insert
 * hook locks the count, checks that the header is stored, and numbers the line. The header's
 * delete hooks lock the count, keep its keys, and then delete its lines and read ids. LockRecord
 * retries while another station holds a lock. Salvar moves a header's lines when the header is
 * edited. ExcluirContagemSemLinhas sets a flag that the delete hook reads, so a count that still
 * has lines is refused.
 */
#include "DM.h"

#include "BibDados.h"
#include "Bibliot.h"
#include "CursorAmpulheta.h"
#include "DataSource.h"
#include "EngineError.h"
#include "GridStyle.h"
#include "LinhasInventario.h"
#include "Query.h"
#include "QueryReportDataSet.h"
#include "Report.h"
#include "Session.h"
#include "Table.h"
#include "Tabelas.h"

#include <QScopeGuard>
#include <QThread>

#include <algorithm>

// The instance the other files reach through DM->; it starts null.
TDM *DM = nullptr;

namespace {

// With an empty list every definition is returned. Otherwise the result follows the order of
// `only`, and names absent from `def` are skipped. Example: only {B, A} over fields A, B, C gives
// B then A.
QList<TFieldDef> Campos(const TTableDef &def, const QStringList &only = {})
{
    if (only.isEmpty())
        return def.Fields;
    QList<TFieldDef> fields;
    for (const QString &name : only)
        for (const TFieldDef &f : def.Fields)
            if (f.Name == name)
                fields << f;
    return fields;
}

// Undo found lines stored under the header: nothing is deleted.
class TContagemComLinhas : public std::exception
{
};

// autoEdit false is passed for the read-only company and item tables, so typing in a bound control
// does not start an edit.
TDataSource *Fonte(TTable *table, QObject *parent, bool autoEdit = true)
{
    auto *ds = new TDataSource(parent);
    ds->SetDataSet(table);
    ds->SetAutoEdit(autoEdit);
    return ds;
}

} // namespace

TDM::TDM(QObject *parent) : QObject(parent), m_sessao(std::make_unique<TSession>())
{
    // LockRecord calls this between attempts. Six pauses before it gives up add up to about three
    // seconds of waiting.
    Pausa = [] { QThread::msleep(500); };
    m_sessao->SetLocksLostHandler([this](const QStringList &travas) {
        const bool cabecalho = std::any_of(travas.cbegin(), travas.cend(), [](const QString &trava) {
            // section takes the text between the first and second dots. Example: "x.Tab_Invc.y"
            // gives "Tab_Invc", which matches case-insensitively.
            return trava.section(QLatin1Char('.'), 1, 1).compare(QLatin1String("TAB_INVC"), Qt::CaseInsensitive) == 0;
        });
        // Only a lost header lock is reported; lost locks on any other table emit nothing.
        if (cabecalho)
            emit EdicaoPerdida(QStringLiteral(
                "A conexão com o servidor caiu e foi refeita, mas enquanto isso outra estação passou a alterar este "
                "inventário. As alterações do cabeçalho que não tinham sido gravadas foram desfeitas; as leituras já "
                "gravadas continuam no inventário. Para continuar, use Alterar quando a outra estação terminar."));
    });

    tb_Parametro_Balcao = new TTable(m_sessao.get(), this);
    tb_Parametro_Balcao->setObjectName(QStringLiteral("tb_Parametro_Balcao"));
    tb_Parametro_Balcao->SetDatabaseName(QStringLiteral("N_VENDAS"));
    tb_Parametro_Balcao->SetTableName(QStringLiteral("P_BALWIN.DB"));
    // Only the two fields this program reads are defined, not the whole parameter table.
    tb_Parametro_Balcao->SetFieldDefs(
        Campos(Tabelas::P_Balwin(), {QStringLiteral("Utiliza_Codigo_Barras"), QStringLiteral("Codigo_Empresa")}));
    ds_Parametro_Balcao = Fonte(tb_Parametro_Balcao, this);

    tb_Empresas = new TTable(m_sessao.get(), this);
    tb_Empresas->setObjectName(QStringLiteral("tb_Empresas"));
    tb_Empresas->SetDatabaseName(QStringLiteral("N_Cadastro"));
    tb_Empresas->SetTableName(QStringLiteral("EMPRESAS.DB"));
    tb_Empresas->SetReadOnly(true);
    tb_Empresas->SetFieldDefs(Campos(Tabelas::Empresas()));
    ds_Empresas = Fonte(tb_Empresas, this, false);

    tb_Itens = new TTable(m_sessao.get(), this);
    tb_Itens->setObjectName(QStringLiteral("tb_Itens"));
    tb_Itens->SetDatabaseName(QStringLiteral("N_Estoque"));
    tb_Itens->SetTableName(QStringLiteral("ITENS.DB"));
    tb_Itens->SetReadOnly(true);
    // Indexed by item code, so the item table is ordered and searched by that code.
    tb_Itens->SetIndexName(QStringLiteral("Codigo do Item"));
    tb_Itens->SetFieldDefs(Campos(Tabelas::Itens()));
    ds_Itens = Fonte(tb_Itens, this, false);

    tb_Tab_invc = new TTable(m_sessao.get(), this);
    tb_Tab_invc->setObjectName(QStringLiteral("tb_Tab_invc"));
    tb_Tab_invc->SetDatabaseName(QStringLiteral("N_ESTOQUE"));
    tb_Tab_invc->SetTableName(QStringLiteral("TAB_INVC.DB"));
    tb_Tab_invc->SetFieldDefs(Campos(Tabelas::Tab_Invc()));
    tb_Tab_invc->BeforeDelete = [this](TTable &t) { tb_Tab_InvcBeforeDelete(t); };
    tb_Tab_invc->AfterDelete = [this](TTable &t) { tb_Tab_InvcAfterDelete(t); };
    ds_Tab_invc = Fonte(tb_Tab_invc, this);

    tb_Tab_invi = new TTable(m_sessao.get(), this);
    tb_Tab_invi->setObjectName(QStringLiteral("tb_Tab_invi"));
    tb_Tab_invi->SetDatabaseName(QStringLiteral("N_ESTOQUE"));
    tb_Tab_invi->SetTableName(QStringLiteral("TAB_INVI.DB"));
    tb_Tab_invi->SetFieldDefs(Campos(Tabelas::Tab_Invi()));
    tb_Tab_invi->SetIndexFieldNames(QStringLiteral("Numero do Lancamento"));
    // The line table shows only the lines whose "Numero do Lancamento" equals the header's current
    // row.
    tb_Tab_invi->SetMasterSource(ds_Tab_invc, QStringLiteral("Numero do Lancamento"));
    // A new line's number is taken where it is stored, so two stations
    // reading into one count never give the same number, and a line never
    // goes under a count that is no longer stored.
    tb_Tab_invi->BeforeInsert = [this](TTable &t) {
        const QString numero = t.FieldByName(QStringLiteral("Numero do Lancamento"))->AsString();
        TLinhasInventario linhas(*m_sessao, numero);
        // The header check and the number are read after the lock. The header's BeforeDelete takes
        // the same lock, so a delete cannot fall between the check and the insert.
        linhas.Travar();
        if (!linhas.CabecalhoGravado())
            throw EDBEngineError(QStringLiteral("O inventário %1 não está gravado no banco de dados.").arg(numero),
                                 DBIERR_NOTFOUND);
        // Overwrites any Sequencia the caller set before the insert.
        t.FieldByName(QStringLiteral("Sequencia"))->SetAsInteger(linhas.ProximaSequencia());
    };
    ds_Tab_invi = Fonte(tb_Tab_invi, this);

    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(12);
    cxStyle1 = new TGridStyle(this);
    // Light blue for one style; the other uses white rows with the same font.
    cxStyle1->SetColor(QColor(217, 236, 255));
    cxStyle1->SetTextColor(Qt::black);
    cxStyle1->SetFont(fonte);
    cxStyle2 = new TGridStyle(this);
    cxStyle2->SetFont(fonte);
    // White text on the grid's white rows would hide every odd line: white
    // is the row colour, the text stays black.
    cxStyle2->SetColor(Qt::white);
    cxStyle2->SetTextColor(Qt::black);

    qr_Tab_invc = new TQuery(m_sessao.get(), this);
    qr_Tab_invc->setObjectName(QStringLiteral("qr_Tab_invc"));
    qr_Tab_invc->SetDatabaseName(QStringLiteral("N_ESTOQUE"));
    // The two parameters pick the headers of one company on one date.
    for (const char *line : {"select",
                             "     Tab_invc.\"Codigo da Empresa\" as Codigo_Empresa,",
                             "     Tab_invc.\"Data_Inclusao\",",
                             "     Tab_invc.\"Nome Fantasia Empresa\" as Nome_Fantasia_Empresa,",
                             "     Tab_invc.\"Situacao\",",
                             "     Tab_invc.\"Observacao\",",
                             "     Tab_invc.\"Codigo_Usuario\",",
                             "     Tab_invc.\"Hora_Inclusao\",",
                             "     Tab_invc.\"Numero_Controle_Dia\"",
                             "from",
                             "     \":N_ESTOQUE:Tab_invc\" Tab_invc",
                             "where",
                             "     (Tab_invc.\"Codigo da Empresa\" =:P_CodEmpresa) and",
                             "     (Tab_invc.\"Data_Inclusao\" =:P_DtInclusao)"})
        qr_Tab_invc->SQL_Add(QString::fromUtf8(line));
    dsqr_Tab_invc = new TDataSource(this);
    dsqr_Tab_invc->SetDataSet(qr_Tab_invc);

    qr_Tab_invi = new TQuery(m_sessao.get(), this);
    qr_Tab_invi->setObjectName(QStringLiteral("qr_Tab_invi"));
    qr_Tab_invi->SetDatabaseName(QStringLiteral("N_ESTOQUE"));
    // One row per item, description, unit and barcode, with quantities summed and ordered by item
    // code. The same item under two barcodes gives two rows.
    for (const char *line : {"select",
                             "     Tab_invi.\"Codigo do Item\" as Codigo_item,",
                             "     Tab_invi.\"Descricao do Item\" as Descricao_item,",
                             "     Tab_invi.\"Unidade\",",
                             "     Tab_invi.\"Codigo de Barras\" as Codigo_barras,",
                             "     sum(Tab_invi.\"Quantidade\") as Quantidade",
                             "from",
                             "     \":N_ESTOQUE:Tab_invi\" Tab_invi",
                             "where",
                             "     (Tab_invi.\"Codigo da Empresa\" =:Pi_CodEmpresa) and",
                             "     (Tab_invi.\"Data_Inclusao\" =:Pi_DtInclusao)",
                             "group by",
                             "     Tab_invi.\"Codigo do Item\",",
                             "     Tab_invi.\"Descricao do Item\",",
                             "     Tab_invi.\"Unidade\",",
                             "     Tab_invi.\"Codigo de Barras\"",
                             "order by",
                             "     Tab_invi.\"Codigo do Item\""})
        qr_Tab_invi->SQL_Add(QString::fromUtf8(line));
    dsqr_Tab_invi = new TDataSource(this);
    dsqr_Tab_invi->SetDataSet(qr_Tab_invi);

    // The report datasets wrap the two queries, and both are added to the one report.
    frxds_tab_invc = std::make_unique<TQueryReportDataSet>(QStringLiteral("frxds_tab_invc"), qr_Tab_invc);
    frxds_tab_invi = std::make_unique<TQueryReportDataSet>(QStringLiteral("frxds_tab_invi"), qr_Tab_invi);
    frxReport = std::make_unique<TReport>();
    frxReport->AddDataSet(frxds_tab_invc.get());
    frxReport->AddDataSet(frxds_tab_invi.get());
}

TDM::~TDM()
{
    // Tables go before the session they read through.
    const auto children = findChildren<TDataSet *>(Qt::FindDirectChildrenOnly);
    for (TDataSet *dataSet : children)
        dataSet->Close();
}

void TDM::CarregaParametros()
{
    // With no company nothing is located. Otherwise the parameter table moves to the company's
    // row, and a failed Locate is not reported.
    if (gCod_Empresa.isEmpty())
        return;
    tb_Parametro_Balcao->Locate(QStringLiteral("Codigo_Empresa"), QStringList{gCod_Empresa});
}

TResultadoLock TDM::LockRecord(TTable *Tabela, TTipoNaveg TipoNaveg)
{
    TCursorAmpulheta cursor;
    // Example: seven attempts in all. Attempts 0 to 5 each pause after DBIERR_LOCKED, and the
    // failure at attempt 6 returns EmUso.
    for (int Tentativas = 0;; ++Tentativas) {
        try {
            switch (TipoNaveg) {
            case TTipoNaveg::tnEditar:
                Tabela->Edit();
                break;
            case TTipoNaveg::tnSalvar:
                Salvar(Tabela);
                break;
            case TTipoNaveg::tnDeletar:
                Tabela->Delete();
                break;
            }
            // An empty result means the operation went through.
            return {};
        } catch (const EDBEngineError &e) {
            // Only another station's lock may go away by waiting; any other
            // failure would come back the same, and is told at once.
            if (e.HasCode(DBIERR_LOCKED)) {
                if (Tentativas < 6) {
                    Pausa();
                    continue;
                }
                // Carries the message of the last attempt.
                return {TResultadoLock::EmUso, e.Message()};
            }
            // A key violation, usually from Salvar's Post, is not retried.
            if (e.HasCode(DBIERR_KEYVIOL))
                return {TResultadoLock::Duplicado, e.Message()};
            return {TResultadoLock::Falhou, e.Message()};
        }
    }
}

// A count's lines are found by its company and date (report, removal,
// cascade, variance, export): a changed header takes them along, in the
// transaction that stores it.
void TDM::Salvar(TTable *Tabela)
{
    // Only an edit of the header carries lines along. Inserts, and posts on any other table, only
    // Post.
    if (Tabela != tb_Tab_invc || Tabela->State() != TDataSetState::dsEdit) {
        Tabela->Post();
        return;
    }
    qint64 seguiram = 0;
    {
        TTransactionGuard guarda(*m_sessao);
        // The lines move before Post, keyed by the number and led by the header's edited company
        // and date. When Post throws, Commit is never reached.
        seguiram = LinhasSeguem(Tabela);
        Tabela->Post();
        guarda.Commit();
    }
    // Only the two moved fields are read again, and only when some line moved and the line table
    // is open.
    if (seguiram > 0 && tb_Tab_invi->Active())
        for (const char *campo : {"Codigo da Empresa", "Data_Inclusao"})
            tb_Tab_invi->ReloadField(QString::fromUtf8(campo));
}

qint64 TDM::LinhasSeguem(TTable *Cabecalho)
{
    const auto campo = [Cabecalho](const char *nome) { return Cabecalho->FieldByName(QString::fromUtf8(nome)); };
    return TLinhasInventario(*m_sessao, campo("Numero do Lancamento")->AsString())
        .SeguirCabecalho(campo("Codigo da Empresa")->AsString(), campo("Data_Inclusao")->AsDate());
}

// The same move as Salvar, without a Post, for a header already stored.
void TDM::LinhasSeguemCabecalho()
{
    // With no current header row there is nothing to move.
    if (tb_Tab_invc->CurrentRecordId() < 0)
        return;
    qint64 seguiram = 0;
    {
        TTransactionGuard guarda(*m_sessao);
        seguiram = LinhasSeguem(tb_Tab_invc);
        guarda.Commit();
    }
    if (seguiram > 0 && tb_Tab_invi->Active())
        for (const char *campo : {"Codigo da Empresa", "Data_Inclusao"})
            tb_Tab_invi->ReloadField(QString::fromUtf8(campo));
}

TResultadoLock TDM::ExcluirContagemSemLinhas()
{
    // The flag holds only during this delete. The scope guard clears it on every way out, the
    // throw included.
    m_soSemLinhas = true;
    const auto fim = qScopeGuard([this] { m_soSemLinhas = false; });
    try {
        return LockRecord(tb_Tab_invc, TTipoNaveg::tnDeletar);
    } catch (const TContagemComLinhas &) {
        return {TResultadoLock::ComLinhas, QString()};
    }
}

void TDM::tb_Tab_InvcBeforeDelete(TTable &DataSet)
{
    // Lines are stored under the count's lock: none comes in until this ends.
    TLinhasInventario linhas(*m_sessao, DataSet.FieldByName(QStringLiteral("Numero do Lancamento"))->AsString());
    linhas.Travar();
    // Lines are checked after the lock, so none can be inserted between the check and the delete.
    if (m_soSemLinhas && linhas.Existem())
        throw TContagemComLinhas();
    // The keys are kept in members because AfterDelete runs when the header record is gone.
    Num_Lancto = DataSet.FieldByName(QStringLiteral("Numero do Lancamento"))->AsString();
    Cod_Empresa = DataSet.FieldByName(QStringLiteral("Codigo da Empresa"))->AsString();
    // Stored as day.month.year text with two-digit day and month, the form the delete statement
    // compares against.
    Data_Inclusao = DataSet.FieldByName(QStringLiteral("Data_Inclusao"))->AsDate().toString(QStringLiteral("dd.MM.yyyy"));
}

void TDM::tb_Tab_InvcAfterDelete(TTable &)
{
    // Runs in the header's delete transaction: a failure here undoes the
    // header's delete too, and the caller tells it.
    TDados::SetComando(QStringLiteral("N_ESTOQUE"),
                       QStringLiteral("delete from \":N_ESTOQUE:Tab_invi\" Tab_invi where (Tab_invi.\"Numero do Lancamento\" = ")
                           + QuotedStr(Num_Lancto) + QStringLiteral(") and ") + QStringLiteral("(Tab_invi.\"Codigo da Empresa\" = ")
                           + QuotedStr(Cod_Empresa) + QStringLiteral(") and ") + QStringLiteral("(Tab_invi.\"Data_Inclusao\" = ")
                           + QuotedStr(Data_Inclusao) + QStringLiteral(")"));
    // The handhelds' read ids of the count go with it; a drive not yet
    // brought up to date by tavo-dados has none.
    if (m_sessao->TableDef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVR")))
        TDados::SetComando(QStringLiteral("N_ESTOQUE"),
                           QStringLiteral("delete from \":N_ESTOQUE:Tab_invr\" Tab_invr where (Tab_invr.\"Numero do Lancamento\" = ")
                               + QuotedStr(Num_Lancto) + QStringLiteral(") and (Tab_invr.\"Codigo da Empresa\" = ")
                               + QuotedStr(Cod_Empresa) + QStringLiteral(")"));
}
