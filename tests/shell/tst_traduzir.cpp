#include "ResourcePortugues.h"

#include "DBGrid.h"
#include "GridFilterHeader.h"
#include "TDBDateEdit.h"
#include "TDateCalendar.h"
#include "TextosToolkit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <memory>

namespace {

// Captions of a menu's entries without their shortcut column.
QStringList Textos_Menu(const QMenu &menu)
{
    QStringList textos;
    for (const QAction *acao : menu.actions())
        if (!acao->isSeparator())
            textos << acao->text().section(u'\t', 0, 0);
    return textos;
}

// Counts the language changes the application announces.
class TContadorIdioma : public QObject
{
public:
    int Mudancas = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++Mudancas;
        return false;
    }
};

} // namespace

class TstTraduzir : public QObject
{
    Q_OBJECT

private slots:
    void Widgets_ja_abertos_mudam();
    void Textos_data();
    void Textos();
    void Textos_do_Qt();
    void Segunda_chamada_nao_muda_nada();
};

// Runs first: before the call every text is the toolkit's English one, and
// widgets already on screen take the Portuguese texts when it runs.
void TstTraduzir::Widgets_ja_abertos_mudam()
{
    TDBDateEdit data;
    TDBGrid grade;
    QCOMPARE(data.Calendar()->TodayButton()->text(), QStringLiteral("Today"));
    QCOMPARE(grade.FilterDescription(), QStringLiteral("<Filter is Empty>"));

    Traduzir_Recursos();

    QCOMPARE(data.Calendar()->TodayButton()->text(), QStringLiteral("hoje"));
    QCOMPARE(grade.FilterHeader()->Hint()->text(), QStringLiteral("Clique aqui para definir um filtro"));
    QCOMPARE(grade.FilterDescription(), QStringLiteral("<Filtro vazio>"));
    // and a date box made afterwards
    TDBDateEdit nova;
    QCOMPARE(nova.Calendar()->TodayButton()->text(), QStringLiteral("hoje"));
}

void TstTraduzir::Textos_data()
{
    QTest::addColumn<QString>("ingles");
    QTest::addColumn<QString>("mostrado");
    auto par = [](const char *ingles, const char *mostrado) {
        QTest::newRow(ingles) << QString::fromUtf8(ingles) << QString::fromUtf8(mostrado);
    };
    par("Drag a column header here to group by that column", "Arraste o cabeçalho da coluna aqui para agrupar por ela");
    // "Hoje" first, "hoje" later: the later pair wins
    par("Today", "hoje");
    // the filter dialog's "AND" keeps the English text and does not undo the builder's "E"
    par("AND", "E");
    par("NOT OR", "NÃO OU");
    par("Add &Group", "Inclui &Group0");
    par("press the button to add a new condition", "Precione o botão <Incluir> p/ nova condição");
    par("Show rows where:", "Criar filtro para:");
    par("&Save As...", "&Savar como...");
    par("Delete all selected records?", "Detele todos os registros selecionados?");
    par("Click here to add a new row", "Clique aqui para adicionar uma Coluna nova");
    par("Last 7 days", "Ultimos 07 dias");
    par("True", "Verdadeiro");
    par("Invalid Date", "Data Invalida");
    par("like", "parece");
    par("contains", "contem");
    par("(Custom...)", "(Modificar..)");
    par("(NonBlanks)", "(Não Brancos)");
    par("Filters (*.flt)|*.flt", "Filters(*.flt)|*.flt");
    // the grid's own operator words
    par("equals", "igual a");
    par("begins with", "começa com");
    par("and", "e");
    par("(All)", "(Todos)");
    // kept in English
    par("is past", "is past");
    par("Can't build filter from source", "Can't build filter from source");
    par("Cu&t", "Cu&t");
    par("untitled.flt", "untitled.flt");
    // not in the table at all
    par("First", "First");
}

void TstTraduzir::Textos()
{
    QFETCH(QString, ingles);
    QFETCH(QString, mostrado);
    Traduzir_Recursos();
    QCOMPARE(TTextosToolkit::Texto(ingles), mostrado);
}

void TstTraduzir::Textos_do_Qt()
{
    Traduzir_Recursos();

    QLineEdit edit(QStringLiteral("texto"));
    edit.selectAll();
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList textos = Textos_Menu(*menu);
    for (const char *esperado : {"Recor&tar", "&Copiar", "C&olar", "Selecionar tudo"})
        QVERIFY2(textos.contains(QString::fromUtf8(esperado)), qPrintable(textos.join(u'|')));

    QDialogButtonBox botoes(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(botoes.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QCOMPARE(botoes.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));

    // the table's words never reach other Qt texts ("in" is the page set-up unit)
    QCOMPARE(QCoreApplication::translate("QPageSetupWidget", "in"), QStringLiteral("in"));
}

void TstTraduzir::Segunda_chamada_nao_muda_nada()
{
    Traduzir_Recursos();
    const QString hoje = TTextosToolkit::Texto(QStringLiteral("Today"));
    const QString cancelar = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QSignalSpy alterados(TTextosToolkit::Instancia(), &TTextosToolkit::Alterados);
    TContadorIdioma idioma;
    QCoreApplication::instance()->installEventFilter(&idioma);

    Traduzir_Recursos();

    QCoreApplication::instance()->removeEventFilter(&idioma);
    QCOMPARE(alterados.count(), 0);
    QCOMPARE(idioma.Mudancas, 0); // no translator installed a second time
    QCOMPARE(TTextosToolkit::Texto(QStringLiteral("Today")), hoje);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancelar);
    QLineEdit edit(QStringLiteral("x"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QVERIFY(Textos_Menu(*menu).contains(QStringLiteral("&Copiar")));
}

QTEST_MAIN(TstTraduzir)
#include "tst_traduzir.moc"
