/*
 * Qt Test cases for TStatusBar panels. Text panels hold strings, Container panels hold and own a
 * single widget, and each panel takes its given width but shrinks no further than its minimum.
 * Before each test, init builds a window with a 31-pixel bar at its bottom and adds six panels.
 * cleanup deletes the window, and the bar with it.
 */
#include "TStatusBar.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

// The main window's six panels: navigator, logo, version, user picture,
// operator, directory and company.
class TstStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void textPanelsHoldTheirText();
    void containerPanelsHoldOneWidget();
    void panelsTakeTheirWidthAndGiveWayToTheirMinimum();

private:
    QWidget *m_window = nullptr;
    TStatusBar *m_bar = nullptr;
};

void TstStatusBar::init()
{
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    m_bar = new TStatusBar(m_window);
    m_bar->setFixedHeight(31);
    layout->addWidget(m_bar);
    // Panels 1 and 3 get a minimum equal to their width, so they keep 47 and 30 pixels when the
    // bar is too narrow.
    m_bar->AddPanel(TStatusPanelKind::Container, 100);
    m_bar->AddPanel(TStatusPanelKind::Container, 47, 47);
    m_bar->AddPanel(TStatusPanelKind::Text, 100);
    m_bar->AddPanel(TStatusPanelKind::Container, 30, 30);
    m_bar->AddPanel(TStatusPanelKind::Text, 100);
    m_bar->AddPanel(TStatusPanelKind::Text, 200);
}

void TstStatusBar::cleanup()
{
    delete m_window;
}

void TstStatusBar::textPanelsHoldTheirText()
{
    QCOMPARE(m_bar->PanelCount(), 6);
    // A text panel starts with empty text.
    QCOMPARE(m_bar->PanelText(2), QString());
    m_bar->SetPanelText(2, QStringLiteral("1.0.0.1"));
    m_bar->SetPanelText(5, QStringLiteral("Diretorio: X:\\ Empresa: 001 - Loja"));
    QCOMPARE(m_bar->PanelText(2), QStringLiteral("1.0.0.1"));
    QCOMPARE(m_bar->PanelText(5), QStringLiteral("Diretorio: X:\\ Empresa: 001 - Loja"));
    QCOMPARE(m_bar->Panel(2)->Kind(), TStatusPanelKind::Text);

    // Out of range and container panels ignore text.
    m_bar->SetPanelText(6, QStringLiteral("x"));
    m_bar->SetPanelText(-1, QStringLiteral("x"));
    m_bar->SetPanelText(0, QStringLiteral("x"));
    QCOMPARE(m_bar->PanelText(6), QString());
    QCOMPARE(m_bar->PanelText(0), QString());
    // Panel returns nullptr for an index past the last panel.
    QCOMPARE(m_bar->Panel(6), nullptr);
}

void TstStatusBar::containerPanelsHoldOneWidget()
{
    QPointer<QLabel> logo = new QLabel(QStringLiteral("logo"));
    m_bar->SetPanelWidget(1, logo);
    QCOMPARE(m_bar->PanelWidget(1), logo.data());
    // The panel reparents the widget it is given.
    QVERIFY(m_bar->Panel(1)->isAncestorOf(logo));

    QPointer<QLabel> other = new QLabel(QStringLiteral("outro"));
    m_bar->SetPanelWidget(1, other);
    QVERIFY(logo.isNull()); // the panel owned the one it held
    QCOMPARE(m_bar->PanelWidget(1), other.data());

    // A text panel takes no widget.
    auto *stray = new QLabel;
    // A text panel does not take the label, so the test deletes it itself.
    m_bar->SetPanelWidget(2, stray);
    QCOMPARE(m_bar->PanelWidget(2), nullptr);
    delete stray;
}

void TstStatusBar::panelsTakeTheirWidthAndGiveWayToTheirMinimum()
{
    m_window->resize(900, 200);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // At 900 pixels wide, the panels' total of 100+47+100+30+100+200 = 577 fits, so each panel has
    // exactly its own width.
    const QList<int> widths{100, 47, 100, 30, 100, 200};
    for (int i = 0; i < widths.size(); ++i)
        QCOMPARE(m_bar->Panel(i)->width(), widths.at(i));
    QCOMPARE(m_bar->height(), 31);

    // Too narrow for all: the panels shrink, the picture panels not below their minimum.
    m_window->setMinimumWidth(0);
    m_window->resize(150, 200);
    // QTRY_COMPARE waits until the layout has settled at the new width.
    QTRY_COMPARE(m_bar->width(), 150);
    QCOMPARE(m_bar->Panel(1)->width(), 47);
    QCOMPARE(m_bar->Panel(3)->width(), 30);
    QVERIFY(m_bar->Panel(5)->width() < 200);
}

QTEST_MAIN(TstStatusBar)
#include "tst_statusbar.moc"
