#include "ImagensComandos.h"

#include "TThemeIcons.h"

namespace ImagensComandos {

QIcon Imagem(int numero)
{
    struct Nome
    {
        const char *principal;
        const char *alternativo;
    };
    static const Nome nomes[] = {
        {"document-open", "folder-open"},          // 0
        {"document-new", "list-add"},              // 1 Novo
        {"document-edit", "document-properties"},  // 2 Alterar
        {"edit-delete", "user-trash"},             // 3 Excluir
        {"document-save-as", "document-save"},     // 4
        {"document-save", "media-floppy"},         // 5 Gravar
        {"edit-find", "system-search"},            // 6 Localizar
        {"application-exit", "system-log-out"},    // 7 Sair
        {"edit-undo", "go-previous"},              // 8 Desfazer
        {"view-refresh", "view-refresh-symbolic"}, // 9 Atualizar
        {"document-print", "printer"},             // 10 Imprimir
        {"help-about", "dialog-information"},      // 11
        {"go-home", "user-home"},                  // 12
        {"list-remove", "edit-delete"},            // 13 Excluir item
        {"edit-clear", "list-remove"},             // 14 Excluir item pelo código
        {"view-statistics", "office-chart-bar"},   // 15 Divergências
        {"pda", "document-open"},                  // 16 Importar coletor
    };
    if (numero < 0 || numero >= int(std::size(nomes)))
        return QIcon();
    return TThemeIcons::Icon(QString::fromLatin1(nomes[numero].principal),
                             TThemeIcons::Icon(QString::fromLatin1(nomes[numero].alternativo)));
}

} // namespace ImagensComandos
