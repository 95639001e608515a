// A command's failure reaches the operator once, with the command's own
// words before the error's.

#include "EngineError.h"
#include "RespondedorRoteirizado.h"
#include "Tratamento.h"

#include <QApplication>
#include <QtTest>

#include <exception>
#include <functional>
#include <stdexcept>

using TAcao = std::function<void()>;
// Registering the std::function alias lets the data table hand each row's action to executar.
Q_DECLARE_METATYPE(TAcao)

class TstTratamento : public QObject
{
    Q_OBJECT

private slots:
    void executar_data();
    void executar();
    void outraFalhaSegue();
    void causaAntesDaFalha();
};

// A failure raised for another one: the cause is told first, the prefix
// goes with the last words.
void TstTratamento::causaAntesDaFalha()
{
    // std::throw_with_nested wraps the caught engine error inside the Exception. Executar reports
    // the whole chain and returns false: two requests, the inner error's text unprefixed and the
    // outer one after "Novo: ".
    TRespondedorRoteirizado respondedor;
    QVERIFY(!TTratamento::Executar(
        [] {
            try {
                throw EDBEngineError(QStringLiteral("Não foi possível carregar a Query\r\nTabela X.DB não encontrada"),
                                     DBIERR_NOTFOUND);
            } catch (const EDBEngineError &) {
                std::throw_with_nested(Exception(QStringLiteral("Não foi possível realizar a pesquisa")));
            }
        },
        QStringLiteral("Novo: ")));
    QCOMPARE(respondedor.Pedidos().size(), 2u);
    QCOMPARE(respondedor.Pedidos()[0].Texto, QStringLiteral("Não foi possível carregar a Query\r\nTabela X.DB não encontrada"));
    QCOMPARE(respondedor.Pedidos()[1].Texto, QStringLiteral("Novo: Não foi possível realizar a pesquisa"));
}

// Each row gives an action, the result Executar must return, and the text of the single error
// request. The prefix is joined to the message with no separator, so a runtime_error("sem
// memória") shows as prefix + "sem memória". Engine, conversion and standard errors are treated
// alike.
void TstTratamento::executar_data()
{
    QTest::addColumn<TAcao>("acao");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("mostrada"); // empty: no dialog

    const QString prefixo = QStringLiteral("Não foi possível carregar a Query\r\n");
    QTest::newRow("sem falha") << TAcao([] {}) << true << QString();
    QTest::newRow("motor") << TAcao([] { throw EDBEngineError(QStringLiteral("Tabela X.DB não encontrada"), DBIERR_NOTFOUND); })
                           << false << prefixo + QStringLiteral("Tabela X.DB não encontrada");
    QTest::newRow("conversão") << TAcao([] { throw EConvertError(QStringLiteral("'1a' não é um número inteiro válido")); })
                               << false << prefixo + QStringLiteral("'1a' não é um número inteiro válido");
    QTest::newRow("padrão") << TAcao([] { throw std::runtime_error("sem memória"); })
                            << false << prefixo + QStringLiteral("sem memória");
    // Already explained to the operator: abandoned without a second dialog.
    QTest::newRow("mensagem vazia") << TAcao([] { throw EDBEngineError(QString(), DBIERR_GENERIC); }) << false << QString();
}

void TstTratamento::executar()
{
    QFETCH(TAcao, acao);
    QFETCH(bool, resultado);
    QFETCH(QString, mostrada);

    TRespondedorRoteirizado respondedor;
    // Executar returns true only when the action finishes without throwing.
    QCOMPARE(TTratamento::Executar(acao, QStringLiteral("Não foi possível carregar a Query\r\n")), resultado);
    // An empty expected text means no request may be recorded at all.
    if (mostrada.isEmpty()) {
        QCOMPARE(respondedor.Pedidos().size(), 0u);
        return;
    }
    QCOMPARE(respondedor.Pedidos().size(), 1u);
    QCOMPARE(respondedor.Pedidos().front().Tipo, MsErro);
    QCOMPARE(respondedor.Pedidos().front().Texto, mostrada);
}

// Only errors with words for the operator are shown; anything else is not ours to swallow.
void TstTratamento::outraFalhaSegue()
{
    TRespondedorRoteirizado respondedor;
    bool chegou = false;
    try {
        // An int is not an error with a message, so it leaves Executar unshown and unhandled.
        // Mensagem likewise returns an empty string for it.
        TTratamento::Executar([] { throw 42; });
    } catch (int) {
        chegou = true;
    }
    QVERIFY(chegou);
    QCOMPARE(respondedor.Pedidos().size(), 0u);
    QCOMPARE(TTratamento::Mensagem(std::make_exception_ptr(42)), QString());
}

QTEST_MAIN(TstTratamento)
#include "tst_tratamento.moc"
