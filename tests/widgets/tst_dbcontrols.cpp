/*
 * Tests the data-aware controls (TDBEdit, TDBDateEdit, TDBMemo, TDBLabel) bound through a
 * TDataSource to an in-memory data set of three count headers. init opens the data set once and
 * puts one control per field in a shown window; cleanup deletes the window and the source, then
 * checks that the opens and closes add up to that first open plus the pairs a test made itself
 * (m_opensByTest), and restores the toolkit texts. The tests cover showing the current row,
 * blanking on close, writing only in edit state, keeping text a field refuses, upper case, key
 * handlers, dates, and the Today button. AutoEdit is checked on a TTable in a TUnidadeTeste drive,
 * where a control can start an edit itself.
 */
#include "MemoryDataSet.h"
#include "TDBDateEdit.h"
#include "TDBEdit.h"
#include "TDBLabel.h"
#include "TDBMemo.h"
#include "TDateCalendar.h"
#include "TextosToolkit.h"

#include "DataSource.h"
#include "Field.h"
#include "Table.h"
#include "UnidadeTeste.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Count headers: number, date, state, remark, a number field.
class TstDBControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlsShowTheCurrentRecord_data();
    void controlsShowTheCurrentRecord();
    void closedDataSetLeavesControlsBlank();
    void typingWritesIntoTheRecordInEditState();
    void typingInBrowseStateIsRefused();
    void textTheFieldRefusesStaysUntilTheBoxIsLeft();
    void memoForcesUpperCase();
    void keyDownHandlerCanConsumeAKey();
    void dateEditWritesDatesAndBlanks();
    void todayButtonPicksTodayAndIsTranslatable();
    void autoEditPutsATableIntoEditState_data();
    void autoEditPutsATableIntoEditState();

private:
    // Looks a field up by name in the in-memory data set.
    TField *FieldOf(const char *name) const { return m_data->FieldByName(QString::fromLatin1(name)); }

    TMemoryDataSet *m_data = nullptr;
    TDataSource *m_source = nullptr;
    QWidget *m_window = nullptr;
    TDBEdit *m_numero = nullptr;
    TDBEdit *m_custo = nullptr;
    TDBDateEdit *m_data_inclusao = nullptr;
    TDBMemo *m_obs = nullptr;
    TDBLabel *m_situacao = nullptr;
    // How many extra Open/Close pairs the running test made, so cleanup's counts accept them.
    int m_opensByTest = 0;
};

// Types text as key presses carrying it, letters outside ASCII included.
static void TypeText(QWidget *widget, const QString &text)
{
    // Each character is sent as one press with Key_unknown, so the control gets it only through
    // the event text, as with "ç" or "ã".
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TstDBControls::init()
{
    // Field indexes for RowValue: 0 number, 1 date, 2 state, 3 remark, 4 cost. The number field is
    // six characters long, which gives the edit its maxLength of 6.
    const QList<TFieldDef> defs{{QStringLiteral("Numero do Lancamento"), TFieldType::ftString, 6},
                                {QStringLiteral("Data_Inclusao"), TFieldType::ftDate, 0},
                                {QStringLiteral("Situacao"), TFieldType::ftString, 10},
                                {QStringLiteral("Observacao"), TFieldType::ftMemo, 0},
                                {QStringLiteral("Custo"), TFieldType::ftFloat, 0}};
    const QList<QVariantList> rows{
        {QStringLiteral("000001"), QDate(2014, 5, 1), QStringLiteral("ABERTO"), QStringLiteral("PRIMEIRO"), 1.5},
        {QStringLiteral("000002"), QDate(2014, 5, 15), QStringLiteral("CONFIRMADO"), QStringLiteral("SEGUNDO"), 2.0},
        {QStringLiteral("000003"), QVariant(), QStringLiteral("ABERTO"), QVariant(), QVariant()}};
    m_data = new TMemoryDataSet(defs, rows);
    m_source = new TDataSource;
    m_source->SetDataSet(m_data);
    // This is the one open cleanup expects when no test opened the data set itself.
    m_data->Open();

    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    // Binds each control to the source and field, then lays it out. The generic lambda returns the
    // control with its own type.
    const auto bind = [this, layout](auto *control, const char *field) {
        control->SetDataSource(m_source);
        control->SetDataField(QString::fromLatin1(field));
        layout->addWidget(control);
        return control;
    };
    m_numero = bind(new TDBEdit, "Numero do Lancamento");
    m_custo = bind(new TDBEdit, "Custo");
    m_data_inclusao = bind(new TDBDateEdit, "Data_Inclusao");
    m_obs = bind(new TDBMemo, "Observacao");
    m_situacao = bind(new TDBLabel, "Situacao");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TstDBControls::cleanup()
{
    // The window and its controls go before the source they are bound to.
    delete m_window;
    delete m_source;
    // No control ever reopened or closed the data set.
    QCOMPARE(m_data->Opens, 1 + m_opensByTest);
    QCOMPARE(m_data->Closes, m_opensByTest);
    m_opensByTest = 0;
    delete m_data;
    // Undoes any text set through Definir in the Today test, so the next test sees "Today" again.
    TTextosToolkit::Restaurar();
}

void TstDBControls::controlsShowTheCurrentRecord_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("obs");
    QTest::newRow("second") << 1 << "000002" << QDate(2014, 5, 15) << "CONFIRMADO" << "SEGUNDO";
    QTest::newRow("nulls") << 2 << "000003" << QDate() << "ABERTO" << "";
    QTest::newRow("back to first") << 0 << "000001" << QDate(2014, 5, 1) << "ABERTO" << "PRIMEIRO";
}

void TstDBControls::controlsShowTheCurrentRecord()
{
    QFETCH(int, row);
    QFETCH(QString, numero);
    QFETCH(QDate, data);
    QFETCH(QString, situacao);
    QFETCH(QString, obs);

    // For the "nulls" row, Last already lands on row 2, so MoveTo does not move again.
    m_data->Last(); // away from the row under test first
    m_data->MoveTo(row);
    QCOMPARE(m_numero->text(), numero);
    QCOMPARE(m_data_inclusao->Date(), data);
    // The date box is null only when the field is, as in row 2.
    QCOMPARE(m_data_inclusao->IsNull(), data.isNull());
    QCOMPARE(m_situacao->text(), situacao);
    QCOMPARE(m_obs->toPlainText(), obs);
    QCOMPARE(m_numero->maxLength(), 6);

}

void TstDBControls::closedDataSetLeavesControlsBlank()
{
    m_data->Close();
    QCOMPARE(m_numero->text(), QString());
    QCOMPARE(m_situacao->text(), QString());
    QCOMPARE(m_obs->toPlainText(), QString());
    QVERIFY(m_data_inclusao->IsNull());
    m_data->Open();
    QCOMPARE(m_numero->text(), QStringLiteral("000001"));
    // The test closed and reopened once, so cleanup must count two opens and one close.
    m_opensByTest = 1;
}

void TstDBControls::typingWritesIntoTheRecordInEditState()
{
    m_data->Edit();
    m_numero->setFocus();
    m_numero->setCursorPosition(0);
    // Deletes the leading 0 of 000001, so typing 9 at position 0 gives 900001.
    QTest::keyClick(m_numero, Qt::Key_Delete);
    QTest::keyClicks(m_numero, QStringLiteral("9"));
    // The box was not reloaded while typing: the cursor stayed after the 9.
    QCOMPARE(m_numero->cursorPosition(), 1);
    // The field buffer already holds the typed text before Post.
    QCOMPARE(FieldOf("Numero do Lancamento")->AsString(), QStringLiteral("900001"));

    m_obs->setFocus();
    m_obs->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_obs, QStringLiteral(" E MAIS"));
    QCOMPARE(FieldOf("Observacao")->AsString(), QStringLiteral("PRIMEIRO E MAIS"));

    // Post copies the buffer into row 0, goes back to browse state, and sends RowChanged.
    m_data->Post();
    QCOMPARE(m_data->RowValue(0, 0).toString(), QStringLiteral("900001"));
    QCOMPARE(m_data->RowValue(0, 3).toString(), QStringLiteral("PRIMEIRO E MAIS"));
    QCOMPARE(m_data->State(), TDataSetState::dsBrowse);
}

// TMemoryDataSet is not a table, so keys are refused on both passes and the row stays as stored.
void TstDBControls::typingInBrowseStateIsRefused()
{
    // AutoEdit on, but only a table can be put into edit mode by a control;
    // AutoEdit off refuses every data set.
    for (bool autoEdit : {true, false}) {
        m_source->SetAutoEdit(autoEdit);
        m_numero->setFocus();
        QTest::keyClicks(m_numero, QStringLiteral("7"));
        QCOMPARE(m_numero->text(), QStringLiteral("000001"));
        m_obs->setFocus();
        QTest::keyClicks(m_obs, QStringLiteral("X"));
        QCOMPARE(m_obs->toPlainText(), QStringLiteral("PRIMEIRO"));
        QCOMPARE(m_data->State(), TDataSetState::dsBrowse);
        QCOMPARE(m_data->RowValue(0, 0).toString(), QStringLiteral("000001"));
    }
}

void TstDBControls::textTheFieldRefusesStaysUntilTheBoxIsLeft()
{
    m_data->Edit();
    m_custo->setFocus();
    m_custo->selectAll();
    // "abc" is no number, so the field keeps 1.5 while the box keeps what was typed.
    QTest::keyClicks(m_custo, QStringLiteral("abc"));
    QCOMPARE(m_custo->text(), QStringLiteral("abc"));
    QCOMPARE(FieldOf("Custo")->AsFloat(), 1.5);

    m_numero->setFocus(); // leaving the box shows the field again
    QCOMPARE(m_custo->text(), FieldOf("Custo")->AsString());
    QCOMPARE(FieldOf("Custo")->AsFloat(), 1.5);

    // Each key is written, but the box is not redrawn from the field as it
    // goes ("2." would come back as "2" and the next key would make 25).
    m_custo->setFocus();
    m_custo->selectAll();
    // Each key writes the field: "2", then "2.", then "2.5", which ends as 2.5.
    QTest::keyClicks(m_custo, QStringLiteral("2.5"));
    QCOMPARE(m_custo->text(), QStringLiteral("2.5"));
    QCOMPARE(FieldOf("Custo")->AsFloat(), 2.5);
}

void TstDBControls::memoForcesUpperCase()
{
    m_data->Edit();
    m_obs->SetUpperCase(true);
    m_obs->setFocus();
    m_obs->selectAll();
    // Letters outside ASCII are also forced to upper case.
    TypeText(m_obs, QStringLiteral("contagem ção 1a"));
    QCOMPARE(m_obs->toPlainText(), QStringLiteral("CONTAGEM ÇÃO 1A"));
    QApplication::clipboard()->setText(QStringLiteral(" colado"));
    // Pasted text is forced to upper case as well.
    m_obs->paste();
    QCOMPARE(m_obs->toPlainText(), QStringLiteral("CONTAGEM ÇÃO 1A COLADO"));
    QCOMPARE(FieldOf("Observacao")->AsString(), m_obs->toPlainText());

    m_obs->SetUpperCase(false);
    QTest::keyClicks(m_obs, QStringLiteral("x"));
    // With upper case off, a lower-case key stays as typed.
    QVERIFY(m_obs->toPlainText().endsWith(QLatin1Char('x')));

    m_numero->SetUpperCase(true);
    m_numero->setFocus();
    m_numero->selectAll();
    // An edit box has the same switch, so "ab" reaches the field as "AB".
    QTest::keyClicks(m_numero, QStringLiteral("ab"));
    QCOMPARE(FieldOf("Numero do Lancamento")->AsString(), QStringLiteral("AB"));
}

void TstDBControls::keyDownHandlerCanConsumeAKey()
{
    m_data->Edit();
    QList<int> seen;
    // The handler sees every key. Accepting Return keeps it from the memo, so no new line is
    // added, while the unaccepted Z still types "z".
    connect(m_obs, &TDBMemo::KeyDown, this, [&seen](QKeyEvent *event) {
        seen << event->key();
        if (event->key() == Qt::Key_Return)
            event->accept();
    });
    m_obs->setFocus();
    m_obs->moveCursor(QTextCursor::End);
    QTest::keyClick(m_obs, Qt::Key_Return);
    QTest::keyClick(m_obs, Qt::Key_Z);
    QCOMPARE(seen, (QList<int>{Qt::Key_Return, Qt::Key_Z}));
    QCOMPARE(m_obs->toPlainText(), QStringLiteral("PRIMEIROz"));
}

void TstDBControls::dateEditWritesDatesAndBlanks()
{
    m_data->Edit();
    // setDate is what a calendar choice calls; it writes the field straight away.
    m_data_inclusao->setDate(QDate(2014, 6, 2)); // as a choice in the calendar does
    QCOMPARE(FieldOf("Data_Inclusao")->AsDate(), QDate(2014, 6, 2));
    // An invalid date blanks the box and makes the field null.
    m_data_inclusao->SetDate(QDate());
    QVERIFY(FieldOf("Data_Inclusao")->IsNull());
    // Cancel drops both edits, and the box shows the stored 1 May 2014 again.
    m_data->Cancel();
    QCOMPARE(m_data_inclusao->Date(), QDate(2014, 5, 1));

    // Browse state: the box goes back to the field.
    m_data_inclusao->setDate(QDate(2015, 1, 1));
    // Outside edit state the box does not keep the new date; the field and the stored row stay
    // unchanged.
    QCOMPARE(m_data_inclusao->Date(), QDate(2014, 5, 1));
    QCOMPARE(m_data->RowValue(0, 1).toDate(), QDate(2014, 5, 1));
}

void TstDBControls::todayButtonPicksTodayAndIsTranslatable()
{
    QPushButton *today = m_data_inclusao->Calendar()->TodayButton();
    QVERIFY(m_data_inclusao->ShowTodayButton());
    QCOMPARE(today->text(), QStringLiteral("Today"));
    TTextosToolkit::Definir(QStringLiteral("Today"), QStringLiteral("Hoje"));
    // The last definition of a text is the one shown, so the button reads "hoje".
    TTextosToolkit::Definir(QStringLiteral("Today"), QStringLiteral("hoje"));
    QCOMPARE(today->text(), QStringLiteral("hoje"));

    m_data->Edit();
    // In edit state the button writes today's date to both the box and the field.
    today->click();
    QCOMPARE(m_data_inclusao->Date(), QDate::currentDate());
    QCOMPARE(FieldOf("Data_Inclusao")->AsDate(), QDate::currentDate());

    // An unbound combo with no Today button, used to check what a blank box does when opened.
    TDateCombo plain;
    plain.SetShowTodayButton(false);
    QVERIFY(!plain.ShowTodayButton());
    QVERIFY(plain.IsNull());
    // A blank box opens its calendar on this month and chooses nothing.
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    // A click near the right edge opens the calendar; QTRY waits until it shows.
    QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(plain.width() - 5, plain.height() / 2));
    QTRY_VERIFY(plain.Calendar()->isVisible());
    QCOMPARE(plain.Calendar()->monthShown(), QDate::currentDate().month());
    QCOMPARE(plain.Calendar()->yearShown(), QDate::currentDate().year());
    QVERIFY(plain.IsNull());
}

void TstDBControls::autoEditPutsATableIntoEditState_data()
{
    QTest::addColumn<bool>("autoEdit");
    QTest::addColumn<bool>("heldElsewhere");
    QTest::addColumn<bool>("edited");
    QTest::newRow("auto edit") << true << false << true;
    QTest::newRow("auto edit off") << false << false << false;
    // A second table editing the same record keeps the control's table from entering edit, even
    // with AutoEdit on.
    QTest::newRow("record held by another table") << true << true << false;
}

void TstDBControls::autoEditPutsATableIntoEditState()
{
    QFETCH(bool, autoEdit);
    QFETCH(bool, heldElsewhere);
    QFETCH(bool, edited);
    // A drive with every table empty, plus one count header whose remark is "OBS".
    TUnidadeTeste unidade;
    TContagemTeste contagem(QStringLiteral("000001"), QStringLiteral("001"), QDate(2014, 5, 1));
    contagem.Observacao = QStringLiteral("OBS");
    unidade.AdicionarContagem(contagem);
    // Each call opens a separate TTable on TAB_INVC under alias N_ESTOQUE, so two calls give two
    // tables on the same record.
    const auto open = [&unidade] {
        auto table = std::make_unique<TTable>(&unidade.Sessao());
        table->SetDatabaseName(QStringLiteral("N_ESTOQUE"));
        table->SetTableName(QStringLiteral("TAB_INVC"));
        table->Open();
        return table;
    };
    auto table = open();
    auto holder = open();
    if (heldElsewhere)
        holder->Edit();

    TDataSource source;
    source.SetAutoEdit(autoEdit);
    source.SetDataSet(table.get());
    TDBMemo memo;
    memo.SetDataSource(&source);
    memo.SetDataField(QStringLiteral("Observacao"));
    memo.show();
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    // Typing in browse state is what AutoEdit turns into an edit of the table, when the record is
    // free.
    QTest::keyClicks(&memo, QStringLiteral("X"));

    QCOMPARE(table->State(), edited ? TDataSetState::dsEdit : TDataSetState::dsBrowse);
    QCOMPARE(memo.toPlainText(), edited ? QStringLiteral("OBSX") : QStringLiteral("OBS"));
    if (!edited)
        return;
    table->Post();
    // A freshly opened table reads the posted text back from the backend, which shows the Post was
    // stored.
    QCOMPARE(open()->FieldByName(QStringLiteral("Observacao"))->AsString(), QStringLiteral("OBSX"));
}

QTEST_MAIN(TstDBControls)
#include "tst_dbcontrols.moc"
