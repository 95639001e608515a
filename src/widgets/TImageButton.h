#pragma once

#include <QKeySequence>
#include <QToolButton>

class QAction;

// A glyph button (32 x 32 picture) that runs a command: its picture, caption,
// hint, enabled state and trigger all follow the action. With the caption
// shown it is the ribbon's large button, caption under the picture.
class TImageButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TImageButton(QWidget *parent = nullptr);
    explicit TImageButton(QAction *action, QWidget *parent = nullptr);

    void SetAction(QAction *action);
    QAction *Action() const { return defaultAction(); }

    void SetCaptionShown(bool on);
    bool CaptionShown() const { return toolButtonStyle() == Qt::ToolButtonTextUnderIcon; }

    // A further key, window-wide, that clicks this button (a disabled button
    // ignores it), besides the action's own shortcut.
    void AddShortcut(const QKeySequence &keys);

    static constexpr int GlyphSize = 32;

protected:
    void paintEvent(QPaintEvent *event) override;
};
