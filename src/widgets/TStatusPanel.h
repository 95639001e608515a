#pragma once

#include <QFrame>
#include <QPointer>

class QHBoxLayout;
class QLabel;

enum class TStatusPanelKind { Text, Container };

// One panel of TStatusBar: a text, or a holder for one widget. Its width is
// what it asks for, widened to show its text or widget whole in the font the
// machine has; it gives way down to its minimum width.
class TStatusPanel : public QFrame
{
    Q_OBJECT

public:
    TStatusPanel(TStatusPanelKind kind, int width, int minWidth, QWidget *parent = nullptr);

    TStatusPanelKind Kind() const { return m_kind; }
    int PanelWidth() const { return m_width; }
    void SetPanelWidth(int width);
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int width);

    QString Text() const;
    void SetText(const QString &text);
    QWidget *Widget() const { return m_widget; }
    // The panel takes the widget (and deletes the one it held).
    void SetWidget(QWidget *widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    int ContentWidth() const;
    void Fit();

    TStatusPanelKind m_kind;
    int m_width;
    int m_minWidth;
    QHBoxLayout *m_layout;
    QLabel *m_label = nullptr;
    QPointer<QWidget> m_widget;
};
