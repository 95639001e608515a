#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class TSession;

// What start-up takes from outside; tests replace any of it.
struct TAmbienteInicio
{
    // TAVO_UNIDADES, XDG_DATA_HOME, HOME, DISPLAY, WAYLAND_DISPLAY.
    QProcessEnvironment Variaveis = QProcessEnvironment::systemEnvironment();
    // Local socket of the running copy; empty: the one of this user and display.
    QString NomeInstancia;
    // The main window; empty: TfrmTavoInventario.
    std::function<std::unique_ptr<QWidget>()> CriarJanelaPrincipal;
    // Runs until the main window closes; empty: the application's event loop.
    std::function<void()> LacoMensagens;
    // Called with the drive's aliases registered, before the session opens;
    // empty: the drive's own files.
    std::function<void(TSession &)> PrepararSessao;
    // statfs's type of a folder; empty: the real one.
    std::function<quint64(const QString &)> TipoSistemaArquivos;
};

// The program from its first to its last step: refuses a second copy,
// prepares the session on the data drive, keeps the arguments in the session
// globals, runs the main window and shuts down.
class TInicializacao
{
public:
    // "Tavo Inventário": application title and the mark of a running copy.
    static QString Titulo();

    // argumentos: the command line without the program's name (company,
    // daily control number, drive letter). Returns the exit code: 0 after the
    // main window closed or when a running copy was shown, 1 when start-up
    // ended in an error.
    static int Executar(const QStringList &argumentos, const TAmbienteInicio &ambiente = {});
};
