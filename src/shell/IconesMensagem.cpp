/*
 * Maps message kinds to resource names, resource names to theme icons, and button glyph indices to
 * theme icons. Every icon lookup goes through Do_Tema, which sets up the desktop's icon theme on
 * its first call and then tries candidate names in order. A lookup whose names the theme lacks, or
 * whose key is unknown, yields a null icon.
 */
#include "IconesMensagem.h"

#include <QStandardPaths>
#include <QStringList>

#include <initializer_list>

namespace {

// Without a desktop (offscreen, bare X) Qt knows neither the system icon
// folders nor a theme name; Adwaita is what Debian installs by default.
void Preparar_Tema()
{
    // The set-up runs once per process: the flag is raised before the work, so every later call
    // returns at once.
    static bool pronto = false;
    if (pronto)
        return;
    pronto = true;

    // The existing search paths keep their order; system icon folders not yet listed are appended
    // after them.
    QStringList caminhos = QIcon::themeSearchPaths();
    const QStringList sistema = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                          QStringLiteral("icons"),
                                                          QStandardPaths::LocateDirectory);
    for (const QString &caminho : sistema) {
        if (!caminhos.contains(caminho))
            caminhos << caminho;
    }
    QIcon::setThemeSearchPaths(caminhos);

    const QString adwaita = QStringLiteral("Adwaita");
    // With no theme name, Adwaita becomes the theme. Any other theme keeps its name and gets
    // Adwaita as fallback, so names it lacks may still be found there.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(adwaita);
    else if (QIcon::themeName() != adwaita)
        QIcon::setFallbackThemeName(adwaita);
}

// First name the theme knows; themes differ in which names they ship.
QIcon Do_Tema(std::initializer_list<const char *> nomes)
{
    Preparar_Tema();
    for (const char *nome : nomes) {
        QIcon icone = QIcon::fromTheme(QString::fromLatin1(nome));
        if (!icone.isNull())
            return icone;
    }
    // No candidate found: a null icon, which TImagemMensagem paints as nothing and TListaMensagem
    // shows without a picture label.
    return {};
}

} // namespace

QString TIconesMensagem::RecursoDoTipo(TTipoMensagem Tipo)
{
    switch (Tipo) {
    case MsAtencao:
        return QStringLiteral("ATENCAO");
    case MsErro:
        return QStringLiteral("ERRO");
    case MsInformacao:
        return QStringLiteral("INFORMA");
    case MsConfirmacao:
    // A list of options shares the confirmation picture.
    case MsListaOpcoes:
        return QStringLiteral("CONFIRMA");
    case MsSimples:
        break;
    }
    return {};
}

QIcon TIconesMensagem::Recurso(const QString &Nome)
{
    // The match is exact and case-sensitive: "erro" or "Erro" gives a null icon.
    if (Nome == QLatin1String("ATENCAO"))
        return Do_Tema({"dialog-warning"});
    if (Nome == QLatin1String("ERRO"))
        return Do_Tema({"dialog-error"});
    if (Nome == QLatin1String("INFORMA"))
        return Do_Tema({"dialog-information"});
    if (Nome == QLatin1String("CONFIRMA"))
        return Do_Tema({"dialog-question"});
    return {};
}

QIcon TIconesMensagem::Glifo(int Indice)
{
    // Index 11 and any index outside 0 to 12, negative ones included, fall to the default and give
    // a null icon.
    switch (Indice) {
    case 0: // Sim
        return Do_Tema({"dialog-ok", "emblem-default"});
    case 1: // Não
        return Do_Tema({"dialog-close", "window-close"});
    case 2: // Ok
        return Do_Tema({"dialog-ok-apply", "dialog-ok", "emblem-default"});
    case 3: // Cancelar
        return Do_Tema({"dialog-cancel", "process-stop"});
    case 4: // Abortar
        return Do_Tema({"media-playback-stop", "process-stop"});
    case 5: // Repetir
        return Do_Tema({"view-refresh"});
    case 6: // Ignorar
        return Do_Tema({"go-next"});
    case 7: // Todos
        return Do_Tema({"edit-select-all"});
    case 8: // Tudo Não
        return Do_Tema({"edit-clear-all", "edit-clear"});
    case 9: // Tudo Sim
        return Do_Tema({"object-select", "emblem-default"});
    case 10: // Ajuda
        return Do_Tema({"help-contents", "help-browser"});
    case 12: // Desbloquear
        return Do_Tema({"changes-allow", "system-lock-screen"});
    default:
        return {};
    }
}
