#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <map>
#include <utility>

// Times every paint event of the application by the painted widget's class,
// and counts the pixels painted, so a read's repaint can be split into the
// widgets that paint and how much of them.
class TPinturaCronometrada final : public QObject
{
public:
    explicit TPinturaCronometrada(QObject *parent = nullptr);

    struct TParte
    {
        double Ms = 0;
        qint64 Pixels = 0;
        int Vezes = 0;
    };
    const std::map<QString, TParte> &Partes() const { return m_partes; }
    void Zerar()
    {
        m_partes.clear();
        m_nomes.clear();
    }

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    QString Nome(const QObject *alvo);

    std::map<QString, TParte> m_partes;
    // Named once per widget (and class, should an address be reused): the
    // timing must not cost what it measures.
    QHash<const QObject *, std::pair<const QMetaObject *, QString>> m_nomes;
    bool m_dentro = false;
};
