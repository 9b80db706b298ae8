// The single-line, read-only edit box: black on white even though it is read-only, a sunken
// frame, one line vertically centred, selectable and copyable, with a blinking caret while it
// has the focus. Like the desktop's own text fields, the caret blinks after the user's own input
// (a key, a click in the box, the focus arriving) and stops blinking, shown, after a while
// without any, so that an idle window costs no wake-ups at all. The program's writes are not
// input: a readout rewritten every second neither restarts nor stops the blinking.
//
// QLineEdit draws no caret at all once it is read-only, so this one draws its own; the user
// still moves it with the arrow keys and the mouse, and selects and copies from it, but cannot
// change the text.
#pragma once

#include <QBasicTimer>
#include <QLineEdit>

namespace rt::qt {

class EditBox final : public QLineEdit {
  public:
    explicit EditBox(QWidget* parent);

    // Replaces the whole text. QLineEdit::setText puts the caret at the end; the caret stays
    // where it was instead (at the end of the new text if that is shorter), and nothing is
    // selected.
    void replaceText(const QString& text);

    // Whether the caret is drawn at this moment (it blinks).
    bool caretShown() const { return hasFocus() && caretOn_ && !hasSelectedText(); }
    // Whether it is blinking, and how many more times it changes before it settles, shown.
    bool blinking() const { return blink_.isActive(); }
    int blinksLeft() const { return blinksLeft_; }
    // How long the caret blinks after the last input (ten seconds unless set).
    void setBlinkDuration(int ms) { blinkForMs_ = ms; }
    QRect caretRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    void restartBlink();

    QBasicTimer blink_;
    bool caretOn_ = false;
    int blinksLeft_ = 0;
    int blinkForMs_ = 10'000;
};

} // namespace rt::qt
