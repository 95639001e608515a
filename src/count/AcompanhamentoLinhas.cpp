/*
 * Polls the open count's stored lines each second. The timer calls Conferir, which skips the
 * glance while the window or the data is busy. Otherwise it asks Assinatura for an aggregate of
 * the lines. It refreshes the line table only when the count number or that aggregate changed,
 * then restores the view's scroll positions.
 */
#include "AcompanhamentoLinhas.h"

#include "DM.h"
#include "EngineError.h"
#include "Field.h"
#include "Session.h"
#include "Table.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>

TAcompanhamentoLinhas::TAcompanhamentoLinhas(TDM &dm, QTableView *vista, QObject *parent)
    : QObject(parent), m_dm(dm), m_vista(vista)
{
    m_relogio.setInterval(IntervaloMs);
    connect(&m_relogio, &QTimer::timeout, this, &TAcompanhamentoLinhas::Conferir);
    // Started here, the first glance comes IntervaloMs after construction.
    m_relogio.start();
}

QString TAcompanhamentoLinhas::Assinatura(const QString &numero)
{
    // Any line added, removed, reduced or renumbered changes one of these.
    TBackend &b = m_dm.Sessao().Backend();
    const TDialect &d = b.Dialect();
    // One row holding the count of lines, the highest record id, and the sums of Quantidade and
    // Sequencia for this count number, which is bound as a parameter. For example, 3 lines with
    // ids up to 57 give "3|57|12|6".
    const TResultSet r = b.Select({QStringLiteral("SELECT COUNT(*), MAX(%1), SUM(%2), SUM(%3) FROM %4 WHERE %5 = %6")
                                       .arg(d.RecordIdColumn(), TDialect::QuoteIdent(QStringLiteral("Quantidade")),
                                            TDialect::QuoteIdent(QStringLiteral("Sequencia")),
                                            d.TableRef(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")),
                                            TDialect::QuoteIdent(QStringLiteral("Numero do Lancamento")), d.Placeholder(0)),
                                   {numero}});
    QStringList partes;
    // With no row the loop adds nothing and the signature is empty.
    for (const QVariant &v : r.Rows.value(0))
        partes << v.toString();
    return partes.join(QLatin1Char('|'));
}

void TAcompanhamentoLinhas::Conferir()
{
    TTable *cab = m_dm.tb_Tab_invc;
    TTable *lin = m_dm.tb_Tab_invi;
    // Skipped while a glance is already running, a dialog or popup is open, either table is closed
    // or editing, no header row is current, or a transaction is open.
    if (m_ocupado || QApplication::activeModalWidget() || QApplication::activePopupWidget() || !cab->Active() || !lin->Active()
        || cab->State() != TDataSetState::dsBrowse || lin->State() != TDataSetState::dsBrowse || cab->CurrentRow() < 0
        || m_dm.Sessao().InTransaction())
        return;
    m_ocupado = true;
    // Clears the flag on every exit, the early return and a thrown exception included.
    const auto fim = qScopeGuard([this] { m_ocupado = false; });
    try {
        const QString numero = cab->FieldByName(QStringLiteral("Numero do Lancamento"))->AsString();
        const QString assinatura = Assinatura(numero);
        // Another count: what changed between its reading and this glance is not known.
        if (numero == m_numero && assinatura == m_assinatura)
            return;
        // Stored before the refresh; if Refresh throws, later glances find them equal and refresh
        // again only after the lines change.
        m_numero = numero;
        m_assinatura = assinatura;
        // Read before Refresh, which can move them; without a view both stay 0 and are not used.
        const int vertical = m_vista ? m_vista->verticalScrollBar()->value() : 0;
        const int horizontal = m_vista ? m_vista->horizontalScrollBar()->value() : 0;
        lin->Refresh();
        if (m_vista) {
            m_vista->verticalScrollBar()->setValue(vertical);
            m_vista->horizontalScrollBar()->setValue(horizontal);
        }
    } catch (const Exception &) {
        // A glance that failed (a server away for a moment) is tried again next second.
    }
}
