#include "ImagensComandos.h"

#include "TThemeIcons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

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
        {"view-statistics", "x-office-spreadsheet"}, // 15 Divergências
        {"pda", "document-open"},                  // 16 Importar coletor
    };
    if (numero < 0 || numero >= int(std::size(nomes)))
        return QIcon();
    const QIcon tema = TThemeIcons::Icon(QString::fromLatin1(nomes[numero].principal),
                                         TThemeIcons::Icon(QString::fromLatin1(nomes[numero].alternativo)));
    // The theme's own disabled pictures differ little from its grey ones: a
    // command the operator cannot use is drawn grey and faint.
    QIcon imagem;
    for (const int lado : {16, 32}) {
        // Every picture exactly of its size, centred: a button lays its
        // caption under the picture's own height, and a theme may give 24 px
        // for one name, 32 for another, or nothing.
        QPixmap normal(lado, lado);
        normal.fill(Qt::transparent);
        QPixmap doTema = tema.pixmap(QSize(lado, lado));
        if (!doTema.isNull()) {
            doTema.setDevicePixelRatio(1);
            if (doTema.width() > lado || doTema.height() > lado)
                doTema = doTema.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPainter pintor(&normal);
            pintor.drawPixmap((lado - doTema.width()) / 2, (lado - doTema.height()) / 2, doTema);
        }
        imagem.addPixmap(normal, QIcon::Normal);
        imagem.addPixmap(Desabilitada(normal), QIcon::Disabled);
    }
    return imagem;
}

QPixmap Desabilitada(const QPixmap &normal)
{
    QImage imagem = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < imagem.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(imagem.scanLine(y));
        for (int x = 0; x < imagem.width(); ++x) {
            const QRgb p = linha[x];
            // Grey, lightened towards white, at a third of its opacity.
            const int cinza = 128 + qGray(p) / 2;
            linha[x] = qRgba(cinza, cinza, cinza, qAlpha(p) / 3);
        }
    }
    return QPixmap::fromImage(imagem);
}

} // namespace ImagensComandos
