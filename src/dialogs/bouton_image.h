#pragma once

#include <QLabel>

// A picture that acts as a push button, as the skin's square buttons do: a mouse click, or
// Space or Enter when it has the keyboard focus, which it shows with a frame drawn over the
// picture. Screen readers see a push button with its accessible name.
class bouton_image : public QLabel
{
    Q_OBJECT
public:
    explicit bouton_image(QWidget *parent = nullptr);

    // What a click does; also the action assistive technology triggers.
    void active();

signals:
    void clic();

protected:
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;

private:
    bool m_enfonce = false;
};
