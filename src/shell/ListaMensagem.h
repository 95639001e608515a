#pragma once

// The message dialog's form for many items at once: the text, a read-only
// list in columns under it and an OK button. Shown by TMensagens::MSG_Lista.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;

class TListaMensagem : public QDialog
{
    Q_OBJECT

public:
    TListaMensagem(const QString &Titulo, const QIcon &Imagem, const QString &Texto, const QStringList &Colunas,
                   const QList<QStringList> &Linhas, QWidget *parent = nullptr);
    ~TListaMensagem() override;

    QLabel *lbl_Texto_Mensagem;
    QTableWidget *tbl_Lista;
    QPushButton *btn_Ok;
};
