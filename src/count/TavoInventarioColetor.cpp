// The collector command: a handheld collector's file of reads into the open
// count, each line read as the item box reads it.

#include "TavoInventario.h"

#include "Coletor.h"
#include "DM.h"
#include "ErroDados.h"
#include "Mensagens.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

// The default chooser opens a file dialog for .txt, .csv and .dat reads. A cancelled dialog
// returns an empty string, and the command then ends before any file is read.
std::function<QString(QWidget *)> TfrmTavoInventario::EscolherArquivoColetor = [](QWidget *Pai) {
    return QFileDialog::getOpenFileName(Pai, QStringLiteral("Importar coletor"), QString(),
                                        QStringLiteral("Leituras do coletor (*.txt *.csv *.dat);;Todos os arquivos (*)"));
};

namespace {

// The data commands' texts begin in lower case, for the terminal.
QString Frase(QString texto)
{
    // Only the first character is raised and a full stop is always added, so "arquivo vazio"
    // becomes "Arquivo vazio.". An empty text gives just ".".
    if (!texto.isEmpty())
        texto[0] = texto.at(0).toUpper();
    return texto + QLatin1Char('.');
}

// For example, 8 stored lines, no withdrawals and 2 refusals give "8 linha(s) gravada(s), 2
// recusada(s).". The withdrawal and stock-card parts appear only above zero, and a cancelled
// import first names the line it stopped after.
QString Resumo(const TResultadoColetor &r, const QString &arquivo, int total)
{
    QString texto = QStringLiteral("Arquivo do coletor: %1\r\n").arg(QFileInfo(arquivo).fileName());
    if (r.Cancelada)
        texto += QStringLiteral("Importação cancelada depois da linha %1 de %2; as linhas seguintes não foram lidas.\r\n")
                     .arg(r.Lidas)
                     .arg(total);
    texto += QStringLiteral("\r\n%1 linha(s) gravada(s)").arg(r.Gravadas);
    if (r.Retiradas > 0)
        texto += QStringLiteral(", %1 retirada(s)").arg(r.Retiradas);
    texto += QStringLiteral(", %1 recusada(s).").arg(r.Recusas.size());
    if (r.FichasCriadas > 0)
        texto += QStringLiteral("\r\n%1 ficha(s) de estoque criada(s) com saldo inicial 0.").arg(r.FichasCriadas);
    return texto;
}

} // namespace

void TfrmTavoInventario::act_Importar_ColetorExecute()
{
    try {
        // The open count is checked before any file is asked for. If that check throws EDados, its
        // message is shown as a warning and no dialog appears.
        Coletor::ConferirContagem(*DM);
    } catch (const EDados &e) {
        TMensagens::MSG_Atencao(Frase(e.Mensagem()));
        return;
    }
    const QString Arquivo = EscolherArquivoColetor(this);
    if (Arquivo.isEmpty())
        return;

    QStringList Linhas;
    try {
        // The whole file is read before anything is stored, so a read failure truthfully reports
        // that nothing was recorded.
        Linhas = Coletor::LerArquivo(Arquivo);
    } catch (const EDados &e) {
        TMensagens::MSG_Erro(Frase(e.Mensagem()) + QStringLiteral("\r\nNada foi gravado."));
        return;
    }

    // Modal, so nothing else runs on the count meanwhile; the window still paints.
    QProgressDialog Progresso(QStringLiteral("Lendo %1...").arg(QFileInfo(Arquivo).fileName()), QStringLiteral("Cancelar"), 0,
                              int(Linhas.size()), this);
    Progresso.setObjectName(QStringLiteral("ProgressoColetor"));
    Progresso.setWindowTitle(QStringLiteral("Importar coletor"));
    Progresso.setWindowModality(Qt::WindowModal);
    Progresso.setMinimumDuration(0);
    // With auto-close and auto-reset off, reaching the maximum neither hides the dialog nor clears
    // its cancelled flag. The cancel check therefore stays readable until the close below.
    Progresso.setAutoClose(false);
    Progresso.setAutoReset(false);
    Progresso.setValue(0);
    Progresso.show();
    // Lets the dialog paint before the first batch starts.
    QCoreApplication::processEvents();

    // Called between batches, none of them holding the database; a batch
    // is short already, so each one is shown.
    const TResultadoColetor Resultado = Coletor::Importar(
        *DM, Linhas,
        [&Progresso](int Feitas, int Total) {
            Progresso.setValue(Feitas);
            Progresso.setLabelText(QStringLiteral("Linha %1 de %2").arg(Feitas).arg(Total));
            QCoreApplication::processEvents();
        },
        [&Progresso] { return Progresso.wasCanceled(); });
    Progresso.close();

    QString Texto = Resumo(Resultado, Arquivo, int(Linhas.size()));
    TTipoMensagem Tipo = MsAtencao;
    // Falha with no refusals shows a plain error. No Falha and no refusals shows information.
    // Otherwise the refusal list is shown, as an error if Falha is set and as a warning if not.
    if (!Resultado.Falha.isEmpty()) {
        Texto = QStringLiteral("Não foi possível importar todo o arquivo do coletor %1:\r\n")
                    .arg(QDir::toNativeSeparators(Arquivo))
                + Frase(Resultado.Falha) + QStringLiteral("\r\n\r\n") + Texto;
        Tipo = MsErro;
        if (Resultado.Recusas.isEmpty()) {
            TMensagens::MSG_Erro(Texto);
            return;
        }
    } else if (Resultado.Recusas.isEmpty()) {
        TMensagens::MSG_Informacao(Texto);
        return;
    }
    QList<QStringList> Recusas;
    // Each refusal becomes one row, in the order of the three column headers.
    for (const TRecusaColetor &Recusa : std::as_const(Resultado.Recusas))
        Recusas << QStringList{QString::number(Recusa.Linha), Recusa.Texto, Recusa.Mensagem};
    TMensagens::MSG_Lista(Texto + QStringLiteral("\r\n\r\nLinhas recusadas:"), Tipo,
                          {QStringLiteral("Linha"), QStringLiteral("Texto"), QStringLiteral("Mensagem")}, Recusas);
}
