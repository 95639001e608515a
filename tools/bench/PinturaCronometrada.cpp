/*
 * Installs itself as an application-wide event filter, catches each paint event bound for a
 * widget, delivers it to that widget under a timer, and adds the time, the painted area and a
 * count to the entry for the widget's name. Nome builds that name from the class and caches it per
 * object.
 */
#include "PinturaCronometrada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>

TPinturaCronometrada::TPinturaCronometrada(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

QString TPinturaCronometrada::Nome(const QObject *alvo)
{
    auto it = m_nomes.constFind(alvo);
    // The cached name is reused only while the class still matches, so a new widget at a freed
    // address is named afresh.
    if (it != m_nomes.cend() && it->first == alvo->metaObject())
        return it->second;
    const auto *widget = static_cast<const QWidget *>(alvo);
    QString nome = QString::fromLatin1(widget->metaObject()->className());
    // A viewport or a scroll bar is known by the widget it serves.
    const QWidget *dono = widget->parentWidget();
    // A scroll bar in a plain QWidget container inside a QTableView is named
    // "QTableView/QScrollBar"; a viewport directly in the view becomes "QTableView/QWidget".
    if (dono && dono->parentWidget() && QByteArrayView(dono->metaObject()->className()) == "QWidget")
        dono = dono->parentWidget(); // a scroll bar's container
    if (dono && (nome == QLatin1String("QWidget") || nome == QLatin1String("QScrollBar")))
        nome = QString::fromLatin1(dono->metaObject()->className()) + u'/' + nome;
    m_nomes.insert(alvo, {alvo->metaObject(), nome});
    return nome;
}

bool TPinturaCronometrada::eventFilter(QObject *alvo, QEvent *evento)
{
    // m_dentro lets the event re-sent below through unfiltered; without it the filter would catch
    // its own send and recurse.
    if (m_dentro || evento->type() != QEvent::Paint || !alvo->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(alvo);
    TParte &parte = m_partes[Nome(widget)];
    const QRect area = static_cast<QPaintEvent *>(evento)->region().boundingRect();
    parte.Pixels += qint64(area.width()) * area.height();
    ++parte.Vezes;
    // The widget paints here, timed, inside the repaint that sent the event.
    m_dentro = true;
    QElapsedTimer t;
    t.start();
    QApplication::sendEvent(widget, evento);
    parte.Ms += double(t.nsecsElapsed()) / 1e6;
    m_dentro = false;
    // Returning true stops Qt from delivering the event a second time.
    return true;
}
