#pragma once

// The count window's list follows the lines that handhelds and other
// stations store: each second a glance at the open count's stored lines,
// and the list read again only when they changed, keeping the selected line
// and the scroll position. Nothing happens while a dialog is open, a row is
// being edited or a transaction is running.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QTableView;
class TDM;

class TAcompanhamentoLinhas : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervaloMs = 1000;

    TAcompanhamentoLinhas(TDM &dm, QTableView *vista, QObject *parent);

    // One glance; the timer calls it.
    void Conferir();

private:
    QString Assinatura(const QString &numero);

    TDM &m_dm;
    QPointer<QTableView> m_vista;
    QTimer m_relogio;
    QString m_numero;
    QString m_assinatura;
    bool m_ocupado = false;
};
