/*
 * Qt Test cases for the helpers in Bibliot.h: field formatting, decimal truncation, ini reading,
 * the program and system directories, Enter/Esc handling in windows, and version strings. Each ini
 * test points TAVO_DIR_APLICACAO at a private temporary directory and writes TavoQuadrel.ini there
 * through Gravar_Ini, so the functions under test read that file and not one beside the test
 * binary. init and cleanup run around every test. They set the Brazilian default locale so decimal
 * commas parse, and they clear the override variable. cleanup also deletes the written ini, so no
 * row sees a file left by another. The focus tests each build a fresh Janela and wait for it to
 * become active before sending keys.
 */
#include "Bibliot.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

// Portuguese (Brazil) locale, with a comma as decimal separator and a point as thousands
// separator; the M-kind rows and the invalid-input rows depend on this.
const QLocale Brasil(QLocale::Portuguese, QLocale::Brazil);

// A window with, in tab order: edit, disabled edit, edit, check box, button.
struct Janela
{
    // Owns the top-level widget, and the children below are parented to it, so destroying Janela
    // deletes them all; members initialize in declaration order, so janela exists before any child
    // is created.
    std::unique_ptr<QWidget> janela = std::make_unique<QWidget>();
    QLineEdit *primeiro = new QLineEdit(janela.get());
    // Disabled so the focus tests can check that Enter moves past it.
    QLineEdit *desligado = new QLineEdit(janela.get());
    QLineEdit *segundo = new QLineEdit(janela.get());
    QCheckBox *marca = new QCheckBox(QStringLiteral("Marca"), janela.get());
    QPushButton *botao = new QPushButton(QStringLiteral("OK"), janela.get());

    // Layout order gives the focus order that Enter and Esc walk; StrongFocus makes the check box
    // and the button take keyboard focus like the edits.
    Janela()
    {
        auto *layout = new QVBoxLayout(janela.get());
        for (QWidget *w : std::initializer_list<QWidget *>{primeiro, desligado, segundo, marca, botao})
            layout->addWidget(w);
        desligado->setEnabled(false);
        marca->setFocusPolicy(Qt::StrongFocus);
        botao->setFocusPolicy(Qt::StrongFocus);
        // Shown and activated so focusWidget and the focus chain behave as in a real window.
        janela->show();
        janela->activateWindow();
    }
};

} // namespace

class TstBibliot : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole test object; the ini tests point TAVO_DIR_APLICACAO here so they
    // never touch a file beside the test binary.
    QTemporaryDir fDir;

    // Truncate keeps a shorter content from leaving the tail of a longer earlier file; QVERIFY
    // inside this void helper only returns from the helper, so a failed open is recorded but the
    // calling test goes on.
    void Gravar_Ini(const QByteArray &conteudo)
    {
        QFile arquivo(fDir.filePath(QStringLiteral("TavoQuadrel.ini")));
        QVERIFY(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(conteudo);
    }

private slots:
    // Runs before every test function and before every data row.
    void init()
    {
        QLocale::setDefault(Brasil);
        qunsetenv("TAVO_DIR_APLICACAO");
    }

    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        qunsetenv("TAVO_DIR_APLICACAO");
        // Removing the ini lets the next test start with no file, which cor_ribbon needs for its
        // default Blue.
        QFile::remove(fDir.filePath(QStringLiteral("TavoQuadrel.ini")));
    }

    // Without the override the result is the binary's directory plus a slash; with it, the
    // variable's value, given a trailing slash only when it lacks one, so '/opt/tavo/' is not
    // doubled and '/' stays '/'.
    void diretorio_aplicacao()
    {
        QCOMPARE(Diretorio_Aplicacao(), QCoreApplication::applicationDirPath() + u'/');
        qputenv("TAVO_DIR_APLICACAO", "/opt/tavo");
        QCOMPARE(Diretorio_Aplicacao(), QStringLiteral("/opt/tavo/"));
        qputenv("TAVO_DIR_APLICACAO", "/opt/tavo/");
        QCOMPARE(Diretorio_Aplicacao(), QStringLiteral("/opt/tavo/"));
        qputenv("TAVO_DIR_APLICACAO", "/");
        QCOMPARE(Diretorio_Aplicacao(), QStringLiteral("/"));
    }

    // Expected kinds: N right-aligns and pads with zeros, S pads right with spaces, P pads left
    // with spaces; none cuts a longer value, a width of 0 or less leaves the value as is, and a
    // lower-case or unknown kind letter gives an empty string.
    void formatar_campo_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QChar>("tipo");
        QTest::addColumn<QString>("esperado");

        QTest::newRow("N pads with zeros") << "13" << 6 << QChar(u'N') << "000013";
        QTest::newRow("N never cuts") << "1234567" << 6 << QChar(u'N') << "1234567";
        QTest::newRow("N at width") << "123456" << 6 << QChar(u'N') << "123456";
        QTest::newRow("S pads right") << "Item" << 11 << QChar(u'S') << "Item       ";
        QTest::newRow("S width 0") << "Item" << 0 << QChar(u'S') << "Item";
        QTest::newRow("S empty") << "" << 3 << QChar(u'S') << "   ";
        QTest::newRow("P pads left") << "ab" << 5 << QChar(u'P') << "   ab";
        QTest::newRow("negative width") << "ab" << -4 << QChar(u'P') << "ab";
        QTest::newRow("lower-case n") << "13" << 6 << QChar(u'n') << "";
        QTest::newRow("unknown kind") << "13" << 6 << QChar(u'X') << "";
        // M reads the value in the default locale, multiplies it by 100 and writes it without a
        // comma when the product is whole: 12,5 becomes 1250, padded to 8 as 00001250, while 0,125
        // gives 12,5, which keeps its comma.
        QTest::newRow("M hundredths") << "12,5" << 8 << QChar(u'M') << "00001250";
        QTest::newRow("M keeps fraction") << "0,125" << 0 << QChar(u'M') << "12,5";
        // 0,1 times 100 is not exactly 10 in binary floating point; written with 15 significant
        // digits it is 10, hence 0010.
        QTest::newRow("M 15 digits") << "0,1" << 4 << QChar(u'M') << "0010";
        QTest::newRow("M no thousands") << "12345,67" << 0 << QChar(u'M') << "1234567";
        // Zero padding goes in front of the sign: -3,5 gives -350, padded to width 6 as 00-350.
        QTest::newRow("M negative") << "-3,5" << 6 << QChar(u'M') << "00-350";
        QTest::newRow("M whole") << "7" << 0 << QChar(u'M') << "700";
        // Fixed notation holds from 1E-5 up to 15 digits (0,0000005 times 100 is 0,00005); below
        // 1E-5, as 0,00000001 giving 1E-6, and from 1E15 up, as 10000000000000 giving 1E15, the
        // exponent form is used.
        QTest::newRow("M fixed down to 1E-5") << "0,0000005" << 0 << QChar(u'M') << "0,00005";
        QTest::newRow("M exponent below 1E-5") << "0,00000001" << 0 << QChar(u'M') << "1E-6";
        QTest::newRow("M negative exponent") << "-0,000000015" << 0 << QChar(u'M') << "-1,5E-6";
        QTest::newRow("M fixed up to 15 digits") << "1234567890123,45" << 0 << QChar(u'M') << "123456789012345";
        QTest::newRow("M exponent from 1E15") << "10000000000000" << 0 << QChar(u'M') << "1E15";
    }

    void formatar_campo()
    {
        QFETCH(QString, valor);
        QFETCH(int, tamanho);
        QFETCH(QChar, tipo);
        QFETCH(QString, esperado);
        QCOMPARE(Formatar_Campo(valor, tamanho, tipo), esperado);
    }

    // Each row must raise EConvertError: empty text, letters, and a point used either as decimal
    // or as thousands separator, so M accepts neither a point nor digit grouping.
    void formatar_campo_m_invalido_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("point separator") << "12.5";
        QTest::newRow("thousands separator") << "1.234,5";
    }

    void formatar_campo_m_invalido()
    {
        QFETCH(QString, valor);
        QVERIFY_THROWS_EXCEPTION(EConvertError, Formatar_Campo(valor, 8, u'M'));
    }

    // Every row runs under both the Brazilian and the C locale, so the result must not depend on
    // the default locale. Values are cut toward zero and never rounded (2.9999 to 2.999, -1.23456
    // to -1.234). Yet 0.1+0.2 gives 0.3, 4.35 stays 4.35 and the double just below 2.0 gives 2.0,
    // which fits reading the value at 15 significant digits before cutting.
    void truncar_decimais_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("casas");
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("esperado");

        for (const QLocale &locale : {Brasil, QLocale::c()}) {
            const QByteArray nome = locale.name().toLatin1() + ": ";
            // Prefixes each row name with the locale name, keeping names unique across both
            // passes, and fills the locale column.
            auto linha = [&](const char *caso) -> QTestData & { return QTest::newRow((nome + caso).constData()) << locale; };
            linha("whole") << 3 << 5.0 << 5.0;
            linha("below the cut") << 3 << 0.0005 << 0.0;
            linha("e") << 3 << 2.71828 << 2.718;
            linha("negative toward zero") << 3 << -1.23456 << -1.234;
            linha("fewer decimals") << 3 << 0.1 << 0.1;
            linha("third") << 3 << 10.0 / 3.0 << 3.333;
            linha("not rounded") << 3 << 7.12345 << 7.123;
            linha("nines") << 3 << 2.9999 << 2.999;
            linha("zero decimals") << 0 << 2.9 << 2.0;
            linha("thousands") << 2 << 1234.5678 << 1234.56;
            linha("binary noise") << 2 << 0.1 + 0.2 << 0.3;
            linha("binary just below") << 2 << 4.35 << 4.35;
            linha("15 digits round up") << 3 << std::nextafter(2.0, 0.0) << 2.0;
            // Values down to 1E-5 are cut in fixed notation, so 5e-05 at 3 decimals is 0 and
            // 1.23456e-5 at 6 keeps 1.2e-5; smaller ones, subnormals included, become zero unless
            // the decimals reach their digits, as 1.5e-7 at 8.
            linha("fixed from 1E-5") << 3 << 5e-05 << 0.0;
            linha("1E-5 range kept digits") << 6 << 1.23456e-5 << 1.2e-5;
            linha("1E-5 range negative") << 3 << -9.9e-5 << 0.0;
            linha("tiny cut to zero") << 3 << 1.5e-7 << 0.0;
            linha("tiny keeps what fits") << 8 << 1.5e-7 << 1.5e-7;
            linha("subnormal") << 3 << 1e-320 << 0.0;
            // At 1.5e16 there are no decimals left within 15 digits, so the value comes back
            // unchanged.
            linha("huge stays") << 3 << 1.5e16 << 1.5e16;
        }
    }

    void truncar_decimais()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, casas);
        QFETCH(double, valor);
        QFETCH(double, esperado);
        // Overrides the Brazilian default from init for this row; cleanup restores the C locale.
        QLocale::setDefault(locale);
        QCOMPARE(Truncar_Decimais(casas, valor), esperado);
    }

    // Expected: section and key names match ignoring case and surrounding blanks, values are
    // trimmed unless quoted (quotes dropped, inner blanks kept), and only the first section of
    // that name is searched, up to the next header. The first matching key wins, ';' starts a
    // comment, keys match whole (COLORS is not COLOR), and anything missing yields the default.
    void ler_ini_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("esperado");

        const QString Ribbon = QStringLiteral("RIBBON");
        const QString Color = QStringLiteral("COLOR");
        QTest::newRow("plain") << QByteArray("[RIBBON]\r\nCOLOR=Silver\r\n") << Ribbon << Color << "Silver";
        QTest::newRow("case and blanks") << QByteArray("  [ ribbon ]\n  color =  Silver  \n") << Ribbon << Color
                                         << "Silver";
        QTest::newRow("value with blanks") << QByteArray("[RIBBON]\nCOLOR=Dark Gray\n") << Ribbon << Color
                                           << "Dark Gray";
        QTest::newRow("quoted") << QByteArray("[RIBBON]\nCOLOR=\" Black \"\n") << Ribbon << Color << " Black ";
        QTest::newRow("empty value") << QByteArray("[RIBBON]\nCOLOR=\n") << Ribbon << Color << "";
        QTest::newRow("other section") << QByteArray("[OUTRA]\nCOLOR=Black\n[RIBBON]\nX=1\n") << Ribbon << Color
                                       << "default";
        QTest::newRow("section ends") << QByteArray("[RIBBON]\n[OUTRA]\nCOLOR=Black\n") << Ribbon << Color
                                      << "default";
        QTest::newRow("only the first such section") << QByteArray("[RIBBON]\nX=1\n[RIBBON]\nCOLOR=Black\n") << Ribbon
                                                     << Color << "default";
        QTest::newRow("before any section") << QByteArray("COLOR=Black\n[RIBBON]\n") << Ribbon << Color
                                            << "default";
        QTest::newRow("first key wins") << QByteArray("[RIBBON]\nCOLOR=Silver\nCOLOR=Black\n") << Ribbon << Color
                                        << "Silver";
        QTest::newRow("comment") << QByteArray("[RIBBON]\n;COLOR=Black\nCOLORS=Black\n") << Ribbon << Color
                                 << "default";
        QTest::newRow("no section") << QByteArray("") << Ribbon << Color << "default";
        // A leading UTF-8 byte order mark must not hide the first section header.
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[RIBBON]\nCOLOR=Silver\n") << Ribbon << Color
                                   << "Silver";
        // Slash and backslash in the key are plain characters here, unlike QSettings, where a
        // slash separates groups.
        QTest::newRow("special key") << QByteArray("[Caminhos]\nDados/Pasta\\1=X:\\Sistemas\n")
                                     << "caminhos" << "dados/pasta\\1" << "X:\\Sistemas";
        // The same text stored in a single-byte code page and in UTF-8 must both come back as the
        // same string.
        QTest::newRow("ansi") << QByteArray("[Texto]\nNome=Descri\xE7\xE3o\n") << "Texto" << "Nome"
                              << QStringLiteral("Descrição");
        QTest::newRow("utf-8") << QByteArray("[Texto]\nNome=Descri\xC3\xA7\xC3\xA3o\n") << "Texto" << "Nome"
                               << QStringLiteral("Descrição");
    }

    void ler_ini()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, secao);
        QFETCH(QString, chave);
        QFETCH(QString, esperado);
        QVERIFY(fDir.isValid());
        // Points the program directory at the temporary one so Ler_Ini finds the file just
        // written.
        qputenv("TAVO_DIR_APLICACAO", QFile::encodeName(fDir.path()));
        Gravar_Ini(conteudo);
        QCOMPARE(Ler_Ini(secao, chave, QStringLiteral("default")), esperado);
    }

    // Without a file beside the program the system's copy is read; one beside wins.
    void ini_do_sistema()
    {
        QTemporaryDir sistema;
        qputenv("TAVO_DIR_APLICACAO", QFile::encodeName(fDir.path()));
        // At first the ini exists only in the system directory, so Arquivo_Configuracao must name
        // that copy.
        qputenv("TAVO_DIR_SISTEMA", QFile::encodeName(sistema.path()));
        QFile f(sistema.filePath(QStringLiteral("TavoQuadrel.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[RIBBON]\nCOLOR=Silver\n");
        f.close();
        QCOMPARE(Arquivo_Configuracao(), sistema.filePath(QStringLiteral("TavoQuadrel.ini")));
        QCOMPARE(Cor_Ribbon(), QStringLiteral("Silver"));
        // A file beside the program then takes precedence at once, with no reset in between.
        Gravar_Ini("[RIBBON]\nCOLOR=Black\n");
        QCOMPARE(Cor_Ribbon(), QStringLiteral("Black"));
        QVERIFY(QFile::remove(fDir.filePath(QStringLiteral("TavoQuadrel.ini"))));
        qunsetenv("TAVO_DIR_SISTEMA");
    }

    void cor_ribbon()
    {
        qputenv("TAVO_DIR_APLICACAO", QFile::encodeName(fDir.path()));
        // With no ini file, Blue is the default colour.
        QCOMPARE(Cor_Ribbon(), QStringLiteral("Blue"));

        Gravar_Ini("[RIBBON]\nCOLOR=Silver\n");
        QCOMPARE(Cor_Ribbon(), QStringLiteral("Silver"));

        // read anew on every call
        Gravar_Ini("[RIBBON]\nCOLOR=Black\n");
        QCOMPARE(Cor_Ribbon(), QStringLiteral("Black"));

        // Once the file is gone the default comes back, so no value is kept between calls.
        QVERIFY(QFile::remove(fDir.filePath(QStringLiteral("TavoQuadrel.ini"))));
        QCOMPARE(Cor_Ribbon(), QStringLiteral("Blue"));
    }

    void enter_clica_botao()
    {
        Janela j;
        QVERIFY(QTest::qWaitForWindowActive(j.janela.get()));
        QSignalSpy clicado(j.botao, &QPushButton::clicked);
        j.botao->setFocus();

        // Enter (13) on the focused button clicks it and clears the key so it is not handled
        // again; focus stays on the button.
        QChar key(13);
        Tratar_Enter_Esc(j.janela.get(), key);
        QCOMPARE(clicado.count(), 1);
        QVERIFY(key.isNull());
        QCOMPARE(j.janela->focusWidget(), j.botao);

        // On the check box, Enter toggles it, leaves focus in place and does not click the button.
        j.marca->setFocus();
        key = QChar(13);
        Tratar_Enter_Esc(j.janela.get(), key);
        QVERIFY(j.marca->isChecked());
        QCOMPARE(j.janela->focusWidget(), j.marca);
        QCOMPARE(clicado.count(), 1);
    }

    void enter_e_esc_movem_foco()
    {
        Janela j;
        QVERIFY(QTest::qWaitForWindowActive(j.janela.get()));
        j.primeiro->setFocus();

        // Enter moves focus forward, skipping disabled widgets, and consumes the key.
        QChar key(13);
        Tratar_Enter_Esc(j.janela.get(), key);
        QVERIFY(key.isNull());
        QCOMPARE(j.janela->focusWidget(), j.segundo); // the disabled edit is skipped

        // Esc moves focus backward and is consumed as well.
        key = QChar(27);
        Tratar_Enter_Esc(j.janela.get(), key);
        QVERIFY(key.isNull());
        QCOMPARE(j.janela->focusWidget(), j.primeiro);

        // From the first widget, Esc wraps to the last one, the button, and never closes the
        // window.
        key = QChar(27);
        Tratar_Enter_Esc(j.janela.get(), key);
        QCOMPARE(j.janela->focusWidget(), j.botao); // wraps around
        QVERIFY(j.janela->isVisible());
    }

    void outras_teclas_e_remetentes()
    {
        Janela j;
        QVERIFY(QTest::qWaitForWindowActive(j.janela.get()));
        j.primeiro->setFocus();

        // Any other key is left untouched and focus does not move.
        QChar key(u'a');
        Tratar_Enter_Esc(j.janela.get(), key);
        QCOMPARE(key, QChar(u'a'));
        QCOMPARE(j.janela->focusWidget(), j.primeiro);

        // not a window: the key is still swallowed, nothing moves
        key = QChar(13);
        Tratar_Enter_Esc(j.primeiro, key);
        QVERIFY(key.isNull());
        QCOMPARE(j.janela->focusWidget(), j.primeiro);

        key = QChar(27);
        // A null sender is accepted: Esc is still consumed with no window to act on.
        Tratar_Enter_Esc(nullptr, key);
        QVERIFY(key.isNull());
    }

    void versao_programa()
    {
        // Expects four dot-separated numbers, the same text Versao_Normalizada makes from the
        // TAVO_VERSAO macro.
        const QString versao = Versao_Programa();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(versao).hasMatch(),
                 qPrintable(versao));
        QCOMPARE(versao, Versao_Normalizada(QStringLiteral(TAVO_VERSAO)));
    }

    // Leading zeros are dropped, missing parts filled with 0 up to four, parts past the fourth
    // ignored, and a part that is not a number, is negative or exceeds 16 bits (70000) becomes 0.
    void versao_normalizada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("four") << "1.0.0.1" << "1.0.0.1";
        QTest::newRow("no padding") << "01.002.0.15" << "1.2.0.15";
        QTest::newRow("two") << "2.5" << "2.5.0.0";
        QTest::newRow("empty") << "" << "0.0.0.0";
        QTest::newRow("garbage part") << "1.x.3" << "1.0.3.0";
        QTest::newRow("extra part") << "1.2.3.4.5" << "1.2.3.4";
        QTest::newRow("over 16 bits") << "70000.1.0.0" << "0.1.0.0";
        QTest::newRow("negative") << "-1.2.3.4" << "0.2.3.4";
    }

    void versao_normalizada()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(Versao_Normalizada(texto), esperado);
    }
};

// Creates the application object the widget tests need, then runs every private slot.
QTEST_MAIN(TstBibliot)
#include "tst_bibliot.moc"
