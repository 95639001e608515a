// The count window driven from the keyboard as a clerk with a scanner does:
// where the focus goes, which command runs, what reaches the remark and how
// many lines are stored.

#include "JanelaTeste.h"

#include "DBGrid.h"
#include "TDBDateEdit.h"
#include "TDBMemo.h"
#include "TRibbon.h"
#include "TavoVerify.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// The count's date: the seeded header and line carry it, and it is one of the two months the item
// gets a balance for.
const QDate Dia(2014, 5, 15);
// Count number shared by the seeded header, its line, and the second line that
// exclusaoSoDeLinhaVisivelSelecionada adds.
const QString Numero = QStringLiteral("000010");

// Per-row fixture: seeds a company, a parameter, one item with a barcode, its balances and
// optionally a count with one line, then opens the window and records the object name of each
// window action as it fires.
struct TTecladoTeste : TJanelaTeste
{
    // Names of window actions in the order their triggered signal fired; tests clear it after
    // entering the mode, so the mode's own command is not compared.
    QStringList comandos;

    // comContagem false leaves no count stored, which the "Inicial" rows of escEnterDeTodoControle
    // use; empresa goes to Abrir, and an empty one is tried there too.
    explicit TTecladoTeste(bool comContagem = true, const QString &empresa = QStringLiteral("001"),
                           const QLocale &locale = QLocale(QLocale::Portuguese, QLocale::Brazil))
    {
        // Set before Abrir, so widgets created when the window opens use this locale; dataDigitada
        // types its dates in this locale's order.
        QLocale::setDefault(locale);
        unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
        unidade.AdicionarParametro(QStringLiteral("001"), QStringLiteral("S"));
        unidade.AdicionarItem(QStringLiteral("12345"), QStringLiteral("CANETA AZUL"), QStringLiteral("UN"),
                              QStringLiteral("7891000100103"));
        // Balances for both the count's month and the current month, so the item has one in the
        // month of the seeded count and in the month of today.
        const QDate hoje = QDate::currentDate();
        for (const QDate &d : {Dia, hoje}) {
            unidade.AdicionarSaldo(QStringLiteral("001"), QStringLiteral("12345"), d.year(), d.month(), 4.0, 10.0, 1.0);
        }
        unidade.AdicionarEstqPrm(QStringLiteral("001"), QStringLiteral("12345"));
        // The seeded count holds exactly one line: that is the baseline 1 in the "linhas" column,
        // a scan of 12345 makes it 2 and a removal makes it 0.
        if (comContagem) {
            unidade.AdicionarContagem(TContagemTeste(Numero, QStringLiteral("001"), Dia));
            unidade.AdicionarLinha(TLinhaTeste(Numero, 1, QStringLiteral("001"), Dia, QStringLiteral("12345"), 2));
        }
        // Every modal question is answered Yes by default, so confirmations the keys lead to go
        // ahead; escEnterDeTodoControle switches this to No.
        respostas.SetRespostaPadrao(TResultadoModal::mrYes);
        Abrir(empresa);
        // Connected after Abrir, so only actions the window has once opened are recorded; janela
        // as context drops the connection with the window.
        for (QAction *a : janela->actions())
            QObject::connect(a, &QAction::triggered, janela.get(), [this, a] { comandos << a->objectName(); });
    }

    // Key clicks go to the focus widget, which needs an active window; returns false if the window
    // is not active within QTest's default wait.
    bool Ativar()
    {
        janela->activateWindow();
        QApplication::setActiveWindow(janela.get());
        return QTest::qWaitForWindowActive(janela.get());
    }

    // Every control the Enter/Esc walk may stop on in the current mode.
    QList<QWidget *> Controles() const
    {
        // Only widgets of janela's own top-level window count, not those of dialogs or popups;
        // widgets with a focus proxy are skipped so each control appears once.
        QList<QWidget *> lista;
        for (QWidget *w : janela->findChildren<QWidget *>())
            if (w->window() == janela.get() && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)
                && !w->focusProxy())
                lista << w;
        return lista;
    }

    // The grid's focus lands on its view, so that name maps to the view; other names are looked up
    // by object name and give null when absent, which teclado checks.
    QWidget *Controle(const QString &nome) const
    {
        if (nome == QLatin1String("gdTab_InvI"))
            return janela->gdTab_InvI->View();
        return janela->findChild<QWidget *>(nome);
    }

    // The focused control's name; the list's rows answer for the list.
    QString Foco() const
    {
        // Walks up from the focused widget to the first named ancestor, so an unnamed inner editor
        // reports its control's name; gives an empty string when nothing has focus.
        QWidget *foco = QApplication::focusWidget();
        if (foco == janela->gdTab_InvI->View())
            return QStringLiteral("gdTab_InvI");
        while (foco && foco->objectName().isEmpty())
            foco = foco->parentWidget();
        return foco ? foco->objectName() : QString();
    }

    // "texto:ABC" types, "scan:12345" types and ends with Enter as a wedge
    // scanner does, anything else is a key combination.
    void Passo(const QString &passo)
    {
        // A dialog that just closed hands the window its activation back.
        if (!QApplication::focusWidget())
            Ativar();
        // QVERIFY2 returns only from this step: the failure is recorded and the caller keeps
        // sending its remaining steps.
        QWidget *foco = QApplication::focusWidget();
        QVERIFY2(foco, qPrintable(passo));
        if (passo.startsWith(QLatin1String("texto:"))) {
            // mid(6) drops the six characters of "texto:"; e.g. "texto:ab" types "ab" into the
            // focused widget.
            QTest::keyClicks(foco, passo.mid(6));
        } else if (passo.startsWith(QLatin1String("scan:"))) {
            // mid(5) drops "scan:"; "scan:-2*12345" types "-2*12345" before the Enter.
            QTest::keyClicks(foco, passo.mid(5));
            // Enter goes to whatever has the focus once typing is done, which may no longer be
            // foco.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            // Only the first key of the parsed sequence is sent; e.g. "Shift+Tab" gives Tab with
            // the Shift modifier.
            const QKeyCombination tecla = QKeySequence::fromString(passo)[0];
            QTest::keyClick(foco, tecla.key(), tecla.keyboardModifiers());
        }
    }
};

} // namespace

class TstTeclado : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAVO_EXIGIR_BANCO();
    }

    // Each row: mode to enter, control focused first, steps, expected focus (empty skips that
    // check), commands fired, header remark, and the number of lines stored.
    void teclado_data()
    {
        QTest::addColumn<QString>("modo");       // Visualizacao, or the command that opens the count
        QTest::addColumn<QString>("controle");   // focused before the keys
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QString>("foco");       // focused afterwards
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<QString>("observacao"); // the header's "Observacao"
        QTest::addColumn<int>("linhas");         // lines stored

        const QString ver = QStringLiteral("Visualizacao");
        const QString novo = QStringLiteral("act_Novo");
        const QString alterar = QStringLiteral("act_Alterar");
        const QString data = QStringLiteral("cxdbdate_Data_Inclusao");
        const QString memo = QStringLiteral("cxdbmemo_Obs");
        const QString caixa = QStringLiteral("cxedt_Cod_Barras");
        const QString lista = QStringLiteral("gdTab_InvI");
        // For rows where no window action may fire.
        const QStringList nenhum;
        // Turns a list of UTF-8 literals into a QStringList, so accented steps stay intact.
        const auto passos = [](std::initializer_list<const char *> p) {
            QStringList l;
            for (const char *s : p)
                l << QString::fromUtf8(s);
            return l;
        };

        // Alt+N fires act_Novo and lands on the date; Enter moves to the memo. No remark is typed
        // and no line is scanned, so the seeded single line remains.
        QTest::newRow("Alt+N e Enter na data: o memo") << ver << caixa << passos({"Alt+N", "Return"}) << memo
                                                       << QStringList{novo} << QString() << 1;
        // The typed remark is expected upper-cased as "PRATELEIRA 3", and the scan adds a second
        // line to the seeded one.
        QTest::newRow("nova contagem do teclado ao scanner")
            << ver << caixa << passos({"Alt+N", "Return", "texto:prateleira 3", "Return", "scan:12345"}) << caixa
            << QStringList{novo} << QStringLiteral("PRATELEIRA 3") << 2;
        // Enter in the memo must move on instead of adding a newline, so the remark stays "AB" and
        // the scan reaches the barcode box.
        QTest::newRow("Enter no memo não vira quebra de linha")
            << alterar << memo << passos({"texto:ab", "Return", "scan:12345"}) << caixa << nenhum << QStringLiteral("AB") << 2;
        QTest::newRow("Tab sai do memo") << alterar << memo << passos({"texto:ab", "Tab"}) << caixa << nenhum
                                         << QStringLiteral("AB") << 1;
        QTest::newRow("Shift+Tab sai do memo") << novo << memo << passos({"texto:x", "Shift+Tab"}) << data << nenhum
                                               << QStringLiteral("X") << 1;
        QTest::newRow("Tab sai da data de uma vez") << novo << data << passos({"Tab"}) << memo << nenhum << QString() << 1;
        QTest::newRow("Esc no código de barras fica nele")
            << alterar << caixa << passos({"Esc", "scan:12345"}) << caixa << nenhum << QString() << 2;
        // In each Ctrl+Z row the window's act_Desfazer fires instead of the control's own text
        // undo; the focus is not checked afterwards.
        QTest::newRow("Ctrl+Z no memo desfaz a contagem")
            << alterar << memo << passos({"texto:abc", "Ctrl+Z"}) << QString() << QStringList{QStringLiteral("act_Desfazer")}
            << QString() << 1;
        QTest::newRow("Ctrl+Z na data desfaz a contagem")
            << novo << data << passos({"Ctrl+Z"}) << QString() << QStringList{QStringLiteral("act_Desfazer")} << QString() << 1;
        // The scan stored its line before the undo, hence 2 lines.
        QTest::newRow("Ctrl+Z no código de barras desfaz a contagem")
            << alterar << caixa << passos({"scan:12345", "texto:9", "Ctrl+Z"}) << QString()
            << QStringList{QStringLiteral("act_Desfazer")} << QString() << 2;
        QTest::newRow("Alt+G na data grava") << novo << data << passos({"Alt+G"}) << QString()
                                             << QStringList{QStringLiteral("act_Gravar")} << QString() << 1;
        QTest::newRow("F5 no código de barras") << ver << caixa << passos({"F5"}) << QString()
                                                << QStringList{QStringLiteral("act_Atualizar")} << QString() << 1;
        // In view mode Ctrl+Del fires act_Excluir; with the default Yes answer no line is left.
        QTest::newRow("Ctrl+Del no código de barras") << ver << caixa << passos({"Ctrl+Del"}) << QString()
                                                      << QStringList{QStringLiteral("act_Excluir")} << QString() << 0;
        // Trace: the seeded line is removed by act_Excluir_Item (0) and the scan adds one back
        // (1), with focus back in the barcode box.
        QTest::newRow("Alt+D na lista volta ao código de barras")
            << alterar << lista << passos({"Alt+D", "scan:12345"}) << caixa
            << QStringList{QStringLiteral("act_Excluir_Item")} << QString() << 1;
        QTest::newRow("Enter na lista volta ao código de barras")
            << alterar << lista << passos({"Return", "scan:12345"}) << caixa << nenhum << QString() << 2;
        // In view mode Enter keeps the focus on the list's rows rather than sending it to the
        // grid's filter row.
        QTest::newRow("Enter na lista não vai à linha de filtro") << ver << lista << passos({"Return"}) << lista << nenhum
                                                                 << QString() << 1;
        QTest::newRow("Ctrl+I no código de barras importa coletor")
            << alterar << caixa << passos({"Ctrl+I", "scan:12345"}) << caixa
            << QStringList{QStringLiteral("act_Importar_Coletor")} << QString() << 2;
        QTest::newRow("Ctrl+I sem inventário aberto não importa") << ver << caixa << passos({"Ctrl+I"}) << caixa << nenhum
                                                                  << QString() << 1;
        // A negative reading keeps the focus in the barcode box; the row expects a single stored
        // line after both reads.
        QTest::newRow("leitura negativa fica no código de barras")
            << alterar << caixa << passos({"scan:-2*12345", "scan:12345"}) << caixa << nenhum << QString() << 1;
    }

    void teclado()
    {
        QFETCH(QString, modo);
        QFETCH(QString, controle);
        QFETCH(QStringList, passos);
        QFETCH(QString, foco);
        QFETCH(QStringList, comandos);
        QFETCH(QString, observacao);
        QFETCH(int, linhas);

        TTecladoTeste t;
        QVERIFY(t.Ativar());
        // The mode's command runs before comandos is cleared, so only commands caused by the steps
        // are compared.
        if (modo != QLatin1String("Visualizacao"))
            t.janela->findChild<QAction *>(modo)->trigger();
        t.comandos.clear();
        QWidget *inicio = t.Controle(controle);
        QVERIFY(inicio);
        inicio->setFocus();
        // Confirms the starting focus took, before any key is sent.
        QCOMPARE(t.Foco(), controle);

        for (const QString &passo : std::as_const(passos))
            t.Passo(passo);

        if (!foco.isEmpty())
            QCOMPARE(t.Foco(), foco);
        QCOMPARE(t.comandos, comandos);
        // The remark is compared only while the header table is open and holds a row.
        if (DM->tb_Tab_invc->Active() && !DM->tb_Tab_invc->IsEmpty())
            QCOMPARE(t.Cab("Observacao"), observacao);
        // Counts the stored rows of TAB_INVI in N_ESTOQUE, independently of what the window shows.
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), linhas);
    }

    // Esc walks back and Enter clicks what it lands on: from no control of
    // any mode may that reach a command of the ribbon.
    void escEnterDeTodoControle_data()
    {
        QTest::addColumn<QString>("modo"); // Inicial, Visualizacao, or the command that opens the count
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QStringList>("passos");

        // Four key sequences, each ending in Enter, so whatever Esc walks to gets clicked.
        const QList<QStringList> sequencias = {
            {QStringLiteral("Esc"), QStringLiteral("Return")},
            {QStringLiteral("Esc"), QStringLiteral("Esc"), QStringLiteral("Return")},
            {QStringLiteral("Esc"), QStringLiteral("Esc"), QStringLiteral("Esc"), QStringLiteral("Return")},
            {QStringLiteral("Return"), QStringLiteral("Return")},
        };
        // Five modes, one of them a new count with an empty company; crossed with four sequences
        // this gives 20 rows, named e.g. "act_Novo empresa '': Esc Return".
        const QList<std::pair<const char *, const char *>> modos = {
            {"Inicial", "001"}, {"Visualizacao", "001"}, {"act_Novo", "001"}, {"act_Novo", ""}, {"act_Alterar", "001"}};
        for (const auto &[modo, empresa] : modos)
            for (const QStringList &passos : sequencias)
                QTest::addRow("%s empresa '%s': %s", modo, empresa, qPrintable(passos.join(u' ')))
                    << QString::fromLatin1(modo) << QString::fromLatin1(empresa) << passos;
    }

    void escEnterDeTodoControle()
    {
        QFETCH(QString, modo);
        QFETCH(QString, empresa);
        QFETCH(QStringList, passos);

        // The "Inicial" rows start with no count stored.
        TTecladoTeste t(modo != QLatin1String("Inicial"), empresa);
        // Every question is answered No, so a question reached along the way removes nothing.
        t.respostas.SetRespostaPadrao(TResultadoModal::mrNo);
        // The only commands an Enter may reach: the strip's removal buttons.
        const QStringList daFaixa = {QStringLiteral("act_Excluir_Item"), QStringLiteral("act_Excluir_Item_Cod_Barra")};
        // The removal dialog a strip button opens is given up at once.
        QTimer fecharDialogos;
        // A modal dialog runs its own event loop, where this timer still fires every 50 ms and
        // rejects it, so the steps are never blocked.
        QObject::connect(&fecharDialogos, &QTimer::timeout, [] {
            if (auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialogo->reject();
        });
        fecharDialogos.start(50);
        QVERIFY(t.Ativar());
        if (modo.startsWith(QLatin1String("act_")))
            t.janela->findChild<QAction *>(modo)->trigger();
        // The mode reached must match the row, and each control's steps must leave it unchanged.
        const TModoForm esperado = t.janela->Modo_Form();
        QCOMPARE(esperado, modo == QLatin1String("act_Novo")      ? TModoForm::Adicao
                           : modo == QLatin1String("act_Alterar") ? TModoForm::Edicao
                           : modo == QLatin1String("Inicial")     ? TModoForm::Inicial
                                                                  : TModoForm::Visualizacao);
        // Collected once, before any keys; controls hidden or disabled by earlier steps are
        // skipped at the top of the loop.
        const QList<QWidget *> controles = t.Controles();
        QVERIFY(!controles.isEmpty());
        for (QWidget *controle : controles) {
            if (!controle->isVisible() || !controle->isEnabled())
                continue;
            // An unnamed control is reported by its parent's name in failure messages.
            const QString nome = controle->objectName().isEmpty() ? controle->parentWidget()->objectName()
                                                                  : controle->objectName();
            // Commands and recorded answers are reset per control, so each failure points at one
            // control.
            t.comandos.clear();
            t.respostas.Limpar();
            controle->setFocus();
            QVERIFY2(controle->hasFocus(), qPrintable(nome));
            for (const QString &passo : std::as_const(passos))
                t.Passo(passo);
            // A dialog that closed may leave nothing focused; reactivating restores the window's
            // focus before it is checked.
            if (!QApplication::focusWidget())
                t.Ativar();
            // Failure label, e.g. "cxdbmemo_Obs -> cxedt_Cod_Barras".
            const QString onde = nome + QStringLiteral(" -> ") + t.Foco();
            QVERIFY2(t.janela->isVisible(), qPrintable(onde));
            // Enter may click a removal button of the item strip, which
            // shows the focus and asks before it removes anything.
            for (const QString &comando : std::as_const(t.comandos))
                QVERIFY2(daFaixa.contains(comando), qPrintable(onde + QLatin1Char(' ') + comando));
            // When no command fired, no message may have been raised either.
            if (t.comandos.isEmpty())
                QVERIFY2(t.Textos().isEmpty(), qPrintable(onde + QLatin1Char(' ') + t.Textos().join(u',')));
            QVERIFY2(t.janela->Modo_Form() == esperado, qPrintable(onde));
            QWidget *foco = QApplication::focusWidget();
            // The focus must end on one of the controls collected before the walk, and never
            // inside the ribbon.
            QVERIFY2(foco && controles.contains(foco), qPrintable(onde));
            QVERIFY2(!t.janela->dxRibbon->isAncestorOf(foco), qPrintable(onde));
        }
    }

    // The clerk types the new count's date as a whole, in the locale's order.
    void dataDigitada_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("saida"); // the key that leaves the box
        QTest::addColumn<QString>("mostrado");

        const QDate dia(2020, 1, 15);
        // For each exit key, three spellings per locale (bare digits, slashes, short with a
        // two-digit year), all shown as full day, month and four-digit year: 2 × 6 = 12 rows.
        for (const char *saida : {"Return", "Tab"}) {
            for (const char *digitado : {"15012020", "15/01/2020", "15/1/20"})
                QTest::addRow("pt_BR %s %s", digitado, saida) << QStringLiteral("pt_BR") << QString::fromLatin1(digitado)
                                                              << QString::fromLatin1(saida) << QStringLiteral("15/01/2020");
            for (const char *digitado : {"01152020", "01/15/2020", "1/15/20"})
                QTest::addRow("en_US %s %s", digitado, saida) << QStringLiteral("en_US") << QString::fromLatin1(digitado)
                                                              << QString::fromLatin1(saida) << QStringLiteral("01/15/2020");
        }
    }

    void dataDigitada()
    {
        QFETCH(QString, locale);
        QFETCH(QString, digitado);
        QFETCH(QString, saida);
        QFETCH(QString, mostrado);

        // The locale name, e.g. "pt_BR", sets the default before the window opens.
        TTecladoTeste t(true, QStringLiteral("001"), QLocale(locale));
        QVERIFY(t.Ativar());
        t.Passo(QStringLiteral("Alt+N"));
        QCOMPARE(t.Foco(), QStringLiteral("cxdbdate_Data_Inclusao"));
        t.Passo(QStringLiteral("texto:") + digitado);
        t.Passo(saida);
        // The separators stay in the box: nothing reaches the remark.
        QCOMPARE(t.Foco(), QStringLiteral("cxdbmemo_Obs"));
        QCOMPARE(t.janela->cxdbmemo_Obs->toPlainText(), QString());
        QCOMPARE(t.janela->cxdbdate_Data_Inclusao->text(), mostrado);
        // Saving must raise no message and return to view mode; the stored date is 15 January 2020
        // in both locales.
        t.Passo(QStringLiteral("Alt+G"));
        QCOMPARE(t.Textos(), QStringList());
        QCOMPARE(t.janela->Modo_Form(), TModoForm::Visualizacao);
        QCOMPARE(DM->tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate(), QDate(2020, 1, 15));
    }

    // A date that cannot be read is not taken: the clerk is told, and the
    // box keeps the date it had.
    void dataIncompletaNaoEntra_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("saida");
        // Month 13 cannot be read; "1501" gives only day and month.
        QTest::newRow("mês 13, Enter") << QStringLiteral("15/13/2020") << QStringLiteral("Return");
        QTest::newRow("meia data, Tab") << QStringLiteral("1501") << QStringLiteral("Tab");
    }

    void dataIncompletaNaoEntra()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, saida);
        TTecladoTeste t;
        QVERIFY(t.Ativar());
        t.Passo(QStringLiteral("Alt+N"));
        // The date the box holds before typing, which both the box and the record must keep.
        const QDate antes = t.janela->cxdbdate_Data_Inclusao->Date();
        t.Passo(QStringLiteral("texto:") + digitado);
        t.Passo(saida);
        // Retries until the message appears or QTest's default timeout passes, since it may be
        // raised after the key handling returns.
        QTRY_COMPARE(t.Textos(), QStringList{QStringLiteral("Data Invalida")});
        QCOMPARE(t.janela->cxdbdate_Data_Inclusao->Date(), antes);
        QCOMPARE(DM->tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate(), antes);
    }

    void dataEmBrancoNaoGrava()
    {
        TTecladoTeste t;
        QVERIFY(t.Ativar());
        t.Passo(QStringLiteral("Alt+N"));
        QCOMPARE(t.Foco(), QStringLiteral("cxdbdate_Data_Inclusao"));
        // Backspace in the fresh date box is expected to leave it blank.
        t.Passo(QStringLiteral("Backspace"));
        t.Passo(QStringLiteral("Alt+G"));
        // Saving is refused with a message, the focus goes back to the date, and the window stays
        // in Adicao.
        QCOMPARE(t.Textos(), QStringList{QStringLiteral("Informe a data de inclusão!")});
        QCOMPARE(t.Foco(), QStringLiteral("cxdbdate_Data_Inclusao"));
        QCOMPARE(t.janela->Modo_Form(), TModoForm::Adicao);
        // Typed again, the date saves.
        t.respostas.Limpar();
        t.Passo(QStringLiteral("texto:15012020"));
        t.Passo(QStringLiteral("Alt+G"));
        QCOMPARE(t.Textos(), QStringList());
        QCOMPARE(t.janela->Modo_Form(), TModoForm::Visualizacao);
    }

    void popupDaListaVoltaAoCodigoDeBarras()
    {
        TTecladoTeste t;
        QVERIFY(t.Ativar());
        t.janela->act_Alterar->trigger();
        t.janela->gdTab_InvI->View()->setFocus();
        // Triggers the list popup's first action directly; with the default Yes answer the seeded
        // line is removed and the focus returns to the barcode box.
        t.janela->dxPopupMenu->actions().constFirst()->trigger();
        QCOMPARE(t.Foco(), QStringLiteral("cxedt_Cod_Barras"));
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 0);
    }

    void caixaDeLeituraSemHistorico()
    {
        TTecladoTeste t;
        QVERIFY(t.Ativar());
        t.janela->act_Alterar->trigger();
        QLineEdit *caixa = t.janela->cxedt_Cod_Barras;
        // act_Alterar is expected to put the focus in the barcode box.
        QCOMPARE(QApplication::focusWidget(), caixa);
        t.Passo(QStringLiteral("scan:12345"));
        // The box is emptied after each read.
        QCOMPARE(caixa->text(), QString());
        // Undo would bring the last read back for Enter to read again.
        QVERIFY(!caixa->isUndoAvailable());
    }

    void exclusaoSoDeLinhaVisivelSelecionada()
    {
        TTecladoTeste t;
        // A second line, for item 777, written straight to the store; Refresh lets the table see
        // it.
        t.unidade.AdicionarItem(QStringLiteral("777"), QStringLiteral("BORRACHA"));
        t.unidade.AdicionarLinha(TLinhaTeste(Numero, 2, QStringLiteral("001"), Dia, QStringLiteral("777"), 1));
        DM->tb_Tab_invi->Refresh();
        t.janela->act_Alterar->trigger();
        TDBGrid *grade = t.janela->gdTab_InvI;
        // The current record is the 777 line, which the filter below hides.
        DM->tb_Tab_invi->Last();
        // The filter row hides the current line: nothing is removed.
        grade->SetFilterText(grade->ColumnIndex(QStringLiteral("Codigo do Item")), QStringLiteral("12345"));
        // With the current line hidden, the grid reports no selected row.
        QCOMPARE(grade->SelectedRow(), -1);
        t.janela->act_Excluir_Item->trigger();
        QCOMPARE(t.Textos(), QStringList{QStringLiteral("Selecione na lista o item a ser excluído!")});
        // The refusal removes nothing: both lines remain.
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 2);
        // Chosen in the list, the shown line goes.
        t.respostas.Limpar();
        // Row 0 of the filtered view is the 12345 line.
        grade->View()->selectRow(0);
        t.janela->act_Excluir_Item->trigger();
        // Exactly one question is asked, naming item 12345, and only that line goes.
        QCOMPARE(t.respostas.Pedidos().size(), size_t(1));
        QVERIFY(t.Textos().constFirst().startsWith(QStringLiteral("Confirma a exclução do item 12345")));
        QCOMPARE(t.unidade.Contar(QStringLiteral("N_ESTOQUE"), QStringLiteral("TAB_INVI")), 1);
    }
};

// QTEST_MAIN builds a full QApplication, which the widget tests need.
QTEST_MAIN(TstTeclado)
#include "tst_teclado.moc"
