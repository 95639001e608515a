/*
 * Qt Test cases for the ribbon widgets. They cover a TImageButton following its QAction, extra
 * shortcuts and focus policy, TRibbon tabs and the order of items in a TRibbonBar, and a ribbon
 * with its tab headers and groups hidden. They also check colour schemes chosen by name through
 * TRibbonScheme and passed on to a TStatusBar, and the TThemeIcons theme fallback. Tests that
 * depend on real geometry, focus or shortcuts show a window and wait until it is exposed or active
 * before acting.
 */
#include "TImageButton.h"
#include "TRibbon.h"
#include "TRibbonBar.h"
#include "TRibbonScheme.h"
#include "TStatusBar.h"
#include "TThemeIcons.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

class TstRibbon : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFollowTheirActions();
    void extraShortcutClicksOnlyAnEnabledButton();
    void ribbonButtonsStayOutOfTheFocusWalk();
    void barsKeepTheirOrderAndSeparators();
    void dialogStripHasNoTabsOrGroups();
    void colorSchemeByName_data();
    void colorSchemeByName();
    void statusBarFollowsRibbonScheme();
    void themeIconsFallBackToAdwaita();
};

void TstRibbon::buttonsFollowTheirActions()
{
    QWidget window;
    auto *ribbon = new TRibbon(&window);
    // AddTab returns the tab's index, and AddBar places a named bar on that tab.
    TRibbonBar *bar = ribbon->AddBar(ribbon->AddTab(QStringLiteral("Inventário")), QStringLiteral("Cadastro"));
    QAction novo(QStringLiteral("Novo"));
    novo.setToolTip(QStringLiteral("Incluir um novo inventário."));
    TImageButton *button = bar->AddLargeButton(&novo);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(button->text(), QStringLiteral("Novo"));
    QCOMPARE(button->toolTip(), QStringLiteral("Incluir um novo inventário."));
    // A large button uses a 32×32 icon and shows its caption.
    QCOMPARE(button->iconSize(), QSize(32, 32));
    QVERIFY(button->CaptionShown());

    QSignalSpy triggered(&novo, &QAction::triggered);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);

    // Disabling the action disables the button, and a click on it no longer triggers the action.
    novo.setEnabled(false);
    QVERIFY(!button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);

    novo.setEnabled(true);
    QVERIFY(button->isEnabled());
    novo.setText(QStringLiteral("Outro"));
    QCOMPARE(button->text(), QStringLiteral("Outro"));
}

void TstRibbon::extraShortcutClicksOnlyAnEnabledButton()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QAction excluir(QStringLiteral("Excluir"));
    excluir.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The action is added to the window so that its own Ctrl+Delete shortcut is active. Ctrl+D is
    // added on the button.
    window.addAction(&excluir);
    auto *button = new TImageButton(&excluir, &window);
    button->AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    layout->addWidget(button);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy triggered(&excluir, &QAction::triggered);
    // Both shortcuts trigger the same action, so the count goes to 1 and then to 2.
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    QTest::keyClick(&window, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 2);

    // Once the action is disabled, the extra Ctrl+D no longer triggers it.
    excluir.setEnabled(false);
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 2);
}

void TstRibbon::ribbonButtonsStayOutOfTheFocusWalk()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *ribbon = new TRibbon(&window);
    layout->addWidget(ribbon);
    QAction sair(QStringLiteral("Sair")), excluir(QStringLiteral("Excluir"));
    TImageButton *grande = ribbon->AddBar(ribbon->AddTab(QStringLiteral("Inventário")), QStringLiteral("Cadastro"))
                               ->AddLargeButton(&sair);
    auto *pequeno = new TImageButton(&excluir, &window);
    layout->addWidget(pequeno);
    auto *caixa = new QLineEdit(&window);
    layout->addWidget(caixa);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts in the line edit, so the checks below begin from a known widget.
    caixa->setFocus();
    QTRY_VERIFY(caixa->hasFocus());

    // A large button on the ribbon takes no focus, while a free-standing TImageButton accepts Tab
    // focus.
    QCOMPARE(grande->focusPolicy(), Qt::NoFocus);
    QVERIFY(pequeno->focusPolicy() & Qt::TabFocus);
    // A button that takes the focus shows it.
    const QImage semFoco = pequeno->grab().toImage();
    pequeno->setFocus();
    QTRY_VERIFY(pequeno->hasFocus());
    QVERIFY(pequeno->grab().toImage() != semFoco);
}

void TstRibbon::barsKeepTheirOrderAndSeparators()
{
    TRibbon ribbon;
    const int tab = ribbon.AddTab(QStringLiteral("Inventário"));
    TRibbonBar *cadastro = ribbon.AddBar(tab, QStringLiteral("Cadastro"));
    TRibbonBar *outro = ribbon.AddBar(tab, QStringLiteral("Outro"));
    QCOMPARE(ribbon.Bars(tab), (QList<TRibbonBar *>{cadastro, outro}));
    // AddBar on a tab index that does not exist returns nullptr.
    QCOMPARE(ribbon.AddBar(5, QStringLiteral("nenhuma")), nullptr);

    QAction a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
    cadastro->AddLargeButton(&a);
    cadastro->AddSeparator();
    cadastro->AddLargeButton(&b);
    cadastro->AddLargeButton(&c);
    // Buttons() lists only buttons, not the separator, so there are three and index 1 is B.
    QCOMPARE(cadastro->Buttons().size(), 3);
    QCOMPARE(cadastro->Buttons().at(1)->Action(), &b);

    // Items left to right: A, separator, B, C.
    QList<QWidget *> items;
    // The bar's first layout item is a row layout holding its buttons and separators in insertion
    // order.
    QLayout *row = cadastro->layout()->itemAt(0)->layout();
    for (int i = 0; i < row->count(); ++i)
        items << row->itemAt(i)->widget();
    QCOMPARE(items.size(), 4);
    auto *separator = qobject_cast<QFrame *>(items.at(1));
    QVERIFY(separator);
    QCOMPARE(separator->frameShape(), QFrame::VLine);
    QCOMPARE(qobject_cast<TImageButton *>(items.at(2))->Action(), &b);

    // A control in a bar with its caption beside it, as the search bar's boxes.
    auto *combo = new QComboBox;
    outro->AddControl(combo, QStringLiteral("Empresa"));
    // AddControl reparents the control into the bar and adds a label whose buddy is the control.
    QCOMPARE(combo->parentWidget(), outro);
    const QList<QLabel *> labels = outro->findChildren<QLabel *>();
    const auto beside = std::find_if(labels.begin(), labels.end(), [combo](QLabel *l) { return l->buddy() == combo; });
    QVERIFY(beside != labels.end());
    QCOMPARE((*beside)->text(), QStringLiteral("Empresa"));
}

void TstRibbon::dialogStripHasNoTabsOrGroups()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *ribbon = new TRibbon(&window);
    ribbon->AddTab(QStringLiteral("dxRibbon1Tab1"));
    ribbon->SetShowTabHeaders(false);
    ribbon->SetShowTabGroups(false);
    // A dialog strip: tab headers and groups hidden, and a fixed height of 24 pixels that the
    // checks below expect.
    ribbon->SetRibbonHeight(24);
    layout->addWidget(ribbon);
    layout->addStretch(1);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(ribbon->height(), 24);
    QVERIFY(!ribbon->findChild<QTabBar *>()->isVisible());
    QVERIFY(!ribbon->ShowTabHeaders());
    QVERIFY(!ribbon->ShowTabGroups());
    // The ribbon blocks context menus.
    QCOMPARE(ribbon->contextMenuPolicy(), Qt::PreventContextMenu);

    TRibbon main;
    // A default ribbon is 101 pixels high and uses the "Blue" scheme.
    QCOMPARE(main.RibbonHeight(), 101);
    QCOMPARE(main.ColorScheme(), QStringLiteral("Blue"));
}

void TstRibbon::colorSchemeByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("drawnAs");
    QTest::newRow("blue") << "Blue" << "Blue";
    QTest::newRow("silver") << "Silver" << "Silver";
    QTest::newRow("black") << "Black" << "Black";
    // Names match without regard to case. An unknown or empty name is drawn as Blue, while
    // ColorScheme still returns the text as given.
    QTest::newRow("case ignored") << "silver" << "Silver";
    QTest::newRow("unknown") << "Lilian" << "Blue";
    QTest::newRow("empty") << "" << "Blue";
}

void TstRibbon::colorSchemeByName()
{
    QFETCH(QString, name);
    QFETCH(QString, drawnAs);
    TRibbon ribbon;
    ribbon.SetColorScheme(name);
    QCOMPARE(ribbon.ColorScheme(), name); // kept as given, known or not
    // The ribbon's style sheet is the one of the scheme actually drawn, not of the name given.
    QCOMPARE(ribbon.styleSheet(), TRibbonScheme::ByName(drawnAs).RibbonStyleSheet());
    QCOMPARE(TRibbonScheme::ByName(name).Name, drawnAs);

    // Each known scheme draws differently from the others.
    const QStringList names = TRibbonScheme::Names();
    // Comparing against every other name from Names checks that the drawn style sheet differs from
    // each of theirs.
    for (const QString &other : names)
        if (other != drawnAs)
            QVERIFY(TRibbonScheme::ByName(other).RibbonStyleSheet() != ribbon.styleSheet());
}

void TstRibbon::statusBarFollowsRibbonScheme()
{
    TRibbon ribbon;
    TStatusBar status;
    // Once given the ribbon, the status bar takes the ribbon's current scheme at once and follows
    // later changes.
    status.SetRibbon(&ribbon);
    QCOMPARE(status.styleSheet(), TRibbonScheme::ByName(QStringLiteral("Blue")).StatusBarStyleSheet());

    QSignalSpy changed(&ribbon, &TRibbon::ColorSchemeChanged);
    ribbon.SetColorScheme(QStringLiteral("Black"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(status.styleSheet(), TRibbonScheme::ByName(QStringLiteral("Black")).StatusBarStyleSheet());
    // Setting the same scheme again emits no further ColorSchemeChanged.
    ribbon.SetColorScheme(QStringLiteral("Black"));
    QCOMPARE(changed.count(), 1);
}

void TstRibbon::themeIconsFallBackToAdwaita()
{
    // The icon theme name is process-wide, so it is saved here and restored at the end.
    const QString saved = QIcon::themeName();
    QIcon::setThemeName(QString());
    // With no theme name set, EnsureTheme sets "Adwaita", and a standard name such as go-next then
    // resolves to an icon.
    TThemeIcons::EnsureTheme();
    QCOMPARE(QIcon::themeName(), QStringLiteral("Adwaita"));
    QVERIFY(!TThemeIcons::Icon(QStringLiteral("go-next")).isNull());

    QIcon::setThemeName(QStringLiteral("SomeDesktopTheme"));
    TThemeIcons::EnsureTheme();
    QCOMPARE(QIcon::themeName(), QStringLiteral("SomeDesktopTheme")); // the platform's choice stands

    // For an unknown icon name, Icon returns the fallback given to it; matching cacheKey values
    // show it is that same icon.
    const QIcon fallback(QPixmap(8, 8));
    QCOMPARE(TThemeIcons::Icon(QStringLiteral("no-such-icon-anywhere"), fallback).cacheKey(), fallback.cacheKey());
    QIcon::setThemeName(saved);
}

QTEST_MAIN(TstRibbon)
#include "tst_ribbon.moc"
